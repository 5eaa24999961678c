#pragma once
// WelcomeMessage: the panel that greets a new player once, with a button
// that logs in through the social network.
//
// Listens to "GameScreenChanged" and "FinishedUpdatingChallenges" from its
// creation on and to "FBConnected" from its start until it is destroyed.
// Visibility check (at start and on those events): nothing without a
// settings profile; no game in the store and "FirstLauchMessageShown" false
// -> display (active, flag stored true at once, "ToggleDailyQuest" false);
// otherwise "ToggleDailyQuest" true and the panel inactive. A
// "GameScreenChanged" naming the screen this panel saw last is the same
// screen announced again, not a change, and is ignored (a tab opened
// through the navigation announces itself twice).
// The button: connected -> the social login, offline -> the lost-connection
// box; the message is dismissed either way.
//
// Put it on an active object under a panel that is inactive at load, so it
// is created once the event bus is up.

#include "platform/core/Object.h"
#include "shell/navigation/Screens.h"

#include <any>
#include <optional>

namespace Sudoku
{

class WelcomeMessage : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "WelcomeMessage";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnFBButton();
    void Dismiss();
    void CheckVisibility();

  private:
    void Display();
    void OnGameScreenChanged(const std::any& arg);
    void OnChallengesUpdated(const std::any&) { CheckVisibility(); }
    void OnFBConnected(const std::any&) { Dismiss(); }
    void Unlisten();

    std::optional<GameScreenID> m_LastScreen;
    bool m_Listening = false;
    bool m_ListeningFB = false;
    // A check found the profile since the panel woke (a screen announced
    // between its wake-up and its start was already checked).
    bool m_Checked = false;
};

} // namespace Sudoku

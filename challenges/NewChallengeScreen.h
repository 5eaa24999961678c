#pragma once
// NewChallengeScreen: a plain screen to start a challenge against a player
// named by user name or a random opponent, on a puzzle of a picked
// difficulty. It has its own back button and no screen id: nothing in the
// app opens it (the gallery and the test entry scene place it). Its
// progress texts are fixed English texts.
//
//   Init                 listens to "FriendChallenged" and "GameStateChanged"
//                        (both do nothing) and sets the user-name check:
//                        at most 24 characters, a-z and 0-9 kept, A-Z
//                        lowered, anything else refused
//   slider               its nearest step is the difficulty, named by the
//                        difficulty popup's LABELS
//   Play                 the "starting game" popup, "Checking Username..."
//                        (no look-up follows)
//   Random / Rematch     the popup, then "Generating Puzzle..." and a draw;
//                        the drawn puzzle goes nowhere, so the popup stays
//                        until Cancel, which destroys it and aborts a
//                        background draw
//   Back                 deactivates the screen
//   user verified        with an id: the stored player of that id gets the
//                        user name (one is made only when none is stored),
//                        then the draw; without: "user '<name>' not found"
//   challenge created    "_ChallengeCreated: <code>" to the engine log; a
//                        failure shows "Unable to create the Challenge.";
//                        else the popup goes, a match without a game gets
//                        a new one (id = local ticks, "NEW", linked both
//                        ways), the match is stored and "EnterGameMode" sent

#include "platform/core/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <any>
#include <array>
#include <memory>
#include <string>

namespace Sudoku
{

class Challenge;
class GenericPopup;
class SnapableSlider;
class User;
struct PuzzleData;

class NewChallengeScreen : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "NewChallengeScreen";
    static constexpr int kMaxUserNameLength = 24;

    NewChallengeScreen();
    void OnDestroy() override;

    void Init();
    void OnSliderChanged(float value);
    void OnPlayClicked();
    void OnRandomClicked();
    void OnBackClicked();
    void RematchOpponent(const std::shared_ptr<User>& user);

    // Reached only by a scene's binding (and tests).
    static char32_t ValidateCharInput(const std::string& text, int charIndex, char32_t addedChar);
    void PlayerUsernameVerified(int code, const std::string& userName, const std::string& userId);
    void ChallengeCreated(int code, const std::shared_ptr<Challenge>& challenge);

    int difficulty() const { return m_Difficulty; }
    GenericPopup* popup() const { return m_Popup.get(); }
    const std::shared_ptr<User>& opponent() const { return m_Opponent; }

    // Layout elements.
    Platform::Ref<Platform::Button> m_BackButton;
    Platform::Ref<Platform::Button> m_PlayButton;
    Platform::Ref<Platform::InputField> m_PlayerInputField;
    Platform::Ref<GenericPopup> m_Popup;
    Platform::Ref<Platform::Text> m_DifficultyLabel;
    Platform::Ref<SnapableSlider> m_DifficultySlider;
    int m_Difficulty = 0;
    std::array<std::string, 3> LABELS;
    std::shared_ptr<User> m_Opponent;

  private:
    void GameStateChanged(const std::any&) {}
    void OnFriendChallenged(const std::any&) {}
    void CheckUsername();
    void GeneratePuzzle();
    void OnPuzzleGenerated(int, const std::shared_ptr<PuzzleData>&) {}
    void OnPuzzleReGenerated(int, const std::shared_ptr<PuzzleData>&) {}
    void CreateChallenge(const std::shared_ptr<User>&, const std::shared_ptr<PuzzleData>&) {}
    void PopupCancelled(GenericPopup* popup);
    void ShowPopup(const std::string& title);
    void Listen(bool on);

    bool m_Listening = false;
};

} // namespace Sudoku

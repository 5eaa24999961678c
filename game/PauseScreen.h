#pragma once
// PauseScreen: the panel over the in-game screen that pauses the game and
// offers resume, give up (head-to-head games only), main menu, reset grid,
// settings, the Sudoku school and help. The in-game screen's pause button
// and the back key open it coming from the game (which pauses the
// controller); the navigation reopens it without pausing again when the
// player comes back from the settings or the school.
//
// While shown it holds one "BackButtonPressed" listener (the back key
// resumes); registering is idempotent, so however often Show runs, one
// press resumes once. Hide removes it.
//
// Buttons: resume hides and resumes; give up shows the popup FORFEIT with
// this screen (IPauseScreen*) as its argument; main menu hides, hides the
// game screens, shows the container background and sends "LeaveGameMode";
// settings and school go through the navigation; reset asks "TwoButton"
// and on "YES" resets the grid, resumes and hides; help resumes, then asks
// the controller for the focus hint.
//
// Object paths (template "PauseScreen"): PauseScreen/Panel,
// PauseScreen/Panel/Frame/Title, PauseScreen/Panel/Frame/Buttons/<Resume,
// GiveUp, MainMenu, ResetGrid, Settings, School, Help>.

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "shell/seams/IGameController.h"

#include <any>
#include <string>

namespace Platform
{
class Button;
}

namespace Zel::UI
{
class MessageBox;
}

namespace Sudoku
{

class PauseScreen : public Platform::Component, public IPauseScreen
{
  public:
    static constexpr const char* kTemplate = "PauseScreen";
    static constexpr const char* kResetQuestionTerm = "Popups/Button/Popup/ResetGrid/question";
    static constexpr const char* kResetTitleTerm = "In Game/Button/Popup/ResetGrid";

    // Registers the template (and its gallery sample).
    static void Register(Platform::Engine& engine);

    // Finds the panel and the buttons and hooks their clicks (once; the
    // template calls it, Awake again does nothing).
    void Bind();
    void Awake() override { Bind(); }
    void OnDestroy() override;

    void Show(bool comingFromGame) override;
    void Hide() override;
    bool shown() const;

    void OnClickResume();
    void OnClickGiveUp();
    void OnClickMainMenu();
    void OnClickSettings();
    void OnClickSchool();
    void OnClickResetGrid();
    void OnHelpButtonPressed();

    Platform::GameObject* panel() const { return m_Panel.get(); }
    Platform::Button* giveUpButton() const { return m_GiveUpButton.get(); }

  private:
    void HandleBackButton(const std::any& arg);
    void RegisterBackButton(bool on);
    void StackButtons();
    void OnResetAnswer(const std::string& button);

    Platform::Ref<Platform::GameObject> m_Panel;
    Platform::Ref<Platform::Button> m_ResumeButton;
    Platform::Ref<Platform::Button> m_GiveUpButton;
    Platform::Ref<Platform::Button> m_MainMenuButton;
    Platform::Ref<Platform::Button> m_ResetGridButton;
    Platform::Ref<Platform::Button> m_SettingsButton;
    Platform::Ref<Platform::Button> m_SchoolButton;
    Platform::Ref<Platform::Button> m_HelpButton;
    bool m_Hooked = false;
    bool m_BackRegistered = false;
};

} // namespace Sudoku

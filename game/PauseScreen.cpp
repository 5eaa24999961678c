/*
 * Builds the pause panel in code as a registered template and then runs it. The builder lays out
 * frame and buttons, adds the component to the root and lets it look up what was built by object
 * name. Show and Hide switch only the panel child, so the component on the root stays active
 * between pauses, and both keep the back-key listener in step with the panel. The controller,
 * menus, popups and message boxes are fetched at each use, and each may be absent.
 */
#include "game/PauseScreen.h"

#include <iterator>

#include "data/Game.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/NumPadItem.h"
#include "platform/ui/Selectable.h"
#include "shell/audio/EAudioFile.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"

namespace Sudoku
{

using Platform::GameObject;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "PauseScreen";

// One row of the button column. The name becomes the object name that Bind later searches for, so
// changing it here alone would leave that button without a handler.
struct ButtonSpec
{
    const char* name;
    const char* term;
    Theme::ButtonColour colour;
};
// The order is the order on screen, top to bottom, both when built and when StackButtons closes
// the gaps. The length also sets the height of the frame as first built.
constexpr ButtonSpec kButtons[] = {
    {"Resume", "In Game/Button/Resume", Theme::ButtonColour::Red},
    {"GiveUp", "In Game/Button/GiveUp", Theme::ButtonColour::Black},
    {"MainMenu", "In Game/Button/MainMenu", Theme::ButtonColour::Blue},
    {"ResetGrid", "In Game/Button/ResetGrid", Theme::ButtonColour::Blue},
    {"Settings", "In Game/Button/Settings", Theme::ButtonColour::Yellow},
    {"School", "In Game/Button/School", Theme::ButtonColour::Yellow},
    {"Help", "In Game/Button/Help", Theme::ButtonColour::Yellow},
};

// The frame is as tall as top + step * buttons + bottom: all seven give 220 + 1232 + 40 = 1492,
// six give 1316. StackButtons uses the same sum, so a change here reaches both layouts.
constexpr float kFrameWidth = 860;
constexpr float kFrameTop = 220;
constexpr float kFrameBottom = 40;
constexpr float kButtonStep = 176;

void BuildPauseScreen(GameObject& root)
{
    Kit::Node screen = Kit::Node::Of(root);
    screen.Fill();
    Kit::Node panel = screen.Child("Panel").Fill().Block(Theme::Palette::Scrim);
    Kit::Node frame = panel.Child("Frame")
                          .Place(Kit::Place::Centre,
                                 {kFrameWidth, kFrameTop + kButtonStep * std::size(kButtons) + kFrameBottom})
                          .PopupFrame();
    frame.Child("Title")
        .Place(Kit::Place::Top, {760, 150}, {0, -50})
        .Term("In Game/Text/Paused", Theme::Type::Title)
        .BestFit();
    Kit::Node buttons = frame.Child("Buttons").Place(Kit::Place::Top, {760, 1280}, {0, -220});
    float y = 0;
    for (const ButtonSpec& b : kButtons)
    {
        // Offsets run 0, -176, -352 and so on. A button is 140 high, which leaves a gap of 36 to
        // the next one.
        buttons.Child(b.name).Place(Kit::Place::Top, {600, 140}, {0, y}).ColourButton(b.colour, b.term);
        y -= kButtonStep;
    }
    // Only the panel starts hidden. The root has to stay findable and active, because Show is
    // called on its component.
    panel.Active(false);
    auto* pause = root.AddComponent<PauseScreen>();
    // Bind looks objects up by name, so it has to come after the whole tree has been built.
    pause->Bind();
    // The help button is scene data: bound here.
    if (GameObject* help = root.FindDeep("Help"))
        if (auto* button = help->GetComponent<Platform::Button>())
            button->onClick().AddListener(Kit::Call(pause, &PauseScreen::OnHelpButtonPressed));
}

// The gallery shows the panel as a head-to-head game opens it.
void ShownHeadToHead(GameObject& root)
{
    // The panel is switched on directly instead of through Show, which would hide the give up
    // button when no head-to-head game is running.
    if (GameObject* panel = root.FindChild("Panel"))
        panel->SetActive(true);
}

// A practice game: no give up, the other buttons closed up.
void ShownPractice(GameObject& root)
{
    // False keeps the controller from being paused. Without a running head-to-head game Show drops
    // the give up button and restacks the other six.
    if (auto* pause = root.GetComponent<PauseScreen>())
        pause->Show(false);
}

// True only for a current game that is not practice and whose challenge type is REGULAR. No
// controller or no game counts as false, which hides the give up button.
bool IsHeadToHead(GameController* controller)
{
    GamePtr game = controller ? controller->currentGame() : nullptr;
    return game && !game->isPracticeGame() && game->lookedUpChallengeType() == ChallengeType::REGULAR;
}
} // namespace

void PauseScreen::Register(Platform::Engine& engine)
{
    Kit::RegisterTemplate(engine,
                          {kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"headToHead", ShownHeadToHead}, {"practice", ShownPractice}}},
                          BuildPauseScreen);
}

void PauseScreen::Bind()
{
    // Both the template and Awake call Bind. Without this flag each click would gain a second
    // handler, and one press would resume or ask twice.
    if (m_Hooked)
        return;
    m_Hooked = true;
    GameObject* root = gameObject();
    m_Panel = root->FindChild("Panel");
    // Gives null for a missing object or one without a button component. The hooks below and Show
    // skip such a button, so an incomplete tree still works with the rest.
    auto find = [root](const char* name) -> Platform::Button*
    {
        GameObject* o = root->FindDeep(name);
        return o ? o->GetComponent<Platform::Button>() : nullptr;
    };
    m_ResumeButton = find("Resume");
    m_GiveUpButton = find("GiveUp");
    m_MainMenuButton = find("MainMenu");
    m_ResetGridButton = find("ResetGrid");
    m_SettingsButton = find("Settings");
    m_SchoolButton = find("School");
    m_HelpButton = find("Help");
    auto hook = [this](Platform::Button* button, void (PauseScreen::*handler)())
    {
        if (button)
            button->onClick().AddListener(Kit::Call(this, handler));
    };
    hook(m_ResumeButton.get(), &PauseScreen::OnClickResume);
    hook(m_GiveUpButton.get(), &PauseScreen::OnClickGiveUp);
    hook(m_MainMenuButton.get(), &PauseScreen::OnClickMainMenu);
    hook(m_ResetGridButton.get(), &PauseScreen::OnClickResetGrid);
    hook(m_SettingsButton.get(), &PauseScreen::OnClickSettings);
    hook(m_SchoolButton.get(), &PauseScreen::OnClickSchool);
}

void PauseScreen::OnDestroy()
{
    // The bus would otherwise keep a listener bound to a destroyed screen. This does nothing if
    // the screen was already hidden.
    RegisterBackButton(false);
}

bool PauseScreen::shown() const
{
    GameObject* panel = m_Panel.get();
    return panel && panel->activeSelf();
}

void PauseScreen::Show(bool comingFromGame)
{
    GameController* controller = GameController::Instance();
    // Coming back from another menu passes false, since the game is already paused then.
    if (comingFromGame && controller)
        controller->PauseClicked();
    if (GameObject* panel = m_Panel.get())
        panel->SetActive(true);
    // Switches these back on whatever state they were left in, so that the stacking below counts
    // them. Help is not in the list and keeps its own state.
    for (Platform::Button* b : {m_ResumeButton.get(), m_MainMenuButton.get(), m_ResetGridButton.get(),
                                m_SettingsButton.get(), m_SchoolButton.get()})
        if (b)
            b->gameObject()->SetActive(true);
    if (Platform::Button* giveUp = m_GiveUpButton.get())
        giveUp->gameObject()->SetActive(IsHeadToHead(controller));
    // Has to follow the give up decision, because the layout is computed from the buttons that are
    // active at this moment.
    StackButtons();
    RegisterBackButton(true);
}

void PauseScreen::StackButtons()
{
    // The shown buttons one under the other, the frame around them.
    GameObject* panel = m_Panel.get();
    GameObject* frame = panel ? panel->FindChild("Frame") : nullptr;
    GameObject* buttons = frame ? frame->FindChild("Buttons") : nullptr;
    if (!buttons)
        return;
    int shown = 0;
    for (std::size_t i = 0; i < buttons->transform()->childCount(); ++i)
    {
        GameObject* b = buttons->transform()->GetChild(i)->gameObject();
        if (!b->activeSelf())
            continue;
        // The offset uses the count of shown buttons, not the child index. With GiveUp hidden,
        // MainMenu is child 2 but the second one shown, so it moves to -176.
        Kit::Node(b).Offset({0, -kButtonStep * static_cast<float>(shown)});
        ++shown;
    }
    Kit::Node(frame).Size({kFrameWidth, kFrameTop + kButtonStep * static_cast<float>(shown) + kFrameBottom});
}

void PauseScreen::Hide()
{
    if (GameObject* panel = m_Panel.get())
        panel->SetActive(false);
    RegisterBackButton(false);
}

void PauseScreen::RegisterBackButton(bool on)
{
    // The flag mirrors what the bus holds. Repeated Show calls therefore add no second listener,
    // and Hide on a hidden screen removes nothing.
    if (on == m_BackRegistered)
        return;
    m_BackRegistered = on;
    auto listener = EventListener::Bind(this, &PauseScreen::HandleBackButton);
    if (on)
        EventManager::Instance().RegisterListener(EventNames::BackButtonPressed, listener);
    else
        EventManager::Instance().UnregisterListener(EventNames::BackButtonPressed, listener);
}

void PauseScreen::HandleBackButton(const std::any&)
{
    OnClickResume();
}

void PauseScreen::OnClickResume()
{
    // Hiding first also drops the back-key listener, so a back press can't reach this screen once
    // the game runs again.
    Hide();
    if (GameController* controller = GameController::Instance())
        controller->ResumeClicked();
}

void PauseScreen::OnClickGiveUp()
{
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::FORFEIT) : nullptr;
    if (!popup)
    {
        M::LogWarning(kChannel, "No forfeit popup in the scene: nothing to confirm the give up");
        return;
    }
    // The popup gets the interface pointer, so the cast is needed: the argument must carry the
    // exact type IPauseScreen*, not PauseScreen*. The pause panel stays open behind the question.
    popup->Show({static_cast<IPauseScreen*>(this)});
}

void PauseScreen::OnClickMainMenu()
{
    // The controller is not told to resume here. The event at the end goes out even when there is
    // no menu controller.
    Hide();
    if (MenuController* menus = MenuController::Instance())
    {
        menus->ShowGameScreens(false);
        menus->ToggleGameContainerBackground(true);
    }
    EventManager::Instance().SendEvent(EventNames::LeaveGameMode);
}

void PauseScreen::OnClickSettings()
{
    if (MenuController* menus = MenuController::Instance())
        menus->GoToSettingsFromPause(this);
}

void PauseScreen::OnClickSchool()
{
    if (MenuController* menus = MenuController::Instance())
        menus->GoToSchoolFromPause(this);
}

void PauseScreen::OnClickResetGrid()
{
    auto* boxes = Zel::UI::MessageBoxController::Instance();
    Zel::UI::MessageBox* box =
        boxes ? boxes->ShowMessageBox("TwoButton", SudokuUtils::GetLocalization(kResetQuestionTerm),
                                      SudokuUtils::GetLocalization(kResetTitleTerm), true)
              : nullptr;
    if (!box)
    {
        M::LogWarning(kChannel, "No \"TwoButton\" message box: the grid is not reset");
        return;
    }
    // The answer comes later, when the screen may be gone. The handler holds a reference it can
    // test instead of a bare this.
    Platform::Ref<PauseScreen> self(this);
    box->OnButtonClicked().AddListener(
        [self](Zel::UI::MessageBox*, std::string name)
        {
            if (PauseScreen* p = self.get())
                p->OnResetAnswer(name);
        });
}

void PauseScreen::OnResetAnswer(const std::string& button)
{
    Audio::Play(EAudioFile::SoundButtonPress);
    // Any answer other than "YES" leaves the pause panel open and the grid as it was.
    if (button != "YES")
        return;
    // The puzzle is reloaded while the game is still paused, and only then does play resume.
    if (GameController* controller = GameController::Instance())
        controller->ReloadPuzzle();
    OnClickResume();
}

void PauseScreen::OnHelpButtonPressed()
{
    // The panel has to be closed and the game resumed before the hint is requested, as the hint
    // belongs to the running game.
    OnClickResume();
    if (GameController* controller = GameController::Instance())
        controller->PerformHintHelp(true);
}

} // namespace Sudoku

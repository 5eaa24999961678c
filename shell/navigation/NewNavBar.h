#pragma once
// The navigation bar of the menus: three tab buttons (home MAIN_MENU, hub
// TOP_RIGHT on the championship button, PROFILE), an avatar and an edit
// button that open the edit-profile screen, and the profile background and
// container shown only on the profile tab. The navigation root shows every
// tab screen through ShowTab; the bar is hidden whenever a non-tab screen
// or a game covers the menus.
//
// Each tab button holds two images below it: [0] its plain look, [1] its
// selected look. While the bar's object is enabled it listens to
// "SetChampionshipEnterButton" (bool): the three tabs are interactable
// exactly when it is true. Log channel "NewNavBar".
//
// The display name (EditNamePressed, the profile header's edit button):
// the "BWF" object (or a clone of its template) gives the bad-word filter;
// once it is ready the touch keyboard opens (empty, single line, no
// autocorrection, limit 15; none while one is already open) and is polled
// at the end of every frame: cancelled or lost focus changes nothing, done
// hands its text to DisplayName::Submit (the checks, the box, the store and
// the backend). The wait and the poll run on the routine executor, so they
// also run while the bar itself is hidden (the edit-profile screen).
//
// Object paths of the template "NewNavBar": MainMenuButton, ChampionshipButton,
// ProfileButton (each with Plain and Selected), AvatarButton, EditButton,
// Background, PlayerProfileContainer.

#include "shell/navigation/Screens.h"

#include "platform/core/Routine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

#include <vector>

namespace Sudoku
{

class BadWordFilterComponent;
class PlayerProfileHeader;

class NewNavBar : public Platform::Component
{
  public:
    static constexpr std::size_t NAME_MAX_CHARS = 15;

    static NewNavBar* Instance() { return s_Instance.get(); }

    void Init();
    void OnEnable() override;
    void OnDisable() override;

    void ShowTab(const ScreenArgsPtr& navbarArgs, const ScreenArgsPtr& screenArgs);
    void Hide();
    void HideNavBarOnly();

    void MainMenuPressed();
    void ChampionshipPressed();
    void ProfilePressed();
    void AvatarsPressed();
    void EditNamePressed();
    // Shows or hides the profile header's edit-name button.
    void ToggleEditDisplayNameBtn(bool enable);
    const std::shared_ptr<Platform::TouchScreenKeyboard>& keyboard() const { return m_Keyboard; }

    BaseScreen* navBarScreen() const { return m_NavBarScreen.get(); }

    // Scene data.
    struct Parts
    {
        Platform::Button* profile = nullptr;
        Platform::Button* mainMenu = nullptr;
        Platform::Button* championship = nullptr;
        Platform::Button* avatar = nullptr;
        Platform::Button* edit = nullptr;
        Platform::GameObject* background = nullptr;
        Platform::GameObject* playerProfileContainer = nullptr;
    };
    void SetParts(const Parts& parts);
    // The profile header (else the first one found under the bar) and the
    // label of the display name (else the header's name label).
    void SetProfileHeader(PlayerProfileHeader* header);
    void SetDisplayNameLabel(Platform::Text* label) { m_DisplayName = label; }
    PlayerProfileHeader* profileHeader() const;
    Platform::Button* profileButton() const { return m_ProfileButton.get(); }
    Platform::Button* mainMenuButton() const { return m_MainMenuButton.get(); }
    Platform::Button* championshipButton() const { return m_ChampionshipButton.get(); }
    Platform::Button* editButton() const { return m_EditButton.get(); }
    Platform::GameObject* background() const { return m_Background.get(); }
    Platform::GameObject* playerProfileContainer() const { return m_PlayerProfileContainer.get(); }
    // The images of a tab button ([0] plain, [1] selected).
    const std::vector<Platform::Ref<Platform::Image>>& images(GameScreenID tab) const;

  private:
    void Select(GameScreenID tab);
    void OnSetChampionshipEnterButton(const std::any& arg);
    static std::vector<Platform::Ref<Platform::Image>> ImagesBelow(Platform::Button* button);
    BadWordFilterComponent* FindFilter();
    Platform::Routine EditName(Platform::Ref<BadWordFilterComponent> filter);

    static inline Platform::Ref<NewNavBar> s_Instance;
    Platform::Ref<Platform::Button> m_ProfileButton, m_MainMenuButton, m_ChampionshipButton, m_AvatarButton,
        m_EditButton;
    Platform::Ref<Platform::GameObject> m_Background, m_PlayerProfileContainer;
    Platform::Ref<BaseScreen> m_NavBarScreen;
    std::vector<Platform::Ref<Platform::Image>> m_MainMenuImages, m_ProfileImages, m_ChampionshipImages;
    Platform::Ref<PlayerProfileHeader> m_PlayerProfileHeader;
    Platform::Ref<Platform::Text> m_DisplayName;
    Platform::Ref<BadWordFilterComponent> m_BWF;
    std::shared_ptr<Platform::TouchScreenKeyboard> m_Keyboard;
    Platform::RoutineHandle m_EditRoutine;
    bool m_Hooked = false;
};

// Forwards pointer down and up on its object to the button it relays to.
class NavBarButton : public Platform::Component,
                     public Platform::IPointerDownHandler,
                     public Platform::IPointerUpHandler
{
  public:
    void Awake() override;
    void SetButton(Platform::Button* button) { m_Button = button; }
    void OnPointerDown(Platform::PointerEventData& data) override;
    void OnPointerUp(Platform::PointerEventData& data) override;

  private:
    Platform::Ref<Platform::Button> m_Button;
};

} // namespace Sudoku

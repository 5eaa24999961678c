#pragma once
// The navigation root of the menus: the table from screen id to screen,
// the navigation stack, the tab screens under the navigation bar, the
// switch between the menus and a game, and the owner of each back press.
//
// Stack rules: a tab (MAIN_MENU, PROFILE, TOP_RIGHT) pushed over a tab
// replaces it; a non-tab screen pushed over a tab stays above it (the bar is
// hidden); a screen already on top is not pushed again but shown again. An
// id without a screen is refused before anything changes ("Value not found
// for Key: <id>", nullptr returned). A pop that empties the stack opens the
// home screen with a push.
//
// Back key, once per press (Escape on Linux), to exactly one owner: an open
// lesson's OK; else an open message box (closed, no callback); else, with no
// active popup, "BackButtonPressed" to the screens shown; else the active
// popup is dismissed when it has a dismiss button (one without swallows the
// press). A press a text field or the touch keyboard took reaches no owner.
//
// Events handled: "EnterGameMode" (GamePtr), "LeaveGameMode" (none or
// bool: expired), "ConnectionUpdateDown", "ConnectionUpdateUp",
// "GameScreenChanged" (GameScreenID), "GameScreenStateChanged" (int32_t: the
// match screen's state; 11 finding, 12 creating a friend match). An argument
// of another type is logged and taken as missing. Log channel
// "MenuController".

#include "data/AvatarPicture.h"
#include "shell/navigation/Screens.h"
#include "shell/seams/IGameController.h"

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Platform
{
class CanvasGroup;
class GraphicRaycaster;
class Image;
} // namespace Platform

namespace Sudoku
{

class NewNavBar;

class MenuController : public Platform::Component
{
  public:
    enum class EAvatar
    {
        UNKNOWN = 0,
        RANDOM = 1,
        CUSTOM = 2
    };
    struct ScreenAvatar
    {
        EAvatar avatarType = EAvatar::UNKNOWN;
        AvatarPicturePtr avatarSprite;
    };

    static constexpr std::int32_t kResultsFindMatch = 11;
    static constexpr std::int32_t kResultsCreateFriendMatch = 12;
    // The lost-connection box's text and title.
    static constexpr const char* kNoInternetTextTerm = "Navigation/Text/ConnectionRequired";
    static constexpr const char* kNoInternetTitleTerm = "Navigation/Text/NoInternetConnection";

    static MenuController* Instance() { return s_Instance.get(); }
    static bool IsTab(GameScreenID id);

    void Init();
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    BaseScreen* GoToGameScreen(GameScreenID menu, const ScreenArgsPtr& args, bool push);
    void GoToPreviousScreen();
    void ResetToMainMenu();
    BaseScreen* GetGameScreen(GameScreenID id) const;
    GameScreenID GetPreviousGameScreenID() const;
    GameScreenID PopNavigationStack();
    const std::vector<GameScreenID>& navigationStack() const { return m_NavigationStack; }

    void GoToSettingsFromPause(IPauseScreen* pause);
    void GoToSchoolFromPause(IPauseScreen* pause);
    void ReturnToPauseScreenFrom(GameScreenID source);
    void ReturnToGameFrom(GameScreenID source);
    void ShowGameScreens(bool show);
    void ToggleGameContainerBackground(bool state);
    void ToggleGameContainer(bool state);
    AvatarPicturePtr GetAvatarSprite(EAvatar kind) const;
    // The picture of an avatar's art ("UI/Avatars/<name>"); nullptr without
    // a renderer that drew it.
    static AvatarPicturePtr ArtPicture(const std::string& path);

    GameScreenID currentGameScreenID() const { return m_CurrentGameScreenID; }
    GameScreenID previousGameScreenID() const { return m_PreviousGameScreenID; }
    std::int32_t currentResultsState() const { return m_CurrentResultsState; }
    std::int32_t previousResultsState() const { return m_PreviousResultsState; }
    Platform::GameObject* canvas() const { return m_Canvas.get(); }
    IGameScreen* gameScreen() const;
    NewNavBar* navbar() const;

    // Scene data.
    void SetScreen(GameScreenID id, BaseScreen* screen);
    void SetNavbar(NewNavBar* bar);
    void SetGameScreens(std::vector<IGameScreen*> screens) { m_GameScreens = std::move(screens); }
    void SetCanvas(Platform::GameObject* canvas) { m_Canvas = canvas; }
    void SetGrid(Platform::CanvasGroup* group, Platform::GraphicRaycaster* raycaster);
    void SetGameContainerBackground(Platform::Image* background);
    void SetAvatars(std::vector<ScreenAvatar> avatars) { m_Avatars = std::move(avatars); }
    void SetGenericPopupTemplate(std::string name) { m_GenericPopup = std::move(name); }
    const std::string& genericPopupTemplate() const { return m_GenericPopup; }

  private:
    bool PushToNavigationStack(GameScreenID id);
    void HideAll();
    void HideScreen(GameScreenID id);
    void HandleBackKey();
    void OnEnterGameMode(const std::any& arg);
    void OnLeaveGameMode(const std::any& arg);
    void OnConnectionDown(const std::any& arg);
    void OnConnectionUp(const std::any& arg);
    void OnGameScreenChanged(const std::any& arg);
    void OnGameScreenStateChanged(const std::any& arg);
    void Listen(bool on);

    static inline Platform::Ref<MenuController> s_Instance;

    std::vector<ScreenAvatar> m_Avatars;
    Platform::Ref<Platform::Image> m_GameContainerBackground;
    std::map<GameScreenID, Platform::Ref<BaseScreen>> m_GameScreenCollection;
    std::vector<GameScreenID> m_NavigationStack;
    Platform::Ref<Platform::Component> m_Navbar;
    std::map<GameScreenID, Platform::Ref<BaseScreen>> m_ScreenReferences;
    std::string m_GenericPopup = "GenericPopup";
    std::vector<IGameScreen*> m_GameScreens;
    Platform::Ref<Platform::GameObject> m_Canvas;
    Platform::Ref<Platform::CanvasGroup> m_GridCanvasGroup;
    Platform::Ref<Platform::GraphicRaycaster> m_GridCanvasRaycaster;
    int activeGameScreen = 0;
    std::int32_t m_CurrentResultsState = 0;
    std::int32_t m_PreviousResultsState = 0;
    GameScreenID m_CurrentGameScreenID = GameScreenID::NONE;
    GameScreenID m_PreviousGameScreenID = GameScreenID::NONE;
    IPauseScreen* m_Pause = nullptr;
    bool m_Listening = false;
};

} // namespace Sudoku

/*
 * Moves the app between its screens with a stack of screen ids and reacts to game mode,
 * connection, pause and back-key events. Screens are handed in by id first; Init then copies the
 * live ones into the collection that lookups use, so it must run before any navigation.
 * GoToGameScreen is the common path: it finds the screen, pushes its id while hiding the old top,
 * shows it directly or through the nav bar, and sends GameScreenChanged, which this class also
 * listens to. The nav bar, lessons, game controller and popups are optional and are skipped when
 * absent.
 */
#include "shell/navigation/MenuController.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/PushNotificationController.h"
#include "foundation/SudokuUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Sprite.h"
#include "shell/kit/Art.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/popups/Popups.h"

#include <algorithm>

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "MenuController";

// The screens of the map, in the order Init fills it.
constexpr GameScreenID kMapOrder[] = {GameScreenID::MAIN_MENU,      GameScreenID::SETTINGS,
                                      GameScreenID::PROFILE,        GameScreenID::TOP_RIGHT,
                                      GameScreenID::LEADERBOARD,    GameScreenID::MATCH_SCREEN,
                                      GameScreenID::FRIENDS_SCREEN, GameScreenID::EDIT_PROFILE_SCREEN,
                                      GameScreenID::BOARD,          GameScreenID::SCHOOL};

// The picture of an avatar's art, as the records hold pictures. The art is
// vector art: it has pixels only where it is drawn (the app's renderer), so
// without one there is no picture and the records use their placeholder.
AvatarPicturePtr PictureOfArt(const std::string& path)
{
    std::shared_ptr<Platform::Sprite> sprite = Platform::Sprites::Load(path);
    const Platform::Texture* texture = sprite ? sprite->texture().get() : nullptr;
    if (!texture || !texture->hasPixels())
        return nullptr;
    Platform::Bitmap image;
    image.width = texture->width();
    image.height = texture->height();
    // Four bytes per pixel, as the target is RGBA.
    const size_t row = static_cast<size_t>(image.width) * 4;
    const std::vector<uint8_t>& pixels = texture->pixels();
    // The row copies below trust the width and height, so a buffer of another size is refused. A 2
    // by 3 texture must hold 3 rows of 8 bytes, 24 in all.
    if (pixels.size() != row * static_cast<size_t>(image.height))
        return nullptr;
    // Sized up front because the loop writes into it row by row. With a height of 3, picture row 0
    // comes from texture row 2, row 1 from row 1 and row 2 from row 0.
    image.rgba.resize(pixels.size());
    // Textures keep the bottom row first, pictures the top row.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(image.height - 1 - y) * row, row,
                    image.rgba.data() + static_cast<size_t>(y) * row);
    return AvatarPictures::FromImage(std::move(image));
}

// Screens that are left for the main menu when the connection drops or the app resumes. The match
// screen is not listed, because it depends on the connection only while searching, which
// OnConnectionDown tests itself.
bool NeedsNetwork(GameScreenID id)
{
    return id == GameScreenID::SETTINGS || id == GameScreenID::PROFILE || id == GameScreenID::TOP_RIGHT;
}
} // namespace

AvatarPicturePtr MenuController::ArtPicture(const std::string& path)
{
    return PictureOfArt(path);
}

// Tabs are shown and hidden through the nav bar, other screens by themselves. Two tabs are also
// never stacked directly on each other, see PushToNavigationStack.
bool MenuController::IsTab(GameScreenID id)
{
    return id == GameScreenID::MAIN_MENU || id == GameScreenID::PROFILE || id == GameScreenID::TOP_RIGHT;
}

// Only records the reference. Navigation does not see the screen until Init copies it, and a
// second call for the same id replaces the first.
void MenuController::SetScreen(GameScreenID id, BaseScreen* screen)
{
    m_ScreenReferences[id] = screen;
}

void MenuController::SetNavbar(NewNavBar* bar)
{
    m_Navbar = bar;
}

NewNavBar* MenuController::navbar() const
{
    // The cast relies on SetNavbar, which accepts nothing but a NewNavBar. Null while no bar is
    // set, so callers test the result.
    return static_cast<NewNavBar*>(m_Navbar.get());
}

void MenuController::SetGrid(Platform::CanvasGroup* group, Platform::GraphicRaycaster* raycaster)
{
    m_GridCanvasGroup = group;
    m_GridCanvasRaycaster = raycaster;
}

void MenuController::SetGameContainerBackground(Platform::Image* background)
{
    m_GameContainerBackground = background;
}

// The active game screen, or null when the index is negative or past the end of the list.
IGameScreen* MenuController::gameScreen() const
{
    return activeGameScreen >= 0 && static_cast<size_t>(activeGameScreen) < m_GameScreens.size()
               ? m_GameScreens[static_cast<size_t>(activeGameScreen)]
               : nullptr;
}

void MenuController::Listen(bool on)
{
    // Makes repeated calls harmless: a second Init does not register twice, and a controller that
    // never listened does not touch the event manager when destroyed.
    if (on == m_Listening)
        return;
    m_Listening = on;
    auto& bus = EventManager::Instance();
    // One table serves both directions, so an event added here is registered and unregistered
    // alike.
    const std::pair<std::string_view, EventListener> listeners[] = {
        {EventNames::EnterGameMode, EventListener::Bind(this, &MenuController::OnEnterGameMode)},
        {EventNames::LeaveGameMode, EventListener::Bind(this, &MenuController::OnLeaveGameMode)},
        {EventNames::ConnectionUpdateDown, EventListener::Bind(this, &MenuController::OnConnectionDown)},
        {EventNames::ConnectionUpdateUp, EventListener::Bind(this, &MenuController::OnConnectionUp)},
        {EventNames::GameScreenChanged, EventListener::Bind(this, &MenuController::OnGameScreenChanged)},
        {EventNames::GameScreenStateChanged,
         EventListener::Bind(this, &MenuController::OnGameScreenStateChanged)}};
    for (auto& [name, listener] : listeners)
    {
        if (on)
            bus.RegisterListener(name, listener);
        else
            bus.UnregisterListener(name, listener);
    }
}

void MenuController::Init()
{
    s_Instance = this;
    if (NewNavBar* bar = navbar())
        bar->Init();
    Listen(true);
    for (GameScreenID id : kMapOrder)
    {
        auto it = m_ScreenReferences.find(id);
        // References to screens that are missing or already destroyed stay out of the collection.
        if (it != m_ScreenReferences.end() && it->second)
            m_GameScreenCollection[id] = it->second;
    }
    // Works on the collection, so it has to follow the loop above.
    HideAll();
    if (ILessonController* lessons = ILessonController::Instance())
        lessons->Init();
    if (IHomeScreen* home = IHomeScreen::Instance())
        home->Init();
    // Only the first game screen is initialised here.
    if (!m_GameScreens.empty() && m_GameScreens.front())
        m_GameScreens.front()->Init();

    // Without avatars from the scene, the kit's art.
    if (m_Avatars.empty())
    {
        const std::pair<EAvatar, std::string> art[] = {{EAvatar::UNKNOWN, std::string(Art::UnknownAvatar)},
                                                       {EAvatar::RANDOM, std::string(Art::RandomAvatar)},
                                                       {EAvatar::CUSTOM, "UI/Avatars/CUSTOM"}};
        // Art without pixels adds no entry, and GetAvatarSprite then returns null for that kind.
        for (const auto& [kind, path] : art)
            if (AvatarPicturePtr picture = PictureOfArt(path))
                m_Avatars.push_back({kind, picture});
    }

    // The records' default picture is the unknown player's avatar.
    Platform::Ref<MenuController> self(this);
    // The provider is kept outside this object and can outlive it, so it holds a Ref and answers
    // null once the controller is gone.
    AvatarPictures::SetDefaultProvider(
        [self]() -> AvatarPicturePtr
        {
            MenuController* m = self.get();
            return m ? m->GetAvatarSprite(EAvatar::UNKNOWN) : nullptr;
        });
}

void MenuController::OnDestroy()
{
    // The listeners are bound to this object, so they must leave the bus before it goes.
    Listen(false);
    // If a newer controller has taken over, the provider belongs to that one and must stay.
    if (s_Instance.get() == this)
        AvatarPictures::SetDefaultProvider(nullptr);
}

// Hides the screens that are visible but leaves the navigation stack as it is, so the stack still
// names the last menu screen during a game.
void MenuController::HideAll()
{
    for (auto& [id, screen] : m_GameScreenCollection)
        if (BaseScreen* s = screen.get(); s && s->gameObject()->activeInHierarchy())
            s->Hide();
}

// An id without a screen is ignored silently, whereas GetGameScreen logs a warning.
void MenuController::HideScreen(GameScreenID id)
{
    auto it = m_GameScreenCollection.find(id);
    if (it != m_GameScreenCollection.end())
        if (BaseScreen* s = it->second.get())
            s->Hide();
}

BaseScreen* MenuController::GetGameScreen(GameScreenID id) const
{
    auto it = m_GameScreenCollection.find(id);
    // A screen that has been destroyed counts as not found, just like an id that was never filled.
    if (it == m_GameScreenCollection.end() || !it->second)
    {
        M::LogWarning(kChannel, "Value not found for Key: " + ToString(id));
        return nullptr;
    }
    return it->second.get();
}

// Shows a screen and returns it, or null when there is none. Pass push as false only when the id
// is already on the stack, as GoToPreviousScreen does.
BaseScreen* MenuController::GoToGameScreen(GameScreenID menu, const ScreenArgsPtr& args, bool push)
{
    BaseScreen* screen = GetGameScreen(menu);
    // An id without a screen changes nothing: the current screen stays usable.
    if (!screen)
        return nullptr;
    // A refused push means the id is already on top. The screen is still shown again below, so
    // that new arguments take effect.
    if (push && !PushToNavigationStack(menu))
        M::Log(kChannel, "Showing top screen");
    NewNavBar* bar = navbar();
    // A tab goes through the nav bar, which receives the screen's arguments along with its own.
    // Without a bar the tab is shown like any other screen.
    if (IsTab(menu) && bar)
    {
        auto navArgs = std::make_shared<NavbarArgs>();
        navArgs->targetTab = menu;
        navArgs->showConsumablesBar = true;
        bar->ShowTab(navArgs, args);
    }
    else
    {
        screen->Show(args);
    }
    // Sent after the screen is shown, and also when it was already on top. OnGameScreenChanged
    // below receives it too.
    EventManager::Instance().SendEvent(EventNames::GameScreenChanged, menu);
    return screen;
}

// Hides the old top and puts the id on the stack. From [MAIN_MENU], pushing PROFILE gives
// [PROFILE], since one tab replaces another, while pushing SETTINGS gives [MAIN_MENU, SETTINGS].
// Only the top is compared, so the same id can occur again further down.
bool MenuController::PushToNavigationStack(GameScreenID id)
{
    if (!m_NavigationStack.empty())
    {
        const GameScreenID top = m_NavigationStack.back();
        if (top == id)
        {
            M::Log(kChannel, "Target screen is already at the top of the stack.");
            return false;
        }
        if (IsTab(top))
        {
            if (IsTab(id))
                PopNavigationStack();
            if (NewNavBar* bar = navbar())
                bar->Hide();
        }
        else
        {
            HideScreen(top);
        }
    }
    m_CurrentGameScreenID = id;
    m_NavigationStack.push_back(id);
    M::Log(kChannel, "Pushed " + ToString(id));
    return true;
}

// Removes the top id and returns it, NONE when the stack is empty. It hides nothing; that is left
// to the caller.
GameScreenID MenuController::PopNavigationStack()
{
    if (m_NavigationStack.empty())
    {
        M::LogWarning(kChannel, "No previous screen to pop back to.");
        return GameScreenID::NONE;
    }
    const GameScreenID id = m_NavigationStack.back();
    m_NavigationStack.pop_back();
    M::Log(kChannel, "Popped " + ToString(id));
    return id;
}

// Reads the top of the stack without removing it; this is a different value from
// m_PreviousGameScreenID.
GameScreenID MenuController::GetPreviousGameScreenID() const
{
    return m_NavigationStack.empty() ? GameScreenID::NONE : m_NavigationStack.back();
}

void MenuController::GoToPreviousScreen()
{
    if (m_NavigationStack.empty())
    {
        GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
        return;
    }
    // With [MAIN_MENU, SETTINGS], this hides SETTINGS and leaves [MAIN_MENU], which is then shown
    // again without a push because its id is already there. The screen returned to gets no
    // arguments.
    HideScreen(PopNavigationStack());
    // Nothing left below: the home screen, pushed.
    if (m_NavigationStack.empty())
    {
        GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
        return;
    }
    GoToGameScreen(m_NavigationStack.back(), nullptr, false);
}

void MenuController::ResetToMainMenu()
{
    // Each screen on the way down is hidden, so none stays visible behind the main menu. The stack
    // ends as [MAIN_MENU].
    while (!m_NavigationStack.empty())
        HideScreen(PopNavigationStack());
    GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

void MenuController::OnEnterGameMode(const std::any& arg)
{
    // Stays null when the event carries no game. An argument of another type is logged, and game
    // mode is entered all the same.
    GamePtr game;
    if (const GamePtr* g = std::any_cast<GamePtr>(&arg))
        game = *g;
    else if (arg.has_value())
        M::LogWarning(kChannel, "EnterGameMode without a game: " + std::string(arg.type().name()));
    HideAll();
    ToggleGameContainerBackground(false);
    if (NewNavBar* bar = navbar())
        bar->Hide();
    for (IGameScreen* s : m_GameScreens)
        if (s)
        {
            // Each game screen is shown before it gets its game, and the controller enters game
            // mode only after these screens have it.
            s->Show(true);
            s->SetGame(game);
        }
    if (IGameController* controller = IGameController::Instance())
        controller->EnterGameMode(game);
    // Laid out once the game has been handed over, and before the grid becomes visible and
    // touchable below.
    if (IGameScreen* s = gameScreen())
        s->LayoutGridCanvas();
    if (Platform::CanvasGroup* group = m_GridCanvasGroup.get())
        group->SetAlpha(1);
    if (Platform::GraphicRaycaster* raycaster = m_GridCanvasRaycaster.get())
        raycaster->SetEnabled(true);
}

void MenuController::OnLeaveGameMode(const std::any& arg)
{
    bool expired = false;
    if (const bool* b = std::any_cast<bool>(&arg))
        expired = *b;
    else if (arg.has_value())
        M::LogWarning(kChannel, "LeaveGameMode with an argument that is not a bool");
    // Read before LeaveGameModeSaveData runs at the end, so the decision rests on the state in
    // which the game was left.
    const bool finished = IGameController::StateOrMenu() == GameState::GAME_FINISHED;
    auto args = std::make_shared<MainMenuArgs>();
    args->doUpdateList = !finished;
    // A finished game does not lead to the main menu from here. Otherwise MAIN_MENU is pushed; if
    // it is still on top from before the game, it is simply shown again with these arguments.
    if (!finished)
        GoToGameScreen(GameScreenID::MAIN_MENU, args, true);
    if (IGameController* controller = IGameController::Instance())
        controller->LeaveGameModeSaveData(expired);
}

void MenuController::OnConnectionDown(const std::any&)
{
    // A lost connection interrupts only the menus; a game in progress goes on.
    if (IGameController::StateOrMenu() != GameState::CHALLENGES_MENU)
        return;
    // The match screen counts only while it looks for an opponent or creates a friend match; in
    // its other states it may stay open offline.
    const bool matchSearching =
        m_CurrentGameScreenID == GameScreenID::MATCH_SCREEN &&
        (m_CurrentResultsState == kResultsFindMatch || m_CurrentResultsState == kResultsCreateFriendMatch);
    if (!NeedsNetwork(m_CurrentGameScreenID) && !matchSearching)
        return;
    // The reset comes first, so the message appears over the main menu.
    ResetToMainMenu();
    if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        boxes->ShowMessageBox("Generic", SudokuUtils::GetLocalization(kNoInternetTextTerm),
                              SudokuUtils::GetLocalization(kNoInternetTitleTerm), true);
}

void MenuController::OnConnectionUp(const std::any&) {}

void MenuController::OnGameScreenChanged(const std::any& arg)
{
    // The cast needs the exact type. An empty argument is ignored silently, another type is
    // logged, and in both cases the ids stay as they were.
    const GameScreenID* id = std::any_cast<GameScreenID>(&arg);
    if (!id)
    {
        if (arg.has_value())
            M::LogWarning(kChannel, "GameScreenChanged with an argument that is not a screen id");
        return;
    }
    m_PreviousGameScreenID = m_CurrentGameScreenID;
    m_CurrentGameScreenID = *id;
}

void MenuController::OnGameScreenStateChanged(const std::any& arg)
{
    // The sender must pass a std::int32_t; an enum value put in without a conversion would not
    // match and would only be logged.
    const std::int32_t* state = std::any_cast<std::int32_t>(&arg);
    if (!state)
    {
        if (arg.has_value())
            M::LogWarning(kChannel, "GameScreenStateChanged with an argument that is not a state");
        return;
    }
    m_PreviousResultsState = m_CurrentResultsState;
    m_CurrentResultsState = *state;
}

void MenuController::Update()
{
    // The consumed check keeps a press that something else has already handled from acting a
    // second time.
    if (Platform::Input::backKeyDown() && !Platform::Input::backKeyConsumed())
        HandleBackKey();
}

// The key goes to the topmost layer only: a lesson first, then a message box, then a popup, and
// last the screen, which hears of it through BackButtonPressed.
void MenuController::HandleBackKey()
{
    if (ILessonController* lessons = ILessonController::Instance(); lessons && lessons->HasActiveLesson())
    {
        lessons->OnBackKey();
        return;
    }
    if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        if (Zel::UI::MessageBox* box = boxes->GetActiveMessageBox())
        {
            box->Show(false);
            return;
        }
    PopupManager* popups = PopupManager::Instance();
    BasePopup* active = popups ? popups->GetActivePopup() : nullptr;
    if (!active)
    {
        EventManager::Instance().SendEvent(EventNames::BackButtonPressed);
        return;
    }
    // A popup that cannot be dismissed still swallows the key, so the screen beneath does not
    // react.
    if (active->CanDismiss())
        active->Dismiss();
}

void MenuController::OnApplicationPause(bool paused)
{
    // Only the return to the app matters here.
    if (paused)
        return;
    auto* push = Zel::PushNotifications::PushNotificationController::Instance();
    // Parsed first, so that the home screen's check below works with the current launch trigger.
    if (push)
        push->ParseLaunchTrigger();
    if (IGameController::StateOrMenu() == GameState::CHALLENGES_MENU)
    {
        if (NeedsNetwork(m_CurrentGameScreenID))
        {
            // This return and the one below leave the launch notification in place. It is cleared
            // only on other screens or outside the menus.
            ResetToMainMenu();
            return;
        }
        if (m_CurrentGameScreenID == GameScreenID::MAIN_MENU)
        {
            if (IHomeScreen* home = IHomeScreen::Instance())
                home->OnCheckPushNotificationLaunch();
            return;
        }
    }
    if (push)
        push->ClearLaunchNotification();
}

void MenuController::GoToSettingsFromPause(IPauseScreen* pause)
{
    // Remembered so that ReturnToPauseScreenFrom can bring the same pause screen back.
    m_Pause = pause;
    if (pause)
        pause->Hide();
    // The background is on while a menu screen is open from within a game, and both return methods
    // switch it off again.
    ToggleGameContainerBackground(true);
    auto args = std::make_shared<SettingsArgs>();
    args->fromMenu = false;
    GoToGameScreen(GameScreenID::SETTINGS, args, true);
}

void MenuController::GoToSchoolFromPause(IPauseScreen* pause)
{
    m_Pause = pause;
    if (pause)
        pause->Hide();
    ToggleGameContainerBackground(true);
    GoToGameScreen(GameScreenID::SCHOOL, nullptr, true);
    // Comes after the navigation, which may itself hide or change the bar.
    if (NewNavBar* bar = navbar())
        bar->HideNavBarOnly();
}

// Goes back to the pause screen rather than to a menu. With [MAIN_MENU, SETTINGS] the stack
// becomes [MAIN_MENU], but the main menu is not shown, which is why GoToPreviousScreen would not
// do here. The source must be the top of the stack, since the pop does not check.
void MenuController::ReturnToPauseScreenFrom(GameScreenID source)
{
    if (m_Pause)
        m_Pause->Show(false);
    ToggleGameContainerBackground(false);
    HideScreen(source);
    PopNavigationStack();
}

// As above, but straight into the game, with the pause screen left hidden.
void MenuController::ReturnToGameFrom(GameScreenID source)
{
    ToggleGameContainerBackground(false);
    HideScreen(source);
    PopNavigationStack();
}

// The grid is made transparent and deaf to touches instead of being deactivated, so its object
// stays active while hidden.
void MenuController::ShowGameScreens(bool show)
{
    if (Platform::CanvasGroup* group = m_GridCanvasGroup.get())
        group->SetAlpha(show ? 1.0f : 0.0f);
    if (Platform::GraphicRaycaster* raycaster = m_GridCanvasRaycaster.get())
        raycaster->SetEnabled(show);
    for (IGameScreen* s : m_GameScreens)
        if (s)
            s->Show(show);
}

void MenuController::ToggleGameContainerBackground(bool state)
{
    if (Platform::Image* bg = m_GameContainerBackground.get())
        bg->gameObject()->SetActive(state);
}

void MenuController::ToggleGameContainer(bool state)
{
    // Switches the background's parent and with it everything in the container, whereas the method
    // above switches the background alone.
    if (Platform::Image* bg = m_GameContainerBackground.get())
        if (Platform::GameObject* parent = bg->gameObject()->parent())
            parent->SetActive(state);
}

AvatarPicturePtr MenuController::GetAvatarSprite(EAvatar kind) const
{
    // The first entry of a kind wins; a kind without an entry gives null.
    for (const ScreenAvatar& a : m_Avatars)
        if (a.avatarType == kind)
            return a.avatarSprite;
    return nullptr;
}

} // namespace Sudoku

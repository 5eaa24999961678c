/*
 * Drives the tab bar: a tap becomes a request to MenuController, and ShowTab later marks the tab,
 * swaps the visible screen and announces the change. The screen shown under the bar is remembered
 * in m_NavBarScreen, which ShowTab and Hide use to know what to hide. SetParts must come before
 * Init, which collects the tab images and hooks the buttons. Editing the display name runs
 * separately as a coroutine that waits for the word filter and then the keyboard, checking after
 * its waits whether the bar still exists.
 */
#include "shell/navigation/NewNavBar.h"

#include "foundation/CoroutineExecutor.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "shell/AppController.h"
#include "shell/navigation/MenuController.h"
#include "shell/profile/BadWordFilterComponent.h"
#include "shell/profile/DisplayName.h"
#include "shell/profile/PlayerProfileHeader.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;

namespace
{
constexpr std::string_view kSetChampionshipEnterButton = "SetChampionshipEnterButton";
}

// Call before Init. Init hooks the buttons only once, so a button replaced afterwards would get no
// listener.
void NewNavBar::SetParts(const Parts& parts)
{
    m_ProfileButton = parts.profile;
    m_MainMenuButton = parts.mainMenu;
    m_ChampionshipButton = parts.championship;
    m_AvatarButton = parts.avatar;
    m_EditButton = parts.edit;
    m_Background = parts.background;
    m_PlayerProfileContainer = parts.playerProfileContainer;
}

// Includes inactive images, since the selected look is normally hidden, and leaves out the
// button's own image, which is just its tap area. For the bar template the result is Plain,
// Selected, Icon. A null button gives an empty list, which Select tolerates.
std::vector<Platform::Ref<Platform::Image>> NewNavBar::ImagesBelow(Platform::Button* button)
{
    std::vector<Platform::Ref<Platform::Image>> out;
    if (!button)
        return out;
    for (Platform::Image* image : button->gameObject()->GetComponentsInChildren<Platform::Image>(true))
        if (image->gameObject() != button->gameObject())
            out.emplace_back(image);
    return out;
}

const std::vector<Platform::Ref<Platform::Image>>& NewNavBar::images(GameScreenID tab) const
{
    if (tab == GameScreenID::PROFILE)
        return m_ProfileImages;
    if (tab == GameScreenID::TOP_RIGHT)
        return m_ChampionshipImages;
    // Any other id falls through to the main menu's list; Select rejects such ids before asking.
    return m_MainMenuImages;
}

// May be called again: the instance and image lists are refreshed, while m_Hooked keeps a second
// set of listeners from being added, which would navigate twice per tap.
void NewNavBar::Init()
{
    s_Instance = this;
    // A header given through SetProfileHeader wins. The search includes inactive objects because
    // the profile container may be hidden at this time.
    if (!m_PlayerProfileHeader)
        m_PlayerProfileHeader = gameObject()->GetComponentInChildren<PlayerProfileHeader>(true);
    m_MainMenuImages = ImagesBelow(m_MainMenuButton.get());
    m_ProfileImages = ImagesBelow(m_ProfileButton.get());
    m_ChampionshipImages = ImagesBelow(m_ChampionshipButton.get());
    if (m_Hooked)
        return;
    m_Hooked = true;
    // The listeners hold a Ref instead of this, so a tap after the bar's destruction finds null
    // and does nothing.
    Platform::Ref<NewNavBar> self(this);
    auto hook = [self](Platform::Button* b, void (NewNavBar::*fn)())
    {
        if (b)
            b->onClick().AddListener(
                [self, fn]
                {
                    if (NewNavBar* bar = self.get())
                        (bar->*fn)();
                });
    };
    hook(m_ProfileButton.get(), &NewNavBar::ProfilePressed);
    hook(m_MainMenuButton.get(), &NewNavBar::MainMenuPressed);
    hook(m_ChampionshipButton.get(), &NewNavBar::ChampionshipPressed);
    hook(m_AvatarButton.get(), &NewNavBar::AvatarsPressed);
    hook(m_EditButton.get(), &NewNavBar::AvatarsPressed);
}

// Listens only while enabled, so an event sent while the bar is hidden leaves the buttons as they
// were.
void NewNavBar::OnEnable()
{
    EventManager::Instance().RegisterListener(
        kSetChampionshipEnterButton, EventListener::Bind(this, &NewNavBar::OnSetChampionshipEnterButton));
}

void NewNavBar::OnDisable()
{
    // Has to name the same object and method as in OnEnable, or the registered listener would not
    // be matched and would stay on the bus.
    EventManager::Instance().UnregisterListener(
        kSetChampionshipEnterButton, EventListener::Bind(this, &NewNavBar::OnSetChampionshipEnterButton));
}

// Despite the event's name, the value enables or disables all three tabs; the avatar and edit
// buttons are not affected. An empty argument or one of another type gives a null pointer here and
// changes nothing.
void NewNavBar::OnSetChampionshipEnterButton(const std::any& arg)
{
    const bool* on = std::any_cast<bool>(&arg);
    if (!on)
    {
        Zel::Debugging::M::LogWarning("NewNavBar", "SetChampionshipEnterButton without a bool");
        return;
    }
    for (Platform::Button* b : {m_MainMenuButton.get(), m_ChampionshipButton.get(), m_ProfileButton.get()})
        if (b)
            b->SetInteractable(*on);
}

void NewNavBar::MainMenuPressed()
{
    if (MenuController* m = MenuController::Instance())
        m->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

void NewNavBar::ChampionshipPressed()
{
    if (MenuController* m = MenuController::Instance())
        m->GoToGameScreen(GameScreenID::TOP_RIGHT, nullptr, true);
}

void NewNavBar::ProfilePressed()
{
    if (MenuController* m = MenuController::Instance())
        m->GoToGameScreen(GameScreenID::PROFILE, nullptr, true);
}

// Serves both the avatar and the edit button. The edit button is hidden before navigating and
// returns when ShowTab opens the profile tab. If the edit screen is already current, no second
// request is made.
void NewNavBar::AvatarsPressed()
{
    if (Platform::Button* edit = m_EditButton.get())
        edit->gameObject()->SetActive(false);
    MenuController* m = MenuController::Instance();
    if (m && m->currentGameScreenID() != GameScreenID::EDIT_PROFILE_SCREEN)
        m->GoToGameScreen(GameScreenID::EDIT_PROFILE_SCREEN, nullptr, true);
}

void NewNavBar::SetProfileHeader(PlayerProfileHeader* header)
{
    m_PlayerProfileHeader = header;
}

PlayerProfileHeader* NewNavBar::profileHeader() const
{
    return m_PlayerProfileHeader.get();
}

void NewNavBar::ToggleEditDisplayNameBtn(bool enable)
{
    if (PlayerProfileHeader* header = m_PlayerProfileHeader.get())
        header->ToggleDisplayNameBtn(enable);
}

// Looks in three places: the cached Ref, which reads as null once its object is destroyed, then
// the loaded objects including inactive ones, and finally a new instance of the template. The name
// must match as well as the type; with several matches the last one found is kept.
BadWordFilterComponent* NewNavBar::FindFilter()
{
    if (BadWordFilterComponent* f = m_BWF.get())
        return f;
    Platform::Engine& engine = Platform::Engine::Current();
    for (BadWordFilterComponent* f : engine.FindObjectsOfType<BadWordFilterComponent>(true))
        if (f->gameObject()->name() == BadWordFilterComponent::kObjectName)
            m_BWF = f;
    if (!m_BWF)
        if (Platform::GameObject* clone = engine.Instantiate(BadWordFilterComponent::kObjectName, nullptr))
        {
            // Gives the clone the exact name the search above compares with, so a later search can
            // find it.
            clone->SetName(BadWordFilterComponent::kObjectName);
            m_BWF = clone->GetComponent<BadWordFilterComponent>();
        }
    if (!m_BWF)
        Zel::Debugging::M::LogWarning("NewNavBar", "No bad-word filter (\"BWF\"): the name cannot be edited");
    return m_BWF.get();
}

void NewNavBar::EditNamePressed()
{
    BadWordFilterComponent* filter = FindFilter();
    if (!filter)
        return;
    // A running routine without a keyboard is still waiting for the filter, so repeated taps do
    // not queue further edits. Once a keyboard exists, EditName itself decides whether it is still
    // active.
    if (m_EditRoutine.IsRunning() && !m_Keyboard)
        return; // still waiting for the filter
    auto* executor = Zel::Utils::CoroutineExecutor::Instance();
    if (!executor)
        return;
    // The routine runs on the executor, not on the bar, and so must not assume that the bar
    // outlives it.
    m_EditRoutine = executor->StartRoutine(EditName(Platform::Ref<BadWordFilterComponent>(filter)));
}

Platform::Routine NewNavBar::EditName(Platform::Ref<BadWordFilterComponent> filter)
{
    // Taken before the first wait. After any co_await the bar may be gone, so members are reached
    // through a freshly resolved pointer and not through this.
    Platform::Ref<NewNavBar> self(this);
    while (filter && !filter->IsReady())
        co_await Platform::WaitEndOfFrame();
    NewNavBar* bar = self.get();
    if (!bar || !filter)
        co_return;
    if (bar->m_Keyboard && bar->m_Keyboard->active())
        co_return;
    // Opens with empty text, not the current name, and limits the input to NAME_MAX_CHARS.
    bar->m_Keyboard =
        Platform::TouchScreenKeyboard::Open("", Platform::TouchScreenKeyboard::Type::Default, false, false,
                                            false, false, "", static_cast<int>(NAME_MAX_CHARS));
    // A local share keeps this keyboard alive for polling even if the bar disappears or its member
    // is changed.
    std::shared_ptr<Platform::TouchScreenKeyboard> keyboard = bar->m_Keyboard;
    while (true)
    {
        co_await Platform::WaitEndOfFrame();
        const auto status = keyboard->status();
        if (status == Platform::TouchScreenKeyboard::Status::Visible)
            continue;
        bar = self.get();
        // Clears the member only when it still refers to this keyboard, so a newer one is not
        // dropped.
        if (bar && bar->m_Keyboard == keyboard)
            bar->m_Keyboard = nullptr;
        // Only a confirmed entry is submitted; any other end discards the text. The name is still
        // submitted if the bar has gone, then with a null label, and without a backend the account
        // system is null.
        if (status == Platform::TouchScreenKeyboard::Status::Done && filter)
        {
            Platform::Text* label = bar ? bar->m_DisplayName.get() : nullptr;
            IServiceProvider* backend = AppController::CurrentBackend();
            DisplayName::Submit(keyboard->text(), filter->filter(), label,
                                backend ? backend->AccountSystem() : nullptr);
        }
        co_return;
    }
}

void NewNavBar::Select(GameScreenID tab)
{
    if (tab != GameScreenID::MAIN_MENU && tab != GameScreenID::PROFILE && tab != GameScreenID::TOP_RIGHT)
        return;
    // Resets every tab to plain: index 0 on, index 1 off, the icon beyond them untouched. The
    // chosen tab then gets index 1 on as well, so for PROFILE both its Plain and Selected are
    // active.
    for (auto* list : {&m_MainMenuImages, &m_ProfileImages, &m_ChampionshipImages})
        for (size_t i = 0; i < list->size() && i < 2; ++i)
            if (Platform::Image* image = (*list)[i].get())
                image->gameObject()->SetActive(i == 0);
    const auto& chosen = images(tab);
    if (chosen.size() > 1 && chosen[1])
        chosen[1]->gameObject()->SetActive(true);
    const bool profile = tab == GameScreenID::PROFILE;
    if (Platform::GameObject* bg = m_Background.get())
        bg->SetActive(profile);
    if (Platform::GameObject* container = m_PlayerProfileContainer.get())
        container->SetActive(profile);
}

void NewNavBar::ShowTab(const ScreenArgsPtr& navbarArgs, const ScreenArgsPtr& screenArgs)
{
    auto* args = dynamic_cast<NavbarArgs*>(navbarArgs.get());
    if (!args)
    {
        Zel::Debugging::M::LogWarning("NewNavBar", "ShowTab without navigation bar arguments");
        return;
    }
    gameObject()->SetActive(true);
    const GameScreenID target = args->targetTab;
    Select(target);
    MenuController* menus = MenuController::Instance();
    // Hides what the new tab replaces. Normally that is the remembered tab screen, even when it is
    // the target itself, which is then shown again. With none remembered, as after Hide, it is the
    // controller's previous screen, unless that is the target or NONE.
    if (BaseScreen* shown = m_NavBarScreen.get())
        shown->Hide();
    else if (menus && menus->GetPreviousGameScreenID() != target &&
             menus->GetPreviousGameScreenID() != GameScreenID::NONE)
        if (BaseScreen* top = menus->GetGameScreen(menus->GetPreviousGameScreenID()))
            top->Hide();
    BaseScreen* screen = menus ? menus->GetGameScreen(target) : nullptr;
    if (!screen)
        return;
    // The edit button belongs to the profile tab: shown there, and gone
    // again on the other tabs.
    if (Platform::Button* edit = m_EditButton.get())
        edit->gameObject()->SetActive(target == GameScreenID::PROFILE);
    m_NavBarScreen = screen;
    screen->Show(screenArgs);
    // Sent after Show, so listeners find the new screen already in place.
    EventManager::Instance().SendEvent(EventNames::GameScreenChanged, target);
}

void NewNavBar::Hide()
{
    gameObject()->SetActive(false);
    if (BaseScreen* shown = m_NavBarScreen.get())
        shown->Hide();
    // Forgetting the screen makes the next ShowTab consult the controller for what to hide.
    m_NavBarScreen = nullptr;
}

// Unlike Hide, leaves the tab screen visible and remembered, so the next ShowTab still hides it.
void NewNavBar::HideNavBarOnly()
{
    gameObject()->SetActive(false);
}

void NavBarButton::Awake()
{
    // A button assigned beforehand is kept; otherwise the one on the same object is used.
    if (!m_Button)
        m_Button = GetComponent<Platform::Button>();
}

void NavBarButton::OnPointerDown(Platform::PointerEventData& data)
{
    if (Platform::Button* b = m_Button.get())
        b->OnPointerDown(data);
}

// Forwarded like the press, since a button needs both halves to end its pressed state.
void NavBarButton::OnPointerUp(Platform::PointerEventData& data)
{
    if (Platform::Button* b = m_Button.get())
        b->OnPointerUp(data);
}

} // namespace Sudoku

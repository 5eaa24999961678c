/*
 * Runs the friends screen with two tabs, one listing social-account friends and one listing
 * players added by user name. TabbedContainer makes one toggle per content object and reports each
 * switch to FriendsScreen, which refreshes the matching list. Rows are FriendEntry widgets that
 * both lists share through one pool, and a row's invite button sends its player id over the event
 * bus, where FriendsScreen turns it into a match. Account requests carry the generation number of
 * the showing that made them, so a reply that outlives that showing cannot touch the rows. Showing
 * must close first, then mark itself shown, then request, because closing advances that number and
 * empties both lists.
 */
#include "online/ui/FriendsScreen.h"

#include "data/Database.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/FacebookController.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/PictureSprite.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/settings/ToggleGroupItem.h"

#include <algorithm>
#include <cctype>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{

constexpr const char* kEmptyMessage = "EmptyMessage";

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text. Bytes are converted one by one, so in the "C" locale
    // only A to Z change.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Tells whether a list already has a row for this player id. Empty references are skipped, so a
// destroyed row never counts as a match.
bool Contains(const std::vector<Ref<FriendEntry>>& rows, const std::string& id)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Ref<FriendEntry>& r) { return r && r->friendId() == id; });
}

} // namespace

// ---- FriendEntry ----

void FriendEntry::Awake()
{
    // Hooks the button once in the row's life. Rows are recycled for other players, and a second
    // listener would send the challenge twice per tap. Without a button the flag stays clear, so a
    // later call can still hook it.
    if (m_Hooked || !m_Parts.invite)
        return;
    m_Hooked = true;
    Ref<FriendEntry> self(this);
    m_Parts.invite->onClick().AddListener(
        [self]
        {
            if (self)
                self->OnInviteClicked();
        });
}

void FriendEntry::OnInviteClicked()
{
    // The id is read at the moment of the tap, not when the listener was added, so a recycled row
    // challenges the player it shows now.
    EventManager::Instance().SendEvent(EventNames::FriendChallenged, m_FriendId);
}

void FriendEntry::SetFriendEntry(const User* user)
{
    // A null user leaves the row as it was, including the id of the player it showed before.
    if (!user)
        return;
    SetFriendEntry(user->displayName(), user->equippedAvatar(), user->id(),
                   std::to_string(SudokuUtilsPlayer::GetLevelForUser(user)));
}

void FriendEntry::SetFriendEntry(const std::string& name, const std::string& avatarPath,
                                 const std::string& id, const std::string& level)
{
    if (m_Parts.name)
        m_Parts.name->SetText(name);
    // An empty path gives the unknown-avatar art, while "cat" would give "UI/Avatars/cat". Setting
    // it on each fill also removes the picture a recycled row had from its previous player.
    if (m_Parts.avatar)
        Kit::Node(m_Parts.avatar->gameObject())
            .Sprite(avatarPath.empty() ? std::string(Art::UnknownAvatar) : "UI/Avatars/" + avatarPath)
            .PreserveAspect();
    // Picture callbacks compare against this id before they set an avatar, so it has to change
    // whenever the row changes player.
    m_FriendId = id;
    if (m_Parts.level)
        m_Parts.level->SetText(level.empty() ? "1" : level);
}

void FriendEntry::SetAvatar(std::shared_ptr<Sprite> sprite)
{
    // A null sprite is ignored, so the row keeps the avatar that SetFriendEntry gave it.
    if (m_Parts.avatar && sprite)
        m_Parts.avatar->SetSprite(std::move(sprite));
}

void FriendEntry::SetAvatar(const AvatarPicturePtr& picture)
{
    SetAvatar(Kit::PictureSprite(picture));
}

std::string FriendEntry::nameText() const
{
    return m_Parts.name ? m_Parts.name->text() : std::string();
}

std::string FriendEntry::levelText() const
{
    return m_Parts.level ? m_Parts.level->text() : std::string();
}

// ---- TabbedContainer ----

void TabbedContainer::Awake()
{
    Prepare();
}

// Finds or adds the toggle group. Both Awake and BuildTabs call it, since the tabs may be built
// before or after Awake; once the group exists, further calls return at once. Without a tab
// container the group stays null, which later code checks for.
void TabbedContainer::Prepare()
{
    if (m_ToggleGroup)
        return;
    if (m_Parts.isFriendScreen)
        m_FriendsScreen = gameObject()->GetComponentInParent<FriendsScreen>();
    if (m_Parts.tabContainer)
    {
        m_ToggleGroup = m_Parts.tabContainer->GetComponent<ToggleGroup>();
        if (!m_ToggleGroup)
            m_ToggleGroup = m_Parts.tabContainer->AddComponent<ToggleGroup>();
        // With switching off forbidden, a tap on the selected tab cannot leave the screen with no
        // tab on. DisableAllToggles lifts this for a moment.
        m_ToggleGroup->SetAllowSwitchOff(false);
    }
}

// Can run twice: FriendsScreen calls it directly when it is shown before the widget's first frame,
// and the engine calls it later. m_Built guards the tabs and m_Listening guards the listeners, so
// the second run adds nothing.
void TabbedContainer::Start()
{
    BuildTabs();
    if (!m_Parts.isFriendScreen || m_Listening)
        return;
    m_Listening = true;
    Ref<TabbedContainer> self(this);
    auto& bus = EventManager::Instance();
    bus.RegisterListener(EventNames::ShowFBFriends,
                         EventListener::Plain(this, "TabbedContainer.ShowFBFriends",
                                              [self](const std::any&)
                                              {
                                                  if (!self)
                                                      return;
                                                  // Turning everything off first makes the following
                                                  // SelectTab a real off-to-on change, even for the
                                                  // tab that is already open. The toggle's listener
                                                  // then runs again and the list behind the tab is
                                                  // refreshed.
                                                  self->DisableAllToggles();
                                                  self->SelectTab(FRIENDS_LABEL);
                                              }));
    bus.RegisterListener(EventNames::ShowOtherFriends,
                         EventListener::Plain(this, "TabbedContainer.ShowOtherFriends",
                                              [self](const std::any&)
                                              {
                                                  if (!self)
                                                      return;
                                                  self->DisableAllToggles();
                                                  self->SelectTab(USERS_LABEL);
                                              }));
}

void TabbedContainer::OnDestroy()
{
    // Nothing to undo if the listeners were never added or the event bus is already gone at
    // shutdown.
    if (!m_Listening || !EventManager::HasInstance())
        return;
    m_Listening = false;
    auto& bus = EventManager::Instance();
    // The handlers passed here are empty, so owner and label have to identify the listener. Both
    // must stay identical to those used in Start.
    bus.UnregisterListener(EventNames::ShowFBFriends,
                           EventListener::Plain(this, "TabbedContainer.ShowFBFriends", {}));
    bus.UnregisterListener(EventNames::ShowOtherFriends,
                           EventListener::Plain(this, "TabbedContainer.ShowOtherFriends", {}));
}

void TabbedContainer::BuildTabs()
{
    if (m_Built || !m_Parts.tabbedContent || !m_Parts.tabContainer)
        return;
    // Set before the loop, so a failed build is not tried again on the next call and cannot add a
    // second set of tabs.
    m_Built = true;
    Prepare();
    Engine& engine = Engine::Current();
    // The children are copied out first, so the loop does not walk the live child list while tabs
    // are instantiated and switch handlers run.
    std::vector<GameObject*> contents;
    for (const auto& child : m_Parts.tabbedContent->children())
        contents.push_back(child.get());
    bool first = true;
    for (GameObject* content : contents)
    {
        GameObject* tab = engine.Instantiate(m_Parts.tabTemplate, m_Parts.tabContainer);
        auto* toggle = tab ? tab->GetComponent<Toggle>() : nullptr;
        if (!toggle)
        {
            M::LogError(FriendsScreen::kListChannel,
                        "The tab template has no toggle: " + m_Parts.tabTemplate);
            return;
        }
        // The tab takes the name of its content object. The same name also completes the
        // localisation term and is the key in m_ToggleItems.
        tab->SetName(content->name());
        if (auto* item = tab->GetComponent<ToggleGroupItem>())
        {
            item->SetSoundEffect(EAudioFile::SoundButtonPress);
            item->SetToggleTextColor(m_Parts.isFriendScreen);
        }
        if (GameObject* label = tab->Find("Label"))
            if (auto* loc = label->GetComponent<Kit::LocalisedText>())
                loc->SetTerm(m_Parts.baseLocalisationString + content->name());
        toggle->SetGroup(m_ToggleGroup.get());
        // Set silently and before the listener is added; ToggleContainer below applies the
        // starting state by hand. With contents A, B and C, A starts visible and on, while B and C
        // start hidden and off.
        toggle->SetIsOnWithoutNotify(first);
        // The listener holds references that are tested on each call, because the container or the
        // content may be destroyed before the toggle.
        Ref<TabbedContainer> self(this);
        Ref<GameObject> target(content);
        toggle->onValueChanged().AddListener(
            [self, target](bool on)
            {
                if (self && target)
                    self->ToggleContainer(on, target.get());
            });
        ToggleContainer(first, content);
        // FRIENDS_LABEL and USERS_LABEL must equal the names of the content objects, or SelectTab
        // finds no toggle. With two contents of the same name, the later one takes the entry.
        m_ToggleItems[content->name()] = toggle;
        first = false;
    }
    // The tabs were instantiated into the container just now, so the bar is moved to the end of
    // its siblings again.
    if (m_Parts.tabBottomBar)
        m_Parts.tabBottomBar->transform()->SetAsLastSibling();
}

void TabbedContainer::ToggleContainer(bool on, GameObject* content)
{
    if (!content)
        return;
    content->SetActive(on);
    // Fires for the tab being left as well as the one being opened, and the arguments do not say
    // which. Handlers must therefore tolerate a call for content that has just been hidden.
    OnTabPressedSwitched.Invoke(content->name(), content);
}

void TabbedContainer::SelectTab(const std::string& name)
{
    // An unknown name, or a call before BuildTabs, does nothing. FriendsScreen therefore makes
    // sure the toggle exists before it selects a tab.
    if (Toggle* t = toggle(name))
        t->SetIsOn(true);
}

GameObject* TabbedContainer::GetTab(const std::string& name) const
{
    // Returns the content object behind a tab, not the tab's button; toggle() gives the button.
    if (!m_Parts.tabbedContent)
        return nullptr;
    return m_Parts.tabbedContent->FindChild(name);
}

void TabbedContainer::DisableAllToggles()
{
    // Every tab off for a moment; a tap on the tab that is on keeps it on.
    if (m_ToggleGroup)
        m_ToggleGroup->SetAllowSwitchOff(true);
    // Each toggle that was on reports the change, so its content is hidden through
    // ToggleContainer.
    for (auto& [name, t] : m_ToggleItems)
        if (t)
            t->SetIsOn(false);
    // No tab is on at this point, and restoring the rule does not pick one here. Callers follow up
    // with SelectTab.
    if (m_ToggleGroup)
        m_ToggleGroup->SetAllowSwitchOff(false);
}

Toggle* TabbedContainer::toggle(const std::string& name) const
{
    auto it = m_ToggleItems.find(name);
    return it == m_ToggleItems.end() ? nullptr : it->second.get();
}

std::string TabbedContainer::selectedTab() const
{
    // The result is empty before the tabs are built, and between DisableAllToggles and the next
    // SelectTab.
    for (const auto& [name, t] : m_ToggleItems)
        if (t && t->isOn())
            return name;
    return {};
}

// ---- FriendsScreen: set-up ----

void FriendsScreen::SetServices(IServiceProvider* backend, FacebookController* social)
{
    // The flag makes null count as a choice: after SetServices(nullptr, nullptr) the screen has no
    // backend and no social service, and does not fall back to those of AppController.
    m_Backend = backend;
    m_FBController = social;
    m_ServicesSet = true;
}

IAccountSystem* FriendsScreen::Account() const
{
    IServiceProvider* backend = m_ServicesSet ? m_Backend : AppController::CurrentBackend();
    return backend ? backend->AccountSystem() : nullptr;
}

FacebookController* FriendsScreen::Social() const
{
    // The fallback is needed because the screen can be shown before Start has stored the
    // controller.
    if (m_FBController || m_ServicesSet)
        return m_FBController.get();
    return AppController::CurrentSocial();
}

bool FriendsScreen::LoggedIn() const
{
    FacebookController* social = Social();
    return social && social->IsLoggedIn();
}

void FriendsScreen::Start()
{
    if (!m_FBController && !m_ServicesSet)
        m_FBController = AppController::CurrentSocial();
    Listen();
}

void FriendsScreen::Listen()
{
    // Start, SpecificShow and ShowSample all call this, in whichever order they happen. The flag
    // keeps each event and button at one handler, since a second one would run each action twice.
    if (m_Listening)
        return;
    m_Listening = true;
    Ref<FriendsScreen> self(this);
    auto& bus = EventManager::Instance();
    bus.RegisterListener(EventNames::ShowFriendsScreen,
                         EventListener::Plain(this, "FriendsScreen.Show",
                                              [self](const std::any&)
                                              {
                                                  if (self)
                                                      self->OnShowFriendsScreen();
                                              }));
    bus.RegisterListener(EventNames::FriendChallenged,
                         EventListener::Plain(this, "FriendsScreen.Challenged",
                                              [self](const std::any& arg)
                                              {
                                                  // The pointer form of any_cast gives null when the
                                                  // payload is not exactly a std::string, so such an
                                                  // event is ignored instead of throwing.
                                                  const auto* id = std::any_cast<std::string>(&arg);
                                                  if (self && id)
                                                      self->OnFriendChallenged(*id);
                                              }));
    bus.RegisterListener(EventNames::FBConnected, EventListener::Plain(this, "FriendsScreen.Connected",
                                                                       [self](const std::any&)
                                                                       {
                                                                           if (self)
                                                                               self->OnFBConnected();
                                                                       }));
    bus.RegisterListener(EventNames::FBLogout, EventListener::Plain(this, "FriendsScreen.Logout",
                                                                    [self](const std::any&)
                                                                    {
                                                                        if (self)
                                                                            self->OnFBLogout();
                                                                    }));
    if (m_Parts.fbLoginButton)
        m_Parts.fbLoginButton->onClick().AddListener(Kit::Call(this, &FriendsScreen::OnLoginClicked));
    if (m_Parts.inviteUserNameButton)
        m_Parts.inviteUserNameButton->onClick().AddListener(Kit::Call(this, &FriendsScreen::OnInviteClicked));
    if (InputField* input = m_Parts.searchInput)
    {
        input->onSelect().AddListener(Kit::Call(this, &FriendsScreen::OnInputSelected));
        input->onValueChanged().AddListener(
            [self](const std::string& text)
            {
                if (self)
                    self->OnInputChanged(text);
            });
    }
    if (TabbedContainer* tabs = m_Parts.tabbedContainer)
        tabs->OnTabPressedSwitched.AddListener(
            [self](const std::string& name, GameObject* content)
            {
                if (self)
                    self->OnTabSwitched(name, content);
            });
}

void FriendsScreen::OnDestroy()
{
    if (!m_Listening || !EventManager::HasInstance())
        return;
    m_Listening = false;
    auto& bus = EventManager::Instance();
    // As in TabbedContainer, the owner and these labels pick out the listeners, so they must match
    // the ones in Listen.
    bus.UnregisterListener(EventNames::ShowFriendsScreen,
                           EventListener::Plain(this, "FriendsScreen.Show", {}));
    bus.UnregisterListener(EventNames::FriendChallenged,
                           EventListener::Plain(this, "FriendsScreen.Challenged", {}));
    bus.UnregisterListener(EventNames::FBConnected,
                           EventListener::Plain(this, "FriendsScreen.Connected", {}));
    bus.UnregisterListener(EventNames::FBLogout, EventListener::Plain(this, "FriendsScreen.Logout", {}));
}

// ---- show, hide, back ----

void FriendsScreen::SpecificShow(const ScreenArgsPtr& /*args*/)
{
    // Shown before its first frame: hook up now.
    Listen();
    // Read again on each show, so the text follows the current language. It must precede
    // SetPlaceholder, and the input handlers compare the field with this exact string.
    PLACEHOLDER_TEXT = SudokuUtils::GetLocalization(kPlaceholderTerm);
    // Starts from a clean state even if the screen was already open. It has to come before m_Shown
    // is set and before friends are requested: it clears the flag and advances the generation, so
    // a request made earlier would have its reply thrown away.
    CloseFriendsScreen();
    m_Shown = true;
    std::string tab = TabbedContainer::USERS_LABEL;
    if (LoggedIn())
    {
        OnFBConnected();
        tab = TabbedContainer::FRIENDS_LABEL;
    }
    SetPlaceholder();
    SetInvalidInput(false);
    if (GameObject* p = panel())
        p->SetActive(true);
    RefreshUsernameFriendsList();
    if (TabbedContainer* tabs = m_Parts.tabbedContainer)
    {
        // The tabs are built on the widget's first frame; a first show comes
        // before it.
        if (!tabs->toggle(tab))
            tabs->Start();
        tabs->SelectTab(tab);
    }
    // Closing switched off both the online and the offline content, and selecting the users tab
    // does not bring either back. This call leaves exactly one of the two sets on.
    SetSocialContentState(LoggedIn());
}

void FriendsScreen::Hide()
{
    BaseScreen::Hide();
    CloseFriendsScreen();
}

void FriendsScreen::BackButtonCallback(const std::any& /*arg*/)
{
    OnBackClicked();
}

void FriendsScreen::OnBackClicked()
{
    M::LogWarning(kLogChannel, "Back button pressed at " + gameObject()->name());
    // The screen is closed before the menu controller is asked for, so it also closes when there
    // is no controller to go back with.
    CloseFriendsScreen();
    if (MenuController* menus = MenuController::Instance())
        menus->GoToPreviousScreen();
}

// Answers the ShowFriendsScreen event. Unlike SpecificShow it neither advances the generation nor
// resets the search field; it hides the contents, shows the panel again and picks the tab from the
// login state.
void FriendsScreen::OnShowFriendsScreen()
{
    if (GameObject* p = panel())
        p->SetActive(false);
    for (GameObject* content : {m_Parts.fbFriendsTabbedContent, m_Parts.userNameFriendsTabbedContent})
        if (content)
            content->SetActive(false);
    if (GameObject* p = panel())
        p->SetActive(true);
    m_Shown = true;
    if (LoggedIn())
    {
        OnFBConnected();
        if (m_Parts.tabbedContainer)
            m_Parts.tabbedContainer->SelectTab(TabbedContainer::FRIENDS_LABEL);
    }
    else if (m_Parts.tabbedContainer)
        m_Parts.tabbedContainer->SelectTab(TabbedContainer::USERS_LABEL);
}

void FriendsScreen::CloseFriendsScreen()
{
    // Makes replies still under way stale. A request sent in generation 4 comes back carrying 4;
    // after this line the screen is at 5, so the reply fails the Current check.
    ++m_Generation;
    m_Shown = false;
    m_Retries = 0;
    // Rows are parked for reuse, not destroyed, so the next showing can fill its lists without
    // instantiating them all again.
    ClearRows(m_FBFriendsEntries);
    ClearRows(m_userNameFriendsEntries);
    if (GameObject* p = panel())
        p->SetActive(false);
    for (GameObject* g : m_Parts.onlineContent)
        if (g)
            g->SetActive(false);
    for (GameObject* g : m_Parts.offlineContent)
        if (g)
            g->SetActive(false);
}

void FriendsScreen::ClearRows(std::vector<Ref<FriendEntry>>& rows)
{
    // The holder is made on first use and kept inactive, so anything parked under it stays hidden.
    // Both lists put their rows here, and a row may come back in the other list.
    if (!m_SpareHolder)
    {
        GameObject* holder = GameObject::Create("SpareRows", gameObject());
        holder->SetActive(false);
        m_SpareHolder = holder;
    }
    for (Ref<FriendEntry>& row : rows)
        if (row)
        {
            // Out of sight and off the list's layout at once; kept for the
            // next row.
            row->gameObject()->SetActive(false);
            row->gameObject()->SetParent(m_SpareHolder.get(), false);
            m_SpareRows.push_back(row);
        }
    rows.clear();
}

// ---- the social list ----

void FriendsScreen::SetSocialContentState(bool loggedIn)
{
    // The login button shows only while logged out. Online and offline content are opposites, so
    // each call sets both groups and neither keeps an old state.
    if (m_Parts.buttonContainer)
        m_Parts.buttonContainer->SetActive(!loggedIn);
    for (GameObject* g : m_Parts.onlineContent)
        if (g)
            g->SetActive(loggedIn);
    for (GameObject* g : m_Parts.offlineContent)
        if (g)
            g->SetActive(!loggedIn);
}

void FriendsScreen::OnFBConnected()
{
    SetSocialContentState(true);
    // Clearing before the request means a new connection replaces the old rows instead of adding
    // to them. Resetting the retry count gives the new request its full set of pauses.
    ClearRows(m_FBFriendsEntries);
    m_Retries = 0;
    RequestFBFriends();
}

void FriendsScreen::OnFBLogout()
{
    // Only swaps the visible content. The rows stay in m_FBFriendsEntries until the next
    // connection or until the screen closes.
    SetSocialContentState(false);
}

void FriendsScreen::RequestFBFriends()
{
    IAccountSystem* account = Account();
    if (!account)
        return;
    Ref<FriendsScreen> self(this);
    // Captured by value, so the reply is judged against the showing that asked for it and not the
    // one current when it arrives.
    const int generation = m_Generation;
    account->GetFBFriends(
        [self, generation](int code, const std::vector<IAccountSystem::SFBFriendData>& friends)
        {
            if (self)
                self->OnFBFriends(generation, code, friends);
        });
}

void FriendsScreen::OnFBFriends(int generation, int code,
                                const std::vector<IAccountSystem::SFBFriendData>& friends)
{
    if (!Current(generation))
        return; // the screen closed since: nothing to show
    if (code != 0)
    {
        // The empty message appears on failure only if no rows are there; friends already listed
        // stay visible.
        ToggleEmptyMessage(m_Parts.fbFriendsListContent, m_FBFriendsEntries.empty());
        M::LogError(kListChannel, "Got invalid friend list");
        // Each failure uses the next pause in kRetrySeconds. With n pauses there are at most n + 1
        // requests for one connection, and then the screen gives up. The bound also keeps the
        // index inside the array.
        if (m_Retries >= static_cast<int>(std::size(kRetrySeconds)))
            return;
        const float pause = kRetrySeconds[m_Retries++];
        Ref<FriendsScreen> self(this);
        Tween::DelayedCall(gameObject(), pause,
                           [self, generation]
                           {
                               // Checked again after the pause, since the screen may have closed
                               // while waiting. Without it a hidden screen would go on sending
                               // requests.
                               if (self && self->Current(generation))
                                   self->RequestFBFriends();
                           });
        return;
    }
    for (const IAccountSystem::SFBFriendData& data : friends)
    {
        M::Log(kListChannel, "FB friend: " + data.DisplayName + " (id:" + data.ChilliConnectID + ")");
        AddSocialRow(data);
        // Inside the loop on purpose: the friends tab is selected only if at least one friend
        // arrived, so an empty reply leaves the player on the tab they are using.
        if (m_Parts.tabbedContainer)
            m_Parts.tabbedContainer->SelectTab(TabbedContainer::FRIENDS_LABEL);
    }
    ToggleEmptyMessage(m_Parts.fbFriendsListContent, m_FBFriendsEntries.empty());
}

void FriendsScreen::AddSocialRow(const IAccountSystem::SFBFriendData& data)
{
    const std::string shortName =
        SudokuUtils::GetPlayerShortName(ChilliConnectHelper::DecodeDisplayName(data.DisplayName));
    if (Database* db = Database::Instance())
    {
        // A known player keeps the stored record and only the display name is overwritten. An
        // unknown one gets a new record with id and name, so the Database can find them by id
        // later.
        std::shared_ptr<User> user = db->FindUser(data.ChilliConnectID);
        if (!user)
        {
            user = std::make_shared<User>();
            user->SetId(data.ChilliConnectID);
        }
        user->SetDisplayName(shortName);
        db->UpdateUser(user);
    }
    FriendEntry* row = NewRow(m_Parts.fbFriendsListContent);
    if (!row)
        return;
    // The empty avatar and level "1" are starting values. The unknown-avatar art stays unless the
    // picture request below delivers something.
    row->SetFriendEntry(shortName, "", data.ChilliConnectID, "1");
    if (FacebookController* social = Social(); social && !data.FacebookProfileImage.empty())
    {
        // The row may show another player by the time the picture comes.
        Ref<FriendEntry> ref(row);
        const std::string id = data.ChilliConnectID;
        social->GetFBPictureFromUrl(data.FacebookProfileImage,
                                    [ref, id](AvatarPicturePtr picture)
                                    {
                                        if (ref && ref->friendId() == id)
                                            ref->SetAvatar(picture);
                                    });
    }
    m_FBFriendsEntries.emplace_back(row);
    // Shows the list along with its first row, without waiting for the end of the loop in
    // OnFBFriends.
    ToggleEmptyMessage(m_Parts.fbFriendsListContent, false);
}

// ---- the user-name list ----

FriendEntry* FriendsScreen::NewRow(GameObject* list)
{
    if (!list)
        return nullptr;
    GameObject* g = nullptr;
    // Takes spares from the back until one is still alive. References to destroyed rows are popped
    // and dropped, and a new row is instantiated only when no live spare is left.
    while (!g && !m_SpareRows.empty())
    {
        if (FriendEntry* spare = m_SpareRows.back().get())
        {
            g = spare->gameObject();
            g->SetParent(list, false);
            // Puts a reused row at the end, where a new one would go, so the visible order follows
            // the order in which rows are added.
            g->transform()->SetAsLastSibling();
        }
        m_SpareRows.pop_back();
    }
    if (!g)
        g = Engine::Current().Instantiate(m_Parts.friendEntryTemplate, list);
    if (!g)
        return nullptr;
    g->SetName(FriendEntry::kTemplate);
    // Needed for spares, which ClearRows switched off. The caller must still fill the row, as a
    // spare holds the previous player's name, picture and id.
    g->SetActive(true);
    return g->GetComponent<FriendEntry>();
}

void FriendsScreen::RefreshUsernameFriendsList()
{
    // Rebuilds the whole list from the player's stored friend ids, so it can be repeated freely.
    // Ids that the Database does not know get no row.
    ClearRows(m_userNameFriendsEntries);
    Database* db = Database::Instance();
    std::shared_ptr<User> me = db ? db->GetUser() : nullptr;
    if (!me)
    {
        M::LogWarning(kLogChannel, "Player null @ FriendsScreen RefreshusernameFriendsList");
        return;
    }
    for (const std::string& id : me->userNameFriends())
        if (std::shared_ptr<User> user = db->FindUser(id))
            InstantiateUserNameFriend(user.get());
    ToggleEmptyMessage(m_Parts.userNameFriendsListContent, m_userNameFriendsEntries.empty());
}

void FriendsScreen::InstantiateUserNameFriend(const User* user)
{
    // Both the full rebuild and a successful search add rows here, so the duplicate check keeps
    // each player to one row.
    if (!user || Contains(m_userNameFriendsEntries, user->id()))
        return;
    if (FriendEntry* row = NewRow(m_Parts.userNameFriendsListContent))
    {
        row->SetFriendEntry(user);
        m_userNameFriendsEntries.emplace_back(row);
    }
}

void FriendsScreen::ToggleEmptyMessage(GameObject* list, bool empty)
{
    if (!list)
        return;
    // The message is looked up by name beside the list, under the same parent, so the two must
    // stay siblings in the template. List and message are never switched on together by this
    // method.
    if (Transform* parent = list->transform()->parent())
        if (GameObject* message = parent->gameObject()->FindChild(kEmptyMessage))
            message->SetActive(empty);
    list->SetActive(!empty);
}

// ---- search ----

void FriendsScreen::OnInviteClicked()
{
    SearchUserName(m_Parts.searchInput ? m_Parts.searchInput->text() : std::string(), true);
}

void FriendsScreen::SearchUserName(const std::string& userName, bool addToFriends)
{
    // One search at a time: taps on the button while a reply is pending are ignored.
    if (m_PendingRequest)
        return;
    if (!ConnectionManager::IsConnected())
    {
        if (auto* boxes = Zel::UI::MessageBoxController::Instance())
            boxes->ShowMessageBox("Generic", SudokuUtils::GetLocalization(kInternetRequiredTerm), "", true);
        return;
    }
    std::string name = SudokuUtils::EscapeCharacters(userName);
    IAccountSystem* account = Account();
    const std::string own = account ? account->ChilliConnectUserName() : std::string();
    // Rejects an empty field, the untouched placeholder and the player's own name. The last
    // ignores case, so "Anna" is refused when the account is "anna"; it is skipped when the own
    // name is not known.
    if (name.empty() || name == PLACEHOLDER_TEXT || (!own.empty() && Lower(name) == Lower(own)))
    {
        m_ClearInputOnNextSelect = true;
        SetInvalidInput(true);
        return;
    }
    // Tested after the validation, so bad input is still marked when there is no account system.
    if (!account)
        return;
    name = Lower(name);
    // Set before the request, because a reply delivered inside the call would clear the flag first
    // and setting it afterwards would block further searches.
    m_PendingRequest = true;
    Ref<FriendsScreen> self(this);
    const int generation = m_Generation;
    account->PlayerProfileByUserNameRequest(
        name, addToFriends,
        [self, generation](int code, const std::shared_ptr<User>& user)
        {
            FriendsScreen* screen = self.get();
            if (!screen)
                return;
            // Cleared before any of the returns below and even for a stale reply. Otherwise one
            // failed or late answer would block searching from then on.
            screen->m_PendingRequest = false;
            const bool current = screen->Current(generation);
            if (code != 0 || !user)
            {
                if (current)
                {
                    screen->m_ClearInputOnNextSelect = true;
                    screen->SetInvalidInput(true);
                }
                return;
            }
            Database* db = Database::Instance();
            std::shared_ptr<User> me = db ? db->GetUser() : nullptr;
            if (!me)
                return;
            const auto& friends = me->userNameFriends();
            if (std::find(friends.begin(), friends.end(), user->id()) != friends.end())
                return;
            // The friendship is recorded and stored before the generation matters, so a search
            // that succeeded counts even if the player has left the screen.
            me->AddUserNameFriend(user->id());
            db->UpdateUser(me);
            if (!current)
                return; // a reply after the screen closed: data only
            screen->InstantiateUserNameFriend(user.get());
            if (screen->m_Parts.searchInput)
                screen->m_Parts.searchInput->SetText("");
            screen->ToggleEmptyMessage(screen->m_Parts.userNameFriendsListContent,
                                       screen->m_userNameFriendsEntries.empty());
            // TabbedContainer answers by selecting the users tab again, and OnTabSwitched then
            // rebuilds the list from the Database.
            EventManager::Instance().SendEvent(EventNames::ShowOtherFriends);
            screen->SetPlaceholder();
        });
}

// ---- the input field ----

void FriendsScreen::SetPlaceholder()
{
    InputField* input = m_Parts.searchInput;
    if (!input)
        return;
    if (Text* text = input->textComponent())
        text->SetFontStyle(Font::Style::Italic);
    // Written as real text, not as a separate hint, which is why the search and the input handlers
    // have to compare against PLACEHOLDER_TEXT.
    input->SetText(PLACEHOLDER_TEXT);
}

void FriendsScreen::OnInputSelected()
{
    InputField* input = m_Parts.searchInput;
    if (!input)
        return;
    // Empties the field on focus in two cases: it still shows the placeholder, or the last search
    // was refused. Otherwise the player's half-typed name is kept.
    if (input->text() == PLACEHOLDER_TEXT || m_ClearInputOnNextSelect)
    {
        m_ClearInputOnNextSelect = false;
        SetInvalidInput(false);
        input->SetText("");
    }
}

void FriendsScreen::OnInputChanged(const std::string& text)
{
    // Leaves the italic style alone when the new text is the placeholder itself; any other text
    // switches the label to normal style.
    if (text == PLACEHOLDER_TEXT)
        return;
    if (InputField* input = m_Parts.searchInput)
        if (Text* label = input->textComponent())
            label->SetFontStyle(Font::Style::Normal);
}

void FriendsScreen::SetInvalidInput(bool on)
{
    m_InvalidInput = on;
    if (m_Parts.inputFieldBGImage)
        Kit::Node(m_Parts.inputFieldBGImage->gameObject())
            .Sprite(on ? m_Parts.invalidInputBGSprite : m_Parts.defaultInputBGSprite);
    if (m_Parts.searchInput)
        if (Text* label = m_Parts.searchInput->textComponent())
            label->SetColor(on ? INVALID_INPUT_FONT_COLOR : DEFAULT_INPUT_FONT_COLOR);
    for (GameObject* g : m_Parts.invalidInputElements)
        if (g)
            g->SetActive(on);
}

// ---- tabs, login, challenge ----

void FriendsScreen::OnTabSwitched(const std::string& /*name*/, GameObject* content)
{
    // Compared by object, not by name. The null test matters because a missing part is null too,
    // and a null content would otherwise match it.
    if (content && content == m_Parts.fbFriendsTabbedContent)
        SetSocialContentState(LoggedIn());
    else if (content && content == m_Parts.userNameFriendsTabbedContent)
        RefreshUsernameFriendsList();
}

void FriendsScreen::OnLoginClicked()
{
    // The consent popup may run the login much later, so the lambda keeps a reference that is
    // tested when it is called.
    Ref<FacebookController> social(Social());
    auto login = [social]
    {
        if (social)
            social->Login();
    };
    if (GDPRController::HasUserConsent())
    {
        login();
        return;
    }
    if (auto* gdpr = Zel::GDPR::GDPRPopupController::Instance())
        gdpr->StartReviewProcedure(true, login, {});
}

void FriendsScreen::OnFriendChallenged(const std::string& opponentId)
{
    MenuController* menus = MenuController::Instance();
    if (!menus)
        return;
    menus->ResetToMainMenu();
    // The opponent id travels in the screen arguments, together with the state that asks for a
    // match against a friend.
    auto args = std::make_shared<ResultsArgs>(ResultsState::CREATEFRIENDMATCH);
    args->opponentId = opponentId;
    menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
}

// ---- gallery samples ----

FriendEntry* FriendsScreen::AddSampleRow(bool social, const std::string& name, const std::string& avatar,
                                         const std::string& level)
{
    GameObject* list = social ? m_Parts.fbFriendsListContent : m_Parts.userNameFriendsListContent;
    FriendEntry* row = NewRow(list);
    if (!row)
        return nullptr;
    // The number is the count of rows in both lists before this one: with two user-name rows and
    // one social row, the next id is "sample-3". Ids stay distinct as long as rows are only added.
    row->SetFriendEntry(
        name, avatar, "sample-" + std::to_string(m_userNameFriendsEntries.size() + m_FBFriendsEntries.size()),
        level);
    (social ? m_FBFriendsEntries : m_userNameFriendsEntries).emplace_back(row);
    ToggleEmptyMessage(list, false);
    return row;
}

void FriendsScreen::ShowSample(bool loggedIn)
{
    Listen();
    PLACEHOLDER_TEXT = SudokuUtils::GetLocalization(kPlaceholderTerm);
    m_Shown = true;
    SetPlaceholder();
    SetInvalidInput(false);
    if (GameObject* p = panel())
        p->SetActive(true);
    if (TabbedContainer* tabs = m_Parts.tabbedContainer)
    {
        if (!tabs->toggle(TabbedContainer::FRIENDS_LABEL))
            tabs->Start();
        tabs->SelectTab(loggedIn ? TabbedContainer::FRIENDS_LABEL : TabbedContainer::USERS_LABEL);
    }
    // Must follow SelectTab, whose handler may apply the real login state; this call replaces it
    // with the requested one.
    SetSocialContentState(loggedIn);
    // Both lists start out empty here, so sample rows belong after this call: AddSampleRow then
    // hides the message of the list it fills.
    ToggleEmptyMessage(m_Parts.fbFriendsListContent, true);
    ToggleEmptyMessage(m_Parts.userNameFriendsListContent, true);
}

} // namespace Sudoku

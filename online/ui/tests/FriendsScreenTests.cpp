// The friends screen against the account services on an in-process backend
// seeded with three players: the user-name search, the social list with its
// retries, the tabs and the challenge.

#include "online/ui/FriendsScreen.h"

#include "online/tests/OnlineTestKit.h"
#include "online/tests/ServiceFakes.h"

#include "data/AvatarPicture.h"
#include "data/SudokuUtilsPlayer.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include <cmath>
#include <set>

using namespace Platform;
using namespace Sudoku;
using Sudoku::OnlineTesting::OnlineTest;

namespace
{

// A menu page that displays nothing and instead appends its id and the arguments it was shown with
// to a list in the test. Several pages can share one list, so the order of the entries is the
// order in which the pages were shown.
class RecordingScreen : public BaseScreen
{
  public:
    GameScreenID id = GameScreenID::MAIN_MENU;
    // Not owned. SpecificShow uses it unchecked, so it has to be set before the controller can
    // show this page.
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>>* opened = nullptr;
    void SpecificShow(const ScreenArgsPtr& args) override { opened->push_back({id, args}); }
    void BackButtonCallback(const std::any&) override {}
};

// An account whose social friend lists the test scripts (failures first).
class SocialAccount final : public IAccountSystem
{
  public:
    // How many of the coming requests fail. Each failed one uses up a count: with 1, the first
    // request is answered with code -1 and the second with 0 and the list.
    int failures = 0;
    std::vector<SFBFriendData> friends;
    // The game time of each request, noted before it is held, failed or answered, so its size
    // counts every request whatever became of it.
    std::vector<double> askedAt;
    // Callbacks kept back while hold is set, oldest first. The test calls them itself to place the
    // reply at an exact point, such as after the screen has closed.
    std::vector<FriendsCallback> held;
    bool hold = false;

    bool IsAuthenticated() const override { return true; }
    std::string ChilliConnectUserName() const override { return "me"; }
    // The callback is dropped here, so a caller that waits for a profile gets no answer from this
    // account.
    void PlayerProfileByIDRequest(const std::string&, UserCallback) override {}
    void UpdateDisplayNameRequest(const std::string&, Done, Done, bool) override {}
    void UpdateEquippedAvatarAndTokenRequest(const std::string&, const std::string&,
                                             std::function<void(int)>) override
    {
    }
    // Unless held, the answer comes inside the call, before GetFBFriends returns. Holding is
    // checked before failing, so a held request leaves the failure count as it was.
    void GetFBFriends(FriendsCallback callback) override
    {
        askedAt.push_back(Platform::Time::time());
        if (hold)
        {
            held.push_back(std::move(callback));
            return;
        }
        if (failures > 0)
        {
            --failures;
            callback(-1, {});
            return;
        }
        callback(0, friends);
    }
};

// Puts the scripted account in place of the one the other tests boot, so that the replies and
// their timing are under the test's control.
class SocialBackend final : public Sudoku::Testing::FakeServiceProvider
{
  public:
    SocialAccount account;
    // The interface asks for a mutable account from a const method. The cast lets requests made
    // through it be recorded in the member; the tests create the backend as a non-const object,
    // which is what makes writing through this pointer defined.
    IAccountSystem* AccountSystem() const override { return const_cast<SocialAccount*>(&account); }
};

// A social network whose pictures come when the test says.
class HeldPictures final : public FacebookController
{
  public:
    // In the order of the requests. The URL is not recorded, so the position is the only way to
    // tell whose picture a callback is for.
    std::vector<PictureCallback> held;
    bool IsLoggedIn() const override { return true; }
    void GetFBPictureFromUrl(const std::string&, PictureCallback callback) override
    {
        held.push_back(std::move(callback));
    }
};

// Builds the screen over booted account services, with two other players already known to the
// backend. SetUp creates the screen but does not show it: each test calls Show itself, and can
// first change the services, the social state or the stored friends.
class FriendsScreenTest : public OnlineTest
{
  protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Has to come before the Instantiate call below, which finds the screen by its template
        // name.
        FriendsScreen::Register(*m_Engine);
        m_Connection = GameObject::Create("Connection")->AddComponent<ConnectionManager>();
        m_Connection->SetConnectionStatus(true);
        // Two other players with user names, then this device's player.
        m_Bertrand = Seed("device-bertrand", "bertrand");
        m_Chiara = Seed("device-chiara", "chiara");
        // Booted last, so that MyAccount() and Me() refer to this device's player and not to one
        // of the seeded ones.
        NewDevice("device-me");
        Boot();
        ASSERT_TRUE(MyAccount().IsAuthenticated());
        m_Canvas = CreateCanvas("Canvas");
        GameObject* g = m_Engine->Instantiate(FriendsScreen::kTemplate, m_Canvas);
        ASSERT_NE(g, nullptr);
        m_Screen = g->GetComponent<FriendsScreen>();
        // Handed over after the last Boot. The test that boots again passes the facade to the
        // screen once more.
        m_Screen->SetServices(m_Facade.get(), m_Social);
        Frame();
    }

    // A player registered on its own device, with a user name; its id.
    std::string Seed(const std::string& device, const std::string& userName)
    {
        NewDevice(device);
        AccountSystem& account = Boot();
        EXPECT_TRUE(account.IsAuthenticated());
        // Starts at a value other than 0, so a reply that never comes fails the check below just
        // as an error code does.
        int code = -2;
        account.ChangeUserNameRequest(userName, [&](int c, const std::string&) { code = c; });
        Settle();
        EXPECT_EQ(code, 0) << userName;
        return account.ChilliConnectID();
    }

    // The backend's details of a player, stored on this device.
    void Fetch(const std::string& id)
    {
        // No callback is needed, because the check reads the store. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        MyAccount().PlayerProfileByIDRequest(id, nullptr);
        Settle();
        ASSERT_TRUE(m_Db->FindUser(id));
    }
    void Show()
    {
        m_Screen->Show(nullptr);
        Settle();
    }
    InputField* Input() { return m_Screen->gameObject()->GetComponentInChildren<InputField>(true); }
    // Types the name, presses the button and lets the reply arrive. A test that has to act while
    // the request is still pending makes the first two steps itself and leaves out the Settle.
    void Search(const std::string& name)
    {
        Input()->SetText(name);
        m_Screen->OnInviteClicked();
        Settle();
    }
    std::vector<std::string> Names(const std::vector<Ref<FriendEntry>>& rows)
    {
        // A reference whose row no longer exists becomes "(gone)", so a comparison fails with a
        // readable list instead of going through an empty reference.
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r ? r->nameText() : "(gone)");
        return out;
    }
    // Counts log lines, so it depends on the wording of that message. The count grows over the
    // whole test: callers take a difference, or compare the total directly when they have made no
    // search before.
    int ProfileRequests()
    {
        return static_cast<int>(m_Log.Count("[AccountSystem] Profile request by username"));
    }
    GameObject* Find(const char* path) { return m_Screen->gameObject()->Find(path); }

    ConnectionManager* m_Connection = nullptr;
    GameObject* m_Canvas = nullptr;
    FriendsScreen* m_Screen = nullptr;
    std::string m_Bertrand, m_Chiara;
};

} // namespace

// Covers two searches that find someone, a repeat of the first, and a close and reopen. After each
// search both sides are checked, the rows on the screen and the ids in the player's data, because
// either could change without the other.
TEST_F(FriendsScreenTest, SearchingAUserNameAddsTheFriendOnce)
{
    Show();
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::USERS_LABEL) << "not logged in socially";
    EXPECT_EQ(Input()->text(), m_Screen->placeholderText());
    EXPECT_EQ(Input()->textComponent()->fontStyle(), Font::Style::Italic);
    EXPECT_TRUE(Find("Panel/Tabs/Content/AllPlayers/ListView/Viewport/EmptyMessage")->activeSelf());

    // Capitals are sent lower-case; the found player becomes a friend.
    Search("BerTrand");
    EXPECT_TRUE(m_Log.Contains("[AccountSystem] Profile request by username: bertrand"));
    EXPECT_EQ(Names(m_Screen->userNameFriendsEntries()), (std::vector<std::string>{"bertrand"}));
    EXPECT_EQ(Me()->userNameFriends(), (std::vector<std::string>{m_Bertrand}));
    EXPECT_EQ(m_Db->FindUser(m_Bertrand) != nullptr, true);
    // The expected level is worked out from the stored details, not written as a number, so the
    // check follows the level rule if that changes.
    EXPECT_EQ(m_Screen->userNameFriendsEntries().front()->levelText(),
              std::to_string(SudokuUtilsPlayer::GetLevelForUser(m_Db->FindUser(m_Bertrand).get())));
    EXPECT_FALSE(Find("Panel/Tabs/Content/AllPlayers/ListView/Viewport/EmptyMessage")->activeSelf());
    EXPECT_EQ(Input()->text(), m_Screen->placeholderText()) << "the placeholder is back";
    EXPECT_FALSE(m_Screen->pendingRequest());

    // The same player again: no second row; another search follows at once.
    Search("bertrand");
    EXPECT_EQ(m_Screen->userNameFriendsEntries().size(), 1u);
    // A player who is already a friend is still a valid find, so the field is not marked as wrong.
    EXPECT_FALSE(m_Screen->invalidInput());
    Search("chiara");
    EXPECT_EQ(Names(m_Screen->userNameFriendsEntries()), (std::vector<std::string>{"bertrand", "chiara"}));
    EXPECT_EQ(Me()->userNameFriends(), (std::vector<std::string>{m_Bertrand, m_Chiara}));

    // Shown again: the stored list, in its order.
    m_Screen->Hide();
    Show();
    EXPECT_EQ(Names(m_Screen->userNameFriendsEntries()), (std::vector<std::string>{"bertrand", "chiara"}));
}

// Runs the same checks over a table of bad inputs. What differs is whether a request goes out:
// four are turned down on the device, and only a name that nobody has needs the backend to say so.
TEST_F(FriendsScreenTest, InvalidSearchesSendNothingOrShowTheInvalidState)
{
    Show();
    const std::string own = MyAccount().ChilliConnectUserName();
    // With an empty own name, the capitals case would merely repeat the "empty" case and prove
    // nothing.
    ASSERT_FALSE(own.empty());
    std::string shouted = own;
    // The inner cast is needed because std::toupper is undefined for a negative char other than
    // EOF, and plain char may be signed.
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case
    {
        const char* name;
        std::string typed;
        int requests;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"only line breaks", "\n\n", 0},
        {"the placeholder", m_Screen->placeholderText(), 0},
        {"the own name in capitals", shouted, 0},
        {"nobody has it", "nobody", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since the log keeps the requests of the earlier ones.
        const int before = ProfileRequests();
        Search(c.typed);
        EXPECT_EQ(ProfileRequests() - before, c.requests);
        EXPECT_TRUE(m_Screen->invalidInput());
        EXPECT_TRUE(Find("Panel/Tabs/Content/AllPlayers/Search/InvalidHint")->activeSelf());
        EXPECT_EQ(Input()->textComponent()->color(), FriendsScreen::INVALID_INPUT_FONT_COLOR);
        EXPECT_TRUE(m_Screen->userNameFriendsEntries().empty());
        // The next selection empties the field and ends the invalid state.
        Input()->onSelect().Invoke();
        EXPECT_EQ(Input()->text(), "");
        EXPECT_FALSE(m_Screen->invalidInput());
        EXPECT_EQ(Input()->textComponent()->color(), FriendsScreen::DEFAULT_INPUT_FONT_COLOR);
    }
    // Typed text is upright, while the placeholder is italic, as the first test checks.
    Input()->SetText("typed");
    EXPECT_EQ(Input()->textComponent()->fontStyle(), Font::Style::Normal);

    // Offline: the message box, no request.
    m_Connection->SetConnectionStatus(false);
    const int before = ProfileRequests();
    Search("bertrand");
    EXPECT_EQ(ProfileRequests(), before);
    // Being offline says nothing about the name, so unlike the cases above the field is not
    // marked.
    EXPECT_FALSE(m_Screen->invalidInput());
}

// Closes the screen between the request and its reply. The reply must still add the friend to the
// player's data, but must neither build a row nor send ShowOtherFriends.
TEST_F(FriendsScreenTest, AReplyAfterTheScreenClosedChangesDataOnly)
{
    Show();
    int others = 0;
    m_Bus->RegisterListener(
        EventNames::ShowOtherFriends,
        Zel::Core::EventListener::Plain(this, "test.others", [&](const std::any&) { ++others; }));
    // Done by hand because Search would settle, and so deliver the reply before the screen could
    // be closed.
    Input()->SetText("chiara");
    m_Screen->OnInviteClicked();
    EXPECT_TRUE(m_Screen->pendingRequest());
    m_Screen->OnInviteClicked(); // ignored while pending
    m_Screen->Hide();
    // The reply comes in here, with the screen already closed.
    Settle();
    // Two clicks, one request: the second click came while the first was pending.
    EXPECT_EQ(ProfileRequests(), 1);
    EXPECT_FALSE(m_Screen->pendingRequest());
    EXPECT_EQ(Me()->userNameFriends(), (std::vector<std::string>{m_Chiara})) << "still a friend";
    EXPECT_TRUE(m_Screen->userNameFriendsEntries().empty());
    EXPECT_EQ(others, 0);
}

// Both players have to be linked to the social network before one can list the other. The test
// therefore logs in on Bertrand's device, then on this player's, gives the screen the current
// services, and only then shows it.
TEST_F(FriendsScreenTest, SocialFriendsAreListedAfterTheSocialLogin)
{
    // Bertrand plays with his social account too; so does this player.
    const std::string myToken = SocialToken();
    // The same device name as in SetUp, which brings back the player seeded there. Both logins go
    // through the one m_Social, so its token is exchanged in between: his for the first login,
    // then the one saved above for the second.
    NewDevice("device-bertrand");
    Boot();
    m_Social->loggedIn = true;
    m_Social->token = SocialToken();
    m_Social->loginSucceeds = true;
    // The token is in place before this event and is changed only after Settle, so his login is
    // finished before the other player's token goes in.
    m_Bus->SendEvent(EventNames::FBLogin, true);
    Settle();
    m_Social->token = myToken;
    NewDevice("device-me");
    Boot();
    m_Bus->SendEvent(EventNames::FBLogin, true);
    Settle();
    // The services were booted again since SetUp, so the screen gets the current facade.
    m_Screen->SetServices(m_Facade.get(), m_Social);
    // Bertrand is a user-name friend as well: he shows in both tabs.
    Fetch(m_Bertrand);
    auto me = Me();
    me->AddUserNameFriend(m_Bertrand);
    // Stored before Show, which builds the user-name rows from the player's stored list.
    ASSERT_TRUE(m_Db->UpdateUser(me));

    Show();
    // The social row's name: the short form of the backend's display name
    // (the social network's name since the link), stored with the player.
    const std::string shown = m_Db->FindUser(m_Bertrand)->displayName();
    // With an empty name, the comparison below would accept a row that shows no name at all.
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(Names(m_Screen->fbFriendsEntries()), (std::vector<std::string>{shown}));
    EXPECT_EQ(m_Screen->fbFriendsEntries().front()->friendId(), m_Bertrand);
    EXPECT_EQ(m_Screen->fbFriendsEntries().front()->levelText(), "1") << "a social row shows level 1";
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::FRIENDS_LABEL);
    EXPECT_TRUE(Find("Panel/Tabs/Content/Friends/Online")->activeSelf());
    EXPECT_FALSE(Find("Panel/Tabs/Content/Friends/Offline")->activeSelf());
    EXPECT_TRUE(m_Log.Contains(" (id:" + m_Bertrand + ")"));
    EXPECT_EQ(m_Screen->userNameFriendsEntries().size(), 1u) << "and among the user-name friends";
    EXPECT_EQ(m_Screen->userNameFriendsEntries().front()->friendId(), m_Bertrand);

    // A logout shows the login again.
    m_Bus->SendEvent(EventNames::FBLogout);
    EXPECT_TRUE(Find("Panel/Tabs/Content/Friends/Offline")->activeSelf());
    EXPECT_FALSE(Find("Panel/Tabs/Content/Friends/Online")->activeSelf());
}

// Three parts on one screen: a list that keeps failing, a retry cut off by closing, and a reply
// that comes after closing. They share the scripted account, so each part resets what it needs of
// the times, failures and hold.
TEST_F(FriendsScreenTest, AFailedSocialListIsAskedAgainThreeTimesWhileShown)
{
    SocialBackend backend;
    m_Social->loggedIn = true;
    m_Screen->SetServices(&backend, m_Social);
    // More failures than the four requests expected, so it is the screen's own limit that ends the
    // retries and not a success.
    backend.account.failures = 10;
    const double start = Platform::Time::time();
    Show();
    // At 60 frames a second this is 20 seconds. The expected pauses add up to 17, which leaves
    // some time in which a further retry would show up.
    Frames(60 * 20);
    std::vector<double> pauses;
    double last = start;
    for (double t : backend.account.askedAt)
    {
        // Rounded because a retry goes out on a frame and so can miss the whole second slightly.
        // Requests at 0, 2, 7 and 17 seconds after the start give the pauses 0, 2, 5 and 10.
        pauses.push_back(std::round(t - last));
        last = t;
    }
    EXPECT_EQ(pauses, (std::vector<double>{0, 2, 5, 10}));
    EXPECT_TRUE(Find("Panel/Tabs/Content/Friends/Online/ListView/Viewport/EmptyMessage")->activeSelf());
    // The first request and its three retries, each logging its failure.
    EXPECT_EQ(m_Log.Count("Got invalid friend list"), 4u);

    // A retry due after the screen closed is not sent; an empty list is the
    // empty state with "Friends" selected.
    backend.account.askedAt.clear();
    backend.account.failures = 1;
    Show();
    m_Screen->Hide();
    // Five seconds at 60 frames a second, well past the 2 seconds after which the first retry
    // would have been sent. The single time left is that of the request made by Show.
    Frames(60 * 5);
    EXPECT_EQ(backend.account.askedAt.size(), 1u);
    backend.account.failures = 0;
    Show();
    EXPECT_TRUE(m_Screen->fbFriendsEntries().empty());
    EXPECT_TRUE(Find("Panel/Tabs/Content/Friends/Online/ListView/Viewport/EmptyMessage")->activeSelf());
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::FRIENDS_LABEL);

    // A list arriving after the close adds nothing.
    backend.account.hold = true;
    backend.account.friends = {{"p1", "ann", "Ann Lee", "s1", "Ann Lee", ""}};
    // The screen is still open from the part above. Closing it first makes the next Show a fresh
    // one, whose request is then held.
    m_Screen->Hide();
    Show();
    m_Screen->Hide();
    ASSERT_EQ(backend.account.held.size(), 1u);
    // A successful reply with one friend in it, so an empty list afterwards can only mean that the
    // closed screen ignored it.
    backend.account.held.front()(0, backend.account.friends);
    EXPECT_TRUE(m_Screen->fbFriendsEntries().empty());
}

// Starts with one friend found by search, then adds a second behind the screen's back. The second
// row can then come only from the refresh that a tab switch makes.
TEST_F(FriendsScreenTest, SwitchingTabsRefreshesTheUserNameListEitherWay)
{
    Show();
    Search("chiara");
    ASSERT_EQ(m_Screen->userNameFriendsEntries().size(), 1u);
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::USERS_LABEL);
    // A friend stored by another part of the game shows at the next switch,
    // whichever way it goes.
    Fetch(m_Bertrand);
    auto me = Me();
    me->AddUserNameFriend(m_Bertrand);
    // Goes straight to the store, without telling the screen.
    m_Db->UpdateUser(me);
    m_Screen->tabs()->SelectTab(TabbedContainer::FRIENDS_LABEL);
    EXPECT_EQ(m_Screen->userNameFriendsEntries().size(), 2u) << "refreshed for the tab switched off";
    EXPECT_FALSE(Find("Panel/Tabs/Content/AllPlayers")->activeSelf());
    // Nobody is logged in socially in this test, so the tab shows its offline panel.
    EXPECT_TRUE(Find("Panel/Tabs/Content/Friends/Offline")->activeSelf());
    // The same event the late-reply test listens for; here it brings the open screen back to the
    // user-name tab.
    m_Bus->SendEvent(EventNames::ShowOtherFriends);
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::USERS_LABEL);
    EXPECT_TRUE(Find("Panel/Tabs/Content/AllPlayers")->activeSelf());
    // Tapping the tab that is on keeps it on.
    m_Screen->tabs()->toggle(TabbedContainer::USERS_LABEL)->SetIsOn(false);
    EXPECT_EQ(m_Screen->tabs()->selectedTab(), TabbedContainer::USERS_LABEL);
}

// Follows a row's button through the real menu controller, with recording pages in place of the
// game's screens, to see which page opens and what it is told.
TEST_F(FriendsScreenTest, ARowsInviteOpensTheFriendMatch)
{
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>> opened;
    auto* menus = GameObject::Create("Menus")->AddComponent<MenuController>();
    for (GameScreenID id : {GameScreenID::MATCH_SCREEN, GameScreenID::MAIN_MENU})
    {
        auto* screen = GameObject::Create("Screen")->AddComponent<RecordingScreen>();
        screen->id = id;
        screen->opened = &opened;
        menus->SetScreen(id, screen);
    }
    menus->Init();
    Show();
    Search("bertrand");
    ASSERT_EQ(m_Screen->userNameFriendsEntries().size(), 1u);
    // Drops whatever was opened while setting up, so that the entries below come from the click.
    opened.clear();
    m_Screen->userNameFriendsEntries().front()->OnInviteClicked();
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().first, GameScreenID::MATCH_SCREEN);
    // The arguments travel as a base pointer. The cast gives null for another type, and the assert
    // stops the test before it is used.
    auto args = std::dynamic_pointer_cast<ResultsArgs>(opened.back().second);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->state, ResultsState::CREATEFRIENDMATCH);
    EXPECT_EQ(args->opponentId, m_Bertrand);
    EXPECT_EQ(menus->navigationStack().back(), GameScreenID::MATCH_SCREEN);
}

// Compares the row objects themselves and not just their texts, since newly built rows with the
// same names would look alike.
TEST_F(FriendsScreenTest, TheRowsOfAClosedScreenServeItsNextShow)
{
    Fetch(m_Bertrand);
    Fetch(m_Chiara);
    auto me = Me();
    me->AddUserNameFriend(m_Bertrand);
    me->AddUserNameFriend(m_Chiara);
    ASSERT_TRUE(m_Db->UpdateUser(me));
    Show();
    const std::vector<std::string> names = Names(m_Screen->userNameFriendsEntries());
    ASSERT_EQ(names.size(), 2u);
    // Sets of addresses show that the objects are the same but say nothing of their order, which
    // the names and the child positions check.
    std::set<GameObject*> built;
    for (const auto& row : m_Screen->userNameFriendsEntries())
        built.insert(row->gameObject());

    m_Screen->Hide();
    Settle();
    Show();
    // The same rows, in the same order, and the list holds only them.
    EXPECT_EQ(Names(m_Screen->userNameFriendsEntries()), names);
    std::set<GameObject*> shown;
    for (const auto& row : m_Screen->userNameFriendsEntries())
        shown.insert(row->gameObject());
    EXPECT_EQ(shown, built);
    GameObject* list = Find("Panel/Tabs/Content/AllPlayers/ListView/Viewport/List");
    ASSERT_NE(list, nullptr);
    // Counts the objects under the list itself: a row left over from the first show would be
    // missing from userNameFriendsEntries() but still appear here.
    ASSERT_EQ(list->children().size(), 2u);
    EXPECT_EQ(list->children().front().get(), m_Screen->userNameFriendsEntries().front()->gameObject());
    EXPECT_TRUE(list->children().back()->activeSelf());
}

// Because rows are reused, a picture asked for one player can arrive when its row already shows
// another. The test keeps both replies back and delivers them after the change, the outdated one
// first.
TEST_F(FriendsScreenTest, ALatePictureReachesOnlyTheRowOfItsPlayer)
{
    SocialBackend backend;
    auto* social = GameObject::Create("HeldPictures")->AddComponent<HeldPictures>();
    m_Screen->SetServices(&backend, social);
    backend.account.friends = {{"p1", "ann", "Ann Lee", "s1", "Ann Lee", "http://127.0.0.1/ann.png"}};
    Show();
    ASSERT_EQ(m_Screen->fbFriendsEntries().size(), 1u);
    // A raw pointer, kept to prove below that Bo is shown by the very same row. Without that,
    // Ann's reply would have no chance to reach him.
    FriendEntry* row = m_Screen->fbFriendsEntries().front().get();
    // The screen closes before Ann's picture comes; the next show lists Bo
    // on the same row.
    m_Screen->Hide();
    backend.account.friends = {{"p2", "bo", "Bo Park", "s2", "Bo Park", "http://127.0.0.1/bo.png"}};
    Show();
    ASSERT_EQ(m_Screen->fbFriendsEntries().size(), 1u);
    ASSERT_EQ(m_Screen->fbFriendsEntries().front().get(), row);
    // One request per show: held[0] is for Ann's picture and held[1] for Bo's.
    ASSERT_EQ(social->held.size(), 2u);
    // A single opaque pixel, four bytes for a width and height of 1. Both replies carry the same
    // picture, so any difference comes from which request is answered.
    auto picture = std::make_shared<AvatarPicture>();
    picture->image.width = picture->image.height = 1;
    picture->image.rgba = {200, 40, 40, 255};
    auto* avatar = row->gameObject()->Find("Avatar")->GetComponent<Image>();
    const auto before = avatar->sprite();
    social->held[0](picture);
    EXPECT_EQ(avatar->sprite(), before) << "Ann's picture does not show on Bo's row";
    social->held[1](picture);
    EXPECT_NE(avatar->sprite(), before);
}

// A row's level number sits just after the caption word, in a language with
// a short word and in one with a longer one.
TEST_F(FriendsScreenTest, ARowsLevelNumberSitsRightAfterItsCaption)
{
    Show();
    Search("bertrand");
    ASSERT_EQ(m_Screen->userNameFriendsEntries().size(), 1u);
    GameObject* row = m_Screen->userNameFriendsEntries().front()->gameObject();
    auto* caption = row->FindChild("LevelCaption")->GetComponent<Text>();
    auto* level = row->FindChild("Level")->GetComponent<Text>();
    // The language applies beyond this test, so it is put back at the end. The checks in the loop
    // are EXPECTs, which do not leave the test early and so cannot skip that step.
    const std::string before = Localisation::CurrentLanguageCode();
    for (const char* language : {"es", "it"})
    {
        Localisation::SetCurrentLanguage(language, false);
        // Gives the texts a frame to take on the new language before they are measured.
        Frame();
        // The caption's position plus the width its word needs is where the word ends. A caption
        // at 100 with a word 40 wide ends at 140, so the number has to start between 140 and 156.
        const float wordEnd = caption->rectTransform()->anchoredPosition().x + caption->preferredWidth();
        const float gap = level->rectTransform()->anchoredPosition().x - wordEnd;
        EXPECT_GE(gap, 0) << language;
        EXPECT_LE(gap, 16) << language;
    }
    Localisation::SetCurrentLanguage(before, false);
}

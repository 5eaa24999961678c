// The profile tab, the edit-profile screen, the header's subscriptions and
// the display-name edit through the navigation bar, with fakes of the
// backend, the championship entries and the progression service.
#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/MessageBox.h"
#include "online/OfflineServices.h"
#include "online/tests/ServiceFakes.h"
#include "platform/services/Clock.h"
#include "platform/services/Localisation.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/profile/BadWordFilterComponent.h"
#include "shell/profile/EditProfileScreen.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/profile/ProfileScreen.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/tests/StoreShellTest.h"

#include <gtest/gtest.h>

namespace Sudoku
{
namespace
{
using namespace Platform;
using UserPtr = std::shared_ptr<User>;

// The shared fake facade with an account system alone, on the clock.
class FakeBackend : public Sudoku::Testing::FakeServiceProvider
{
  public:
    FakeBackend()
    {
        followClock = true;
        hasMatches = hasCatalog = hasPush = false;
    }
};

class FakeFactory : public OfflineServiceFactory
{
  public:
    // The same two objects are handed out on every call, so a test can read what the app sent to
    // the backend, or raise progression events, through these members.
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<OfflineProgressionSystem> progression = std::make_shared<OfflineProgressionSystem>();
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return backend; }
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override { return progression; }
};

// A real component, so it has a place in the scene and its sibling index can be compared with that
// of its reel. The two counters record the calls made by the screen under test.
class FakeEntry : public Component, public IChampionshipProfileEntry
{
  public:
    std::string name;
    std::vector<HistoryEntry> history;
    std::optional<int> best;
    Ref<GameObject> reel;
    int resets = 0, shown = 0;
    GameObject* entryObject() const override { return gameObject(); }
    void SetChampionshipName(const std::string& n) override { name = n; }
    void Show(const std::shared_ptr<User>&, ChampionshipType) override { ++shown; }
    std::vector<HistoryEntry> History() const override { return history; }
    std::optional<int> BestSeason() const override { return best; }
    GameObject* trophyReel() const override { return reel.get(); }
    void SetTrophyReel(GameObject* r) override { reel = r; }
    void ResetSeeMoreButton() override { ++resets; }
};

class FakeEntries : public IChampionshipProfileEntryFactory
{
  public:
    // Plain pointers in order of creation. The game objects own the entries, so these are valid
    // only while the scene stands.
    std::vector<FakeEntry*> made;
    IChampionshipProfileEntry* CreateEntry(int index, GameObject* parent) override
    {
        auto* e = CreateUIObject("Entry" + std::to_string(index), parent)->AddComponent<FakeEntry>();
        made.push_back(e);
        return e;
    }
};

class ProfileTest : public Testing::StoreShellTest<Zel::UI::MessageBoxController>
{
  protected:
    // The order matters: the service factory is set before the app starts so that the app picks up
    // the fakes, and the templates are registered before any test instantiates a screen. Consent
    // is granted here, so a test about refusal has to withdraw it itself.
    void SetUp() override
    {
        StoreShellTest::SetUp();
        Localisation::SetCurrentLanguage("English", false);
        AppController::SetServiceFactory(m_Factory);
        StartAppAndStore();
        m_Consent->SetUserConsent(true);
        Engine& engine = Engine::Current();
        RegisterNavigationTemplates(engine);
        RegisterSettingsTemplates(engine);
        RegisterProfileTemplates(engine);
        m_Canvas = CreateCanvas("MainCanvas");
        m_Menus = m_Canvas->AddComponent<MenuController>();
    }
    void TearDown() override
    {
        // These are process-wide settings. The entries factory in particular is a local of one
        // test, so its address must not carry over into the next.
        IChampionshipProfileEntryFactory::SetInstance(nullptr);
        AppController::SetServiceFactory(nullptr);
        Platform::TouchScreenKeyboard::CloseAll();
        StoreShellTest::TearDown();
    }
    // Registers the screen with the menus before Init and navigation, then lets three frames pass.
    // It also sets m_Profile, which ProfileText and Stat read, so it has to run before either of
    // them.
    ProfileScreen* OpenProfile()
    {
        m_Profile = Engine::Current().Instantiate("ProfileScreen", m_Canvas);
        auto* screen = m_Profile->GetComponent<ProfileScreen>();
        m_Menus->SetScreen(GameScreenID::PROFILE, screen);
        m_Menus->Init();
        m_Menus->GoToGameScreen(GameScreenID::PROFILE, nullptr, true);
        Frames(3);
        return screen;
    }
    std::string ProfileText(const std::string& path)
    {
        Transform* t = m_Profile->transform()->Find(path);
        // A path that leads nowhere gives a marker text, so the comparison fails with a readable
        // message. An object that is found must carry a Text.
        return t ? t->gameObject()->GetComponent<Text>()->text() : "<none>";
    }
    std::string Stat(const std::string& path)
    {
        return ProfileText("Panel/Scroll/Viewport/Content/Stats/" + path);
    }
    Database::UserPtr Me() { return m_Db->GetUser(); }
    Zel::UI::MessageBox* Box() { return Zel::UI::MessageBoxController::Instance()->GetActiveMessageBox(); }
    std::string BoxText()
    {
        Zel::UI::MessageBox* b = Box();
        auto* t = b ? dynamic_cast<Text*>(b->textLabel()) : nullptr;
        // The marker tells a missing box, or a label of another kind, from a box whose text is
        // empty.
        return t ? t->text() : "<no box>";
    }

    void CloseBoxes()
    {
        auto* boxes = Zel::UI::MessageBoxController::Instance();
        for (Zel::UI::MessageBox* b : boxes->OpenMessageBoxes())
            boxes->DestroyMessageBox(b);
        Frame();
    }

    std::shared_ptr<FakeFactory> m_Factory = std::make_shared<FakeFactory>();
    GameObject* m_Canvas = nullptr;
    GameObject* m_Profile = nullptr;
    MenuController* m_Menus = nullptr;
};

TEST_F(ProfileTest, StatisticsShowDashesWithoutFiguresAndTheFirstLargestBestScore)
{
    OpenProfile();
    for (const char* path : {"BestScore/Value", "DailyChallenges/Value", "TotalGames/Value"})
        EXPECT_EQ(Stat(path), "-") << path;
    EXPECT_EQ(Stat("BestScore/Difficulty"), "(-)");
    EXPECT_EQ(ProfileText("Panel/Head/BestScore/Value"), "-");
    EXPECT_EQ(ProfileText("Panel/Head/BestScoreDifficulty/Value"), "(-)");
    EXPECT_EQ(ProfileText("Panel/Head/TotalGames/Value"), "-");

    // Equal best scores: the first in configuration order, then difficulty.
    User::H2HStats h2h;
    // Rows are configurations and columns are difficulties. 700 stands at row 0, column 3 and at
    // row 1, column 1; going row by row meets difficulty 3 first, while going column by column
    // would wrongly give difficulty 1. The 650 is a lower score that must lose.
    h2h.BestScore =
        std::vector<std::vector<std::int64_t>>{{0, 0, 0, 700, 0}, {0, 700, 0, 0, 0}, {0, 0, 0, 0, 650}};
    h2h.GamesFinished = {2, 3};
    UserPtr me = Me();
    me->SetH2HStats(h2h);
    User::DailyChallengeStats daily;
    // The daily games add up to 1 + 2 + 0 + 4 = 7 and the head-to-head games to 2 + 3 = 5. The
    // statistics panel totals both as 12, whereas the head of the screen counts the 5 head-to-head
    // games alone.
    daily.GamesFinished = {1, 2, 0, 4};
    me->SetDailyChallengeStats(daily);
    m_Db->UpdateUser(me);
    m_Menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true); // no home: refused, the tab stays
    // The figures were filled in when the tab opened, before these statistics existed, so they are
    // filled again by hand.
    m_Profile->GetComponent<ProfileScreen>()->FillStats();
    EXPECT_EQ(Stat("BestScore/Value"), "700");
    EXPECT_EQ(Stat("BestScore/Difficulty"), Global::GetDifficultyName(3, true));
    EXPECT_EQ(Stat("DailyChallenges/Value"), "7");
    EXPECT_EQ(Stat("TotalGames/Value"), "12");
    EXPECT_EQ(ProfileText("Panel/Head/BestScore/Value"), "700");
    EXPECT_EQ(ProfileText("Panel/Head/TotalGames/Value"), "5");
}

TEST_F(ProfileTest, TrophiesFollowBadgesAndPlacesAndTheBestSeasonIsFramed)
{
    using T = ProfileScreen::ETrophyType;
    // Places 0 and 1 both count as platinum, each further place drops one metal, and place 5 falls
    // through to the default trophy.
    const std::pair<int, T> places[] = {{0, T::PLATINUM}, {1, T::PLATINUM}, {2, T::GOLD},
                                        {3, T::SILVER},   {4, T::BRONZE},   {5, T::DEFAULT}};
    for (auto [place, type] : places)
        EXPECT_EQ(ProfileScreen::GetTrophyTypeByPlace(place), type) << place;

    FakeEntries entries;
    // Set before the screen opens, because opening it is what creates the eight entries.
    IChampionshipProfileEntryFactory::SetInstance(&entries);
    ProfileScreen* screen = OpenProfile();
    ASSERT_EQ(entries.made.size(), 8u);
    EXPECT_EQ(entries.made[0]->shown, 1);
    FakeEntry* entry = entries.made[2];
    auto season = [](int s, int badge)
    {
        IChampionshipProfileEntry::HistoryEntry e;
        e.Season = s;
        e.Badge = badge;
        return e;
    };
    // Badges count from zero, one below the place: badge 0 is platinum and badge 1 is gold, though
    // place 1 is platinum. Season 1 has a negative badge and is left out, so five trophies remain
    // for seasons 2 to 6.
    entry->history = {season(1, -1), season(2, 0), season(3, 1), season(4, 2), season(5, 3), season(6, 5)};
    entry->best = 4;
    screen->ShowTrophyReel(entry);
    GameObject* reel = entry->trophyReel();
    ASSERT_NE(reel, nullptr);
    // The reel belongs directly below the entry it was opened from.
    EXPECT_EQ(reel->GetSiblingIndex(), entry->gameObject()->GetSiblingIndex() + 1);
    GameObject* content = reel->GetChild(0)->GetChild(0);
    ASSERT_EQ(content->childCount(), 5u) << "the negative badge shows none";
    const char* kinds[] = {"TrophyPlatinum", "TrophyGold", "TrophySilver", "TrophyBronze", "TrophyDefault"};
    for (int i = 0; i < 5; ++i)
    {
        GameObject* trophy = content->GetChild(i);
        EXPECT_EQ(trophy->name(), kinds[i]);
        EXPECT_EQ(trophy->FindChild("Label")->GetComponent<Text>()->text(), "S" + std::to_string(i + 2));
        // Trophy i stands for season i + 2, since season 1 was skipped. The best season is 4, so
        // only the trophy at i = 2 has its frame on.
        EXPECT_EQ(trophy->FindChild("Frame")->activeSelf(), i + 2 == 4) << i;
    }
    // An entry that is not under the container: logged, the reel goes first.
    FakeEntry* stray = CreateUIObject("Stray", m_Canvas)->AddComponent<FakeEntry>();
    screen->ShowTrophyReel(stray);
    EXPECT_TRUE(m_Log.Contains("[ProfileScreen] _GetChampEntryIdx returned -1!"));
    // One past the not-found index of -1 is 0, which is where the reel is expected.
    EXPECT_EQ(stray->trophyReel()->GetSiblingIndex(), 0);
    screen->HideTrophyReel(stray);

    // Hiding closes every reel.
    screen->Hide();
    Frame();
    EXPECT_EQ(entry->trophyReel(), nullptr);
    // At least one reset is asked for, not an exact number, because the screen may reset the
    // button on more than one occasion.
    EXPECT_GE(entry->resets, 1);
}

TEST_F(ProfileTest, ASocialLogoutFallsBackToTheStoredAvatarAndKeepsThePictureWithoutACatalogue)
{
    OpenProfile();
    struct Case
    {
        std::optional<std::string> stored;
        std::string expected;
    };
    // Both rows leave a value in the profile before the logout: "4" in the first, "1" in the
    // second.
    for (const Case& c : {Case{"4", "4"}, Case{std::nullopt, "1"}})
    {
        UserPtr me = Me();
        // The FB_ prefix marks a social avatar. It has to be set again on each pass, since the
        // logout of the pass before replaced it.
        me->SetEquippedAvatar("FB_7");
        m_Db->UpdateUser(me);
        auto& profile = *GamePlayerProfile::Instance();
        if (c.stored)
            profile.SetString(GamePlayerProfile::kStoredTaveloAvatar, *c.stored);
        else
            profile.SetString(GamePlayerProfile::kStoredTaveloAvatar, "1");
        m_Bus->SendEvent(EventNames::FBLogout);
        EXPECT_EQ(Me()->equippedAvatar(), c.expected);
    }
    EXPECT_TRUE(m_Log.Contains("is not in the reward catalogue: the picture stays as it was"));
    // An avatar that is not a social one stays.
    UserPtr me = Me();
    me->SetEquippedAvatar("3");
    m_Bus->SendEvent(EventNames::FBLogout);
    EXPECT_EQ(Me()->equippedAvatar(), "3");
}

TEST_F(ProfileTest, LeaderboardsOfflineShowTheInternetBoxAndWithoutRulesNothingOpens)
{
    auto* monitor = GameObject::Create("Connection")->AddComponent<ConnectionManager>();
    monitor->SetConnectionStatus(false);
    ProfileScreen* screen = OpenProfile();
    // Clears any box left from opening the screen, so the text read after the press can only come
    // from the press.
    CloseBoxes();
    Transform* button =
        m_Profile->transform()->Find("Panel/Scroll/Viewport/Content/Buttons/LeaderboardsButton");
    button->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(BoxText(), Localisation::Translate("Popups/Text/InternetRequired"));
    CloseBoxes();
    monitor->SetConnectionStatus(true);
    // Online but with no championship rules loaded, the click must do nothing at all: no box
    // appears and the menus do not move to the leaderboard.
    screen->OnClickLeaderboards();
    EXPECT_EQ(Box(), nullptr);
    EXPECT_NE(m_Menus->currentGameScreenID(), GameScreenID::LEADERBOARD);
    EXPECT_TRUE(screen->championshipRules().empty());
    screen->BackButtonCallback({});
    EXPECT_TRUE(m_Log.Contains("[ProfileScreen] Back button pressed at "));
}

TEST_F(ProfileTest, TheUserNameFormTakesLowerCaseLettersAndDigitsUpToTwentyFour)
{
    // A result of 0 means the character is refused. Index 23 is the last one allowed, which makes
    // 24 characters; index 24 is refused even for a valid letter. Capitals are folded to lower
    // case, while the underscore and the accented letter are turned away.
    struct Case
    {
        int index;
        char32_t typed;
        char32_t taken;
    } cases[] = {{0, U'A', U'a'}, {1, U'b', U'b'},  {2, U'9', U'9'}, {3, U'_', 0},
                 {3, U'é', 0},    {23, U'z', U'z'}, {24, U'z', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PopupUserInfo::ValidateCharacter("", c.index, c.typed), c.taken) << c.index;

    GameObject* g = Engine::Current().Instantiate("PopupUserInfo", m_Canvas);
    auto* form = g->GetComponent<PopupUserInfo>();
    // The preset name goes through the same folding to lower case as typed text and ends up as the
    // field's text.
    form->SetPlaceHolderText("name", "QuillRider");
    auto* field = g->transform()->Find("Panel/InputField")->gameObject()->GetComponent<InputField>();
    EXPECT_EQ(field->text(), "quillrider");
    EXPECT_EQ(field->characterLimit(), 24);
    field->SetText("");
    field->Select();
    // The temporary event lives until the end of the full expression, so the reference stays valid
    // for the whole call. Selecting and clicking come before the typing, as they would for a
    // player.
    field->OnPointerClick(*std::make_unique<PointerEventData>());
    field->OnTextInput(U"Ab9_");
    EXPECT_EQ(field->text(), "ab9");
    // The argument decides what happens to the form: 1 keeps it open and 0 closes it.
    form->OnUserNameChanged(1);
    EXPECT_TRUE(g->activeSelf());
    form->OnUserNameChanged(0);
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(ProfileTest, LeavingEditProfileUploadsOnlyAChangeAndOnlyWithConsent)
{
    GameObject* g = Engine::Current().Instantiate("EditProfileScreen", m_Canvas);
    auto* edit = g->GetComponent<EditProfileScreen>();
    m_Menus->SetScreen(GameScreenID::EDIT_PROFILE_SCREEN, edit);
    m_Menus->Init();
    // A reference to the fake's own list, so each check below sees the uploads made up to that
    // moment without fetching it again.
    auto& uploads = m_Factory->backend->accounts.equipped;
    auto open = [&]
    {
        m_Menus->GoToGameScreen(GameScreenID::EDIT_PROFILE_SCREEN, nullptr, true);
        Frame();
    };
    auto equip = [&](const char* avatar)
    {
        UserPtr me = Me();
        me->SetEquippedAvatar(avatar);
        m_Db->UpdateUser(me);
    };
    // Equipped before the screen opens, so "1" is the avatar that the first two visits start from.
    equip("1");
    open();
    EXPECT_TRUE(g->transform()->Find("Panel/Header")->gameObject()->activeSelf());
    edit->OnClickBack();
    EXPECT_TRUE(uploads.empty()) << "no change";
    EXPECT_FALSE(g->transform()->Find("Panel")->gameObject()->activeSelf());

    open();
    // The avatar is changed and changed back within one visit. Nothing may be sent, so what counts
    // is the difference at the end and not the number of changes.
    equip("2");
    equip("1");
    edit->OnClickBack();
    EXPECT_TRUE(uploads.empty()) << "changed and back again";

    open();
    equip("5");
    m_Consent->SetUserConsent(false);
    edit->OnClickBack();
    EXPECT_TRUE(uploads.empty()) << "no consent";
    // Nothing changes during this visit. The upload happens because "5" was never sent, so a leave
    // without consent must not take the new avatar as the starting point for later comparisons.
    open();
    m_Consent->SetUserConsent(true);
    edit->OnClickBack();
    ASSERT_EQ(uploads.size(), 1u) << "the change left without consent goes with the next leave";
    // The fake records the avatar and the token joined by a slash.
    EXPECT_EQ(uploads[0], "5/" + Me()->equippedToken());
    open();
    edit->OnClickBack();
    // Once sent, the avatar counts as known, and a visit without a change adds no second upload.
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(ProfileTest, TheHeaderFollowsTheProgressionServiceAndStartsFromTheLocalPlayer)
{
    UserPtr me = Me();
    // Stored before the header is instantiated, because the header takes its first values from the
    // local player. Only the part before the space is displayed.
    me->SetDisplayName("Corvane Hale");
    m_Db->UpdateUser(me);
    GameObject* g = Engine::Current().Instantiate("PlayerProfileHeader", m_Canvas);
    auto text = [&](const char* path)
    { return g->transform()->Find(path)->gameObject()->GetComponent<Text>()->text(); };
    EXPECT_EQ(text("Name"), "Corvane");
    EXPECT_EQ(text("Level/Value"), "1");
    EXPECT_EQ(text("Experience"), "0/40");
    IProgressionSystem::SPlayerProgression p;
    p.Level = 4;
    p.CurrentLevelProgress = 30;
    p.ExperienceToNextLevel = 50;
    m_Factory->progression->OnPlayerPlayerProgressionUpdated().Invoke(p);
    EXPECT_EQ(text("Level/Value"), "4");
    EXPECT_EQ(text("Experience"), "30/50");
    // The fill is scaled along x by progress over need: 30 / 50 = 0.6.
    EXPECT_FLOAT_EQ(g->transform()->Find("Bar/Fill")->localScale().x, 0.6f);
    Platform::Destroy(g);
    Frame();
    // Raising the event after the header is gone would call into a destroyed object if it were
    // still subscribed. The count of zero then confirms that it left the list.
    m_Factory->progression->OnPlayerPlayerProgressionUpdated().Invoke(p); // no listener left behind
    EXPECT_EQ(m_Factory->progression->OnPlayerPlayerProgressionUpdated().listenerCount(), 0u);
}

// The name edit through the bar: one keyboard at a time, limit 15, the
// first 15 letters stored and sent, a listed word refused with the box.
class NameEditTest : public ProfileTest
{
  protected:
    // Builds on the profile fixture: the bar is given its header and the menus are given the bar
    // before Init runs again, so the edit button and the name label work together.
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_Bar = Engine::Current().Instantiate("NewNavBar", m_Canvas)->GetComponent<NewNavBar>();
        m_Header = Engine::Current().Instantiate("PlayerProfileHeader", m_Canvas);
        m_Bar->SetProfileHeader(m_Header->GetComponent<PlayerProfileHeader>());
        m_Menus->SetNavbar(m_Bar);
        m_Menus->Init();
    }
    std::string HeaderName() { return m_Header->FindChild("Name")->GetComponent<Text>()->text(); }
    void Type(const std::u32string& text)
    {
        auto keyboard = m_Bar->keyboard();
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on to its
        // own checks after a failure here.
        ASSERT_NE(keyboard, nullptr);
        keyboard->FeedText(text);
        keyboard->FeedKey(KeyCode::Return);
        // Gives the bar frames in which to notice the finished keyboard and handle the text.
        Frames(2);
    }
    NewNavBar* m_Bar = nullptr;
    GameObject* m_Header = nullptr;
};

TEST_F(NameEditTest, OneKeyboardAtATimeAndTheFirstFifteenLettersAreStoredAndSent)
{
    // The edit button has to be switched on first; the assertion below makes sure that it can be
    // pressed.
    m_Bar->ToggleEditDisplayNameBtn(true);
    Button* edit = m_Header->FindChild("EditButton")->GetComponent<Button>();
    ASSERT_TRUE(edit->gameObject()->activeSelf());
    edit->Press();
    Frame();
    auto keyboard = m_Bar->keyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->characterLimit(), 15);
    EXPECT_FALSE(keyboard->multiline());
    ASSERT_NE(Engine::Current().FindByPath("BWF"), nullptr) << "the filter's template cloned once";
    edit->Press();
    Frame();
    EXPECT_EQ(m_Bar->keyboard(), keyboard) << "a second press opens no second keyboard";
    EXPECT_EQ(Engine::Current().FindObjectsOfType<BadWordFilterComponent>(true).size(), 1u);

    // With the limit lifted, all twenty letters arrive, so the cut to fifteen, ending at "o", must
    // come from the name check and not from the keyboard.
    keyboard->SetCharacterLimit(0); // the typed text reaches the check uncut
    Type(U"Abcdefghijklmnopqrst");
    EXPECT_EQ(Me()->displayName(), "Abcdefghijklmno");
    EXPECT_EQ(HeaderName(), "Abcdefghijklmno");
    // Comparing the whole list shows that the name was sent once and already shortened.
    EXPECT_EQ(m_Factory->backend->accounts.names, std::vector<std::string>{"Abcdefghijklmno"});
    EXPECT_EQ(m_Bar->keyboard(), nullptr);

    // Opens the keyboard without the header button; the earlier one has ended, so a new one is
    // allowed.
    m_Bar->EditNamePressed();
    Frame();
    Type(U"wanker");
    EXPECT_EQ(BoxText(), Localisation::Translate("Popups/Text/InvalidWords"));
    // A refused word leaves the stored name alone, and the size check at the end shows that it was
    // not sent either.
    EXPECT_EQ(Me()->displayName(), "Abcdefghijklmno");

    // A cancelled keyboard changes nothing.
    CloseBoxes();
    m_Bar->EditNamePressed();
    Frame();
    // Text is entered before the cancel, so the test shows that typed letters are thrown away and
    // not just that an empty edit is harmless.
    m_Bar->keyboard()->FeedText(U"Other");
    m_Bar->keyboard()->Finish(TouchScreenKeyboard::Status::Canceled);
    Frames(2);
    EXPECT_EQ(Me()->displayName(), "Abcdefghijklmno");
    EXPECT_EQ(m_Factory->backend->accounts.names.size(), 1u);
}

} // namespace
} // namespace Sudoku

// The home screen's countdown: the hours and minutes components of the time
// left until the daily reset, "-" at or after the reset and without a match
// client.
#include "shell/home/MainMenu.h"

#include "online/OfflineServices.h"
#include "online/tests/ServiceFakes.h"

#include <gtest/gtest.h>

namespace Sudoku
{
namespace
{

// CountdownParts is called on the class itself, so these rows need no screen, engine or clock: the
// time left is simply written into the fake match system.
TEST(HomeCountdown, ShowsTheHoursAndMinutesComponentsOrDashes)
{
    using Platform::TimeSpan;
    // 5 * 60 + 7 = 307 minutes splits into "5" and "7". 59 seconds is still before the reset, so
    // it gives "0" and "0", not dashes. 25.5 hours drops the full day and leaves 1 hour 30. A span
    // of exactly zero already counts as the reset.
    struct Case
    {
        TimeSpan left;
        const char* hours;
        const char* minutes;
    } cases[] = {
        {TimeSpan::FromMinutes(5 * 60 + 7), "5", "7"},
        {TimeSpan::FromSeconds(59), "0", "0"},
        // The hours component, not the total hours.
        {TimeSpan::FromHours(25.5), "1", "30"},
        {TimeSpan{}, "-", "-"},
        {TimeSpan::FromSeconds(-3), "-", "-"},
    };
    for (const Case& c : cases)
    {
        Testing::FakeMatchSystem matches;
        matches.resetLeft = c.left;
        auto [h, m] = MainMenu::CountdownParts(&matches);
        // The seconds are printed because a failed EXPECT does not stop the loop, and without them
        // the failing row could not be told from the others.
        EXPECT_EQ(h, c.hours) << c.left.TotalSeconds();
        EXPECT_EQ(m, c.minutes) << c.left.TotalSeconds();
    }
    auto [h, m] = MainMenu::CountdownParts(nullptr);
    EXPECT_EQ(h, "-");
    EXPECT_EQ(m, "-");
}

TEST(HomeCountdown, AnOfflineMatchClientHasNothingLoaded)
{
    OfflineMatchSystem matches;
    auto [h, m] = MainMenu::CountdownParts(&matches);
    EXPECT_EQ(h, "-");
    EXPECT_EQ(m, "-");
    EXPECT_FALSE(matches.DailyChallengesLoaded());
    EXPECT_TRUE(matches.DailyChallengesExpired());
    EXPECT_EQ(matches.ChampionshipRulesCount(), 0);
    bool called = false;
    // The flag is read straight after the call returns, so this catches a reply given from inside
    // the request. It says nothing about a later reply.
    matches.DailyChallengeListRequest([&](int, const auto&, const auto&) { called = true; });
    EXPECT_FALSE(called) << "never inside the call";
}

} // namespace
} // namespace Sudoku

// ---- the screen with fakes of its neighbours ----

#include "board/OfflineBoardServices.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "online/OfflineServices.h"
#include "platform/services/Clock.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/home/HomeTemplates.h"
#include "shell/home/WelcomeMessage.h"
#include "shell/popups/Popups.h"
#include "shell/tests/StoreShellTest.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku
{
namespace
{
using namespace Platform;
using UserPtr = std::shared_ptr<User>;

// The shared fake facade, neither initialised nor authenticated until the
// test says, with a match system whose requests wait for the test.
class FakeBackend : public Testing::FakeServiceProvider
{
  public:
    // With Reply::Never a request is only stored, for example in dailyLists or rulesLists, and the
    // test answers it by calling the stored callback. Both flags start false so that no online
    // step runs before a test asks for it.
    FakeBackend()
    {
        initialised = authenticated = false;
        followClock = true;
        hasAccounts = hasCatalog = hasPush = false;
        matches.reply = Testing::Reply::Never;
    }
};

class FakeFactory : public OfflineServiceFactory
{
  public:
    // One backend is made with the factory and handed out on each call, so a test can change its
    // flags before or after the app has asked for a provider and both see the same object.
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return backend; }
};

class FakeCard : public Component, public IDailyChallengeCard
{
  public:
    int index = -1, refreshes = 0;
    std::int64_t id = 0;
    ResumeAction resume;
    // The game is read without a null check, so the screen has to pass a real game with every
    // card.
    void SetProperties(int i, const std::shared_ptr<Game>& game) override
    {
        index = i;
        id = game->id();
    }
    void Refresh() override { ++refreshes; }
    void SetResumeAction(ResumeAction a) override { resume = std::move(a); }
    std::int64_t gameId() const override { return id; }
    GameObject* cardObject() const override { return gameObject(); }
};

class FakeCards : public IDailyCardFactory
{
  public:
    std::vector<Ref<FakeCard>> made;
    IDailyChallengeCard* CreateCard(GameObject* parent) override
    {
        auto* card = CreateUIObject("Card", parent)->AddComponent<FakeCard>();
        made.emplace_back(card);
        return card;
    }
    // The list keeps a Ref for each card ever made, so its size never falls. Only cards whose Ref
    // still holds and whose object has no destroy request are counted, which leaves out a card
    // that is waiting to be destroyed.
    int Alive() const
    {
        int n = 0;
        for (const auto& c : made)
            n += c && !c->gameObject()->IsDestroyRequested();
        return n;
    }
};

// The real screen, store and popups run here against fake services, cards and time. A test usually
// opens the screen, takes the newest stored request with back() and calls it with a result code: 0
// is success, and the other codes used here are failures.
class HomeScreen : public Testing::StoreShellTest<Zel::UI::MessageBoxController>
{
  protected:
    // The clock and the service factory go in before StartAppAndStore, so that whatever it creates
    // already meets the manual clock and the fake backend. Templates have to be registered before
    // Open can instantiate "MainMenu".
    void SetUp() override
    {
        StoreShellTest::SetUp();
        m_Clock = std::make_shared<Clock::ManualClock>(DateTime::FromEpochMillis(1'800'000'000'000).ticks);
        Clock::SetSource(m_Clock);
        AppController::SetServiceFactory(m_Factory);
        StartAppAndStore();
        m_Canvas = CreateCanvas("MainCanvas");
        GameObject* popups = CreateUIObject("Popups", m_Canvas);
        m_Dice = MakePopup(popups, "Dice", BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT);
        m_Daily = MakePopup(popups, "Daily", BasePopup::PopupType::DAILY_CHALLENGE);
        popups->AddComponent<PopupManager>();
        RegisterHomeTemplates(Engine::Current());
    }
    // These settings are global and outlive the fixture. The card factory pointer may refer to
    // m_Cards, a member of this object, so it has to be cleared before the fixture is destroyed.
    void TearDown() override
    {
        IDailyCardFactory::SetInstance(nullptr);
        AppController::SetServiceFactory(std::make_shared<OfflineServiceFactory>());
        Clock::SetSource(nullptr);
        StoreShellTest::TearDown();
    }
    static BasePopup* MakePopup(GameObject* parent, const char* name, BasePopup::PopupType type)
    {
        GameObject* g = CreateUIObject(name, parent);
        CreateUIObject("Panel", g);
        auto* p = g->AddComponent<BasePopup>();
        p->SetPopupType(type);
        // The popup starts inactive, so a test that later finds it active knows that something has
        // shown it.
        g->SetActive(false);
        return p;
    }
    UserPtr Player() { return m_Db->GetUser(); }
    // The claim time is counted back from the test clock: 24 hours becomes 24 * 3600 * 1000 =
    // 86,400,000 ms before now. The user has to be saved again through UpdateUser for the change
    // to reach the store.
    void SetBoard(int rolls, double hoursSinceClaim)
    {
        User::LandoraBoardData board;
        board.SetDiceRolls(rolls);
        board.SetLastDailyRollClaimedTime(Clock::EpochMillisNow() -
                                          static_cast<std::int64_t>(hoursSinceClaim * 3600 * 1000));
        UserPtr u = Player();
        u->SetLandoraBoardData(board);
        m_Db->UpdateUser(u);
    }
    // Makes, starts and shows the screen; the set-up runs in the next frame.
    void Open()
    {
        // Each call makes a new screen and overwrites m_Home and m_Menu, so a test that opens
        // twice hides and destroys the first screen before it calls this again.
        m_Home = Engine::Current().Instantiate("MainMenu", m_Canvas);
        m_Menu = m_Home->GetComponent<MainMenu>();
        m_Menu->Init();
        m_Menu->Show(nullptr);
        Frames(2);
    }
    // The path must name an existing child, as the result of Find is used directly.
    GameObject* Part(const char* path) { return m_Home->transform()->Find(path)->gameObject(); }
    std::string TextOf(const char* path) { return Part(path)->GetComponent<Text>()->text(); }
    FakeBackend& Backend() { return *m_Factory->backend; }
    Testing::FakeMatchSystem& Matches() { return m_Factory->backend->matches; }
    int ListRequests() { return static_cast<int>(Matches().dailyLists.size()); }
    int RulesRequests() { return static_cast<int>(Matches().rulesLists.size()); }
    std::vector<std::string> FullReads()
    {
        std::vector<std::string> ids;
        for (const auto& read : Matches().fullReads)
            ids.push_back(read.first);
        return ids;
    }
    // Grants all three conditions for the online steps. Call it before Open, because a screen
    // already set up looks at them again only at its next set-up.
    void Online(bool consent = true)
    {
        Backend().authenticated = Backend().initialised = true;
        m_Consent->SetUserConsent(consent);
    }
    ConnectionManager* Connect(bool up)
    {
        auto* c = GameObject::Create("Connection")->AddComponent<ConnectionManager>();
        // The probe answers inside the call with the fixed value, so no network is used and the
        // result does not depend on timing.
        c->SetProbe([up](ConnectionManager::ProbeCallback cb, const std::string&, float) { cb(up); });
        c->SetConnectionStatus(up);
        return c;
    }
    Zel::UI::MessageBox* Box() { return Zel::UI::MessageBoxController::Instance()->GetActiveMessageBox(); }
    // A missing box, or one whose label is not a Text, yields "<no box>", so a comparison fails
    // with a readable message instead of crashing the test.
    std::string BoxText()
    {
        Zel::UI::MessageBox* b = Box();
        auto* t = b ? dynamic_cast<Text*>(b->textLabel()) : nullptr;
        return t ? t->text() : std::string("<no box>");
    }

    // A daily challenge of the store with its game.
    ChallengePtr Daily(const std::string& matchId)
    {
        // The game gets no puzzle here. That is enough for cards, but entering such a game makes
        // the screen fetch the dailies again until a test attaches a puzzle.
        ChallengePtr c = m_Db->CreateChallenge(matchId);
        c->SetIsDailyChallenge(true);
        c->SetChallengeType(ChallengeType::DAILY);
        m_Db->UpdateChallenge(c);
        m_Db->CreateChallengeGame(c);
        return c;
    }
    // Shown online with nothing loaded: the list request is out.
    void OpenWaitingForTheList()
    {
        IDailyCardFactory::SetInstance(&m_Cards);
        Online();
        // Eight rules that have not expired make the rules request unnecessary, so the list
        // request is the only one these tests deal with.
        Matches().rulesCount = 8;
        Matches().rulesExpired = false;
        Open();
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_EQ(ListRequests(), 1);
    }
    bool Spinner() { return Part("Panel/Footer/DailyChallengesBtn/LoadingIcon")->activeSelf(); }
    bool Badge() { return Part("Panel/Footer/DailyChallengesBtn/NewChallengeIcon")->activeSelf(); }

    FakeCards m_Cards;
    std::shared_ptr<FakeFactory> m_Factory = std::make_shared<FakeFactory>();
    std::shared_ptr<Clock::ManualClock> m_Clock;
    GameObject* m_Canvas = nullptr;
    GameObject* m_Home = nullptr;
    MainMenu* m_Menu = nullptr;
    BasePopup* m_Dice = nullptr;
    BasePopup* m_Daily = nullptr;
};

TEST_F(HomeScreen, OnlineStepsRunOnlyWhenAuthenticatedInitialisedAndConsented)
{
    // The first row grants everything and each other row takes away one condition, which shows
    // that none of the three can be left out.
    struct Case
    {
        bool authenticated, initialised, consent;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        Backend().authenticated = c.authenticated;
        Backend().initialised = c.initialised;
        m_Consent->SetUserConsent(c.consent);
        // The backend is shared by all rows, so the stored requests are cleared to let each row
        // count from zero.
        Matches().dailyLists.clear();
        Matches().rulesLists.clear();
        Open();
        bool online = c.authenticated && c.initialised && c.consent;
        EXPECT_EQ(ListRequests(), online ? 1 : 0);
        EXPECT_EQ(RulesRequests(), online ? 1 : 0);
        EXPECT_FALSE(Part("Panel/Footer/DailyChallengesBtn/NewChallengeIcon")->activeSelf());
        m_Menu->Hide();
        Engine::Current().DestroyImmediate(m_Home);
    }
}

TEST_F(HomeScreen, RulesAreFetchedUnlessEightFreshOnesAreCached)
{
    // Eight fresh rules need no request, eight expired ones need one, and so do seven fresh ones.
    // Count and age are thus tested apart from each other.
    struct Case
    {
        int count;
        bool expired;
        int requests;
    } cases[] = {{8, false, 0}, {8, true, 1}, {7, false, 1}};
    Online();
    for (const Case& c : cases)
    {
        Matches().rulesCount = c.count;
        Matches().rulesExpired = c.expired;
        Matches().rulesLists.clear();
        Open();
        EXPECT_EQ(RulesRequests(), c.requests) << c.count << " " << c.expired;
        // Never a second fetch while one runs.
        m_Menu->Setup();
        // The fake has not answered, so a fetch begun by Open is still running when Setup is
        // called again, and the count must stay where it was.
        Frames(2);
        EXPECT_EQ(RulesRequests(), c.requests);
        m_Menu->Hide();
        Engine::Current().DestroyImmediate(m_Home);
    }
}

TEST_F(HomeScreen, ALoginAfterTheScreenShowedRunsTheOnlineStepsThen)
{
    // Consent and initialisation are in place before the screen opens, so the missing login is the
    // only thing that holds the request back.
    m_Consent->SetUserConsent(true);
    Backend().initialised = true;
    Open();
    EXPECT_EQ(ListRequests(), 0);
    Backend().authenticated = true;
    m_Menu->Setup();
    m_Menu->Setup(); // one routine for two calls in a frame
    // The login event comes in the same frame as the two Setup calls, and the count of 1 shows
    // that it does not add a request of its own.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::ServiceProviderAuthenticated);
    Frames(2);
    EXPECT_EQ(ListRequests(), 1);
}

TEST_F(HomeScreen, TheDiceClaimPopupShowsOnceAfterAWholeDay)
{
    // No rolls are left in either half, so the age of the last claim makes the difference: 23
    // hours is too early and exactly 24 hours is enough.
    SetBoard(0, 23);
    Open();
    EXPECT_FALSE(m_Dice->gameObject()->activeSelf());
    m_Menu->Hide();
    Engine::Current().DestroyImmediate(m_Home);

    SetBoard(0, 24);
    Open();
    EXPECT_TRUE(m_Dice->gameObject()->activeSelf());
    // The claim time is not changed by dismissing the popup, so it is still a day old when the
    // same screen is shown again. What holds the popup back is the screen's own memory.
    m_Dice->Dismiss();
    m_Menu->Hide();
    m_Menu->Show(nullptr);
    Frames(2);
    EXPECT_FALSE(m_Dice->gameObject()->activeSelf()) << "once per screen life";
}

TEST_F(HomeScreen, AShownFirstLessonSkipsTheDiceCheck)
{
    struct Lessons : IHomeLessons
    {
        int checks = 0;
        // The counter is raised before the comparison, so this always reports a shown lesson and
        // also records how often it was asked.
        bool CheckLetsStartBlockMenu() override { return ++checks > 0; }
    } lessons;
    IHomeLessons::SetInstance(&lessons);
    // A claim 48 hours old would bring up the dice popup by itself, so its absence is due to the
    // lesson.
    SetBoard(0, 48);
    Open();
    EXPECT_EQ(lessons.checks, 1);
    EXPECT_FALSE(m_Dice->gameObject()->activeSelf());
    // The lessons object is local to this test, so the global pointer is cleared before the object
    // goes out of scope.
    IHomeLessons::SetInstance(nullptr);
}

TEST_F(HomeScreen, TheBoardButtonAnimatesOnlyWhileRollsWait)
{
    // One hour since the last claim keeps the dice popup out of this test, leaving the number of
    // rolls as the only change between the halves.
    SetBoard(0, 1);
    Open();
    EXPECT_EQ(TextOf("Panel/BoardBtn/RollCount"), "x0");
    EXPECT_FALSE(Part("Panel/BoardBtn/Rays")->activeSelf());
    EXPECT_FALSE(m_Menu->raysTweening());
    EXPECT_FALSE(m_Menu->tokenHopping());
    m_Menu->Hide();
    Engine::Current().DestroyImmediate(m_Home);

    SetBoard(3, 1);
    Open();
    EXPECT_EQ(TextOf("Panel/BoardBtn/RollCount"), "x3");
    EXPECT_TRUE(Part("Panel/BoardBtn/Rays")->activeSelf());
    EXPECT_TRUE(m_Menu->raysTweening());
    EXPECT_TRUE(m_Menu->tokenHopping());
    // The default token is worn and saved although the catalogue is empty.
    EXPECT_EQ(Player()->equippedToken(), "26");
    EXPECT_EQ(Player()->equippedAvatar(), "1");

    // Any "SetChampionshipEnterButton" disables the button until the next set-up.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::SetChampionshipEnterButton, true);
    EXPECT_FALSE(Part("Panel/BoardBtn")->GetComponent<Button>()->interactable());
    m_Menu->Setup();
    Frames(2);
    EXPECT_TRUE(Part("Panel/BoardBtn")->GetComponent<Button>()->interactable());

    // Three rolls are still waiting here, so it is hiding the screen that stops both animations,
    // not a change in the board.
    m_Menu->Hide();
    EXPECT_FALSE(m_Menu->raysTweening());
    EXPECT_FALSE(m_Menu->tokenHopping());
}

TEST_F(HomeScreen, BackAsksBeforeQuittingAndOnlyYesQuits)
{
    Open();
    m_Menu->BackButtonCallback({});
    Frames(1);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetName(), "TwoButton");
    // The click handler is invoked directly with its own button as the argument, without pointer
    // input. After NO a second back press must ask again, so YES is tried on a screen that has
    // already been refused once.
    Box()->GetButtonByName("NO")->OnClick().Invoke(Box()->GetButtonByName("NO"));
    Frames(2);
    EXPECT_FALSE(Engine::Current().quitRequested());
    m_Menu->BackButtonCallback({});
    Frames(1);
    Box()->GetButtonByName("YES")->OnClick().Invoke(Box()->GetButtonByName("YES"));
    EXPECT_TRUE(Engine::Current().quitRequested());
}

TEST_F(HomeScreen, TheDailyButtonAnswersByConnectionAndLoadedDailies)
{
    m_Consent->SetUserConsent(true);
    Open();
    auto press = [&]
    {
        m_Menu->OnClickDailyChallenges();
        // The button does not answer inside the click call, so frames have to pass before the box
        // or popup can be checked.
        Frames(30);
    };
    press(); // offline
    EXPECT_EQ(BoxText(), SudokuUtils::GetLocalization(MainMenu::kInternetRequiredTerm));
    Zel::UI::MessageBoxController::Instance()->DestroyMessageBox(Box());

    Connect(true);
    press();
    EXPECT_EQ(BoxText(), MainMenu::kDailiesNotLoaded);
    // The old box is destroyed before the next press, so the following check cannot read a text
    // left over from this one.
    Zel::UI::MessageBoxController::Instance()->DestroyMessageBox(Box());

    Matches().loaded = true;
    // No list has arrived to light the badge, so the test switches it on by hand to show that
    // opening the popup clears it.
    Part("Panel/Footer/DailyChallengesBtn/NewChallengeIcon")->SetActive(true);
    press();
    EXPECT_TRUE(m_Daily->gameObject()->activeSelf());
    EXPECT_FALSE(Part("Panel/Footer/DailyChallengesBtn/NewChallengeIcon")->activeSelf());
}

TEST_F(HomeScreen, ADailyResetWhileShownAsksAgainEverySixtySecondsUntilLoaded)
{
    Online();
    Matches().loaded = true;
    Matches().expired = false;
    Matches().resetLeft = TimeSpan::FromHours(5);
    Open();
    // Requests made while opening are dropped, so the counts below cover only what the reset
    // causes.
    Matches().dailyLists.clear();
    Matches().resetLeft = TimeSpan::FromSeconds(-1);
    Frames(2);
    EXPECT_EQ(Matches().invalidations, 1);
    EXPECT_TRUE(m_Menu->resetCheckRunning());
    EXPECT_FALSE(m_Menu->dailyChallenges().has_value());
    EXPECT_EQ(TextOf("Panel/Footer/DailyChallengesBtn/ResetTimerLabel"), "New challenges in -h -m");
    // At 60 frames a second, 2 + 59 * 60 = 3542 frames fall short of the 3600 that make up 60
    // seconds. The next 120 bring the total to 3662, so the first request must come in that
    // stretch.
    Frames(59 * 60);
    EXPECT_EQ(ListRequests(), 0);
    Frames(2 * 60);
    EXPECT_EQ(ListRequests(), 1);
    // A failed reply ends the fetch; the check asks again 60 s later.
    Matches().dailyLists.back()(1, {}, {});
    Frames(61 * 60);
    EXPECT_EQ(ListRequests(), 2);
    m_Menu->Hide();
    // The open request is failed after hiding, so a fetch still running cannot be the reason why
    // no third one follows. 121 seconds would have been time for two more checks.
    Matches().dailyLists.back()(1, {}, {});
    Frames(121 * 60);
    EXPECT_EQ(ListRequests(), 2) << "hiding stops the check";
}

TEST_F(HomeScreen, EnteringAMissingGameFetchesTheDailiesAgain)
{
    Online();
    Matches().loaded = true;
    Matches().expired = false;
    Open();
    // The count is compared with its value before the call, so a request sent while opening would
    // not disturb the result.
    int before = ListRequests();
    m_Menu->EnterChallenge(424242);
    Frames(2);
    EXPECT_EQ(ListRequests(), before + 1);
}

TEST_F(HomeScreen, TheSameListKeepsTheCardsAndAnotherReplacesThem)
{
    OpenWaitingForTheList();
    ChallengePtr a = Daily("a"), b = Daily("b"), c = Daily("c");
    // The reply is handled inside this call: both cards exist before another frame has run.
    Matches().dailyLists.back()(0, {a, b}, {});
    EXPECT_EQ(m_Cards.made.size(), 2u);
    EXPECT_EQ(m_Cards.made[1]->index, 1);
    EXPECT_TRUE(Badge());
    Frames(2);

    // The same match ids in a new list: the cards stay and are refreshed.
    m_Menu->EnterChallenge(-1); // a game that is not there asks again
    Frames(2);
    ASSERT_EQ(ListRequests(), 2);
    Matches().dailyLists.back()(0, {Daily("a"), b}, {});
    Frames(2);
    EXPECT_EQ(m_Cards.made.size(), 2u);
    EXPECT_EQ(m_Cards.made[0]->refreshes, 1);

    m_Menu->EnterChallenge(-1);
    Frames(2);
    Matches().dailyLists.back()(0, {c}, {});
    Frames(2);
    // The two replaced cards are still listed in made, so the live ones are counted instead. The
    // new card gets index 0, not 2.
    EXPECT_EQ(m_Cards.Alive(), 1);
    EXPECT_EQ(m_Menu->cardCount(), 1u);
    EXPECT_EQ(m_Cards.made.back()->index, 0) << "indices start again from 0";
}

TEST_F(HomeScreen, PendingPuzzlesKeepTheSpinnerUntilBothArriveOrAreReadAgain)
{
    OpenWaitingForTheList();
    ChallengePtr a = Daily("a"), b = Daily("b");
    // Both matches are marked as still generating before the list arrives, so the reply makes no
    // card and the badge has to wait.
    Matches().generating = {"a", "b"};
    Matches().dailyLists.back()(0, {a, b}, {});
    Frames(1);
    EXPECT_TRUE(Spinner());
    EXPECT_FALSE(Badge());

    // One puzzle arriving is enough for its own card, but the spinner stays on for the other.
    Matches().puzzleWrites.back().second(0, a);
    Frames(1);
    EXPECT_TRUE(Spinner());
    EXPECT_EQ(m_Cards.made.size(), 1u);

    // A failed generation reads the match again; a failed read stays pending.
    Matches().puzzleWrites.back().second(3, b);
    ASSERT_EQ(FullReads(), (std::vector<std::string>{"b"}));
    Matches().fullReads.back().second(2, nullptr);
    Frames(1);
    EXPECT_TRUE(Spinner());
    // This is set before the reply is given, because the match object below is empty and nothing
    // in it could identify b.
    Matches().readBack = b;
    Json match = Json::object();
    Matches().fullReads.back().second(0, &match);
    Frames(1);
    EXPECT_FALSE(Spinner());
    EXPECT_TRUE(Badge());
    EXPECT_EQ(m_Cards.made.size(), 2u);
    EXPECT_EQ(m_Menu->dailyChallenges()->size(), 2u);
}

TEST_F(HomeScreen, ACardForAGameThatIsNotADailyIsRefused)
{
    OpenWaitingForTheList();
    // The challenge has a game but neither the daily flag nor the daily type that Daily() sets, so
    // the refusal cannot come from a missing game.
    ChallengePtr plain = m_Db->CreateChallenge("plain");
    m_Db->UpdateChallenge(plain);
    m_Db->CreateChallengeGame(plain);
    Matches().dailyLists.back()(0, {plain}, {});
    EXPECT_TRUE(m_Cards.made.empty());
    EXPECT_EQ(m_Menu->cardCount(), 0u);
}

class FakeChampionships : public IChampionshipListView
{
  public:
    std::vector<std::string> calls;
    // The quotes make an empty id visible in the record, as "show ''".
    void Show(const std::string& id) override { calls.push_back("show '" + id + "'"); }
    void ShowOfflineMode() override { calls.push_back("offline"); }
};

TEST_F(HomeScreen, EnteringADailyGameNeedsItsPuzzleAndLiveDailies)
{
    Testing::EventRecorder events;
    events.Listen(EventNames::EnterGameMode);
    Online();
    Matches().loaded = true;
    Matches().expired = false;
    Open();
    GamePtr game = Daily("a")->game();
    ASSERT_NE(game, nullptr);
    int before = ListRequests();

    m_Menu->EnterChallenge(game->id()); // no puzzle yet: fetch again
    Frames(2);
    EXPECT_EQ(ListRequests(), before + 1);
    EXPECT_EQ(events.Count(EventNames::EnterGameMode), 0u);

    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetId(77);
    game->SetPuzzle(puzzle);
    m_Db->UpdateGame(game);
    // With the puzzle saved, expiry is the only obstacle left. The refusal must send no event and
    // leave the screen showing.
    Matches().expired = true;
    m_Menu->EnterChallenge(game->id());
    EXPECT_EQ(events.Count(EventNames::EnterGameMode), 0u) << "expired dailies";
    EXPECT_TRUE(m_Menu->isShowing());

    Matches().expired = false;
    // The menu can close the popup on entry only once it has stored it, so the popup goes through
    // a press first. The connection is set up before the frames in which that press is answered.
    m_Daily->Show({});
    m_Menu->OnClickDailyChallenges(); // stores the popup once the press ends
    Connect(true);
    Frames(30);
    m_Menu->EnterChallenge(game->id());
    EXPECT_EQ(events.Count(EventNames::EnterGameMode), 1u);
    EXPECT_FALSE(m_Daily->gameObject()->activeSelf());
    EXPECT_FALSE(m_Menu->isShowing());
}

TEST_F(HomeScreen, LosingTheConnectionShowsTheOfflineStateAndRegainingItSetsUpAgain)
{
    FakeChampionships champs;
    IChampionshipListView::SetInstance(&champs);
    Open();
    EXPECT_EQ(champs.calls, (std::vector<std::string>{"show ''"}));
    auto& bus = Zel::Core::EventManager::Instance();
    bus.SendEvent(EventNames::ConnectionUpdateDown);
    EXPECT_TRUE(Part("Panel/Footer/DailyChallengesBtn/OfflineIcon")->activeSelf());
    EXPECT_EQ(champs.calls.back(), "offline");
    m_Consent->SetUserConsent(true);
    bus.SendEvent(EventNames::ConnectionUpdateUp);
    // The icon goes off inside the event, before a frame has passed. The championship list is
    // shown again only by the set-up that follows in the next frames.
    EXPECT_FALSE(Part("Panel/Footer/DailyChallengesBtn/OfflineIcon")->activeSelf());
    Frames(2);
    EXPECT_EQ(champs.calls.back(), "show ''") << "a new set-up";
    IChampionshipListView::SetInstance(nullptr);
}

TEST_F(HomeScreen, TheWelcomeShowsOnceToANewPlayerAndARepeatedScreenIsNoChange)
{
    ASSERT_TRUE(GamePlayerProfile::HasInstance());
    Testing::EventRecorder events;
    events.Listen(EventNames::ToggleDailyQuest);
    Open();
    GameObject* welcome = Part("Panel/WelcomeMessage");
    EXPECT_TRUE(welcome->activeSelf());
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kWelcomeMessageShown, false));
    auto& bus = Zel::Core::EventManager::Instance();
    bus.SendEvent(EventNames::GameScreenChanged, GameScreenID::SETTINGS);
    EXPECT_FALSE(welcome->activeSelf()) << "opening settings hides it";
    ASSERT_GE(events.sent().size(), 2u);
    // The first event carries false, from the welcome appearing, and the last carries true, from
    // its going away.
    EXPECT_FALSE(std::any_cast<bool>(events.sent().front().arg));
    EXPECT_TRUE(std::any_cast<bool>(events.sent().back().arg));

    // The same screen announced again is no change: no check runs.
    GamePlayerProfile::Instance()->SetBool(GamePlayerProfile::kWelcomeMessageShown, false);
    bus.SendEvent(EventNames::GameScreenChanged, GameScreenID::SETTINGS);
    // The flag was cleared just before, so a check would have shown the welcome again. That it
    // stays hidden proves no check ran, and the real change to MAIN_MENU then brings it back.
    EXPECT_FALSE(welcome->activeSelf());
    bus.SendEvent(EventNames::GameScreenChanged, GameScreenID::MAIN_MENU);
    EXPECT_TRUE(welcome->activeSelf());
}

TEST_F(HomeScreen, APlayerWithAGameNeverSeesTheWelcome)
{
    // The daily is made for the game it puts into the store, since one saved game is enough to
    // stop the player counting as new.
    Daily("a");
    ASSERT_FALSE(m_Db->sortedGames().empty());
    Open();
    EXPECT_FALSE(Part("Panel/WelcomeMessage")->activeSelf());
    // A welcome that was skipped is not recorded as shown.
    EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kWelcomeMessageShown, false));
}

TEST_F(HomeScreen, TheWelcomeButtonOfflineShowsTheLostConnectionBoxAndGoes)
{
    Connect(false);
    Open();
    GameObject* welcome = Part("Panel/WelcomeMessage");
    ASSERT_TRUE(welcome->activeSelf());
    welcome->GetComponent<WelcomeMessage>()->OnFBButton();
    // The welcome goes away even though the button could not do its work offline.
    EXPECT_FALSE(welcome->activeSelf());
    EXPECT_EQ(BoxText(), SudokuUtils::GetLocalization(ConnectionManager::kBodyTerm));
}

} // namespace
} // namespace Sudoku

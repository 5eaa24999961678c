// The puzzle-mode hub and its rows over a real store on a temporary folder,
// on the virtual clock.

#include "FakeBackend.h"

#include "challenges/ChallengeEntry.h"
#include "challenges/HubTemplates.h"
#include "challenges/TopRightScreen.h"
#include "data/MatchStore.h"
#include "data/tests/StoreTestSupport.h"
#include "foundation/Analytics.h"
#include "foundation/MessageBox.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/kit/Examples.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/TaveloBtn.h"
#include "testing/RecordingAnalytics.h"

#include <gtest/gtest.h>

namespace Sudoku::Testing
{
namespace
{

using namespace Platform;
using VS = Game::VisualStatus;

// A screen that records the arguments of every show.
class RecordingScreen : public BaseScreen
{
  public:
    GameScreenID id = GameScreenID::MAIN_MENU;
    // Points to the fixture's record and is not owned. It must be set before the first show, since
    // SpecificShow uses it without a check.
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>>* opened = nullptr;
    void SpecificShow(const ScreenArgsPtr& args) override { opened->push_back({id, args}); }
    void BackButtonCallback(const std::any&) override {}
};

// A popup that counts its shows.
class RecordingPopup : public BasePopup
{
  public:
    int shows = 0;
    void Show(std::vector<std::any>) override { ++shows; }
};

// Shared fixture for the hub, row, pool and popup tests; the aliases below only give the tests
// their group names. Matches are stored for the local player "me", the hub is created on demand,
// and time moves only when a test moves it.
class HubTest : public StoreTest
{
  protected:
    // The base class comes first, because the profile, engine, bus and store helpers used below
    // belong to it. Both template sets must be registered before a test instantiates the hub or a
    // row.
    void SetUp() override
    {
        StoreTest::SetUp();
        Tween::Init(200);
        Localisation::SetCurrentLanguage("en-GB", false);
        Profile().SetUserId("me");
        m_Canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(m_Engine);
        RegisterHubTemplates(m_Engine);
        // Match gives this puzzle id to every match it stores. Without the puzzle in the store the
        // rows could not be built.
        m_Puzzle = StorePuzzle(77, 40, 2);
        // Each event marks one completed rebuild of the lists, so m_Finished shows whether several
        // requests were merged into one.
        m_Bus->RegisterListener(
            EventNames::FinishedUpdatingChallenges,
            Zel::Core::EventListener::Plain(this, "finished", [this](const std::any&) { ++m_Finished; }));
    }
    // Tweens are cancelled before the base class tears the scene down, so that none is left
    // running on an object that is gone.
    void TearDown() override
    {
        Tween::CancelAll();
        StoreTest::TearDown();
    }

    // Advances the virtual clock before each tick, so code in that frame already reads the new
    // time. With the default step, 60 frames are one second.
    void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
        {
            (*m_Clock)->AdvanceSeconds(dt);
            m_Engine.Tick(dt);
        }
    }

    // Stores a regular match with puzzle 77 and returns its local game. `mine` is the status of
    // "me"; an empty `challenger` leaves the match's challenger unset.
    std::shared_ptr<Game> Match(const std::string& id, const std::string& mine, const std::string& theirs,
                                double days, const std::string& opponent = "you",
                                const std::string& challenger = "")
    {
        auto match = StoreMatch(id, ChallengeType::REGULAR, {{"me", mine}, {opponent, theirs}},
                                TimeSpan::FromDays(days), "IN_PROGRESS", 77);
        if (!challenger.empty())
        {
            // The challenger is set after the match was stored, so it is written back before the
            // game is created from it.
            match->SetChallengerId(challenger);
            Db().UpdateChallenge(match);
        }
        return Db().CreateChallengeGame(match);
    }

    // The state is set after creation and saved again, so the stored game and the returned one
    // agree.
    std::shared_ptr<Game> Practice(Game::Status state)
    {
        auto g = Db().CreatePracticeGame(MakePuzzleData());
        g->SetGameState(Game::StatusName(state));
        Db().UpdateGame(g);
        return g;
    }

    // Creates the hub on the first call and shows the same one on later calls. The two frames let
    // the rebuild run, since a show asks for it and a later frame does it. The template must be
    // registered, or there is no hub to show.
    TopRightScreen* ShowHub()
    {
        if (!m_Hub)
        {
            GameObject* o = m_Engine.Instantiate("TopRightScreen", m_Canvas);
            m_Hub = o ? o->GetComponent<TopRightScreen>() : nullptr;
        }
        m_Hub->Show(nullptr);
        Frames(2);
        return m_Hub;
    }

    // The games of a list, in sibling order.
    std::vector<std::shared_ptr<Game>> List(GameObject* container)
    {
        std::vector<std::shared_ptr<Game>> out;
        // Children without a ChallengeEntry are skipped. Inactive rows still count, so a test that
        // means visible rows has to check their state itself.
        for (std::size_t i = 0; i < container->childCount(); ++i)
            if (auto* row = container->GetChild(i)->GetComponent<ChallengeEntry>())
                out.push_back(row->game());
        return out;
    }

    // A navigation root with stand-ins for the screens the hub opens, a
    // popup manager with a stand-in for the match-limit popup, and the
    // consent controllers (consent as given).
    void Navigation(bool consent)
    {
        auto* menus = GameObject::Create("Menus")->AddComponent<MenuController>();
        for (GameScreenID id : {GameScreenID::MATCH_SCREEN, GameScreenID::FRIENDS_SCREEN,
                                GameScreenID::SCHOOL, GameScreenID::SETTINGS})
        {
            auto* screen = GameObject::Create("Screen")->AddComponent<RecordingScreen>();
            screen->id = id;
            screen->opened = &m_Opened;
            menus->SetScreen(id, screen);
        }
        menus->Init();
        GameObject* popups = GameObject::Create("Popups");
        GameObject* limit = GameObject::Create("Limit");
        limit->SetParent(popups, false);
        m_LimitPopup = limit->AddComponent<RecordingPopup>();
        // The popup has its parent and its type before the PopupManager is added to that parent,
        // so the manager starts with a complete popup.
        m_LimitPopup->SetPopupType(BasePopup::PopupType::MAX_ACTIVE_MATCHES);
        popups->AddComponent<PopupManager>();
        m_Consent = GameObject::Create("GDPR")->AddComponent<GDPRController>();
        m_Consent->Init();
        // Set explicitly after Init, so that a test starts from the consent it names and not from
        // a stored answer.
        m_Consent->SetUserConsent(consent);
        m_Review = GameObject::Create("GDPRPopups")->AddComponent<Zel::GDPR::GDPRPopupController>();
    }
    std::vector<GameScreenID> OpenedIds() const
    {
        std::vector<GameScreenID> out;
        for (const auto& [id, args] : m_Opened)
            out.push_back(id);
        return out;
    }

    GameObject* m_Canvas = nullptr;
    std::shared_ptr<Data::Puzzle> m_Puzzle;
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>> m_Opened;
    RecordingPopup* m_LimitPopup = nullptr;
    GDPRController* m_Consent = nullptr;
    Zel::GDPR::GDPRPopupController* m_Review = nullptr;
    // Cached by ShowHub. Tests that instantiate the screen themselves leave it null and keep their
    // own pointer.
    TopRightScreen* m_Hub = nullptr;
    int m_Finished = 0;
};

using TopRightScreenTest = HubTest;
using ChallengeEntryTest = HubTest;
using ChallengePoolTest = HubTest;
using DeleteChallengePopupTest = HubTest;

// An empty store must still complete one rebuild: the count is 1, not 0, and all four labels stay
// visible together with the mascot.
TEST_F(TopRightScreenTest, EmptyStoreShowsFourLabelsAndTheMascot)
{
    TopRightScreen* hub = ShowHub();
    EXPECT_EQ(m_Finished, 1);
    EXPECT_TRUE(hub->m_NewChallengesLblParent->activeSelf());
    EXPECT_TRUE(hub->m_OngoingChallengesLblParent->activeSelf());
    EXPECT_TRUE(hub->m_FinishedChallengesLblParent->activeSelf());
    EXPECT_TRUE(hub->m_ArchivedChallengesLblParent->activeSelf());
    EXPECT_TRUE(hub->m_NewGamesMrLandora->activeSelf());
}

// Fills the store before the hub exists, so the lists come from a full rebuild and not from store
// events. The games are stored in a different order from the one expected on screen, which makes
// the sorting visible.
TEST_F(TopRightScreenTest, StoreFixtureFillsTheFourListsInOrder)
{
    auto practiceNew = Practice(Game::Status::NEW);
    auto practicePaused = Practice(Game::Status::PAUSED);
    auto practiceDone = Practice(Game::Status::FINISHED);
    auto invite = Match("inv", "NEW", "PLAYING", 1, "you");
    auto mine = Match("mine", "NEW", "NEW", 3, "you", "me");
    auto playing = Match("play", "PLAYING", "PLAYING", 2, "you");
    auto waiting = Match("wait", "FINISHED", "PLAYING", 5, "you");
    std::vector<std::shared_ptr<Game>> archived;
    const char* opponents[] = {"a", "b", "c", "a", "b", "c", "a"};
    for (int i = 0; i < 7; ++i)
    {
        // Expiries run from 1 to 7 days and the opponents repeat: "a" has matches 0, 3 and 6, "b"
        // has 1 and 4, "c" has 2 and 5.
        auto g = Match("seen" + std::to_string(i), "FINISHED", "FINISHED", 1 + i, opponents[i]);
        g->SetSeenResults(true);
        Db().UpdateGame(g);
        archived.push_back(g);
    }

    TopRightScreen* hub = ShowHub();
    EXPECT_EQ(m_Finished, 1);
    // A finished practice game is in the store but must not get a row.
    EXPECT_EQ(hub->RowOf(practiceDone), nullptr);

    auto news = List(hub->m_NewChallengesContainer.get());
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0], mine); // later expiry first
    EXPECT_EQ(news[1], invite);

    auto ongoing = List(hub->m_OngoingChallengesContainer.get());
    ASSERT_EQ(ongoing.size(), 4u);
    EXPECT_EQ(ongoing[0], playing);
    // The two practice games tie in the sort order, so only their kind is checked here and not
    // which comes first.
    EXPECT_TRUE(ongoing[1]->isPracticeGame());
    EXPECT_TRUE(ongoing[2]->isPracticeGame());
    EXPECT_EQ(ongoing[3], waiting);
    (void)practiceNew;
    (void)practicePaused;

    // One row per opponent, each one's latest expiry; every game stays stored.
    auto past = List(hub->m_ArchivedChallengesContainer.get());
    // Counts through the hub's own row map, and only rows that are active and sit in the archive.
    // Seven seen matches against three opponents leave three.
    std::size_t shown = 0;
    for (auto& [game, row] : hub->rows())
        if (row && row->gameObject()->activeSelf() &&
            row->parentContainer() == hub->m_ArchivedChallengesContainer.get())
            ++shown;
    EXPECT_EQ(shown, 3u);
    for (auto& g : archived)
        EXPECT_NE(Db().FindGame(g->id()), nullptr);

    // One more frame passes before the labels are read. They belong to empty lists, so with rows
    // present the label and the mascot are off.
    Frames(1);
    EXPECT_FALSE(hub->m_NewChallengesLblParent->activeSelf());
    EXPECT_FALSE(hub->m_NewGamesMrLandora->activeSelf());
}

// A rebuild asked for before the first show is held back: three frames pass and nothing finishes.
// Two shows in a row then ask twice, but one rebuild serves both.
TEST_F(TopRightScreenTest, RebuildWaitsForTheShowAndRunsOncePerFrame)
{
    Match("inv", "NEW", "PLAYING", 1);
    GameObject* o = m_Engine.Instantiate("TopRightScreen", m_Canvas);
    auto* hub = o->GetComponent<TopRightScreen>();
    // Requested while the screen has not been shown yet. Without the hold, m_Finished would become
    // 1 during the frames below.
    hub->UpdateChallengesListLocal();
    Frames(3);
    EXPECT_EQ(m_Finished, 0);
    hub->Show(nullptr);
    hub->Show(nullptr);
    Frames(3);
    EXPECT_EQ(m_Finished, 1);
}

// The hub must stay up to date while hidden, or a later show would start from stale rows. No frame
// runs and no show happens between the changes and the checks, so the rows follow the events
// themselves.
TEST_F(TopRightScreenTest, HiddenHubFollowsTheStoreEvents)
{
    TopRightScreen* hub = ShowHub();
    hub->Hide();
    auto invite = Match("inv", "NEW", "PLAYING", 1);
    ASSERT_NE(hub->RowOf(invite), nullptr);
    EXPECT_EQ(hub->RowOf(invite)->parentContainer(), hub->m_NewChallengesContainer.get());

    // A practice game saved finished loses its row; its file stays.
    auto practice = Practice(Game::Status::PAUSED);
    ASSERT_NE(hub->RowOf(practice), nullptr);
    // The new state is saved before ModifyGame is sent. A finished practice game no longer meets
    // the row rule, so the handler takes its row away.
    practice->SetGameState(Game::StatusName(Game::Status::FINISHED));
    Db().UpdateGame(practice);
    m_Bus->SendEvent(EventNames::ModifyGame, practice);
    EXPECT_EQ(hub->RowOf(practice), nullptr);
    EXPECT_NE(Db().FindGame(practice->id()), nullptr);
}

// Dropping a match needs two things: the local status is PLAYING and the match is missing from the
// list handed over. The same game is tested with an empty list and with a list that holds it.
TEST_F(TopRightScreenTest, SanitiseDropsOnlyPlayingMatchesMissingFromTheList)
{
    struct Case
    {
        const char* status;
        bool sanitised;
    };
    const Case cases[] = {{"PLAYING", true}, {"WAITING", false}, {"FINISHED", false}, {"EXPIRED", false}};
    int n = 0;
    for (const Case& c : cases)
    {
        // The counter gives each case its own match id, s0 to s3, so no case overwrites another.
        auto g = Match("s" + std::to_string(n++), c.status, "PLAYING", 1);
        EXPECT_EQ(TopRightScreen::ShouldSanitizeChallenge(g->challenge(), {}), c.sanitised) << c.status;
        EXPECT_FALSE(TopRightScreen::ShouldSanitizeChallenge(g->challenge(), {g})) << c.status;
    }
    // A match file that is gone.
    EXPECT_FALSE(TopRightScreen::ShouldSanitizeChallenge(nullptr, {}));

    // Called directly: the row and the stored game go.
    TopRightScreen* hub = ShowHub();
    auto playing = Match("gone", "PLAYING", "PLAYING", 2);
    ASSERT_NE(hub->RowOf(playing), nullptr);
    // With an empty list, each local match with status PLAYING counts as missing. Unlike a removal
    // by the player, this deletes the stored game and does not merely hide it.
    hub->SanitizeLocalChallenges({});
    EXPECT_EQ(hub->RowOf(playing), nullptr);
    EXPECT_EQ(Db().FindGame(playing->id()), nullptr);
}

// The text has to split into exactly two parts at the underscore, and the second must be a valid
// id. "nudge_ab12" gives "ab12"; a path-like id, a third part or an empty text gives an empty
// string.
TEST_F(TopRightScreenTest, LaunchTextNamesAValidChallengeId)
{
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("nudge_ab12"), "ab12");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("nudge_../x"), "");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("a_b_c"), "");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId(""), "");
}

// A drag to the left slides the row open and uncovers the remove button. Left alone, the row must
// close again without any further input.
TEST_F(ChallengeEntryTest, RowSwipeRevealsRemoveAndClosesItself)
{
    TopRightScreen* hub = ShowHub();
    auto invite = Match("inv", "NEW", "PLAYING", 1);
    ChallengeEntry* row = hub->RowOf(invite);
    ASSERT_NE(row, nullptr);
    Frames(1);
    PointerEventData left;
    // Clearly horizontal: 40 to the left against 3 vertically.
    left.delta = {-40, 3};
    row->OnBeginDrag(left);
    // Eight frames of 1/60 s are about 0.13 s, enough for the slide to reach its end position
    // exactly.
    Frames(8); // past 0.1 s
    EXPECT_FLOAT_EQ(row->m_Entry->transform()->localPosition().x, ChallengeEntry::kXOpen);
    EXPECT_TRUE(row->deleteIsShowing());
    // 310 frames are about 5.17 s: the row waits, slides back and clears its flag within that
    // time.
    Frames(5 * 60 + 10);
    EXPECT_FLOAT_EQ(row->m_Entry->transform()->localPosition().x, ChallengeEntry::kXClose);
    EXPECT_FALSE(row->deleteIsShowing());
}

// Removal normally goes through the confirmation popup. The profile flag for the status decides
// whether to ask, so both ways are tried on the same row.
TEST_F(ChallengeEntryTest, RemovingAsksOnceThenActsAtOnce)
{
    TopRightScreen* hub = ShowHub();
    auto invite = Match("inv", "NEW", "PLAYING", 1);
    ChallengeEntry* row = hub->RowOf(invite);
    ASSERT_NE(row, nullptr);
    // No delete popup in this scene: nothing is removed.
    row->OnClickDelete();
    EXPECT_NE(hub->RowOf(invite), nullptr);
    EXPECT_FALSE(invite->hidden());

    // Once confirmed for NEW games, removal is at once; the game is stored hidden
    // and the local player's status "FINISHED".
    Profile().SetBool(GamePlayerProfile::kShowPopupDeleteNew, false);
    row->OnClickDelete();
    EXPECT_EQ(hub->RowOf(invite), nullptr);
    auto stored = Db().FindChallenge("inv");
    ASSERT_NE(stored, nullptr);
    // The match itself remains in the store. The removal changes the local player's status in it
    // and hides the game, which is what keeps the row from coming back.
    EXPECT_EQ(stored->currentPlayerData()->gameStatus(), "FINISHED");
    EXPECT_TRUE(Db().FindGame(invite->id())->hidden());
}

// Rows are pooled, so what one match left on a row must not show on the next. The first row is
// given back through RemoveGame and a second match then takes one; its timer, remove state and
// opponent must belong to the new match.
TEST_F(ChallengeEntryTest, PooledRowStartsClean)
{
    TopRightScreen* hub = ShowHub();
    auto soon = Match("soon", "NEW", "PLAYING", 0.0001);
    ASSERT_NE(hub->RowOf(soon), nullptr);
    Frames(60); // the match expires: the row's countdown ends
    m_Bus->SendEvent(EventNames::RemoveGame, soon);
    auto later = Match("later", "NEW", "PLAYING", 1.0 / 12); // 2 h away
    ChallengeEntry* row = hub->RowOf(later);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->activeTimer());
    EXPECT_FALSE(row->deleteIsShowing());
    EXPECT_EQ(row->opponentId(), "you");
}

// The pool creates rows when it has no free one. With step 2 and nothing to start with, the first
// request grows it to 2, the second takes the spare row, and the third grows it to 4.
TEST_F(ChallengePoolTest, PoolGrowsByItsStepAndAtLeastOne)
{
    GameObject* holder = GameObject::Create("PoolHolder");
    auto* pool = holder->AddComponent<ChallengeEntryPool>();
    pool->Template = "ChallengeEntry";
    pool->PoolSize = 0;
    pool->IncrementPoolSize = 2;
    GameObject* parent = GameObject::Create("Parent");
    EXPECT_NE(pool->GetPooledObject(parent), nullptr);
    EXPECT_EQ(pool->size(), 2u);
    EXPECT_NE(pool->GetPooledObject(parent), nullptr);
    EXPECT_EQ(pool->size(), 2u);
    EXPECT_NE(pool->GetPooledObject(parent), nullptr);
    EXPECT_EQ(pool->size(), 4u);

    auto* zero = GameObject::Create("Zero")->AddComponent<ChallengeEntryPool>();
    zero->Template = "ChallengeEntry";
    // A step of 0 still has to yield a row, so the pool grows by one instead.
    zero->IncrementPoolSize = 0;
    EXPECT_NE(zero->GetPooledObject(parent), nullptr);
    EXPECT_EQ(zero->size(), 1u);
}

// A nudge without a connection must leave nothing behind: no push is sent, and the row does not
// start waiting for a reply that cannot come.
TEST_F(ChallengeEntryTest, NudgeWithoutConnectionSendsNothing)
{
    Tests::FakeBackendScope backend(false);
    TopRightScreen* hub = ShowHub();
    auto waiting = Match("wait", "FINISHED", "PLAYING", 3);
    ChallengeEntry* row = hub->RowOf(waiting);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->CanNudge(row->challenge())); // never nudged
    row->NudgePlayer();
    EXPECT_TRUE(backend->push.sent.empty());
    EXPECT_FALSE(row->requestingNudge());
}

// Walks one row through the outcomes of a nudge: success, failure and no reply. The fake push
// service keeps the callbacks, so the test decides when an answer arrives and with which code.
TEST_F(ChallengeEntryTest, NudgeCooldownFollowsTheReply)
{
    Tests::FakeBackendScope backend;
    backend->followClock = true;
    auto& push = backend->push;
    // Joins the recipient and the match id of each push, so "opp/wait" checks both at once.
    auto sent = [&push]
    {
        std::vector<std::string> out;
        for (const auto& p : push.sent)
            out.push_back(p.ChilliConnectID + "/" + p.MatchID);
        return out;
    };
    auto handler = std::make_shared<Platform::Testing::RecordingAnalytics>();
    handler->textOnly = true;
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    analytics->ConsentGiven();
    TopRightScreen* hub = ShowHub();
    auto waiting = Match("wait", "FINISHED", "PLAYING", 3, "opp");
    ChallengeEntry* row = hub->RowOf(waiting);
    ASSERT_NE(row, nullptr);

    // Answered 0: the cooldown of 30 minutes is stored and the button waits.
    row->NudgePlayer();
    // Between sending and the reply the row is busy, so a second press must be refused even though
    // no cooldown is stored yet.
    ASSERT_EQ(sent(), std::vector<std::string>{"opp/wait"});
    EXPECT_TRUE(row->requestingNudge());
    EXPECT_FALSE(row->CanNudge(row->challenge()));
    push.callbacks.back()(0);
    EXPECT_FALSE(row->requestingNudge());
    // Compared tick for tick. This works because the virtual clock does not move between the
    // callback and the check.
    EXPECT_EQ(Db().FindChallenge("wait")->lastNudge().ticks,
              (Clock::UtcNow() + TimeSpan::FromMinutes(30)).ticks);
    EXPECT_FALSE(row->CanNudge(row->challenge()));
    // The button takes its state over in a frame, so one has to pass before its interactability is
    // read.
    Frames(1);
    EXPECT_FALSE(row->m_NudgeButton->button()->interactable());
    (*m_Clock)->Advance(TimeSpan::FromMinutes(30));
    // The clock was moved by the whole cooldown and this frame adds 1/60 s, which puts the time
    // just past the stored limit.
    Frames(1);
    EXPECT_TRUE(row->CanNudge(row->challenge()));

    // A failure re-allows at once; no reply keeps the nudge waiting.
    row->NudgePlayer();
    // A negative reply stores no new cooldown: the clock stands still, yet the next nudge is
    // allowed right away.
    push.callbacks.back()(-1);
    EXPECT_TRUE(row->CanNudge(row->challenge()));
    row->NudgePlayer();
    EXPECT_FALSE(row->CanNudge(row->challenge()));

    // Each success is logged once.
    EXPECT_EQ(handler->events, (std::vector<std::string>{"NudgePressed Location=Main Menu"}));

    // A late reply for a row rebound meanwhile reaches the match, not the row.
    auto late = push.callbacks.back();
    m_Bus->SendEvent(EventNames::RemoveGame, waiting);
    auto other = Match("other", "FINISHED", "PLAYING", 3, "opp2");
    late(0);
    // The cooldown lands on the match the nudge was sent for, although that match no longer has a
    // row.
    EXPECT_GT(Db().FindChallenge("wait")->lastNudge().ticks, Clock::UtcNow().ticks);
    ChallengeEntry* again = hub->RowOf(other);
    ASSERT_NE(again, nullptr);
    // The new match must not inherit the waiting state or have it changed by the late reply.
    EXPECT_FALSE(again->requestingNudge());
    // The analytics system is shared by the whole process, so it is reset here to keep this test's
    // recorder out of the next test.
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

// Seeing a result changes where the row belongs. An unseen result sits in the finished list and
// cannot be removed; once opened it counts as seen, moves to the archive and becomes removable.
TEST_F(ChallengeEntryTest, OpeningUnseenResultsMovesTheRowToTheArchive)
{
    TopRightScreen* hub = ShowHub();
    auto won = Match("won", "FINISHED", "FINISHED", 2, "opp");
    ChallengeEntry* row = hub->RowOf(won);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parentContainer(), hub->m_FinishedChallengesContainer.get());
    EXPECT_FALSE(row->IsDeletable());
    row->OnClickEntry();
    EXPECT_TRUE(Db().FindGame(won->id())->seenResults());
    // The click does not have to move the row itself; updating the entry picks the container from
    // the new status.
    hub->InstantiateOrUpdateEntry(won);
    EXPECT_EQ(hub->RowOf(won)->parentContainer(), hub->m_ArchivedChallengesContainer.get());
    EXPECT_TRUE(hub->RowOf(won)->IsDeletable());
}

// Checks the comparison by hand on a few pairs. Two practice games tie, a match comes before a
// practice game, and swapping the arguments flips the sign.
TEST_F(ChallengeEntryTest, SorterIsAStrictWeakOrder)
{
    TopRightScreen* hub = ShowHub();
    auto a = Practice(Game::Status::PAUSED);
    auto b = Practice(Game::Status::PAUSED);
    auto c = Match("m", "PLAYING", "PLAYING", 2);
    EntriesByStateSorter sorter;
    ChallengeEntry* ra = hub->RowOf(a);
    ChallengeEntry* rb = hub->RowOf(b);
    ChallengeEntry* rc = hub->RowOf(c);
    ASSERT_TRUE(ra && rb && rc);
    EXPECT_EQ(sorter.Compare(ra, rb), 0);
    EXPECT_EQ(sorter.Compare(ra, ra), 0);
    EXPECT_EQ(sorter.Compare(rc, ra), -1);
    EXPECT_EQ(sorter.Compare(ra, rc), 1);
    // Two missing rows are equal and a missing row goes after a real one. Without the tie, sorting
    // a list with two nulls would get contradictory answers.
    EXPECT_EQ(sorter.Compare(nullptr, nullptr), 0);
    EXPECT_EQ(sorter.Compare(ra, nullptr), -1);
}

// Runs both match buttons through the same five situations. They differ in one place: Match Me
// needs an authenticated player, while Play a Friend opens the friends screen without one. The
// limit counts only when a match system is present.
TEST_F(TopRightScreenTest, ButtonsCheckConsentThenConnectionThenTheMatchLimit)
{
    struct Case
    {
        const char* name;
        bool connected, authenticated, matchSystem;
        int activeMatches;
        // Match Me: the screen opened (none: MAIN_MENU), the limit popup, the
        // lost-connection box; Play a Friend the same.
        GameScreenID matchMe;
        bool matchMeLimit, matchMeLost;
        GameScreenID friendMatch;
        bool friendLimit, friendLost;
    };
    const auto none = GameScreenID::MAIN_MENU;
    const Case cases[] = {
        {"offline", false, true, true, 0, none, false, true, none, false, true},
        {"not authenticated", true, false, true, 0, none, false, true, GameScreenID::FRIENDS_SCREEN, false,
         false},
        {"no match system", true, true, false, 10, GameScreenID::MATCH_SCREEN, false, false,
         GameScreenID::FRIENDS_SCREEN, false, false},
        {"9 matches", true, true, true, 9, GameScreenID::MATCH_SCREEN, false, false,
         GameScreenID::FRIENDS_SCREEN, false, false},
        {"10 matches", true, true, true, 10, none, true, false, none, true, false},
    };
    Tests::FakeBackendScope backend;
    Navigation(true);
    TopRightScreen* hub = ShowHub();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        backend.SetConnected(c.connected);
        backend->authenticated = c.authenticated;
        backend->hasMatches = c.matchSystem;
        // Ten active matches reach the limit: 9 gives false and both buttons open a screen, 10
        // gives true and both show the limit popup. In the "no match system" case the flag is true
        // too, but has no effect.
        backend->matches.atLimit = c.activeMatches >= 10;
        // Presses one button from a clean start. The record, the popup count and the log are
        // emptied and the footer is switched on again, since an earlier press may have hidden it.
        auto run = [&](void (TopRightScreen::*button)(), GameScreenID screen, bool limit, bool lost)
        {
            m_Opened.clear();
            m_LimitPopup->shows = 0;
            m_Log.Clear();
            hub->m_Footer->SetActive(true);
            (hub->*button)();
            EXPECT_EQ(OpenedIds(), screen == none ? std::vector<GameScreenID>{} : std::vector{screen});
            EXPECT_EQ(m_LimitPopup->shows, limit ? 1 : 0);
            EXPECT_EQ(m_Log.Count("LostConnectionPopup"), lost ? 1u : 0u);
        };
        run(&TopRightScreen::OnClickMatchMe, c.matchMe, c.matchMeLimit, c.matchMeLost);
        // Match Me hides the footer only on its way to the match screen.
        EXPECT_EQ(hub->m_Footer->activeSelf(), c.matchMe == none);
        // The arguments are looked at only when the match screen opened; in the other cases the
        // record is empty and has no first element.
        if (c.matchMe == GameScreenID::MATCH_SCREEN)
        {
            auto args = std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second);
            ASSERT_TRUE(args);
            EXPECT_EQ(args->state, ResultsState::FINDMATCH);
        }
        run(&TopRightScreen::OnClickPlayAFriend, c.friendMatch, c.friendLimit, c.friendLost);
        EXPECT_TRUE(hub->m_Footer->activeSelf()) << "Play a Friend leaves the footer";
    }

    // Practice, School and Settings need nothing and hide the footer.
    m_Opened.clear();
    // The three buttons are pressed without showing the hub again in between, so the record holds
    // them in the order of the presses.
    hub->OnClickPractice();
    hub->OnClickSchool();
    hub->OnClickSettings();
    EXPECT_EQ(OpenedIds(),
              (std::vector{GameScreenID::MATCH_SCREEN, GameScreenID::SCHOOL, GameScreenID::SETTINGS}));
    EXPECT_EQ(std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second)->state, ResultsState::PRACTICESTART);
    // The school screen takes no arguments, unlike the other two.
    EXPECT_EQ(m_Opened[1].second, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingsArgs>(m_Opened[2].second)->fromMenu);
    EXPECT_FALSE(hub->m_Footer->activeSelf());
}

// Without consent a match button opens the review instead of a screen. The button's action is
// remembered, so a grant finishes what the player asked for without a second press.
TEST_F(TopRightScreenTest, WithoutConsentTheReviewRunsAndAGrantRerunsTheButton)
{
    Tests::FakeBackendScope backend;
    Navigation(false);
    TopRightScreen* hub = ShowHub();
    for (auto button : {&TopRightScreen::OnClickPlayAFriend, &TopRightScreen::OnClickMatchMe})
    {
        m_Opened.clear();
        // The first round ends with consent given, so it is withdrawn again before the second
        // button is tried.
        m_Consent->SetUserConsent(false);
        (hub->*button)();
        EXPECT_TRUE(m_Opened.empty());
        EXPECT_TRUE(m_Review->isReview());
        // The answer is set before the review is closed, because closing it is what passes the
        // answer on and runs the pressed button again.
        m_Review->UserConsent = true;
        m_Review->SetDone(true, true);
        EXPECT_TRUE(m_Consent->userConsent());
        // Exactly one screen: none from the blocked press, one from the rerun.
        ASSERT_EQ(m_Opened.size(), 1u);
    }
    // The record is emptied at the start of each round, so this sees only the second button, Match
    // Me.
    EXPECT_EQ(OpenedIds(), std::vector{GameScreenID::MATCH_SCREEN});
}

// The spinner and the refresh follow different conditions. A show starts a refresh when there is a
// connection; the spinner needs an authenticated player and a request under way. Offline, the
// spinner can thus be on with no refresh started.
TEST_F(TopRightScreenTest, TheSpinnerFollowsTheRemoteListRequest)
{
    struct Case
    {
        const char* name;
        bool connected, authenticated, requesting, spinner;
        int refreshes;
    };
    const Case cases[] = {
        {"requesting", true, true, true, true, 1},
        {"idle", true, true, false, false, 1},
        {"not authenticated", true, false, true, false, 1},
        {"offline", false, true, true, true, 0},
    };
    Tests::FakeBackendScope backend;
    GameObject* o = m_Engine.Instantiate("TopRightScreen", m_Canvas);
    auto* hub = o->GetComponent<TopRightScreen>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        backend.SetConnected(c.connected);
        backend->authenticated = c.authenticated;
        backend->requesting = c.requesting;
        backend->listUpdates = 0;
        // The backend is prepared before the show, since the spinner and the count are read
        // straight after it, with no frame in between.
        hub->Show(nullptr);
        EXPECT_EQ(hub->m_LoadingIconContainer->activeSelf(), c.spinner);
        EXPECT_EQ(backend->listUpdates, c.refreshes);
        // The refresh ends (also after a failure) or the connection drops.
        m_Bus->SendEvent(EventNames::CheckRemoteChallengeListUpdate, false);
        EXPECT_FALSE(hub->m_LoadingIconContainer->activeSelf());
        // Switched on again first; otherwise the check after the connection drops would pass on a
        // spinner that was already off.
        m_Bus->SendEvent(EventNames::CheckRemoteChallengeListUpdate, true);
        EXPECT_TRUE(hub->m_LoadingIconContainer->activeSelf());
        m_Bus->SendEvent(EventNames::ConnectionUpdateDown);
        EXPECT_FALSE(hub->m_LoadingIconContainer->activeSelf());
        // Hidden at the end of each case, so that the next one goes through a full show again.
        hub->Hide();
        Frames(2);
    }
}

// A launch text opens a row only when the id in it belongs to the game handed over and the kind of
// notification fits that game's state. A text that is used is cleared, so the same notification
// cannot open the match twice.
TEST_F(TopRightScreenTest, ALaunchFromANotificationTapsTheNamedRowOnce)
{
    Navigation(true);
    TopRightScreen* hub = ShowHub();
    auto invite = Match("ab12", "NEW", "PLAYING", 1);
    auto waiting = Match("cd34", "FINISHED", "PLAYING", 1);
    struct Case
    {
        const char* trigger;
        std::shared_ptr<Game> game;
        bool opens;
    };
    // "nudge_cd34" fails twice for different reasons. With the invitation the id does not match;
    // with the waiting match the id is right, but the local player has already finished.
    // "gamefinished_ab12" names a match that is still new.
    const Case cases[] = {
        {"nudge_ab12", invite, true},         {"challenge_ab12", invite, true},
        {"gamefinished_ab12", invite, false}, {"nudge_cd34", invite, false},
        {"nudge_cd34", waiting, false},       {"champfinished_ab12", invite, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        // A case that opened the match screen has hidden the hub, so it is brought back before the
        // next one.
        if (!hub->isShowing())
            ShowHub();
        m_Opened.clear();
        hub->SetLaunchTrigger(c.trigger);
        hub->EnterFromPushNotification(c.game);
        EXPECT_EQ(m_Opened.size(), c.opens ? 1u : 0u);
        // An unused text stays in place. The next case overwrites it, so nothing carries over.
        EXPECT_EQ(hub->launchTrigger().empty(), c.opens) << "the trigger is spent when used";
        if (c.opens)
        {
            EXPECT_FALSE(hub->isShowing());
            auto args = std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second);
            EXPECT_EQ(args->state, ResultsState::NEW);
        }
    }
    // Valid only for a stored match whose results are unseen.
    auto won = Match("ef56", "FINISHED", "FINISHED", 1);
    // Here the text is only checked, not acted on. The finished, unseen match passes; the
    // invitation fails, and failing clears both the text and the id taken from it.
    hub->SetLaunchTrigger("gamefinished_ef56");
    EXPECT_TRUE(hub->CheckLaunchTriggerValid("gamefinished_ef56"));
    hub->SetLaunchTrigger("gamefinished_ab12");
    EXPECT_FALSE(hub->CheckLaunchTriggerValid("gamefinished_ab12"));
    EXPECT_TRUE(hub->launchTrigger().empty());
    EXPECT_TRUE(hub->launchChallengeId().empty());
}

// Takes one row through daily mode with three different contents: a regular match, a daily match
// and no game at all. The mode is set on the row, while the state passed to the match screen
// depends on the game.
TEST_F(ChallengeEntryTest, DailyModeOpensTheDailyStatesOrAsksForAConnection)
{
    Navigation(true);
    TopRightScreen* hub = ShowHub();
    auto daily = Match("day", "NEW", "NEW", 1);
    auto match = daily->challenge();
    // Stored as a regular match first and turned into a daily one afterwards, then written back,
    // because Match creates regular matches only.
    match->SetChallengeType(ChallengeType::DAILY);
    match->SetIsDailyChallenge(true);
    Db().UpdateChallenge(match);
    ChallengeEntry* row = hub->RowOf(Match("reg", "PLAYING", "PLAYING", 2));
    ASSERT_NE(row, nullptr);
    row->SetIsDailyChallenge(true);
    // A regular match in daily mode: INPROGRESS with the daily flag.
    row->OnClickEntry();
    ASSERT_EQ(m_Opened.size(), 1u);
    auto args = std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second);
    EXPECT_EQ(args->state, ResultsState::INPROGRESS);
    EXPECT_TRUE(args->isDailyChallenge);
    // The row passes itself along, so the opened screen can refer back to it.
    EXPECT_EQ(args->challengeEntry, row);

    // A daily game: the daily states by list status.
    row->SetProperties(daily);
    m_Opened.clear();
    row->OnClickEntry();
    ASSERT_EQ(m_Opened.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second)->state,
              ResultsState::DAILY_CHALLENGE_START);

    // Without a game and offline: the no-connection box, whose button asks
    // the lists to refresh, and nothing opens; online only an error line.
    RegisterConnectivityTemplates(m_Engine);
    auto* boxes = GameObject::Create("MessageBoxController")->AddComponent<Zel::UI::MessageBoxController>();
    int refreshes = 0;
    m_Bus->RegisterListener(
        EventNames::RefreshChallengeList,
        Zel::Core::EventListener::Plain(this, "refresh", [&](const std::any&) { ++refreshes; }));
    // The typed empty pointer binds the row to no game, and the daily mode is set again after
    // that.
    row->SetProperties(std::shared_ptr<Game>());
    row->SetIsDailyChallenge(true);
    m_Opened.clear();
    row->OnClickEntry();
    EXPECT_TRUE(m_Opened.empty());
    Zel::UI::MessageBox* box = boxes->GetActiveMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "Generic");
    // The event is raised directly, as a press on the box's button would do. The second call finds
    // no listener of the row, so the count stays at 1.
    box->OnButtonClicked().Invoke(box, "OK");
    box->OnButtonClicked().Invoke(box, "OK"); // the row listens once
    EXPECT_EQ(refreshes, 1);
    // Created only now: the clicks above ran without a connection, the one below has one.
    Tests::FakeBackendScope backend;
    row->OnClickEntry();
    EXPECT_TRUE(m_Log.Contains("No game created, should invoke create motd cloud script"));
    EXPECT_TRUE(m_Opened.empty());
}

// The list status of a game decides the state the match screen opens in. The row itself is passed
// only with COMPLETE, and the winning reward only with a won match whose results were not seen
// before.
TEST_F(ChallengeEntryTest, ATapOpensTheMatchScreenInTheStateOfTheGame)
{
    Navigation(true);
    TopRightScreen* hub = ShowHub();
    // Stored with StoreMatch directly, because the players need result values that Match does not
    // take.
    auto won = StoreMatch("won", ChallengeType::REGULAR,
                          {{"me", "FINISHED", 0, 900, 40}, {"you", "FINISHED", 2, 100, 40}},
                          TimeSpan::FromDays(1), "IN_PROGRESS", 77);
    auto wonGame = Db().CreateChallengeGame(won);
    auto seen = Match("seen", "FINISHED", "FINISHED", 1);
    seen->SetSeenResults(true);
    Db().UpdateGame(seen);
    struct Case
    {
        const char* name;
        std::shared_ptr<Game> game;
        ResultsState state;
        bool entry, reward;
    };
    // The matches are created while the array is filled. The hub is already showing, so store
    // events have given each of them a row by the time the loop starts.
    const Case cases[] = {
        {"my invitation", Match("mine", "NEW", "NEW", 1, "you", "me"), ResultsState::CHALLENGE, false, false},
        {"invited", Match("inv", "NEW", "PLAYING", 1), ResultsState::NEW, false, false},
        {"under way", Match("play", "PLAYING", "PLAYING", 1), ResultsState::INPROGRESS, false, false},
        {"waiting", Match("wait", "FINISHED", "PLAYING", 1), ResultsState::WAITINGFROMMENU, false, false},
        {"won, unseen", wonGame, ResultsState::COMPLETE, true, true},
        {"seen", seen, ResultsState::COMPLETE, true, false},
        {"practice", Practice(Game::Status::PAUSED), ResultsState::PRACTICERESUME, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChallengeEntry* row = hub->RowOf(c.game);
        ASSERT_NE(row, nullptr);
        m_Opened.clear();
        row->OnClickEntry();
        ASSERT_EQ(OpenedIds(), std::vector{GameScreenID::MATCH_SCREEN});
        auto args = std::dynamic_pointer_cast<ResultsArgs>(m_Opened[0].second);
        EXPECT_EQ(args->state, c.state);
        EXPECT_EQ(args->game, c.game);
        EXPECT_EQ(args->challengeEntry == row, c.entry);
        EXPECT_EQ(args->giveWinningReward, c.reward);
        // A practice game has neither an opponent nor a match, so these two arguments are checked
        // for matches only.
        if (!c.game->isPracticeGame())
        {
            EXPECT_EQ(args->opponentId, "you");
            EXPECT_EQ(args->challenge, c.game->challenge());
        }
    }
    EXPECT_TRUE(Db().FindGame(wonGame->id())->seenResults()); // opened: stored seen
}

// Compares the visible parts, the colours and the size of each row with its list status. A row
// that shows Remove is 12 units narrower; the unseen result has no Remove and keeps its full
// width.
TEST_F(ChallengeEntryTest, TheLayoutFollowsTheListStatus)
{
    TopRightScreen* hub = ShowHub();
    auto unseen = StoreMatch("won", ChallengeType::REGULAR,
                             {{"me", "FINISHED", 0, 900, 40}, {"you", "FINISHED", 2, 100, 40}},
                             TimeSpan::FromDays(1), "IN_PROGRESS", 77);
    auto unseenGame = Db().CreateChallengeGame(unseen);
    auto seen = Match("seen", "FINISHED", "FINISHED", 1);
    seen->SetSeenResults(true);
    Db().UpdateGame(seen);
    struct Case
    {
        const char* name;
        std::shared_ptr<Game> game;
        std::vector<std::string> shown; // of Play, Resume, Results, Nudge, Rematch, Remove, ExpireTime
        bool rewards;                   // the colour scheme
        float width;                    // the sliding part's size change
    };
    const Case cases[] = {
        {"new", Match("inv", "NEW", "PLAYING", 1), {"Play", "Remove", "ExpireTime"}, false, -12},
        {"under way", Match("play", "PLAYING", "PLAYING", 1), {"Resume", "Remove", "ExpireTime"}, false, -12},
        {"waiting", Match("wait", "FINISHED", "PLAYING", 1), {"Nudge", "Remove", "ExpireTime"}, false, -12},
        {"unseen", unseenGame, {"Results"}, true, 0},
        {"seen", seen, {"Rematch", "Remove"}, false, -12},
        // A practice game not yet started is resumable too (its list status).
        {"practice, new", Practice(Game::Status::NEW), {"Resume", "Remove"}, false, -12},
        {"practice, paused", Practice(Game::Status::PAUSED), {"Resume", "Remove"}, false, -12},
    };
    Frames(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChallengeEntry* row = hub->RowOf(c.game);
        ASSERT_NE(row, nullptr);
        std::vector<std::string> shown;
        // The parts are tested in the order the cases list them in, so the two vectors can be
        // compared directly.
        for (const char* part : {"Play", "Resume", "Results", "Nudge", "Rematch"})
            if (row->gameObject()->Find(std::string("Entry/") + part)->activeSelf())
                shown.push_back(part);
        if (row->m_RemoveButton->gameObject()->activeSelf())
            shown.push_back("Remove");
        if (row->gameObject()->Find("Entry/ExpireTime")->activeSelf())
            shown.push_back("ExpireTime");
        EXPECT_EQ(shown, c.shown);
        // The second colour scheme is the one for rewards. Comparing both sides as true or false
        // also catches an ordinary row that has it by mistake.
        EXPECT_EQ(row->m_BGImage->color() == row->m_ColorSchemes[1].BGColor, c.rewards);
        auto* rt = static_cast<RectTransform*>(row->m_Entry->transform());
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, c.width);
        // The shift is half the size change: -12 gives -6 and 0 gives 0. With a centred pivot this
        // holds the left edge in place and takes the room from the right.
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, c.width / 2);
    }
}

// The limit of five archived opponents is applied when the lists are rebuilt, not when a single
// row changes. A match seen while the hub shows may exceed it, and the next show trims the archive
// again. Stored games are not touched by the trimming.
TEST_F(TopRightScreenTest, TheArchiveKeepsFiveOpponentsAndTakesANewOneUntilTheNextShow)
{
    std::vector<std::shared_ptr<Game>> archived;
    for (int i = 0; i < 7; ++i)
    {
        // Each match has its own opponent, o0 to o6, so the rule of one row per opponent removes
        // nothing and only the limit of five is at work.
        auto g = Match("seen" + std::to_string(i), "FINISHED", "FINISHED", 1 + i, "o" + std::to_string(i));
        g->SetSeenResults(true);
        Db().UpdateGame(g);
    }
    auto archivedRows = [this](TopRightScreen* hub)
    {
        std::size_t n = 0;
        for (auto& [game, row] : hub->rows())
            if (row && row->parentContainer() == hub->m_ArchivedChallengesContainer.get())
                ++n;
        return n;
    };
    TopRightScreen* hub = ShowHub();
    EXPECT_EQ(archivedRows(hub), 5u);
    // A sixth opponent's match is seen while the hub shows: its row at once.
    auto fresh = Match("late", "FINISHED", "FINISHED", 9, "o9");
    // Its results are unseen at first, so the row starts in the finished list and does not count
    // for the archive yet.
    ASSERT_EQ(hub->RowOf(fresh)->parentContainer(), hub->m_FinishedChallengesContainer.get());
    fresh->SetSeenResults(true);
    Db().UpdateGame(fresh);
    // The event moves the row over without a rebuild, which is why six rows are possible here.
    m_Bus->SendEvent(EventNames::ModifyGame, fresh);
    EXPECT_EQ(archivedRows(hub), 6u);
    hub->Hide();
    ShowHub();
    EXPECT_EQ(archivedRows(hub), 5u);
    EXPECT_NE(Db().FindGame(fresh->id()), nullptr);
}

// Tests the rule that decides whether a game may have a row, without creating a hub. It covers
// practice games, matches and games whose data is incomplete or absent.
TEST_F(TopRightScreenTest, TheRowRuleTakesUnfinishedPracticeAndMatchesWithAPuzzle)
{
    auto hidden = Practice(Game::Status::PAUSED);
    hidden->SetHidden(true);
    Db().UpdateGame(hidden);
    // No puzzle id is given here, in contrast to Match, which passes 77. That is the one thing
    // this match lacks.
    auto noPuzzle = Db().CreateChallengeGame(
        StoreMatch("bare", ChallengeType::REGULAR, {{"me", "NEW"}, {"you", "NEW"}}, TimeSpan::FromDays(1)));
    auto daily = Match("day", "NEW", "NEW", 1);
    daily->challenge()->SetChallengeType(ChallengeType::DAILY);
    daily->challenge()->SetIsDailyChallenge(true);
    auto champ = Db().CreateChallengeGame(StoreMatch("champ", ChallengeType::CHAMPIONSHIP,
                                                     {{"me", "PLAYING"}, {"you", "PLAYING"}},
                                                     TimeSpan::FromDays(1), "IN_PROGRESS", 77));
    // The game is built by hand with the id of a match that was not stored, so looking its match
    // up yields nothing.
    auto gone = std::make_shared<Game>();
    gone->SetChallengeId(std::string("ghost")); // its match file is gone
    struct Case
    {
        const char* name;
        std::shared_ptr<Game> game;
        bool row;
    };
    const Case cases[] = {
        {"practice new", Practice(Game::Status::NEW), true},
        {"practice paused", Practice(Game::Status::PAUSED), true},
        {"practice finished", Practice(Game::Status::FINISHED), false},
        {"practice hidden", hidden, false},
        {"match", Match("m", "PLAYING", "PLAYING", 1), true},
        {"match without a puzzle", noPuzzle, false},
        {"daily", daily, false},
        {"championship", champ, true}, // passes; the lists never hand it over
        {"match file gone", gone, false},
        {"no game", nullptr, false},
    };
    // The rule must also answer for a null game, so it can be asked without a check beforehand.
    for (const Case& c : cases)
        EXPECT_EQ(TopRightScreen::CanInstantiateGame(c.game), c.row) << c.name;
}

// Checks the comparison against one complete expected order. If all pairs agree with it, the
// relation is also transitive, which sorting relies on.
TEST_F(ChallengeEntryTest, TheRowOrderIsAStrictWeakOrderOverEveryStatus)
{
    TopRightScreen* hub = ShowHub();
    auto seen = Match("seen", "FINISHED", "FINISHED", 4);
    seen->SetSeenResults(true);
    Db().UpdateGame(seen);
    // In the hub's order: unseen results, new (later expiry first, two equal),
    // resumable (matches before practice), waiting, seen.
    const std::vector<std::shared_ptr<Game>> ordered = {Match("won", "FINISHED", "FINISHED", 2),
                                                        Match("new3", "NEW", "PLAYING", 3),
                                                        Match("newA", "NEW", "PLAYING", 1),
                                                        Match("newB", "NEW", "PLAYING", 1),
                                                        Match("play", "PLAYING", "PLAYING", 2),
                                                        Practice(Game::Status::PAUSED),
                                                        Practice(Game::Status::NEW),
                                                        Match("wait", "FINISHED", "PLAYING", 5),
                                                        seen};
    // The index of a row is its place in the expected order, so the checks below need only the two
    // positions.
    std::vector<ChallengeEntry*> rows;
    for (const auto& g : ordered)
    {
        rows.push_back(hub->RowOf(g));
        ASSERT_NE(rows.back(), nullptr);
    }
    rows.push_back(nullptr); // a missing row sorts last
    EntriesByStateSorter sorter;
    // Positions 2 and 3 are newA and newB: the clock stands still between their creation, so their
    // expiries are the same. Positions 5 and 6 are the two practice games, which tie although one
    // is paused and the other new.
    auto equal = [&](std::size_t i, std::size_t j)
    {
        // Equal expiries, and two practice games, tie.
        return i == j || (i == 2 && j == 3) || (i == 3 && j == 2) || (i == 5 && j == 6) || (i == 6 && j == 5);
    };
    // Nine rows and the null make ten entries, so 100 ordered pairs are compared, including each
    // entry with itself. For example 1 vs 2, three days against one, must give -1, and 2 vs 1 must
    // give 1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
        {
            SCOPED_TRACE(std::to_string(i) + " vs " + std::to_string(j));
            const int c = sorter.Compare(rows[i], rows[j]);
            EXPECT_EQ(c, -sorter.Compare(rows[j], rows[i])) << "antisymmetric";
            if (equal(i, j))
                EXPECT_EQ(c, 0);
            else
                EXPECT_EQ(c, i < j ? -1 : 1);
        }
}

// Stands in for the upload of matches and notes the id of each one, so a test can tell which
// matches were sent and how often.
class CountingSync : public IChallengeSync
{
  public:
    std::vector<std::string> uploads;
    void SyncChallenge(const std::shared_ptr<Challenge>& match, bool) override
    {
        uploads.push_back(match->id());
    }
};

// The choice not to be asked again is kept per status. Confirming the removal of a NEW match lets
// the next NEW one go at once, while a match under way still brings up the popup. A paused
// practice game needs no confirmation at all.
TEST_F(DeleteChallengePopupTest, AConfirmedRemovalStopsAskingForThatStatus)
{
    CountingSync sync;
    // A plain pointer to a local object is installed for everyone, so it has to be taken out again
    // before the test ends.
    IChallengeSync::SetInstance(&sync);
    GameObject* popups = GameObject::Create("Popups");
    GameObject* p = m_Engine.Instantiate("DeleteChallengePopup", popups);
    ASSERT_NE(p, nullptr);
    // The popup starts closed and under its parent before the manager is added, so IsActive below
    // reports the click and not the setup.
    p->SetActive(false);
    popups->AddComponent<PopupManager>();
    auto* popup = p->GetComponent<DeleteChallengePopup>();
    TopRightScreen* hub = ShowHub();
    auto first = Match("n1", "NEW", "PLAYING", 1);
    auto second = Match("n2", "NEW", "PLAYING", 2);
    auto playing = Match("p1", "PLAYING", "PLAYING", 2);
    auto practice = Practice(Game::Status::PAUSED);
    // Storing the matches above may have uploaded them too. From here on the record holds only
    // what the removals cause.
    sync.uploads.clear();

    // The first NEW removal asks; Yes removes it for good and stops asking.
    hub->RowOf(first)->OnClickDelete();
    // While the popup asks, the row has to stay, since the player may still say no.
    EXPECT_TRUE(popup->IsActive());
    EXPECT_NE(hub->RowOf(first), nullptr);
    // Confirms as the Yes button would. The row, the status, the hidden flag and the upload are
    // all checked with no frame in between, so the removal does not wait for the popup to close.
    popup->DeleteChallenge();
    EXPECT_EQ(hub->RowOf(first), nullptr);
    auto stored = Db().FindChallenge("n1");
    EXPECT_EQ(stored->currentPlayerData()->gameStatus(), "FINISHED");
    EXPECT_TRUE(Db().FindGame(first->id())->hidden());
    // One upload for the one removed match: the status change reaches the other side once.
    EXPECT_EQ(sync.uploads, std::vector<std::string>{"n1"});
    EXPECT_FALSE(Profile().GetBool(GamePlayerProfile::kShowPopupDeleteNew, true));
    // Half a second for the popup to close. It has to be gone before the next click, or the check
    // that no popup opens would mean nothing.
    Frames(30);
    EXPECT_FALSE(popup->IsActive());

    // The next NEW goes at once; a match under way still asks.
    hub->RowOf(second)->OnClickDelete();
    EXPECT_EQ(hub->RowOf(second), nullptr);
    EXPECT_FALSE(popup->IsActive());
    hub->RowOf(playing)->OnClickDelete();
    EXPECT_TRUE(popup->IsActive());
    EXPECT_NE(hub->RowOf(playing), nullptr);
    // Closes the question without confirming, so the popup is out of the way for the practice
    // game.
    popup->Dismiss();

    // A paused practice game shows Remove and goes at once, kept on file.
    ChallengeEntry* row = hub->RowOf(practice);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->m_RemoveButton->gameObject()->activeSelf());
    row->OnClickDelete();
    EXPECT_EQ(hub->RowOf(practice), nullptr);
    auto kept = Db().FindGame(practice->id());
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->hidden());
    // Removal also finishes a practice game that was only paused, so it fails the row rule on two
    // counts: it is hidden and it is finished.
    EXPECT_EQ(kept->gameState(), "FINISHED");
    // The local recorder is about to go out of scope, so the shared pointer to it is cleared.
    IChallengeSync::SetInstance(nullptr);
}

} // namespace
} // namespace Sudoku::Testing

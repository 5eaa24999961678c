// The puzzle-mode hub and its rows over a real store on a temporary folder,
// on the virtual clock.

#include "FakeBackend.h"

#include "challenges/ChallengeEntry.h"
#include "challenges/HubTemplates.h"
#include "challenges/TopRightScreen.h"
#include "data/tests/StoreTestSupport.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/kit/Examples.h"
#include "shell/widgets/TaveloBtn.h"

#include <gtest/gtest.h>

namespace Sudoku::Testing
{
namespace
{

using namespace Platform;
using VS = Game::VisualStatus;

class HubTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Tween::Init(200);
        Localisation::SetCurrentLanguage("en-GB", false);
        Profile().SetUserId("me");
        m_Canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(m_Engine);
        RegisterHubTemplates(m_Engine);
        m_Puzzle = StorePuzzle(77, 40, 2);
        m_Bus->RegisterListener(
            EventNames::FinishedUpdatingChallenges,
            Zel::Core::EventListener::Plain(this, "finished", [this](const std::any&) { ++m_Finished; }));
    }
    void TearDown() override
    {
        Tween::CancelAll();
        StoreTest::TearDown();
    }

    void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
        {
            (*m_Clock)->AdvanceSeconds(dt);
            m_Engine.Tick(dt);
        }
    }

    std::shared_ptr<Game> Match(const std::string& id, const std::string& mine, const std::string& theirs,
                                double days, const std::string& opponent = "you",
                                const std::string& challenger = "")
    {
        auto match = StoreMatch(id, ChallengeType::REGULAR, {{"me", mine}, {opponent, theirs}},
                                TimeSpan::FromDays(days), "IN_PROGRESS", 77);
        if (!challenger.empty())
        {
            match->SetChallengerId(challenger);
            Db().UpdateChallenge(match);
        }
        return Db().CreateChallengeGame(match);
    }

    std::shared_ptr<Game> Practice(Game::Status state)
    {
        auto g = Db().CreatePracticeGame(MakePuzzleData());
        g->SetGameState(Game::StatusName(state));
        Db().UpdateGame(g);
        return g;
    }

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
        for (std::size_t i = 0; i < container->childCount(); ++i)
            if (auto* row = container->GetChild(i)->GetComponent<ChallengeEntry>())
                out.push_back(row->game());
        return out;
    }

    GameObject* m_Canvas = nullptr;
    std::shared_ptr<Data::Puzzle> m_Puzzle;
    TopRightScreen* m_Hub = nullptr;
    int m_Finished = 0;
};

using TopRightScreenTest = HubTest;
using ChallengeEntryTest = HubTest;
using ChallengePoolTest = HubTest;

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
        auto g = Match("seen" + std::to_string(i), "FINISHED", "FINISHED", 1 + i, opponents[i]);
        g->SetSeenResults(true);
        Db().UpdateGame(g);
        archived.push_back(g);
    }

    TopRightScreen* hub = ShowHub();
    EXPECT_EQ(m_Finished, 1);
    EXPECT_EQ(hub->RowOf(practiceDone), nullptr);

    auto news = List(hub->m_NewChallengesContainer.get());
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0], mine); // later expiry first
    EXPECT_EQ(news[1], invite);

    auto ongoing = List(hub->m_OngoingChallengesContainer.get());
    ASSERT_EQ(ongoing.size(), 4u);
    EXPECT_EQ(ongoing[0], playing);
    EXPECT_TRUE(ongoing[1]->isPracticeGame());
    EXPECT_TRUE(ongoing[2]->isPracticeGame());
    EXPECT_EQ(ongoing[3], waiting);
    (void)practiceNew;
    (void)practicePaused;

    // One row per opponent, each one's latest expiry; every game stays stored.
    auto past = List(hub->m_ArchivedChallengesContainer.get());
    std::size_t shown = 0;
    for (auto& [game, row] : hub->rows())
        if (row && row->gameObject()->activeSelf() &&
            row->parentContainer() == hub->m_ArchivedChallengesContainer.get())
            ++shown;
    EXPECT_EQ(shown, 3u);
    for (auto& g : archived)
        EXPECT_NE(Db().FindGame(g->id()), nullptr);

    Frames(1);
    EXPECT_FALSE(hub->m_NewChallengesLblParent->activeSelf());
    EXPECT_FALSE(hub->m_NewGamesMrLandora->activeSelf());
}

TEST_F(TopRightScreenTest, RebuildWaitsForTheShowAndRunsOncePerFrame)
{
    Match("inv", "NEW", "PLAYING", 1);
    GameObject* o = m_Engine.Instantiate("TopRightScreen", m_Canvas);
    auto* hub = o->GetComponent<TopRightScreen>();
    hub->UpdateChallengesListLocal();
    Frames(3);
    EXPECT_EQ(m_Finished, 0);
    hub->Show(nullptr);
    hub->Show(nullptr);
    Frames(3);
    EXPECT_EQ(m_Finished, 1);
}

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
    practice->SetGameState(Game::StatusName(Game::Status::FINISHED));
    Db().UpdateGame(practice);
    m_Bus->SendEvent(EventNames::ModifyGame, practice);
    EXPECT_EQ(hub->RowOf(practice), nullptr);
    EXPECT_NE(Db().FindGame(practice->id()), nullptr);
}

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
    hub->SanitizeLocalChallenges({});
    EXPECT_EQ(hub->RowOf(playing), nullptr);
    EXPECT_EQ(Db().FindGame(playing->id()), nullptr);
}

TEST_F(TopRightScreenTest, LaunchTextNamesAValidChallengeId)
{
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("nudge_ab12"), "ab12");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("nudge_../x"), "");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId("a_b_c"), "");
    EXPECT_EQ(TopRightScreen::LaunchChallengeId(""), "");
}

TEST_F(ChallengeEntryTest, RowSwipeRevealsRemoveAndClosesItself)
{
    TopRightScreen* hub = ShowHub();
    auto invite = Match("inv", "NEW", "PLAYING", 1);
    ChallengeEntry* row = hub->RowOf(invite);
    ASSERT_NE(row, nullptr);
    Frames(1);
    PointerEventData left;
    left.delta = {-40, 3};
    row->OnBeginDrag(left);
    Frames(8); // past 0.1 s
    EXPECT_FLOAT_EQ(row->m_Entry->transform()->localPosition().x, ChallengeEntry::X_OPEN);
    EXPECT_TRUE(row->deleteIsShowing());
    Frames(5 * 60 + 10);
    EXPECT_FLOAT_EQ(row->m_Entry->transform()->localPosition().x, ChallengeEntry::X_CLOSE);
    EXPECT_FALSE(row->deleteIsShowing());
}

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
    Profile().SetBool(GamePlayerProfile::SHOW_POPUP_DELETE_NEW, false);
    row->OnClickDelete();
    EXPECT_EQ(hub->RowOf(invite), nullptr);
    auto stored = Db().FindChallenge("inv");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->currentPlayerData()->gameStatus(), "FINISHED");
    EXPECT_TRUE(Db().FindGame(invite->id())->hidden());
}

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
    zero->IncrementPoolSize = 0;
    EXPECT_NE(zero->GetPooledObject(parent), nullptr);
    EXPECT_EQ(zero->size(), 1u);
}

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

TEST_F(ChallengeEntryTest, NudgeCooldownFollowsTheReply)
{
    Tests::FakeBackendScope backend;
    backend->followClock = true;
    auto& push = backend->push;
    auto sent = [&push]
    {
        std::vector<std::string> out;
        for (const auto& p : push.sent)
            out.push_back(p.ChilliConnectID + "/" + p.MatchID);
        return out;
    };
    TopRightScreen* hub = ShowHub();
    auto waiting = Match("wait", "FINISHED", "PLAYING", 3, "opp");
    ChallengeEntry* row = hub->RowOf(waiting);
    ASSERT_NE(row, nullptr);

    // Answered 0: the cooldown of 30 minutes is stored and the button waits.
    row->NudgePlayer();
    ASSERT_EQ(sent(), std::vector<std::string>{"opp/wait"});
    EXPECT_TRUE(row->requestingNudge());
    EXPECT_FALSE(row->CanNudge(row->challenge()));
    push.pending.back()(0);
    EXPECT_FALSE(row->requestingNudge());
    EXPECT_EQ(Db().FindChallenge("wait")->lastNudge().ticks,
              (Clock::UtcNow() + TimeSpan::FromMinutes(30)).ticks);
    EXPECT_FALSE(row->CanNudge(row->challenge()));
    Frames(1);
    EXPECT_FALSE(row->m_NudgeButton->button()->interactable());
    (*m_Clock)->Advance(TimeSpan::FromMinutes(30));
    Frames(1);
    EXPECT_TRUE(row->CanNudge(row->challenge()));

    // A failure re-allows at once; no reply keeps the nudge waiting.
    row->NudgePlayer();
    push.pending.back()(-1);
    EXPECT_TRUE(row->CanNudge(row->challenge()));
    row->NudgePlayer();
    EXPECT_FALSE(row->CanNudge(row->challenge()));

    // A late reply for a row rebound meanwhile reaches the match, not the row.
    auto late = push.pending.back();
    m_Bus->SendEvent(EventNames::RemoveGame, waiting);
    auto other = Match("other", "FINISHED", "PLAYING", 3, "opp2");
    late(0);
    EXPECT_GT(Db().FindChallenge("wait")->lastNudge().ticks, Clock::UtcNow().ticks);
    ChallengeEntry* again = hub->RowOf(other);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->requestingNudge());
}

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
    hub->InstantiateOrUpdateEntry(won);
    EXPECT_EQ(hub->RowOf(won)->parentContainer(), hub->m_ArchivedChallengesContainer.get());
    EXPECT_TRUE(hub->RowOf(won)->IsDeletable());
}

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
    EXPECT_EQ(sorter.Compare(nullptr, nullptr), 0);
    EXPECT_EQ(sorter.Compare(ra, nullptr), -1);
}

} // namespace
} // namespace Sudoku::Testing

// The leaderboard screen: the round table of a round in the store (rows,
// the waiting look, the points column, the end of the round, the poll),
// the season points, the page rule of a board; then the boards against the
// real client on an in-process backend core with 45 scored players.

#include "ChampionshipTestKit.h"

#include "board/ProgressionSystem.h"
#include "board/ui/BoardPopups.h"
#include "platform/services/Localisation.h"

#include "championships/ChampionshipPopups.h"
#include "championships/LeaderboardScreen.h"
#include "data/ChallengePlayerData.h"
#include "data/DBIndex.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "online/ChilliConnectService.h"
#include "platform/backend/Stores.h"
#include "platform/ui/Input.h"
#include "shell/AppController.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "sudoku/Data/Puzzle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Sudoku::Tests
{
namespace
{

using namespace Platform;
using State = LeaderboardArgs::State;

// Asks for the object's own flag, so a hidden parent does not count. An unset reference counts as
// not shown.
bool Shown(const Ref<GameObject>& o)
{
    return o && o->activeSelf();
}
// For components the flag is that of the object they sit on. A Ref<GameObject> goes to the
// overload above, which is preferred to a template.
template <class T> bool Shown(const Ref<T>& c)
{
    return c && c->gameObject()->activeSelf();
}

TEST(LeaderboardScreenRules, ColoursSeasonPointsAndArgumentForms)
{
    // The two ends of the range, 0 and 7, have colours of their own. A number outside it, a text
    // that is no number and an empty text all give white.
    const std::vector<std::pair<std::string, Color>> colours = {
        {"0", {149 / 255.0f, 84 / 255.0f, 54 / 255.0f, 1}},
        {"7", {19 / 255.0f, 112 / 255.0f, 183 / 255.0f, 1}},
        {"8", Color::white()},
        {"-1", Color::white()},
        {"x", Color::white()},
        {"", Color::white()}};
    for (const auto& [text, colour] : colours)
        EXPECT_EQ(LeaderboardScreen::GetChallengeColor(text), colour) << text;

    // Each row is score, round points, before, after. The score already includes the round: 120
    // with 20 was 100 before, and 10 with -5 was 15. Before does not go under 0, and after is
    // before plus the round, so 5 with 20 gives 0 and 20 and not 5. A score of -1 ends the same
    // way.
    const std::vector<std::tuple<int, int, int, int>> points = {
        {120, 20, 100, 120}, {-1, 20, 0, 20}, {10, -5, 15, 10}, {5, 20, 0, 20}};
    for (const auto& [score, round, before, after] : points)
        EXPECT_EQ(LeaderboardScreen::SeasonPointsOf(score, round), std::make_pair(before, after))
            << score << "/" << round;

    auto rules = EightRules();
    EXPECT_EQ(LeaderboardArgs::ForMatch(rules[2], nullptr, State::RESULTS).activeTab,
              static_cast<int>(LeaderboardArgs::EActiveTab::Season));
    // This form takes the whole list and picks the rules by index, here 0.
    const LeaderboardArgs profile = LeaderboardArgs::ForRulesList(rules, 0, State::LEADERBOARD, nullptr);
    EXPECT_EQ(profile.championshipRules.Type, "BROWN");
    EXPECT_EQ(profile.activeTab, 0);
    const LeaderboardArgs board =
        LeaderboardArgs::ForBoards(rules[6], 6, State::LEADERBOARD, nullptr, -1, std::nullopt);
    // The tab is handed on as given, so -1 stays in the arguments.
    EXPECT_EQ(board.activeTab, -1);
    EXPECT_EQ(board.champIdx, 6);
}

TEST(LeaderboardScreenRules, PagingStopsAtTheTotalAndOnUnusableReplies)
{
    struct Case
    {
        // currentPage is the page to ask for next, so it is 2 once the first page is in. received
        // is the number of rows held so far.
        int pageSize, total, currentPage, received;
        bool more;
    };
    const std::vector<Case> cases = {
        {-1, -1, 1, 0, true},                           // no reply yet
        {20, 45, 2, 20, true},                          // page 2 of 3
        {20, 45, 3, 40, true},  {20, 45, 4, 45, false}, // all rows
        {20, 45, 4, 40, false},                         // page 3 came back empty: past ceil(45 / 20)
        {20, 0, 2, 0, false},                           // an empty board
        {0, 45, 2, 20, false},                          // no page size: would divide by zero
        {20, -3, 2, 20, false},                         // a negative total
    };
    for (const Case& c : cases)
    {
        LeaderboardScreen::PagedLeaderboardEntries board;
        board.PageSize = c.pageSize;
        board.TotalEntries = c.total;
        board.CurrentPage = c.currentPage;
        // The rows are null references, as the page rule needs just their number. For 45 rows at
        // 20 a page there are 3 pages: with page 3 next there is more to load, with page 4 next
        // there is not, even if only 40 rows came.
        board.AddEntries(std::vector<Ref<LeaderboardEntry>>(static_cast<std::size_t>(c.received)));
        EXPECT_EQ(board.CanLoadNextPage(), c.more) << c.pageSize << " " << c.total << " " << c.currentPage;
    }
}

class LeaderboardScreenTest : public ChampionshipTest
{
  public:
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        // Fake() and Database::Instance() are there only after StartApp, so the lines below depend
        // on it.
        StartApp();
        Fake().season.rules = EightRules();
        Fake().season.rulesExpired = false;
        m_Me = Database::Instance()->GetUser()->id();
        // The profile gets the id of the stored user, so that a seat with m_Me counts as the
        // player's own.
        GamePlayerProfile::Instance()->SetUserId(m_Me);
        GameObject* object = Engine::Current().Instantiate(LeaderboardScreen::kTemplate, m_Canvas);
        m_Screen = object->GetComponent<LeaderboardScreen>();
    }

    struct Seat
    {
        std::string id, status;
        std::int64_t score = 0;
        int helps = 0;
        // A place counts from 0, so 3 is fourth. With -1 the seat gets no result, and its points
        // are then ignored.
        int place = -1, points = 0;
    };
    // A championship round of 6 seats in the store with its game.
    std::shared_ptr<Challenge> Round(const std::vector<Seat>& seats, bool completed, bool seen = false)
    {
        Database* db = Database::Instance();
        auto match = db->CreateChallenge("round-1");
        // Saving is held back while the fields are filled in and switched on again before the one
        // explicit Save at the end.
        match->SetInstantSave(false);
        match->SetChallengeType(ChallengeType::CHAMPIONSHIP);
        match->SetInternalStatus(completed ? "COMPLETED" : "IN_PROGRESS");
        std::vector<std::string> ids;
        for (const Seat& s : seats)
            ids.push_back(s.id);
        match->SetHumanPlayerIds(ids);
        // The player count follows the seats given, while MaxPlayers below stays 6. A round with
        // two seats therefore still has six rows on the screen, the rest of them waiting or blank.
        match->SetPlayerCount(static_cast<int>(ids.size()));
        match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromHours(completed ? -1 : 1));
        auto rules = EightRules()[3];
        rules.MaxPlayers = 6;
        match->SetChampionshipRules(rules);
        auto puzzle = std::make_shared<Data::Puzzle>();
        // All 81 cells hold the same byte. The length goes with order 3, a grid of 9 by 9.
        puzzle->SetData(Data::Puzzle::Bytes(81, 0xF7));
        puzzle->SetOrder(3);
        match->SetPuzzle(puzzle);
        for (const Seat& s : seats)
        {
            // The player's own user is in the store already and is left as it is. The others are
            // added with their id as their name.
            if (s.id != m_Me)
            {
                auto user = std::make_shared<User>();
                user->SetId(s.id);
                user->SetUserName(s.id);
                db->UpdateUser(user);
            }
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId(s.id);
            entry->SetGameStatus(s.status);
            entry->SetScore(s.score);
            entry->SetHelpUsed(s.helps);
            // Seats without a place keep only the live score, status and helps, like a player
            // whose round is not settled.
            if (s.place >= 0)
            {
                ChallengePlayerResult result;
                result.SetPlace(s.place);
                result.SetRoundPoints(s.points);
                result.SetScore(s.score);
                result.SetHelpUsed(s.helps);
                entry->SetResult(result);
            }
            match->InsertPlayerData(s.id, entry);
        }
        match->SetInstantSave(true);
        match->Save(SyncType::NONE, false);
        if (GamePtr game = db->CreateChallengeGame(match))
        {
            game->SetSeenResults(seen);
            db->UpdateGame(game);
            // The index key 3 matches the rules chosen above. The seen flag is stored before the
            // game enters the index.
            db->dBIndex()->AddChampionshipGame(3, game);
        }
        return match;
    }
    void Open(const std::shared_ptr<Challenge>& match, State state = State::LEADERBOARD_FROM_RESULTS)
    {
        auto args = std::make_shared<LeaderboardArgs>(
            LeaderboardArgs::ForBoards(EightRules()[3], 3, state, match, -1, std::nullopt));
        m_Screen->Show(args);
    }
    // Compares stored game ids over the whole index, whatever the championship. A match without a
    // game counts as not in it.
    bool InIndex(const std::shared_ptr<Challenge>& match)
    {
        GamePtr game = match->game();
        for (const auto& pair : Database::Instance()->dBIndex()->championshipGames())
            if (game && pair.Value == game->id())
                return true;
        return false;
    }
    const LeaderboardEntry::Parts& Row(int i)
    {
        // at() throws for a row that is missing, so a short table fails the test instead of
        // reading past its end.
        return m_Screen->roundRows().at(static_cast<std::size_t>(i))->parts();
    }

    std::string m_Me;
    LeaderboardScreen* m_Screen = nullptr;
};

TEST_F(LeaderboardScreenTest, AnOpenRoundWaitsForItsPlayersAndIsPolled)
{
    // The player has finished and the rival is still playing with 300 points and 2 helps in the
    // store.
    auto match = Round({{m_Me, "FINISHED", 900, 1}, {"rival", "PLAYING", 300, 2}}, false);
    Open(match);
    ASSERT_EQ(m_Screen->roundRows().size(), 6u);
    const auto& parts = m_Screen->parts();
    EXPECT_EQ(parts.headerLabel->text(), "ROUND RESULTS");
    EXPECT_EQ(parts.leaderboardColor->color(), LeaderboardScreen::GetChallengeColor("3"));
    EXPECT_EQ(Row(0).score->text(), "900");
    // The rival's 300 points and 2 helps are held back as dashes until the rival has finished.
    EXPECT_EQ(Row(1).score->text(), "-");
    EXPECT_EQ(Row(1).help->text(), "-");
    EXPECT_TRUE(Shown(Row(1).waitingContainer));
    EXPECT_FALSE(Shown(Row(1).avatarContainer));
    EXPECT_FALSE(Shown(Row(0).pointsContainer));
    EXPECT_FALSE(Shown(parts.pointsContainer));
    // While the round is open the way out is the main menu button. The completed round in the next
    // test has the continue button in its place.
    EXPECT_TRUE(Shown(parts.mainMenuButton));
    EXPECT_FALSE(Shown(parts.continueButton));
    EXPECT_FALSE(Shown(parts.backButton));
    EXPECT_EQ(m_Screen->playerRows().size(), 1u);

    // The back key does nothing while the back button is hidden.
    const auto stack = MenuController::Instance() ? MenuController::Instance()->navigationStack().size() : 0u;
    m_Screen->BackButtonCallback({});
    EXPECT_EQ(m_Screen->roundRows().size(), 6u);
    if (MenuController::Instance())
    {
        EXPECT_EQ(MenuController::Instance()->navigationStack().size(), stack);
    }

    // The poll: on the next frame, then every 60 s.
    Frame();
    EXPECT_EQ(Fake().season.scriptRequests, std::vector<std::string>{"GETMATCH round-1"});
    // At 60 frames a second this is 59 s, too early for a second request. The 62 frames after it
    // pass the 60 s mark by a little.
    Frames(59 * 60);
    EXPECT_EQ(Fake().season.scriptRequests.size(), 1u);
    Frames(62);
    EXPECT_EQ(Fake().season.scriptRequests.size(), 2u);

    // The player's row is highlighted once the reveal ends (0.75 s).
    EXPECT_FALSE(m_Screen->animating());
    EXPECT_TRUE(m_Screen->playerRows()[0]->highlighted());

    // An update of another match changes nothing.
    auto other = Database::Instance()->CreateChallenge("round-2");
    // The address of the first row is compared and not its text, so a table rebuilt with equal
    // values would also be noticed.
    const LeaderboardEntry* before = m_Screen->roundRows()[0].get();
    Database::Instance()->ChallengeUpdated.Invoke(other);
    EXPECT_EQ(m_Screen->roundRows()[0].get(), before);
}

TEST_F(LeaderboardScreenTest, ACompletedRoundShowsPointsAndFinishesAPlayerOutsideTheTopThree)
{
    // Places count from 0, so the player's 3 is fourth place, just outside the podium, with a loss
    // of 3 points.
    auto match = Round({{"a", "FINISHED", 990, 0, 0, 30},
                        {"b", "FINISHED", 980, 0, 1, 20},
                        {"c", "FINISHED", 970, 0, 2, 12},
                        {m_Me, "FINISHED", 500, 3, 3, -3}},
                       true);
    // Checked before opening, so that its absence later shows that the screen took it out.
    ASSERT_TRUE(InIndex(match));
    Open(match);
    ASSERT_EQ(m_Screen->roundRows().size(), 6u);
    EXPECT_TRUE(Shown(m_Screen->parts().pointsContainer));
    EXPECT_TRUE(Shown(m_Screen->parts().continueButton));
    EXPECT_FALSE(Shown(m_Screen->parts().mainMenuButton));
    EXPECT_EQ(Row(2).points->text(), "12");
    EXPECT_EQ(Row(3).points->text(), "-3");
    // The blank seats of a completed round.
    EXPECT_EQ(Row(5).playerName->text(), "-");
    EXPECT_EQ(Row(5).levelLabel->text(), "1");
    EXPECT_EQ(Row(5).score->text(), "0");
    EXPECT_EQ(Row(5).help->text(), "0");
    EXPECT_EQ(Row(5).points->text(), "0");

    // 4th: seen, out of the index, scrolled to.
    EXPECT_TRUE(match->game()->seenResults());
    EXPECT_FALSE(InIndex(match));
    EXPECT_TRUE(m_Screen->scrollingToEntry());
    // Five seconds of frames are enough for the scroll to the player's row to end, after which the
    // list scrolls vertically.
    Frames(300);
    EXPECT_FALSE(m_Screen->scrollingToEntry());
    EXPECT_TRUE(m_Screen->parts().scrollRect->vertical());

    // No poll of a completed round.
    EXPECT_TRUE(Fake().season.scriptRequests.empty());
}

TEST_F(LeaderboardScreenTest, ASeenRoundOnlyLeavesTheIndexAndATopThreePlaceStaysUnseen)
{
    // Even a first place leaves the index here, because the results were seen before. It is the
    // seen flag and not the place that decides.
    auto seen = Round({{m_Me, "FINISHED", 900, 0, 0, 30}}, true, true);
    Open(seen);
    EXPECT_FALSE(InIndex(seen));
    EXPECT_FALSE(m_Screen->scrollingToEntry());
    // Clears the first table before the next round, which is stored under the same id.
    m_Screen->Cleanup();

    auto first = Round({{m_Me, "FINISHED", 900, 0, 0, 30}}, true, false);
    Open(first);
    EXPECT_FALSE(first->game()->seenResults()) << "the card shows a podium place later";
    EXPECT_TRUE(InIndex(first));
    EXPECT_FALSE(m_Screen->scrollingToEntry());
}

TEST_F(LeaderboardScreenTest, ContinueWithoutAScoreOpensThePointsPopupWithTheRoundPoints)
{
    GameObject* popups = GameObject::Create("Popups", m_Canvas);
    // The popup is placed and hidden before the manager is added to its parent, and a frame runs
    // before the manager is asked for it by type.
    GameObject* object = Engine::Current().Instantiate(SeasonPointsPopup::kTemplate, popups);
    object->SetActive(false);
    popups->AddComponent<PopupManager>();
    Frame();
    auto* popup = dynamic_cast<SeasonPointsPopup*>(
        PopupManager::Instance()->FindPopup(BasePopup::PopupType::SEASON_POINTS));
    ASSERT_NE(popup, nullptr);

    auto match = Round({{m_Me, "FINISHED", 900, 0, 0, 20}}, true);
    Open(match);
    // The score request fails, so the screen has no season score to show. The popup then gets 0
    // and 20, as SeasonPointsOf gives for a score of -1 and 20 round points.
    Fake().season.reply = Testing::Reply::Fail;
    m_Screen->OnContinueClicked();
    Frames(3);
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->m_SeasonPointsBefore->text(), "0");
    EXPECT_EQ(popup->m_SeasonPointsAfterGreen->text(), "20");
    // Its confirm cleans the screen up first.
    popup->OnConfirmClick();
    EXPECT_TRUE(m_Screen->roundRows().empty());
    EXPECT_FALSE(popup->IsActive());

    // A round without the player's result continues with 0 points.
    auto open = Round({{"rival", "PLAYING", 300}}, false);
    Open(open);
    m_Screen->OnContinueClicked();
    Frames(3);
    EXPECT_TRUE(m_Log.Contains("continuing with 0 round points"));
    EXPECT_EQ(popup->m_SeasonPointsAfterGreen->text(), "0");
}

// ---- the boards against the backend ----

class LeaderboardBoardsTest : public ChampionshipTest
{
  public:
    // With the player this makes 45 rows, which come in pages of 20, 20 and 5.
    static constexpr int kOthers = 44;
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        // The real client is needed here, as paging and ranks come from the backend's own boards.
        StartApp(false);
        auto* facade = dynamic_cast<ChilliConnectService*>(AppController::CurrentBackend());
        ASSERT_NE(facade, nullptr);
        m_Me = Database::Instance()->GetUser()->id();
        GamePlayerProfile::Instance()->SetUserId(m_Me);
        // 44 others and the player (57th of... 45: ranked by score).
        m_Core->Transact(true,
                         [&](Backend::Sql::Database& db, std::int64_t now)
                         {
                             // Scores fall by 10 from 1000 to 570, with no ties, and the player's
                             // 25 lies below them all. The ranks are therefore certain, with the
                             // player 45th.
                             for (int i = 0; i < kOthers; ++i)
                             {
                                 std::string id = Backend::PlayerStore::Create(
                                     db, "device-board-" + std::to_string(100 + i), "ANDROID", now);
                                 for (const char* board : {"SEASON_LEADERBOARD", "ALL_TIME_LEADERBOARD"})
                                     Backend::Leaderboards::Submit(db, board, "LIGHTBLUE", id, 1000 - i * 10,
                                                                   now + i);
                             }
                             for (const char* board : {"SEASON_LEADERBOARD", "ALL_TIME_LEADERBOARD"})
                                 Backend::Leaderboards::Submit(db, board, "LIGHTBLUE", m_Me, 25, now + 100);
                         });
        GameObject* object = Engine::Current().Instantiate(LeaderboardScreen::kTemplate, m_Canvas);
        m_Screen = object->GetComponent<LeaderboardScreen>();
    }
    void Open(int tab = -1, std::optional<DateTime> period = std::nullopt)
    {
        auto rules = EightRules()[1];
        // Only this championship has scores in the backend, so a change in the order of the rules
        // should stop the test here and not as an empty board.
        ASSERT_EQ(rules.Type, "LIGHT_BLUE");
        auto args = std::make_shared<LeaderboardArgs>(
            LeaderboardArgs::ForBoards(rules, 1, State::LEADERBOARD, nullptr, tab, period));
        m_Screen->Show(args);
        Settle();
    }
    // Gives a pointer into the screen's map and not a copy, so a test can keep it and watch later
    // pages arrive. Null means that no board is cached for this type.
    const LeaderboardScreen::PagedLeaderboardEntries* Board(const LeaderboardScreen::BoardMap& map)
    {
        auto it = map.find("LIGHT_BLUE");
        return it == map.end() ? nullptr : &it->second;
    }
    // Pulls the list past its end for that long.
    void Pull(double seconds)
    {
        ScrollRect* scroll = m_Screen->parts().scrollRect.get();
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
        {
            RectTransform* content = scroll->content();
            const float over = content->size().y + 4000;
            content->SetAnchoredPosition({0, over});
            Frame();
        }
        // Ends the pull by going back to the top, then waits for the page it may have asked for.
        scroll->content()->SetAnchoredPosition({0, 0});
        Settle();
    }

    std::string m_Me;
    LeaderboardScreen* m_Screen = nullptr;
};

TEST_F(LeaderboardBoardsTest, PagesComeByPullsUntilTheTotalWithThePlayersContext)
{
    Open();
    const auto* season = Board(m_Screen->seasonBoards());
    ASSERT_NE(season, nullptr) << "cached under the rules' Type, underscore kept";
    EXPECT_EQ(season->EntriesCount(), 20);
    EXPECT_EQ(season->TotalEntries, 45);
    // One page is loaded, and CurrentPage already names the next one to ask for.
    EXPECT_EQ(season->CurrentPage, 2);
    EXPECT_TRUE(m_Log.Contains("Trying to load page 1 for championship type LIGHT_BLUE"));
    EXPECT_EQ(m_Screen->parts().headerLabel->text(), "LEADERBOARDS");
    EXPECT_TRUE(Shown(m_Screen->parts().tabsParent));
    // The player is last (45th): the context is [44th, the player].
    ASSERT_TRUE(season->ContextScoreEntries.has_value());
    // There is no row below the last player, so the context has two rows.
    ASSERT_EQ(season->ContextScoreEntries->size(), 2u);
    EXPECT_EQ((*season->ContextScoreEntries)[0]->parts().rank->text(), "44");
    EXPECT_EQ((*season->ContextScoreEntries)[1]->parts().rank->text(), "45");
    EXPECT_TRUE(Shown(m_Screen->parts().bottomContextScoreContainer));

    // Three short pulls add up to more than 0.25 s: one page.
    Pull(0.1);
    Pull(0.1);
    EXPECT_EQ(season->EntriesCount(), 20);
    Pull(0.1);
    EXPECT_EQ(season->EntriesCount(), 40);
    // A single pull of 0.3 s is long enough by itself. The last page holds just 5 rows.
    Pull(0.3);
    EXPECT_EQ(season->EntriesCount(), 45);
    EXPECT_EQ(season->PagedEntries.size(), 3u);
    // With 45 of 45 rows held, a further pull writes a log line and adds no page.
    Pull(0.3);
    EXPECT_TRUE(m_Log.Contains("No more scores to load for championthip type LIGHT_BLUE"));
    EXPECT_EQ(season->PagedEntries.size(), 3u);
}

TEST_F(LeaderboardBoardsTest, TabsAndBoardsAreCachedAndACleanUpDropsLateReplies)
{
    Open();
    ASSERT_NE(Board(m_Screen->seasonBoards()), nullptr);
    // Requests are counted by their log line, and the check below looks at the difference. The
    // hall of fame adds one, and the return to the season adds none.
    const std::size_t pageLines = m_Log.Count("Trying to load page");

    // Reopened on the hall of fame (as its tab does), then on the season again: no request.
    Open(static_cast<int>(LeaderboardArgs::EActiveTab::HoF));
    ASSERT_NE(Board(m_Screen->hofBoards()), nullptr);
    EXPECT_EQ(Board(m_Screen->hofBoards())->EntriesCount(), 20);
    Open(static_cast<int>(LeaderboardArgs::EActiveTab::Season));
    EXPECT_EQ(m_Log.Count("Trying to load page"), pageLines + 1);

    // A past season: no tabs, no board buttons.
    m_Screen->Cleanup();
    Open(0, DateTime{638'396'640'000'000'000, DateKind::Utc});
    EXPECT_FALSE(Shown(m_Screen->parts().tabsParent));
    EXPECT_FALSE(Shown(m_Screen->parts().leftBoardBtn));

    // A request made before a clean-up is dropped when it answers.
    m_Screen->Cleanup();
    auto args = std::make_shared<LeaderboardArgs>(
        LeaderboardArgs::ForBoards(EightRules()[1], 1, State::LEADERBOARD, nullptr, 0, std::nullopt));
    // Show is called directly because Open would wait for the reply. The clean-up follows with no
    // frame between, so the request is still on its way, and its late answer must not put a board
    // back into the map.
    m_Screen->Show(args);
    m_Screen->Cleanup();
    Settle();
    EXPECT_EQ(Board(m_Screen->seasonBoards()), nullptr);
    EXPECT_TRUE(m_Log.Contains("Dropping a page asked for before the screen was cleaned up"));
}

// ---- the popups ----

class RecordingScreen : public BaseScreen
{
  public:
    std::vector<ScreenArgsPtr>* opened = nullptr;
    void SpecificShow(const ScreenArgsPtr& args) override { opened->push_back(args); }
    void BackButtonCallback(const std::any&) override {}
};

class FakeLevelUp : public BasePopup, public ILevelUpPopup
{
  public:
    std::vector<std::pair<int, int>> told;
    // Reports itself closed at once, so a popup that waits for the level-up to end can go on
    // within the same call.
    void TriggerManualLevelUp(int level, int rolls, std::function<void()> onClosed) override
    {
        told.push_back({level, rolls});
        if (onClosed)
            onClosed();
    }
};

// Builds on the leaderboard tests for their stored rounds and adds a menu, the popups and a real
// progression system.
class ChampionshipPopupsTest : public LeaderboardScreenTest
{
  public:
    void SetUp() override
    {
        LeaderboardScreenTest::SetUp();
        auto* menus = GameObject::Create("Menus")->AddComponent<MenuController>();
        auto* screen = GameObject::Create("Screen")->AddComponent<RecordingScreen>();
        screen->opened = &m_Opened;
        menus->SetScreen(GameScreenID::LEADERBOARD, screen);
        menus->Init();
        GameObject* manager = GameObject::Create("Popups", m_Canvas);
        // All popups are made and hidden under one parent before the PopupManager joins it, as it
        // has to find them by type afterwards.
        for (const char* name : {RoundIsOverPopup::kTemplate, SeasonPointsPopup::kTemplate,
                                 ChampionshipCompletedPopup::kTemplate, SeasonIsOverPopup::kTemplate})
            Engine::Current().Instantiate(name, manager)->SetActive(false);
        GameObject* levelUp = GameObject::Create("LevelUp", manager);
        m_LevelUp = levelUp->AddComponent<FakeLevelUp>();
        // The manager looks popups up by type, so the fake has to carry the type of the level-up
        // popup.
        m_LevelUp->SetPopupType(BasePopup::PopupType::LEVEL_UP);
        levelUp->SetActive(false);
        manager->AddComponent<PopupManager>();
        m_Progression.Init();
        Frame();
        auto find = [](BasePopup::PopupType type) { return PopupManager::Instance()->FindPopup(type); };
        m_Round = dynamic_cast<RoundIsOverPopup*>(find(BasePopup::PopupType::ROUND_IS_OVER));
        m_Points = dynamic_cast<SeasonPointsPopup*>(find(BasePopup::PopupType::SEASON_POINTS));
        m_Completed =
            dynamic_cast<ChampionshipCompletedPopup*>(find(BasePopup::PopupType::CHAMPIONSHP_COMPLETED));
        m_Season = dynamic_cast<SeasonIsOverPopup*>(find(BasePopup::PopupType::SEASON_IS_OVER));
        // The casts give null both for a popup that was not found and for one of another class, so
        // this one check covers the two.
        ASSERT_TRUE(m_Round && m_Points && m_Completed && m_Season);
        m_Completed->SetProgressionSystem(&m_Progression);
        m_Season->SetProgressionSystem(&m_Progression);
    }
    void TearDown() override
    {
        // Running tweens are stopped before the objects they move are destroyed. The language is
        // shared by the whole process and is put back for the next test.
        Tween::CancelAll();
        Localisation::SetCurrentLanguage("en-GB", false);
        LeaderboardScreenTest::TearDown();
    }
    // Rounds up and adds a frame, so that a step ending exactly at that time has surely run: 4 s
    // makes 241 frames.
    void Run(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    // Changes a copy of the board data and stores it again, keeping the other fields. A user
    // without board data starts from an empty one. The position in the list is the championship's
    // index.
    void SetMultipliers(std::vector<std::int32_t> counts)
    {
        Database* db = Database::Instance();
        Database::UserPtr me = db->GetUser();
        User::LandoraBoardData board =
            me->landoraBoardData() ? *me->landoraBoardData() : User::LandoraBoardData{};
        board.SetChampionshipMultipliers(std::move(counts));
        me->SetLandoraBoardData(board);
        db->UpdateUser(me);
    }
    // A completed round with the player in the only taken seat. The place counts from 0.
    std::shared_ptr<Challenge> Placed(int place, int points)
    {
        return Round({{m_Me, "FINISHED", 900, 0, place, points}}, true);
    }

    std::vector<ScreenArgsPtr> m_Opened;
    ProgressionSystem m_Progression;
    FakeLevelUp* m_LevelUp = nullptr;
    RoundIsOverPopup* m_Round = nullptr;
    SeasonPointsPopup* m_Points = nullptr;
    ChampionshipCompletedPopup* m_Completed = nullptr;
    SeasonIsOverPopup* m_Season = nullptr;
};

TEST_F(ChampionshipPopupsTest, RoundOverShowsThePlaceAndPointsAndConfirmsOnce)
{
    struct Case
    {
        const char* language;
        int place, points;
        const char *number, *suffix, *reward;
    };
    // The stored place is one less than the number shown, so 10 reads as 11. The suffix follows
    // the shown number: 22 takes nd but 11 takes th. Zero points have a plus sign, and a loss
    // keeps its own minus.
    const std::vector<Case> cases = {{"en-GB", 0, 25, "1", "st", "+25"}, {"en-GB", 10, 3, "11", "th", "+3"},
                                     {"en-GB", 21, 0, "22", "nd", "+0"}, {"en-GB", 4, -3, "5", "th", "-3"},
                                     {"it", 7, 1, "all' 8", "°", "+1"},  {"it", 2, 1, "al 3", "°", "+1"}};
    for (const Case& c : cases)
    {
        Localisation::SetCurrentLanguage(c.language, false);
        m_Round->Show({std::any(Placed(c.place, c.points))});
        EXPECT_EQ(m_Round->m_RoundPlace->text(), c.number) << c.place;
        EXPECT_EQ(m_Round->m_RoundPlaceSuffix->text(), c.suffix) << c.place;
        EXPECT_EQ(m_Round->m_SeasonPointsReward->text(), c.reward) << c.place;
    }
    Localisation::SetCurrentLanguage("en-GB", false);
    // No match: no other round's place stays.
    m_Round->Show({});
    EXPECT_EQ(m_Round->m_RoundPlace->text(), "-");
    EXPECT_EQ(m_Round->m_RoundPlaceSuffix->text(), "");

    auto match = Placed(1, 20);
    int dismissed = 0;
    m_Round->OnDismissAction = [&dismissed] { ++dismissed; };
    m_Round->Show({std::any(match)});
    EXPECT_TRUE(m_Round->animating());
    // The second Show runs while the first is still animating. An equal count means that it
    // replaced the running tweens and did not add to them.
    const int tweens = Tween::count();
    m_Round->Show({std::any(match)});
    EXPECT_EQ(Tween::count(), tweens) << "one rays rotation however often shown";
    Run(1.8);
    EXPECT_FALSE(m_Round->animating());
    m_Round->OnConfirmClick();
    // The second click comes before the popup has gone and must neither call the action again nor
    // open a second screen.
    m_Round->OnConfirmClick();
    Run(0.3);
    EXPECT_FALSE(m_Round->IsActive());
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(m_Opened.size(), 1u);
    auto args = std::dynamic_pointer_cast<LeaderboardArgs>(m_Opened[0]);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->state, State::LEADERBOARD_FROM_RESULTS);
    EXPECT_EQ(args->championship, match);
    // The action is dropped after its one call, so the next round shown does not run it again.
    EXPECT_FALSE(m_Round->OnDismissAction);
}

TEST_F(ChampionshipPopupsTest, SeasonPointsShowTheChangeAndOpenTheSeasonBoard)
{
    // A change of zero counts as green, so only a real loss is red.
    const std::vector<std::tuple<int, int, bool>> cases = {{100, 120, true}, {15, 10, false}, {50, 50, true}};
    for (const auto& [before, after, green] : cases)
    {
        // The arguments are read by position: before, after, rules, match and championship index.
        // The missing match is still passed as a typed null pointer, so that its std::any holds
        // the expected type.
        m_Points->Show({std::any(before), std::any(after), std::any(EightRules()[5]),
                        std::any(std::shared_ptr<Challenge>()), std::any(5)});
        EXPECT_EQ(m_Points->m_GreenContainer->activeSelf(), green) << before << "/" << after;
        EXPECT_EQ(m_Points->m_RedContainer->activeSelf(), !green);
        EXPECT_EQ((green ? m_Points->m_SeasonPointsAfterGreen : m_Points->m_SeasonPointsAfterRed)->text(),
                  std::to_string(after));
    }
    // Wrong arguments: not shown.
    m_Points->Dismiss();
    // A string in place of the first number is refused and not converted.
    m_Points->Show({std::any(std::string("100")), std::any(120)});
    EXPECT_FALSE(m_Points->IsActive());

    auto match = Placed(0, 20);
    int cleanups = 0;
    m_Points->SetDismissCallback([&cleanups] { ++cleanups; });
    m_Points->Show({std::any(0), std::any(20), std::any(EightRules()[5]), std::any(match), std::any(5)});
    m_Points->OnConfirmClick();
    EXPECT_EQ(cleanups, 1);
    ASSERT_EQ(m_Opened.size(), 1u);
    auto args = std::dynamic_pointer_cast<LeaderboardArgs>(m_Opened[0]);
    EXPECT_EQ(args->state, State::LEADERBOARD);
    EXPECT_EQ(args->champIdx, 5);
    EXPECT_EQ(args->championship, match);
    // The tab is left at -1, as with a board opened without a chosen tab.
    EXPECT_EQ(args->activeTab, -1);
}

TEST_F(ChampionshipPopupsTest, ChampionshipCompletedCreditsTheMultipliedRewardAndConsumesIt)
{
    // One multiplier is held, for championship 3, the one that Round() uses. It doubles the
    // reward: 50 times 2 is 100.
    SetMultipliers({0, 0, 0, 1, 0, 0, 0, 0});
    auto match = Placed(0, 20);
    // The rules are copied, given a reward and set back. The same copy goes into the arguments, so
    // match and arguments agree.
    auto rules = *match->championshipRules();
    rules.Reward = 50;
    match->SetChampionshipRules(rules);
    // Brings the total up to date before it is noted, so that the difference later is the reward
    // alone.
    m_Progression.UpdateAvailableExperience(false);
    const std::int64_t before = m_Progression.PlayerProgression().ExperienceTotal;
    auto args = std::make_shared<LeaderboardArgs>(LeaderboardArgs::ForMatch(rules, match, State::RESULTS));
    m_Completed->Show({std::any(args)});
    EXPECT_EQ(m_Completed->m_MultiplierLabel->text(), "x2");
    EXPECT_EQ(m_Completed->m_ChallengeReward->text(), "+50");
    // The parts add up to about 2.54 s, or 154 frames. The label starts at the plain +50 and has
    // reached the doubled value by then.
    Run(1.09375 + 0.35 + 0.5 + 0.6);
    EXPECT_EQ(m_Completed->m_ChallengeReward->text(), "+100");
    Run(1.5);
    // The player gets 100 in all and not 150, so the doubled reward replaces the plain one.
    EXPECT_EQ(m_Progression.PlayerProgression().ExperienceTotal - before, 100);
    EXPECT_TRUE(m_Log.Contains("Consuming rewards 1 multipliers for championship 3"));
    // Reads the user from the database again, which shows that the used multiplier was stored and
    // not just changed in the popup.
    Database::UserPtr fresh = Database::Instance()->FindUser(m_Me);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->landoraBoardData()->championshipMultipliers().at(3), 0);

    Run(2);
    m_Completed->OnConfirmClick();
    Run(0.3);
    ASSERT_EQ(m_Opened.size(), 1u);
    // The popup was given RESULTS but opens the board with the state for a finished round's table.
    EXPECT_EQ(std::dynamic_pointer_cast<LeaderboardArgs>(m_Opened[0])->state,
              State::LEADERBOARD_FROM_RESULTS);

    // Without a match: the progress only.
    m_Opened.clear();
    const std::int64_t now = m_Progression.PlayerProgression().ExperienceTotal;
    m_Completed->Show({});
    Run(3);
    EXPECT_EQ(m_Progression.PlayerProgression().ExperienceTotal, now);
    // The multiplier of the earlier showing must not stay behind when there is no match.
    EXPECT_EQ(m_Completed->multiplier(), 0);
}

TEST_F(ChampionshipPopupsTest, SeasonOverNamesThePlaceClaimsOnceAndCloses)
{
    struct Case
    {
        const char* language;
        int rank;
        const char *place, *suffix;
    };
    // Ranks count from 1 here, unlike the places of a round. In English the last two digits come
    // first: 11, 12 and 111 take th, while 21 goes by its last digit and takes st.
    const std::vector<Case> cases = {{"en-GB", 1, "1", "st"},
                                     {"en-GB", 11, "11", "th"},
                                     {"en-GB", 111, "111", "th"},
                                     {"en-GB", 21, "21", "st"},
                                     {"en-GB", 12, "12", "th"} /* twelfth, not "12nd" */,
                                     {"en-GB", 14, "14", "th"},
                                     {"en-GB", 7, "7", "th"},
                                     {"it", 8, "all' 8", "°"},
                                     {"it", 10, "all' 10", "°"},
                                     {"it", 105, "all' 105", "°"},
                                     {"it", 1, "al 1", "°"},
                                     {"it", 11, "al 11", "°"},
                                     {"it", 80, "al 80", "°"}};
    User::SeasonEndData data;
    data.Championship = "ORANGE";
    data.Season = 12;
    data.Points = 300;
    data.Reward = 250;
    for (const Case& c : cases)
    {
        Localisation::SetCurrentLanguage(c.language, false);
        data.Rank = c.rank;
        // The results travel as a std::optional inside the std::any. A plain SeasonEndData would
        // be another type and would not match it.
        m_Season->Show({std::any(EightRules()[3]), std::any(std::optional(data))});
        EXPECT_EQ(m_Season->m_SeasonPlace->text(), c.place) << c.language << " " << c.rank;
        EXPECT_EQ(m_Season->m_SeasonPlaceSuffix->text(), c.suffix) << c.language << " " << c.rank;
    }
    Localisation::SetCurrentLanguage("en-GB", false);
    data.Rank = 3;
    m_Season->Show({std::any(EightRules()[3]), std::any(std::optional(data))});
    EXPECT_EQ(m_Season->m_SeasonNumber->text(), "S12");
    EXPECT_EQ(m_Season->m_SeasonText->text(), "Season 12 is over");
    EXPECT_EQ(m_Season->m_ChallengeReward->text(), "+250");

    // Confirm during the entrance claims; a second only sounds; the failed
    // score request closes the popup.
    Fake().season.reply = Testing::Reply::Fail;
    ASSERT_TRUE(m_Season->animating());
    m_Season->OnConfirmClick();
    // Checked with no frame between, so the claim is made within the click and does not wait for
    // the entrance to end.
    EXPECT_TRUE(m_Season->claimed());
    m_Season->OnConfirmClick();
    Run(4);
    EXPECT_FALSE(m_Season->IsActive());

    // Without the rules or the results: not shown.
    m_Season->Show({std::any(EightRules()[3])});
    EXPECT_FALSE(m_Season->IsActive());
}

} // namespace
} // namespace Sudoku::Tests

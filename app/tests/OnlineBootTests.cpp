// The assembled game online: the real service factory and host, the consent
// stored, the connection confirmed by an echo probe of a loopback server
// (never the default address) and the in-process backend in the data
// folder. The game logs in by device once, registers its player, carries
// the offline progress into it and reconciles it; a later start sends what
// was earned since. Without a network nothing logs in.

#include "app/Scenes.h"

#include "board/IRewardSystem.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DiceTouch.h"
#include "board/ui/JailPopups.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/LevelUpPopup.h"
#include "board/ui/OutcomeViews.h"
#include "challenges/DailyChallenges.h"
#include "challenges/DailyResultPopups.h"
#include "championships/ChampionshipPopups.h"
#include "championships/LeaderboardScreen.h"
#include "championships/NewChampionshipEntry.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/CoroutineExecutor.h"
#include "foundation/PushNotificationController.h"
#include "game/CellView.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "online/ChilliConnectService.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Clock.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/home/MainMenu.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/seams/IGameController.h"
#include "testing/FoundationFixture.h"
#include "testing/LoopbackServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Platform::Json;

class OnlineBoot : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        m_Echo.server().Get("/", [](const httplib::Request&, httplib::Response& res)
                            { res.set_content("", "text/plain"); });
        ASSERT_TRUE(m_Echo.Start());
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::ReachableViaLocalArea);
        Platform::Settings::Set("network.reachability", "lan");
        Platform::Settings::Set("network.echoTarget", "127.0.0.1");
        Platform::Settings::Set("network.echoPort", static_cast<std::int64_t>(m_Echo.Port()));
        Platform::Settings::Set("device.id", "online-boot-device");
        Platform::Device::ResetForTests();
        Platform::Prefs::SetInt("user_consent", 1);
        // Held for the whole test, so every boot and the checks share it.
        m_Core = Platform::Backend::SharedCore(
            (Platform::Files::DataFolder() / "backend" / "backend.sqlite3").string());
    }
    void TearDown() override
    {
        Platform::Tween::CancelAll();
        Sudoku::GamePlayerProfile::ResetInstance();
        m_Core.reset();
        m_Echo.Stop();
        Platform::Http::SetReachabilityOverride(std::nullopt);
        Platform::Settings::ResetForTests();
        Platform::Device::ResetForTests();
        Platform::Log::SetEnabled(true);
        FoundationTest::TearDown();
    }

    static bool HomeShown(Platform::Engine& engine)
    {
        Platform::GameObject* panel = engine.FindByPath("MainCanvas/MainMenu/Panel");
        return panel && panel->activeInHierarchy();
    }
    static Sudoku::ChilliConnectService* Backend()
    {
        return dynamic_cast<Sudoku::ChilliConnectService*>(Sudoku::AppController::CurrentBackend());
    }
    // Boots to the home screen, then runs frames until the backend is idle
    // and the login is done (bounded).
    static void Boot(Platform::Engine& engine)
    {
        // Each start is a new run: its singletons are made afresh.
        Zel::Utils::CoroutineExecutor::ResetForTests();
        Zel::PushNotifications::PushNotificationController::ResetForTests();
        Sudoku::RegisterGameScenes(engine);
        engine.LoadSceneNow(0);
        for (int frames = 0; frames < 60 * 30 && !HomeShown(engine); ++frames)
            engine.Tick(1.0 / 60);
        ASSERT_TRUE(HomeShown(engine));
        for (int frames = 0; frames < 60 * 10; ++frames)
        {
            Sudoku::ChilliConnectService* backend = Backend();
            if (backend && backend->Sdk())
                backend->Sdk()->WaitIdle(10);
            Platform::Http::WaitIdle(10);
            engine.Tick(1.0 / 60);
            if (backend && backend->IsAuthenticated() && frames > 120)
                break;
        }
    }
    // Steps whole frames of 1/60 s, the backend's and the network's work
    // done before each.
    static void Run(Platform::Engine& engine, double seconds)
    {
        for (int frames = 0; frames < static_cast<int>(seconds * 60); ++frames)
        {
            if (Sudoku::ChilliConnectService* backend = Backend(); backend && backend->Sdk())
                backend->Sdk()->WaitIdle(10);
            Platform::Http::WaitIdle(10);
            engine.Tick(1.0 / 60);
        }
    }
    // The cards of the daily popup.
    static std::vector<Sudoku::DailyChallenge*> Cards(Sudoku::DailyChallengePopup* popup)
    {
        std::vector<Sudoku::DailyChallenge*> out;
        for (const auto& child : popup->m_ChallengeParent->children())
            if (auto* card = child->GetComponent<Sudoku::DailyChallenge>())
                out.push_back(card);
        return out;
    }
    // Taps the puzzle's solution digit by digit, as a player would.
    static void TapTheSolution(Platform::Engine& engine, const std::function<void(double)>& run)
    {
        Sudoku::GridView* grid = Sudoku::IInGameScreen::Current()->GetGridView();
        ASSERT_NE(grid, nullptr);
        for (int d = 1; d <= 9; ++d)
        {
            Platform::GameObject* key = engine.FindByPath(
                "MainCanvas/GameScreen/Content/Layout0/Pad/NumPadKeyboard/" + std::to_string(d));
            ASSERT_NE(key, nullptr) << d;
            auto* item = key->GetComponent<Sudoku::NumPadItem>();
            item->Clicked().Emit(item);
            run(2.0 / 60);
            for (int i = 0; i < 81; ++i)
            {
                Sudoku::CellView* cell = (*grid)(i / 9, i % 9);
                if (cell->IsEditable() && cell->number() == 0 && cell->cellData()->solution() == d)
                {
                    cell->Clicked().Emit(cell);
                    run(1.0 / 60);
                }
            }
        }
    }
    // The home offers the first day's free roll: closed unclaimed, so that
    // the popups a game ends with are not queued behind it.
    static void CloseTheRollOffer()
    {
        if (Sudoku::BasePopup* claim = Sudoku::PopupManager::Instance()->FindPopup(
                Sudoku::BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT);
            claim && claim->IsActive())
            claim->Dismiss();
    }
    // The running game solved as a player taps it, whole frames stepped.
    static void SolveByTapping(Platform::Engine& engine)
    {
        TapTheSolution(engine, [&engine](double seconds) { Run(engine, seconds); });
    }
    // The backend's document of a player, read as another device would.
    Json ServerPlayer(const std::string& id)
    {
        const std::string token = Platform::Settings::GetString("backend.gameToken");
        auto login =
            m_Core->Handle({"DeviceLogin", token, "",
                            R"({"DeviceId":"reader-device","Platform":"ANDROID","CreatePlayer":true})"});
        EXPECT_TRUE(login.Ok());
        auto reply = m_Core->Handle(
            {"RunScript", token, Platform::JsonGetString(login.result, "SessionToken"),
             Platform::ToJsonText(Json{{"Key", "GETPLAYERDETAILS"}, {"Params", {{"ChilliConnectID", id}}}})});
        EXPECT_TRUE(reply.Ok());
        return reply.result["Response"];
    }

    Platform::Testing::LoopbackServer m_Echo;
    std::shared_ptr<Platform::Backend::ServerCore> m_Core;
};

} // namespace

TEST_F(OnlineBoot, FirstStartLogsInOnceAndCarriesTheOfflinePlayer)
{
    // Played offline first: practice statistics and experience on record "1".
    Platform::Settings::Set("network.reachability", "none");
    Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
    {
        Platform::LogCapture log;
        Platform::Engine engine;
        Boot(engine);
        EXPECT_FALSE(Backend()->IsAuthenticated());
        EXPECT_FALSE(log.Contains("[_InitPlayerData]"));
        std::shared_ptr<Sudoku::User> me = Sudoku::Database::Instance()->GetUser();
        ASSERT_EQ(me->id(), Sudoku::GamePlayerProfile::kFallbackUserId);
        Sudoku::User::PracticeStats stats;
        stats.TotalGames = {3, 1, 0, 0, 0};
        stats.BestScore = {900, 400, 0, 0, 0};
        me->SetPracticeStats(stats);
        me->SetLocalExperience(120);
        me->SetLastLocalDataUpdate(Platform::Clock::UtcNow());
        ASSERT_TRUE(Sudoku::Database::Instance()->UpdateUser(me));
    }

    Platform::Settings::Set("network.reachability", "lan");
    Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::ReachableViaLocalArea);
    std::string id;
    {
        Platform::LogCapture log;
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        EXPECT_TRUE(log.Contains("[ConnectionManager]"));
        EXPECT_EQ(log.Count("[ProgressionSystem] _OnServiceProviderAuthenticated"), 1u);
        id = Backend()->AccountSystem()->ChilliConnectID();
        EXPECT_EQ(Sudoku::GamePlayerProfile::Instance()->userId(), id);
        std::shared_ptr<Sudoku::User> me = Sudoku::Database::Instance()->GetUser();
        ASSERT_EQ(me->id(), id);
        ASSERT_NE(me->practiceStats(), nullptr);
        EXPECT_EQ(me->practiceStats()->TotalGames, (std::vector<std::int64_t>{3, 1, 0, 0, 0}));
        EXPECT_EQ(me->experience(), 120);
        EXPECT_EQ(me->localExperience(), 0);
        Json doc = ServerPlayer(id);
        EXPECT_FALSE(Platform::JsonGetString(doc, "UserName").empty());
        EXPECT_EQ(doc["UserName"], me->userName());
        EXPECT_EQ(doc["Data"]["Experience"], 120);
        // The unlocks went up once the game had logged in.
        EXPECT_FALSE(Sudoku::AppController::CurrentRewards()->SyncPending());
        EXPECT_EQ(doc["Data"]["UnlockedRewards"], Json::array({"1", "26"}));
        // More earned before the game closes.
        me->SetLocalExperience(45);
        me->SetLastLocalDataUpdate(Platform::Clock::UtcNow() + Platform::TimeSpan::FromSeconds(1));
        ASSERT_TRUE(Sudoku::Database::Instance()->UpdateUser(me));
    }

    // The next start reconciles it.
    {
        Platform::LogCapture log;
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        EXPECT_TRUE(log.Contains("_UpdateOrRegisterPlayer: Detected offline progress, reconcile needed"));
        EXPECT_EQ(Backend()->AccountSystem()->ChilliConnectID(), id);
        EXPECT_EQ(ServerPlayer(id)["Data"]["Experience"], 165);
        EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->experience(), 165);
    }
}

// A daily played to its reward: a board multiplier of 2 on the second daily
// carried to the backend by a login; the day's four dailies from the backend
// as cards in the daily popup, "x3" on the card of rules index 1, the popup
// opened from the home screen's daily button, Play entering the game, the
// puzzle solved from its solution, the claim, the estimate, "+R" then "+3R",
// the multiplier used up, and the match screen. After a restart: the same
// experience, the multiplier 0 here and on the backend, the card done, no
// badge, and its Play doing nothing.
TEST_F(OnlineBoot, ADailyFromTheDailyPopupIsPlayedToItsReward)
{
    // The board grants a multiplier of 2 on the second daily; the next login
    // carries it to the backend.
    std::string id;
    {
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        id = Backend()->AccountSystem()->ChilliConnectID();
        std::shared_ptr<Sudoku::User> me = Sudoku::Database::Instance()->GetUser();
        Sudoku::User::LandoraBoardData board =
            me->landoraBoardData() ? *me->landoraBoardData() : Sudoku::User::LandoraBoardData{};
        board.SetDailyMultipliers({0, 2, 0, 0});
        me->SetLandoraBoardData(board);
        me->SetLastLocalDataUpdate(Platform::Clock::UtcNow() + Platform::TimeSpan::FromSeconds(1));
        ASSERT_TRUE(Sudoku::Database::Instance()->UpdateUser(me));
    }
    std::int64_t experience = 0;
    std::int64_t playedId = 0;
    {
        Platform::LogCapture log;
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        ASSERT_EQ(ServerPlayer(id)["LandoraBoard"]["DailyMultipliers"], Json::array({0, 2, 0, 0}));
        auto* popup = dynamic_cast<Sudoku::DailyChallengePopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::DAILY_CHALLENGE));
        ASSERT_NE(popup, nullptr);
        auto cards = [&] { return Cards(popup); };
        auto run = [&](double seconds) { Run(engine, seconds); };
        for (int tries = 0; tries < 20 && cards().size() < 4; ++tries)
            run(1);
        ASSERT_EQ(cards().size(), 4u);
        Platform::GameObject* homeDaily = engine.FindByPath("MainCanvas/MainMenu/Panel/DailyMatches");
        EXPECT_TRUE(!homeDaily || homeDaily->childCount() == 0)
            << "the cards are in the popup, not on the home screen";

        // "x3" on the card of rules index 1.
        int badges = 0;
        for (Sudoku::DailyChallenge* card : cards())
        {
            card->Refresh();
            if (card->m_MultiplierParent->activeSelf())
            {
                ++badges;
                EXPECT_EQ(card->m_MultiplierLabel->text(), "x3");
            }
            EXPECT_FALSE(card->m_TitleLabel->text().empty());
        }
        EXPECT_EQ(badges, 1);

        // The daily button opens the popup; after its fade Play enters the game.
        auto* home = engine.FindByPath("MainCanvas/MainMenu")->GetComponent<Sudoku::MainMenu>();
        ASSERT_NE(home, nullptr);
        home->OnClickDailyChallenges();
        run(0.3);
        ASSERT_TRUE(popup->IsActive());
        EXPECT_TRUE(popup->animating());
        run(0.6);
        EXPECT_FALSE(popup->animating());
        // Every lesson seen: the game starts straight away.
        for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
            Sudoku::FTUE::Instance()->MarkSeenLesson(static_cast<Sudoku::ELesson>(i), true);
        Sudoku::DailyChallenge* played = nullptr;
        for (Sudoku::DailyChallenge* card : cards())
            if (card->m_MultiplierParent->activeSelf())
                played = card;
        ASSERT_NE(played, nullptr);
        ASSERT_TRUE(played->PlayBtn()->interactable());
        CloseTheRollOffer();
        played->PlayBtn()->onClick().Invoke();
        run(1.5);
        EXPECT_FALSE(popup->IsActive());
        Sudoku::IGameController* controller = Sudoku::IGameController::Instance();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->currentGame(), nullptr);
        EXPECT_EQ(controller->currentGame()->id(), played->GameId());
        std::shared_ptr<Sudoku::Challenge> match = controller->currentGame()->challenge();
        ASSERT_NE(match, nullptr);
        const int reward = match->dailyChallengeRules()->Reward;

        SolveByTapping(engine);
        auto* results = dynamic_cast<Sudoku::ChallengeResultsPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::CHALLENGE_RESULTS));
        ASSERT_NE(results, nullptr);
        for (int tries = 0; tries < 30 && !results->IsActive(); ++tries)
            run(1);
        ASSERT_TRUE(results->IsActive()) << "the claim was answered";
        const float estimate =
            Sudoku::SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(match.get());
        EXPECT_EQ(results->m_ChallengePercentage->text(), std::to_string(static_cast<int>(estimate)) + "%");

        // The reward popup: "+R", then "+3R" credited, the multiplier used up.
        results->OnConfirmClick();
        auto* completed = dynamic_cast<Sudoku::ChallengeCompletedPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::CHALLENGE_COMPLETED));
        ASSERT_NE(completed, nullptr);
        ASSERT_TRUE(completed->IsActive());
        EXPECT_EQ(completed->m_ChallengeReward->text(), "+" + std::to_string(reward));
        run(5);
        EXPECT_EQ(completed->m_ChallengeReward->text(), "+" + std::to_string(3 * reward));
        EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->dailyMultipliers().at(1), 0);
        completed->OnConfirmClick();
        run(1);
        EXPECT_FALSE(completed->IsActive());
        EXPECT_EQ(Sudoku::MenuController::Instance()->currentGameScreenID(),
                  Sudoku::GameScreenID::MATCH_SCREEN);
        experience =
            Sudoku::AppController::Instance()->ProgressionSystem()->PlayerProgression().ExperienceTotal;
        playedId = played->GameId();
    }

    // After a restart on the same data and backend: the claim held, the same
    // experience, the multiplier used up here and on the backend, the card
    // done and without a badge.
    Platform::Engine engine;
    Boot(engine);
    ASSERT_TRUE(Backend()->IsAuthenticated());
    for (int frames = 0; frames < 60 * 3; ++frames)
    {
        Backend()->Sdk()->WaitIdle(10);
        Platform::Http::WaitIdle(10);
        engine.Tick(1.0 / 60);
    }
    EXPECT_EQ(Sudoku::AppController::Instance()->ProgressionSystem()->PlayerProgression().ExperienceTotal,
              experience);
    EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->dailyMultipliers().at(1), 0);
    Json doc = ServerPlayer(id);
    EXPECT_EQ(doc["LandoraBoard"]["DailyMultipliers"], Json::array({0, 0, 0, 0}));
    EXPECT_EQ(doc["Data"]["Experience"], experience);
    auto* popup = dynamic_cast<Sudoku::DailyChallengePopup*>(
        Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::DAILY_CHALLENGE));
    ASSERT_NE(popup, nullptr);
    int seen = 0;
    for (const auto& child : popup->m_ChallengeParent->children())
        if (auto* card = child->GetComponent<Sudoku::DailyChallenge>())
        {
            EXPECT_FALSE(card->m_MultiplierParent->activeSelf());
            if (card->GameId() == playedId)
            {
                ++seen;
                EXPECT_TRUE(card->m_DoneBg->activeSelf());
                // Its Play does nothing: the game is done and seen.
                card->PlayBtn()->onClick().Invoke();
                engine.Tick(1.0 / 60);
                EXPECT_EQ(Sudoku::IGameController::Instance()->currentGame(), nullptr);
            }
        }
    EXPECT_EQ(seen, 1);
}

namespace
{
// A championship round entered from its card on the home screen, played to
// its end by a player who taps the solution, against the round's bots; the
// round closes at its limit on the backend, and the round table, the season
// points and the season's board follow it; after the season's end a new
// start collects the result through the season-over popup.
TEST_F(OnlineBoot, AChampionshipRoundIsPlayedAgainstBotsToTheSeasonBoard)
{
    namespace Server = Platform::Backend;
    // The backend's clock on the second day of the current season (a round
    // is refused in a season's first half hour and last two hours).
    const std::int64_t now = Platform::EpochMillisFromTicks(Platform::Clock::UtcNowTicks());
    const std::int64_t season =
        (now - Server::Leaderboards::kSeasonZeroMs) / Server::Leaderboards::kSeasonLengthMs;
    const std::int64_t dayTwo = Server::Leaderboards::kSeasonZeroMs +
                                season * Server::Leaderboards::kSeasonLengthMs + 24 * 3600 * 1000;
    m_Core->clock().SetOffsetMs(dayTwo - now);

    std::string type;
    std::string playerId;
    {
        Platform::LogCapture log;
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        auto run = [&](double seconds) { Run(engine, seconds); };
        for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
            Sudoku::FTUE::Instance()->MarkSeenLesson(static_cast<Sudoku::ELesson>(i), true);
        // One stored championship multiplier at the rules' Id 3.
        std::shared_ptr<Sudoku::User> me = Sudoku::Database::Instance()->GetUser();
        Sudoku::User::LandoraBoardData board =
            me->landoraBoardData() ? *me->landoraBoardData() : Sudoku::User::LandoraBoardData{};
        board.SetChampionshipMultipliers({0, 0, 0, 1, 0, 0, 0, 0});
        me->SetLandoraBoardData(board);
        ASSERT_TRUE(Sudoku::Database::Instance()->UpdateUser(me));

        auto cards = [&]
        {
            std::vector<Sudoku::NewChampionshipEntry*> out;
            for (auto* card : engine.FindByPath("MainCanvas/MainMenu")
                                  ->GetComponentsInChildren<Sudoku::NewChampionshipEntry>(true))
                if (card->championshipRules())
                    out.push_back(card);
            return out;
        };
        for (int tries = 0; tries < 20 && cards().size() < 8; ++tries)
            run(1);
        ASSERT_EQ(cards().size(), 8u);
        Sudoku::NewChampionshipEntry* card = nullptr;
        for (auto* c : cards())
            if (c->championshipRules()->Id == 3)
                card = c;
        ASSERT_NE(card, nullptr);
        CloseTheRollOffer();
        card->OnEnterClicked();
        Sudoku::IGameController* controller = Sudoku::IGameController::Instance();
        for (int tries = 0; tries < 20 && !controller->currentGame(); ++tries)
            run(0.5);
        ASSERT_NE(controller->currentGame(), nullptr) << "the round's game started";
        std::shared_ptr<Sudoku::Challenge> match = controller->currentGame()->challenge();
        ASSERT_NE(match, nullptr);
        const Sudoku::ChampionshipTypeRules rules = *match->championshipRules();
        const std::string roundId = match->id();

        TapTheSolution(engine, run);

        // The completed popup: "+R", then "+2R" with the multiplier used up.
        auto* completed = dynamic_cast<Sudoku::ChampionshipCompletedPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::CHAMPIONSHP_COMPLETED));
        ASSERT_NE(completed, nullptr);
        for (int tries = 0; tries < 60 && !completed->IsActive(); ++tries)
            run(0.5);
        ASSERT_TRUE(completed->IsActive());
        EXPECT_EQ(completed->m_MultiplierLabel->text(), "x2");
        EXPECT_EQ(completed->m_ChallengeReward->text(), "+" + std::to_string(rules.Reward));
        run(5);
        EXPECT_EQ(completed->m_ChallengeReward->text(), "+" + std::to_string(2 * rules.Reward));
        EXPECT_EQ(
            Sudoku::Database::Instance()->GetUser()->landoraBoardData()->championshipMultipliers().at(3), 0);
        completed->OnConfirmClick();
        run(1.5);

        // The round table: every seat, the player's row highlighted.
        ASSERT_EQ(Sudoku::MenuController::Instance()->currentGameScreenID(),
                  Sudoku::GameScreenID::LEADERBOARD);
        auto* screen =
            engine.FindByPath("MainCanvas/LeaderboardScreen")->GetComponent<Sudoku::LeaderboardScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->state(), Sudoku::LeaderboardArgs::State::LEADERBOARD_FROM_RESULTS);
        EXPECT_EQ(static_cast<int>(screen->roundRows().size()), rules.MaxPlayers);
        ASSERT_EQ(screen->playerRows().size(), 1u);
        EXPECT_TRUE(screen->playerRows()[0]->highlighted());
        EXPECT_FALSE(screen->championship()->isCompleted()) << "the bots are still playing";

        // Past the round's limit the backend completes it; the next poll (within
        // 60 s) brings the places and points.
        m_Core->clock().SetOffsetMs(dayTwo - now + (rules.EntryTime + rules.TimeLimit + 5) * 60 * 1000);
        for (int tries = 0; tries < 70 && !screen->championship()->isCompleted(); ++tries)
            run(1);
        ASSERT_TRUE(screen->championship()->isCompleted());
        EXPECT_EQ(screen->championship()->id(), roundId);
        ASSERT_TRUE(screen->parts().continueButton->gameObject()->activeSelf());
        std::shared_ptr<Sudoku::ChallengePlayerData> mine = screen->championship()->currentPlayerData();
        ASSERT_TRUE(mine && mine->result());
        EXPECT_EQ(mine->result()->place(), 0) << "a full solve without help places first";
        const int points = mine->result()->roundPoints();

        // Continue: the season points from the backend (this is the player's
        // first round: 0 before, the round's points after).
        auto* seasonPoints = dynamic_cast<Sudoku::SeasonPointsPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::SEASON_POINTS));
        ASSERT_NE(seasonPoints, nullptr);
        screen->OnContinueClicked();
        run(1);
        ASSERT_TRUE(seasonPoints->IsActive());
        EXPECT_TRUE(log.Contains("Fetched player season score: " + std::to_string(points)));
        EXPECT_EQ(seasonPoints->m_SeasonPointsBefore->text(), "0");
        EXPECT_EQ(seasonPoints->m_SeasonPointsAfterGreen->text(), std::to_string(points));

        // Its confirm: the season board of that championship with the player.
        seasonPoints->OnConfirmClick();
        run(2);
        EXPECT_EQ(screen->state(), Sudoku::LeaderboardArgs::State::LEADERBOARD);
        auto seasonBoard = screen->seasonBoards().find(rules.Type);
        ASSERT_NE(seasonBoard, screen->seasonBoards().end());
        EXPECT_GE(seasonBoard->second.EntriesCount(), 1);
        EXPECT_TRUE(seasonBoard->second.LoadedUserContextScore);
        EXPECT_FALSE(screen->playerRows().empty());
        // And the hall of fame.
        screen->OnClickHoFBtn();
        run(2);
        auto hof = screen->hofBoards().find(rules.Type);
        ASSERT_NE(hof, screen->hofBoards().end());
        EXPECT_GE(hof->second.EntriesCount(), 1);
        type = rules.Type;
        playerId = Backend()->AccountSystem()->ChilliConnectID();
    }

    // The season ends; past the next season's first half hour the game
    // starts again: the card collects the result, the past season's board
    // opens without tabs and the season-over popup claims and closes.
    const std::int64_t nextSeason =
        Server::Leaderboards::kSeasonZeroMs + (season + 1) * Server::Leaderboards::kSeasonLengthMs;
    m_Core->clock().SetOffsetMs(nextSeason + 40 * 60 * 1000 - now);
    m_Core->Tick();
    ASSERT_TRUE(ServerPlayer(playerId)["Data"]["SeasonEndResults"].contains(type))
        << "the season rolled over";
    Platform::Engine engine;
    Boot(engine);
    ASSERT_TRUE(Backend()->IsAuthenticated());
    auto run = [&](double seconds)
    {
        for (int frames = 0; frames < static_cast<int>(seconds * 60); ++frames)
        {
            if (Sudoku::ChilliConnectService* backend = Backend(); backend && backend->Sdk())
                backend->Sdk()->WaitIdle(10);
            Platform::Http::WaitIdle(10);
            engine.Tick(1.0 / 60);
        }
    };
    for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
        Sudoku::FTUE::Instance()->MarkSeenLesson(static_cast<Sudoku::ELesson>(i), true);
    // The round's result is still unseen (first place): the card's See
    // results opens the round-over popup, whose confirm opens the round table.
    Sudoku::NewChampionshipEntry* finished = nullptr;
    for (int tries = 0; tries < 20 && !finished; ++tries)
    {
        run(1);
        for (auto* c : engine.FindByPath("MainCanvas/MainMenu")
                           ->GetComponentsInChildren<Sudoku::NewChampionshipEntry>(true))
            if (c->championshipRules() && c->championshipRules()->Id == 3 && c->championship())
                finished = c;
    }
    ASSERT_NE(finished, nullptr);
    finished->ClickEntry();
    auto* roundOver = dynamic_cast<Sudoku::RoundIsOverPopup*>(
        Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::ROUND_IS_OVER));
    ASSERT_NE(roundOver, nullptr);
    ASSERT_TRUE(roundOver->IsActive());
    EXPECT_EQ(roundOver->m_RoundPlace->text(), "1");
    EXPECT_EQ(roundOver->m_RoundPlaceSuffix->text(), "st");
    run(2);
    roundOver->OnConfirmClick();
    run(1);
    EXPECT_EQ(Sudoku::MenuController::Instance()->currentGameScreenID(), Sudoku::GameScreenID::LEADERBOARD);
    Sudoku::MenuController::Instance()->GoToPreviousScreen();
    run(1);

    Sudoku::NewChampionshipEntry* card = nullptr;
    for (int tries = 0; tries < 20 && !card; ++tries)
    {
        run(1);
        for (auto* c : engine.FindByPath("MainCanvas/MainMenu")
                           ->GetComponentsInChildren<Sudoku::NewChampionshipEntry>(true))
            if (c->championshipRules() && c->championshipRules()->Id == 3 && c->unseenSeasonResults())
                card = c;
    }
    ASSERT_NE(card, nullptr) << "the card offers to collect the season";
    CloseTheRollOffer();
    card->OnSeasonOverPressed();
    run(2);
    ASSERT_EQ(Sudoku::MenuController::Instance()->currentGameScreenID(), Sudoku::GameScreenID::LEADERBOARD);
    auto* screen =
        engine.FindByPath("MainCanvas/LeaderboardScreen")->GetComponent<Sudoku::LeaderboardScreen>();
    EXPECT_FALSE(screen->parts().tabsParent->activeSelf()) << "a past season: no tabs";
    auto* seasonOver = dynamic_cast<Sudoku::SeasonIsOverPopup*>(
        Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::SEASON_IS_OVER));
    ASSERT_NE(seasonOver, nullptr);
    ASSERT_TRUE(seasonOver->IsActive());
    EXPECT_EQ(seasonOver->m_SeasonPlace->text(), "1");
    seasonOver->OnConfirmClick();
    // The claim, the bar and the level-up celebration it earns (about five
    // seconds), then the popup closes.
    for (int tries = 0; tries < 40 && seasonOver->IsActive(); ++tries)
        run(0.5);
    EXPECT_FALSE(seasonOver->IsActive());
    const Json doc = ServerPlayer(playerId);
    const Json& left = doc["Data"]["SeasonEndResults"];
    EXPECT_TRUE(!left.contains(type) || left[type].is_null()) << "the server's entry is cleared";
}
} // namespace

// The whole loop online, as a player taps it, on a fresh folder: the day's
// free roll claimed at home ("x1" at once); the first daily played through
// the grid and the number pad; its reward credited and the level it lifts
// celebrated with "+n", n rolls more; the board entered with "x" n + 1, its
// lesson's OK, the dice thrown (faces 2 and 4: six hops to three houses),
// the houses announced, the Houses lesson's OK, a roll spent; home shows
// the board's count. The leave's upload holds the tile, the rolls and the
// experience with the houses on the backend, and a restart on the same
// folder reads the same back.
TEST_F(OnlineBoot, TheDailyLoopIsCreditedCelebratedThrownUploadedAndReadBack)
{
    Platform::Settings::Set("board.debugDice", "2,4");
    auto rollCount = [](Platform::Engine& engine)
    {
        Platform::GameObject* count = engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn/RollCount");
        return count ? count->GetComponent<Platform::Text>()->text() : std::string("(none)");
    };
    std::string id;
    int rolls = 0;
    std::int64_t experience = 0;
    {
        Platform::Engine engine;
        Boot(engine);
        ASSERT_TRUE(Backend()->IsAuthenticated());
        id = Backend()->AccountSystem()->ChilliConnectID();
        auto click = [&](const std::string& path)
        {
            Platform::GameObject* g = engine.FindByPath(path);
            auto* button = g ? g->GetComponent<Platform::Button>() : nullptr;
            ASSERT_NE(button, nullptr) << path;
            button->onClick().Invoke();
        };
        // The board's two lessons are left to be seen there.
        for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
            if (const auto lesson = static_cast<Sudoku::ELesson>(i);
                lesson != Sudoku::ELesson::Board && lesson != Sudoku::ELesson::Houses)
                Sudoku::FTUE::Instance()->MarkSeenLesson(lesson, true);
        Sudoku::IProgressionSystem* progression = Sudoku::AppController::Instance()->ProgressionSystem();
        const int startLevel = progression->PlayerProgression().Level;

        // The day's free roll.
        auto* claim =
            dynamic_cast<Sudoku::DailyDiceRollClaimPopup*>(Sudoku::PopupManager::Instance()->FindPopup(
                Sudoku::BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT));
        ASSERT_NE(claim, nullptr);
        for (int tries = 0; tries < 10 && !claim->IsActive(); ++tries)
            Run(engine, 0.5);
        ASSERT_TRUE(claim->IsActive());
        click("MainCanvas/Popups/DailyDiceRollClaimPopup/Panel/Confirm");
        EXPECT_EQ(rollCount(engine), "x1");

        // The first daily, solved through the grid.
        auto* popup = dynamic_cast<Sudoku::DailyChallengePopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::DAILY_CHALLENGE));
        ASSERT_NE(popup, nullptr);
        for (int tries = 0; tries < 20 && Cards(popup).size() < 4; ++tries)
            Run(engine, 1);
        ASSERT_EQ(Cards(popup).size(), 4u);
        engine.FindByPath("MainCanvas/MainMenu")->GetComponent<Sudoku::MainMenu>()->OnClickDailyChallenges();
        Run(engine, 1);
        Sudoku::DailyChallenge* played = Cards(popup).front();
        ASSERT_TRUE(played->PlayBtn()->interactable());
        played->PlayBtn()->onClick().Invoke();
        Run(engine, 1.5);
        ASSERT_NE(Sudoku::IGameController::Instance()->currentGame(), nullptr);
        SolveByTapping(engine);
        auto* results = dynamic_cast<Sudoku::ChallengeResultsPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::CHALLENGE_RESULTS));
        ASSERT_NE(results, nullptr);
        for (int tries = 0; tries < 30 && !results->IsActive(); ++tries)
            Run(engine, 1);
        ASSERT_TRUE(results->IsActive());

        // The reward credited, the level it lifts celebrated.
        results->OnConfirmClick();
        auto* levelUp = dynamic_cast<Sudoku::LevelUpPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::LEVEL_UP));
        ASSERT_NE(levelUp, nullptr);
        for (int frames = 0; frames < 60 * 10 && !levelUp->IsActive(); ++frames)
            Run(engine, 1.0 / 60);
        ASSERT_TRUE(levelUp->IsActive()) << "a new player's first daily lifts the level";
        const int level = progression->PlayerProgression().Level;
        const int gained = level - startLevel;
        ASSERT_GE(gained, 1);
        EXPECT_EQ(levelUp->parts().levelTxt->text(), std::to_string(level));
        EXPECT_EQ(levelUp->parts().numDiceRolls->text(), "+" + std::to_string(gained));
        for (int frames = 0; frames < 60 * 6 && levelUp->IsActive(); ++frames)
            Run(engine, 1.0 / 60);
        EXPECT_FALSE(levelUp->IsActive());
        rolls = 1 + gained;
        EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->diceRolls(), rolls);
        auto* completed = dynamic_cast<Sudoku::ChallengeCompletedPopup*>(
            Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::CHALLENGE_COMPLETED));
        ASSERT_NE(completed, nullptr);
        Run(engine, 1);
        completed->OnConfirmClick();
        Run(engine, 1);
        click("MainCanvas/NewNavBar/MainMenuButton");
        Run(engine, 1);
        ASSERT_TRUE(HomeShown(engine));
        EXPECT_EQ(rollCount(engine), "x" + std::to_string(rolls));

        // The board: its lesson, the dice thrown, the houses announced and
        // their lesson, a roll spent.
        const std::int64_t beforeBoard = progression->PlayerProgression().ExperienceTotal;
        click("MainCanvas/MainMenu/Panel/BoardBtn");
        Run(engine, 3);
        Platform::GameObject* boardLesson = engine.FindByPath("MainCanvas/FTUE/Lesson_Board/Content/OK");
        ASSERT_TRUE(boardLesson && boardLesson->activeInHierarchy());
        click("MainCanvas/FTUE/Lesson_Board/Content/OK");
        Run(engine, 1.5);
        auto* screen = engine.FindObjectOfType<Sudoku::LandoraBoardScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->diceShown());
        EXPECT_EQ(screen->parts().rollCounter->text(), "x" + std::to_string(rolls));
        Zel::Board::Utils::DiceController* dice = screen->parts().diceRollManager->DiceControllerParent();
        dice->tapArea()->PointerDownEvent().Invoke();
        Run(engine, 0.1);
        dice->tapArea()->PointerUpEvent().Invoke();
        bool announced = false;
        Platform::GameObject* housesLesson = nullptr;
        for (int frames = 0; frames < 60 * 10 && !housesLesson; ++frames)
        {
            Run(engine, 1.0 / 60);
            for (Sudoku::LandoraTile* tile : screen->NotificationTiles())
                if (auto* n = tile->gameObject()->GetComponentInChildren<Sudoku::WinHousesNotification>(true);
                    n && n->gameObject()->activeInHierarchy())
                    announced = true;
            if (Platform::GameObject* ok = engine.FindByPath("MainCanvas/FTUE/Lesson_Houses/Content/OK");
                ok && ok->activeInHierarchy())
                housesLesson = ok;
        }
        EXPECT_TRUE(announced);
        ASSERT_NE(housesLesson, nullptr) << "the first houses bring their lesson";
        EXPECT_TRUE(screen->busy()) << "the lesson holds the turn";
        click("MainCanvas/FTUE/Lesson_Houses/Content/OK");
        // A level the houses lift is celebrated, then the turn goes on.
        for (int frames = 0; frames < 60 * 15 && (screen->busy() || levelUp->IsActive()); ++frames)
            Run(engine, 1.0 / 60);
        ASSERT_FALSE(screen->busy());
        EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 6);
        rolls = rolls - 1 + (progression->PlayerProgression().Level - level);
        EXPECT_EQ(screen->parts().rollCounter->text(), "x" + std::to_string(rolls));
        screen->OnClickBack();
        Run(engine, 3);
        ASSERT_TRUE(HomeShown(engine));
        EXPECT_EQ(rollCount(engine), "x" + std::to_string(rolls));
        experience = progression->PlayerProgression().ExperienceTotal;
        EXPECT_GT(experience, beforeBoard) << "the houses count as experience";

        // The leave's upload.
        Json doc = ServerPlayer(id);
        EXPECT_EQ(doc["LandoraBoard"]["CurrentTileIndex"], 6);
        EXPECT_EQ(doc["LandoraBoard"]["DiceRolls"], rolls);
        EXPECT_EQ(doc["Data"]["Experience"], experience);
    }

    // A restart on the same folder and backend reads the same back.
    Platform::Engine engine;
    Boot(engine);
    ASSERT_TRUE(Backend()->IsAuthenticated());
    Run(engine, 1);
    EXPECT_EQ(rollCount(engine), "x" + std::to_string(rolls));
    EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->currentTileIndex(), 6);
    EXPECT_EQ(Sudoku::AppController::Instance()->ProgressionSystem()->PlayerProgression().ExperienceTotal,
              experience);
    Json doc = ServerPlayer(id);
    EXPECT_EQ(doc["LandoraBoard"]["CurrentTileIndex"], 6);
    EXPECT_EQ(doc["LandoraBoard"]["DiceRolls"], rolls);
}

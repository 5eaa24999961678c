// The in-game screen driven headless through the app harness: a practice, a
// head-to-head, a championship and a daily game in turn, each given to the
// screen and entered through the controller, checked by object path before
// and after the start chain, and photographed; a tolerant golden of the
// practice screen at 540 x 960; the spacer on a 900 x 2100 screen.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "ScreenScene.h"
#include "data/Challenge.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "foundation/EventManager.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/InGamePopups.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/school/SchoolTemplates.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Theme.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

using namespace Sudoku;
using Platform::DateTime;
using Platform::GameObject;
using Platform::TimeSpan;
using Platform::Testing::HeadlessApp;

namespace
{
constexpr std::int64_t kNow = 1'800'000'000'000;
const char* const kScreen = "MainCanvas/GameScreen";
const char* const kHeaders = "MainCanvas/GameScreen/Content/Header/";

class ScreenDriver
{
  public:
    ScreenDriver(int width, int height) : m_App(Tests::RegisterScreenScene, width, height)
    {
        ServerTime::SetProvider([] { return std::optional<DateTime>(DateTime::FromEpochMillis(kNow)); });
    }
    ~ScreenDriver() { ServerTime::SetProvider(nullptr); }

    Platform::AppHarness& app() { return m_App.app(); }
    std::string Label(const std::string& path) { return m_App.Label(path); }
    GameScreen* screen() { return app().Find(kScreen)->GetComponent<GameScreen>(); }
    // Kept beside the test (the harness's own folder goes with the test).
    bool Shot(const std::string& name)
    {
        const auto folder = std::filesystem::current_path() / "game-screen-shots";
        std::filesystem::create_directories(folder);
        return app().Screenshot((folder / name).string());
    }

    // A fresh game of a kind (NONE: practice), with its match kept alive.
    GamePtr Make(ChallengeType kind)
    {
        GamePtr game = Tests::MakeGame();
        if (kind == ChallengeType::NONE)
            return game;
        auto match = std::make_shared<Challenge>();
        match->SetChallengeType(kind);
        match->SetId("m" + std::to_string(m_Matches.size() + 1));
        match->SetExpirationDate(DateTime::FromEpochMillis(kNow) + TimeSpan::FromSeconds(5 * 3600 + 7 * 60));
        if (kind == ChallengeType::CHAMPIONSHIP)
        {
            ChampionshipTypeRules rules;
            rules.Type = "GREEN";
            rules.TimeLimit = 30;
            match->SetChampionshipRules(rules);
        }
        m_Matches.push_back(match);
        game->SetChallenge(match);
        game->SetChallengeId(match->id());
        return game;
    }

    // What the menus do on "EnterGameMode": the screen gets the game, then
    // the controller enters it.
    void Enter(const GamePtr& game)
    {
        if (GameController* c = GameController::Instance(); c && c->currentGame())
            c->LeaveGameModeSaveData(false);
        screen()->SetGame(game);
        GameController::Instance()->EnterGameMode(game);
        screen()->LayoutGridCanvas();
    }

  private:
    HeadlessApp m_App;
    std::vector<std::shared_ptr<Challenge>> m_Matches;
};
} // namespace

TEST(GameScreenDriver, EachGameKindOnTheScreenBeforeAndAfterTheStartChain)
{
    ScreenDriver d(540, 960);
    struct Case
    {
        const char* name;
        ChallengeType kind;
        const char* header;
        const char* countdownAfter; // nullptr: the header has none
    };
    const Case cases[] = {
        {"practice", ChallengeType::NONE, "PracticeHeader", nullptr},
        {"headToHead", ChallengeType::REGULAR, "HeadToHeadHeader", "05:07:00"},
        {"championship", ChallengeType::CHAMPIONSHIP, "ChampionshipHeader", "30:00"},
        {"daily", ChallengeType::DAILY, "ChallengeHeader", "05:07:00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GamePtr game = d.Make(c.kind);
        d.Enter(game);
        const std::string header = std::string(kHeaders) + c.header + "/";
        for (const char* other :
             {"PracticeHeader", "ChallengeHeader", "ChampionshipHeader", "HeadToHeadHeader"})
            EXPECT_EQ(d.app().IsActive(std::string(kHeaders) + other), std::string(other) == c.header)
                << other;
        EXPECT_EQ(d.Label(header + "Difficulty"), "Advanced");
        EXPECT_EQ(d.Label(header + "TimerBlock/Timer"), "00:00");
        if (c.countdownAfter)
        {
            EXPECT_EQ(d.Label(header + "CountdownBlock/Countdown"), "--:--");
        }
        // A fresh game: the shield is up and a tap on the grid reaches
        // nothing.
        EXPECT_TRUE(d.app().IsActive(std::string(kScreen) + "/Content/ClickShield"));
        ASSERT_TRUE(d.app().Tap("GridCanvas/GridView/Cells/Cell[0][2]"));
        EXPECT_EQ(GameController::Instance()->selectedCell(), nullptr);

        d.app().StepSeconds(1.5); // the grid's clip, then the screen's
        EXPECT_FALSE(d.app().IsActive(std::string(kScreen) + "/Content/ClickShield"));
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::GAME_PLAYING);
        d.app().StepSeconds(2.1);
        EXPECT_EQ(d.Label(header + "TimerBlock/Timer"), "00:02");
        if (c.countdownAfter)
        {
            EXPECT_EQ(d.Label(header + "CountdownBlock/Countdown"), c.countdownAfter);
        }
        if (c.kind == ChallengeType::CHAMPIONSHIP)
        {
            EXPECT_NE(d.Label(header + "Championship"), "");
        }
        // Without the shield the same tap selects the cell.
        ASSERT_TRUE(d.app().Tap("GridCanvas/GridView/Cells/Cell[0][2]"));
        EXPECT_NE(GameController::Instance()->selectedCell(), nullptr);
        EXPECT_TRUE(d.Shot(std::string("game-screen-") + c.name));
    }
}

TEST(GameScreenDriver, PracticeScreenLooksAsItShould)
{
    ScreenDriver d(540, 960);
    d.Enter(d.Make(ChallengeType::NONE));
    d.app().StepSeconds(1.5);
    auto frame = d.app().Capture();
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, Tests::kGameGoldenDir / "game-screen-practice.png");
}

TEST(GameScreenDriver, TallNarrowScreenShowsTheSpacer)
{
    ScreenDriver d(900, 2100);
    d.Enter(d.Make(ChallengeType::DAILY));
    d.app().StepSeconds(1.5);
    EXPECT_TRUE(d.app().IsActive(std::string(kScreen) + "/TopSpacer"));
    // The grid still sits inside its placeholder below the header.
    auto grid = d.app().ScreenRect("GridCanvas/GridView");
    auto area = d.app().ScreenRect(std::string(kScreen) + "/Content/GridArea/GridPlaceholder");
    ASSERT_TRUE(grid && area);
    EXPECT_NEAR(grid->center().x, area->center().x, 1.0f);
    EXPECT_NEAR(grid->center().y, area->center().y, 1.0f);
    EXPECT_TRUE(d.Shot("game-screen-tall"));
}

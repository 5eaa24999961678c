// The in-game screen: headers per game kind, hint icons, the countdown on a
// fake server clock, championship names and colours, the scalers and the
// spacer, undo and redo around the undo limit, the start chain, and lesson
// elements lined up with the active screen object.

#include <optional>

#include "ScreenFixture.h"
#include "data/ServerTime.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/SudokuUtils.h"
#include "game/CellView.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"
#include "game/PadToggles.h"
#include "platform/services/Clock.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Theme.h"
#include "shell/widgets/Button.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::DateTime;
using Platform::GameObject;
using Platform::TimeSpan;

namespace
{
std::string Text(GameScreenHeader* h, Platform::Text* (GameScreenHeader::*part)() const)
{
    Platform::Text* t = h ? (h->*part)() : nullptr;
    return t ? t->text() : "<none>";
}

// A fake backend clock for the test's life.
struct FixedServerClock
{
    // The time is copied into the provider, so each call returns the same moment however many
    // frames the test steps.
    explicit FixedServerClock(DateTime now)
    {
        ServerTime::SetProvider([now] { return std::optional<DateTime>(now); });
    }
    // Takes the provider out again; otherwise the frozen time would stay in force for the tests
    // that run afterwards.
    ~FixedServerClock() { ServerTime::SetProvider(nullptr); }
};
} // namespace

TEST_F(ScreenTest, EachGameKindShowsExactlyItsHeader)
{
    ASSERT_TRUE(Build());
    struct Case
    {
        const char* name;
        ChallengeType kind;
        bool match;
        GameScreenHeader* expected;
        bool countdown;
    };
    const GameScreen::Parts& p = screen->parts();
    // The first and last rows have the same kind and differ only in the match flag: both must end
    // on the practice header, so a match of a kind without its own header falls back to it.
    const Case cases[] = {
        {"no match", ChallengeType::NONE, false, p.practiceHeader, false},
        {"head-to-head", ChallengeType::REGULAR, true, p.headToHeadHeader, true},
        {"championship", ChallengeType::CHAMPIONSHIP, true, p.championshipHeader, true},
        {"daily", ChallengeType::DAILY, true, p.challengeHeader, true},
        {"other kind", ChallengeType::NONE, true, p.practiceHeader, false},
    };
    for (const Case& c : cases)
    {
        // Set before GameOf is called, because the fixture builds the game from it.
        withMatch = c.match;
        auto game = GameOf(c.kind);
        screen->SetGame(game);
        EXPECT_EQ(screen->currentHeader(), c.expected) << c.name;
        // All four headers are checked, not just the expected one. The same screen serves every
        // case, so a header left on by the case before would show up here.
        for (GameScreenHeader* h :
             {p.practiceHeader, p.challengeHeader, p.championshipHeader, p.headToHeadHeader})
            EXPECT_EQ(h->gameObject()->activeSelf(), h == c.expected) << c.name;
        EXPECT_EQ(Text(c.expected, &GameScreenHeader::Countdown), c.countdown ? "--:--" : "<none>") << c.name;
        EXPECT_EQ(Text(c.expected, &GameScreenHeader::Difficulty),
                  Global::GetDifficultyName(game->puzzle()->difficulty(), true))
            << c.name;
        // Only the head-to-head header names an opponent.
        EXPECT_EQ(c.expected->OpponentName() != nullptr, c.kind == ChallengeType::REGULAR) << c.name;
    }
}

TEST_F(ScreenTest, HintIconsFollowTheGamesAllowances)
{
    ASSERT_TRUE(Build());
    using H = Data::Hint::EHintType;
    struct Case
    {
        const char* name;
        std::vector<Data::Hint> hints;
        bool autoOn, secondOn;
    };
    // The "mixed" row leaves automatic notes out and adds a help hint: a hint that is absent
    // counts as off, and a hint of another type must light neither icon.
    const Case cases[] = {
        {"none", {}, false, false},
        {"enabled", {Data::Hint(H::AutoNotes, true, 1), Data::Hint(H::SecondChance, true, 2)}, true, true},
        {"disabled",
         {Data::Hint(H::AutoNotes, false, 1), Data::Hint(H::SecondChance, false, 2)},
         false,
         false},
        {"mixed", {Data::Hint(H::SecondChance, true, 1), Data::Hint(H::Help, true, 3)}, false, true},
    };
    for (const Case& c : cases)
    {
        screen->SetGame(GameOf(ChallengeType::NONE, c.hints));
        GameScreenHeader* h = screen->currentHeader();
        // Each icon is a pair of objects of which exactly one is active, so both halves are
        // checked; testing one alone would miss a pair shown together or hidden together.
        EXPECT_EQ(h->AutonotesOn()->activeSelf(), c.autoOn) << c.name;
        EXPECT_EQ(h->AutonotesOff()->activeSelf(), !c.autoOn) << c.name;
        EXPECT_EQ(h->SecondChanceOn()->activeSelf(), c.secondOn) << c.name;
        EXPECT_EQ(h->SecondChanceOff()->activeSelf(), !c.secondOn) << c.name;
    }
}

TEST_F(ScreenTest, CountdownRunsOnTheServerClockAndNeverGoesNegative)
{
    ASSERT_TRUE(Build());
    MakeController();
    // A whole number of seconds, so the offsets added below leave no fraction that could shift the
    // displayed second.
    const DateTime now = DateTime::FromEpochMillis(1'800'000'000'000);
    FixedServerClock clock(now);
    auto daily = GameOf(ChallengeType::DAILY);
    screen->SetGame(daily);
    auto countdown = [&] { return screen->currentHeader()->Countdown()->text(); };
    // The first row is 97445 seconds: 1 day, 3 hours, 4 minutes and 5 seconds. Days and hours are
    // left out when they are zero, but minutes stay, so 59 seconds read "00:59". Five seconds past
    // the expiry is held at zero.
    const struct
    {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {86400 + 3 * 3600 + 4 * 60 + 5, "01:03:04:05"}, {2 * 3600, "02:00:00"}, {59, "00:59"}, {-5, "00:00"}};
    for (const auto& c : cases)
    {
        // The expiry changes on the match while the game stays set, so the update must read it
        // afresh each time instead of keeping the value it had at SetGame.
        matches.back()->SetExpirationDate(now + TimeSpan::FromSeconds(static_cast<double>(c.seconds)));
        screen->ContinuousUpdate(*controller);
        EXPECT_EQ(countdown(), c.text) << c.seconds;
    }

    // A championship: the player's start plus the time limit; still 0 (not
    // started by the player), from the game's start.
    auto round = GameOf(ChallengeType::CHAMPIONSHIP);
    ChampionshipTypeRules rules;
    rules.TimeLimit = 30;
    matches.back()->SetChampionshipRules(rules);
    // Ten minutes of the thirty are gone: 1800 - 600 = 1200 seconds, shown as "20:00" below.
    round->SetStartDate(now - TimeSpan::FromSeconds(600));
    screen->SetGame(round);
    // SetGame alone leaves the placeholder; the time appears with the first update after it.
    EXPECT_EQ(countdown(), "--:--");
    screen->ContinuousUpdate(*controller);
    EXPECT_EQ(countdown(), "20:00");
}

TEST_F(ScreenTest, CountdownWithoutABackendReadsTheDeviceClock)
{
    ASSERT_TRUE(Build());
    MakeController();
    ServerTime::SetProvider(nullptr);
    auto daily = GameOf(ChallengeType::DAILY);
    // The half second absorbs the time that passes between this read and the one in the update.
    // Fractions are cut off, so up to 0.5 s later the text is still "02:00:00", and after that
    // "01:59:59"; both are accepted.
    matches.back()->SetExpirationDate(Platform::Clock::UtcNow() + TimeSpan::FromSeconds(7200.5));
    screen->SetGame(daily);
    screen->ContinuousUpdate(*controller);
    const std::string text = screen->currentHeader()->Countdown()->text();
    EXPECT_TRUE(text == "02:00:00" || text == "01:59:59") << text;
}

TEST_F(ScreenTest, ChampionshipNamesAndColoursByIndex)
{
    const auto& table = Theme::Fixed::Championship;
    // The numbers 8 and -1 have no colour in the table and must give white instead of reading
    // outside it. "x" is not a number at all, and it is the one row whose name is checked too.
    const struct
    {
        const char* index;
        Platform::Color colour;
        bool unavailable;
    } cases[] = {{"0", table[0], false},
                 {"7", table[7], false},
                 {"8", Platform::Color::white(), false},
                 {"-1", Platform::Color::white(), false},
                 {"x", Platform::Color::white(), true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GameScreen::GetChallengeColor(c.index), c.colour) << c.index;
        if (c.unavailable)
        {
            EXPECT_EQ(GameScreen::GetChallengeName(c.index), "Unavailable");
        }
    }
    // Pins entry 7 to its literal bytes. The loop compares with the table itself and would go
    // along with any change made there.
    EXPECT_EQ(GameScreen::GetChallengeColor("7"), Platform::Color::FromBytes(19, 112, 183, 255));

    // On "GameStateChanged" the championship header takes both from the
    // match's championship type.
    ASSERT_TRUE(Build());
    MakeController();
    auto round = GameOf(ChallengeType::CHAMPIONSHIP);
    ChampionshipTypeRules rules;
    // The type is a word and not an index: "GREEN" must lead to the colour below and to the same
    // name as index "6".
    rules.Type = "GREEN";
    matches.back()->SetChampionshipRules(rules);
    screen->SetGame(round);
    // Sent by hand, because this test sets the game on the screen without having the controller
    // enter it.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::GameStateChanged, controller);
    EXPECT_EQ(screen->currentHeader()->ChampionshipColor()->color(),
              Platform::Color::FromBytes(43, 170, 90, 255));
    EXPECT_EQ(screen->currentHeader()->Championship()->text(), GameScreen::GetChallengeName("6"));
}

TEST_F(ScreenTest, ScalersMatchHeightFromNineBySixteenAndTheSpacerOnlyOnTallNarrowScreens)
{
    // 540 / 960 is exactly 9 / 16 and matches height (1); 540 / 1000 = 0.54 is narrower and
    // matches width (0). The spacer does not follow from the ratio alone: 900 x 2100 (0.429) has
    // it, while the even narrower 800 x 1900 (0.421) does not.
    const struct
    {
        int w, h;
        float match;
        bool spacer;
    } cases[] = {{540, 960, 1, false},
                 {540, 1000, 0, false},
                 {900, 2100, 0, true},
                 {1080, 1920, 1, false},
                 {800, 1900, 0, false}};
    for (const auto& c : cases)
    {
        // The screen is built anew for each size, which is why both canvases are destroyed at the
        // end of the round.
        ASSERT_TRUE(Build(c.w, c.h));
        Frames(1);
        EXPECT_EQ(canvas->GetComponent<Platform::CanvasScaler>()->matchWidthOrHeight(), c.match)
            << c.w << "x" << c.h;
        GameObject* grid = engine.FindByPath("GridCanvas");
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->GetComponent<Platform::CanvasScaler>()->matchWidthOrHeight(), c.match);
        screen->LayoutGridCanvas();
        EXPECT_EQ(screen->parts().ultraWideTopSpacer->activeSelf(), c.spacer) << c.w << "x" << c.h;
        // The grid sits on its placeholder, in its own canvas.
        auto* placeholder = screen->parts().gridPlaceholder->GetComponent<Platform::RectTransform>();
        auto* view = screen->GetGridView()->rectTransform();
        EXPECT_EQ(screen->GetGridView()->gameObject()->parent(), grid);
        // Grid and placeholder live under different canvases, so their local positions cannot be
        // compared. World rectangles can, within half a unit.
        EXPECT_NEAR(view->GetWorldRect().center().x, placeholder->GetWorldRect().center().x, 0.5f);
        EXPECT_NEAR(view->GetWorldRect().center().y, placeholder->GetWorldRect().center().y, 0.5f);
        EXPECT_NEAR(view->GetWorldRect().width, placeholder->GetWorldRect().width, 0.5f);
        // Both canvases go at once. The grid's canvas is found by a path of its own, so it is
        // removed separately; one left over could be what FindByPath returns in the next round.
        engine.DestroyImmediate(canvas);
        engine.DestroyImmediate(grid);
    }
}

TEST_F(ScreenTest, UndoButtonAndOverlayFollowTheUndoLimit)
{
    ASSERT_TRUE(Build());
    MakeController();
    // The helper below taps a cell and then a digit, which enters something only when the cell is
    // chosen first.
    SetInputMode(InputMode::CELL_FIRST);
    auto game = GameOf(ChallengeType::REGULAR);
    screen->SetGame(game);
    controller->EnterGameMode(game);
    // 30 frames of 0.05 s make 1.5 s. Moves count only once the game is being played, hence the
    // assertion that follows.
    Frames(30, 0.05); // the start sequence
    ASSERT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    GridView* grid = screen->GetGridView();
    auto* undo = screen->parts().undo;
    auto* redo = screen->parts().redo;
    GameObject* overlay = screen->parts().invalidUndo;
    // With no move made there is nothing to undo, and the button and its overlay look the same as
    // when the limit is reached.
    EXPECT_FALSE(undo->interactable());
    EXPECT_TRUE(overlay->activeSelf());

    NumPad* pad = screen->parts().numPads[0];
    // Looks the item up by the number it carries, so the test does not depend on the order of the
    // pad's items.
    auto digit = [&](int d) -> NumPadItem*
    {
        for (NumPadItem* item : pad->items())
            if (item->number() == d)
                return item;
        return nullptr;
    };
    // Enters the right digit, so no move here is a mistake. A cell that is already selected is not
    // tapped a second time.
    auto enter = [&](CellView* cell)
    {
        if (controller->selectedCell() != cell)
            cell->OnPointerClick();
        digit(cell->cellData()->solution())->OnPointerClick();
    };
    std::vector<CellView*> open;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if ((*grid)(r, c)->IsEditable())
                open.push_back((*grid)(r, c));
    // Four moves against the three undos below: one move is still left in the history, so when the
    // button goes dead the limit is the cause and not an empty history.
    for (int i = 0; i < 4; ++i)
        enter(open[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(undo->interactable());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(redo->interactable());
    for (int i = 0; i < 3; ++i)
        undo->onClick().Invoke(); // the button is bound to the controller
    EXPECT_EQ(controller->session().historyIndex(), 0);
    // Brings the buttons and the overlay up to date with the controller before they are read.
    screen->RefreshUndoRedo();
    EXPECT_FALSE(undo->interactable()); // three in a row outside practice
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(redo->interactable());
    // Cells 0 to 3 of the list have been used, so this one is still blank and the tap is a true
    // new move.
    enter(open[5]); // a new move gives one back
    EXPECT_TRUE(undo->interactable());
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(ScreenTest, StartChainCallsBackExactlyOnce)
{
    ASSERT_TRUE(Build());
    screen->SetGame(GameOf(ChallengeType::NONE));
    int calls = 0;
    screen->PlayGameStartAnimation([&] { ++calls; });
    // 10 frames are about 0.17 s; with the 60 that follow the chain has had about 1.17 s, enough
    // for both clips.
    Frames(10);
    EXPECT_EQ(calls, 0); // the grid's clip runs first
    Frames(60);
    EXPECT_EQ(calls, 1);
    // Four seconds, long enough for the watchdog to fire. It must neither call back again nor log
    // its warning for a chain that ended normally.
    Frames(40, 0.1); // the watchdog finds it done
    EXPECT_EQ(calls, 1);
    // Has to stand before the forced ending further down, since the captured log still holds
    // earlier messages when it is searched.
    EXPECT_FALSE(log.Contains("finished by force"));

    // Again for the next game, after a reset.
    screen->SetGame(GameOf(ChallengeType::NONE));
    screen->PlayGameStartAnimation([&] { ++calls; });
    Frames(70);
    EXPECT_EQ(calls, 2);

    // An inactive grid is skipped; the screen's clip still ends the chain.
    screen->GetGridView()->gameObject()->SetActive(false);
    screen->SetGame(GameOf(ChallengeType::NONE));
    screen->PlayGameStartAnimation([&] { ++calls; });
    // Half a second is enough here because only the screen's own clip plays; the runs with the
    // grid's clip are given 70 frames.
    Frames(30);
    EXPECT_EQ(calls, 3);
    // Switched on again because the next part needs the grid's clip to run first.
    screen->GetGridView()->gameObject()->SetActive(true);

    // A clip event that never comes (the screen's animator stopped midway):
    // the watchdog ends the chain once, with a warning.
    screen->SetGame(GameOf(ChallengeType::NONE));
    screen->PlayGameStartAnimation([&] { ++calls; });
    Frames(40); // the grid's clip is over, the screen's has begun
    // From here on the clip's end event cannot arrive, which leaves the watchdog as the only way
    // for the chain to finish.
    screen->GetComponent<Platform::Animator>()->SetEnabled(false);
    Frames(40, 0.1);
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(log.Contains("finished by force"));
    // Another four seconds show that the forced ending also happens just once.
    Frames(40, 0.1);
    EXPECT_EQ(calls, 4);
}

TEST_F(ScreenTest, ResetDropsAPendingStartCallback)
{
    ASSERT_TRUE(Build());
    screen->SetGame(GameOf(ChallengeType::NONE));
    int calls = 0;
    screen->PlayGameStartAnimation([&] { ++calls; });
    // Five frames are about 0.08 s, well inside the grid's clip, so the callback is still waiting
    // when the next game is set.
    Frames(5);
    screen->SetGame(GameOf(ChallengeType::NONE)); // a new game resets the chain
    // Four seconds cover the normal end as well as the watchdog, so neither may revive the dropped
    // callback.
    Frames(40, 0.1);
    EXPECT_EQ(calls, 0);
}

TEST_F(ScreenTest, LessonElementLinesUpWithTheActiveObjectOfItsName)
{
    // An inactive decoy of the same name comes first in the scene.
    GameObject* decoy = Platform::CreateCanvas("Decoys");
    auto* inactive = Platform::CreateUIObject("HelpButton", decoy);
    // A size unlike the real button's, so the size checks fail if the decoy is taken as the model.
    inactive->GetComponent<Platform::RectTransform>()->SetSizeDelta({10, 10});
    inactive->SetActive(false);
    ASSERT_TRUE(Build());
    Frames(1);
    GameObject* lesson = Platform::CreateCanvas("Lesson", 5);
    // The element is active and has the searched name itself. The lookup must not settle on it, or
    // it would be lined up with itself and stay where it is.
    GameObject* element = Platform::CreateUIObject("HelpButton", lesson);
    GameObject* help = engine.FindByPath("MainCanvas/GameScreen/Content/HelpButton");
    ASSERT_TRUE(help);
    auto* scaler = IGameScreenScaler::Instance();
    ASSERT_TRUE(scaler);
    scaler->ScaleFTUEElement(element);
    auto* from = help->GetComponent<Platform::RectTransform>();
    auto* to = element->GetComponent<Platform::RectTransform>();
    // Position and size are compared in world space, because the two objects belong to different
    // canvases.
    EXPECT_NEAR(to->position().x, from->position().x, 0.5f);
    EXPECT_NEAR(to->position().y, from->position().y, 0.5f);
    EXPECT_NEAR(to->GetWorldRect().width, from->GetWorldRect().width, 0.5f);
    EXPECT_NEAR(to->GetWorldRect().height, from->GetWorldRect().height, 0.5f);

    // An element naming nothing active stays as it was.
    GameObject* other = Platform::CreateUIObject("NoSuchThing", lesson);
    const auto before = other->GetComponent<Platform::RectTransform>()->GetWorldRect();
    scaler->ScaleFTUEElement(other);
    // No target was found, so the call must leave the element alone and not move it to some
    // default place.
    EXPECT_EQ(other->GetComponent<Platform::RectTransform>()->GetWorldRect().x, before.x);
}

TEST_F(ScreenTest, SecondInitIsIgnored)
{
    ASSERT_TRUE(Build());
    // Build has already initialised the screen, so this call is the second one; it is logged.
    screen->Init();
    EXPECT_TRUE(log.Contains("GameScreen.Init called again"));
}

TEST_F(ScreenTest, PencilModeTakesTheSelectionOffTheEraser)
{
    ASSERT_TRUE(Build());
    MakeController();
    EraserToggle* eraser = screen->eraserToggle();
    ASSERT_TRUE(eraser);
    // The flag is set directly, without a tap, so only the mode switches below can take it off.
    eraser->AddFlag(NumPadItem::SELECTED);
    // Ink comes first to show that switching the mode does not by itself clear the selection; only
    // pencil does.
    controller->SwitchFillMode(FillMode::INK);
    EXPECT_TRUE(eraser->HasFlag(NumPadItem::SELECTED));
    controller->SwitchFillMode(FillMode::PENCIL);
    EXPECT_FALSE(eraser->HasFlag(NumPadItem::SELECTED));
}

namespace
{
// Stands in for the pause screen and keeps the argument of each Show, so a test can check both how
// often it opened and from where.
class CountingPause : public IPauseScreen
{
  public:
    void Show(bool fromGame) override { shown.push_back(fromGame); }
    void Hide() override {}
    std::vector<bool> shown;
};
} // namespace

TEST_F(ScreenTest, PauseButtonOpensThePauseScreenFromTheGame)
{
    ASSERT_TRUE(Build());
    Frames(1);
    screen->OnPauseClicked(); // none handed over yet: logged, nothing else
    EXPECT_TRUE(log.Contains("no pause screen"));
    CountingPause pause;
    screen->SetPauseScreen(&pause);
    GameObject* button = engine.FindByPath("MainCanvas/GameScreen/Content/PauseButton");
    ASSERT_TRUE(button);
    // Goes through the button's own click signal, so the wiring from the button to the screen is
    // tested too.
    button->GetComponent<Platform::Button>()->onClick().Invoke();
    // One entry only: the click made before a pause screen was handed over is not caught up on
    // later.
    EXPECT_EQ(pause.shown, (std::vector<bool>{true}));
    // The screen holds a plain pointer to a local object and outlives it, so the pointer must be
    // withdrawn before this scope ends.
    screen->SetPauseScreen(nullptr);
}

TEST_F(ScreenTest, TappingACelebrationHidesBothAndLeavesTheGame)
{
    ASSERT_TRUE(Build());
    MakeController();
    // Listens before the tap, since the recorder only sees events sent after it was created.
    EventRecorder events({std::string(EventNames::LeaveGameMode)});
    for (bool coins : {true, false})
        ASSERT_TRUE(screen->GetGameFinishedFeedback(coins));
    screen->GameFinishedFeedbackClicked();
    // Both celebrations are there, with coins and without, yet one tap sends the event once and
    // not once for each.
    EXPECT_EQ(events.Count(EventNames::LeaveGameMode), 1u);
}

// Long names in the head-to-head header stay in their boxes, clear of the
// "VS" and the avatars: shrunk, and cut short with "..." past the smallest
// size.
TEST_F(ScreenTest, HeadToHeadNamesKeepClearOfTheVersus)
{
    ASSERT_TRUE(Build());
    withMatch = true;
    screen->SetGame(GameOf(ChallengeType::REGULAR));
    GameScreenHeader* h = screen->currentHeader();
    ASSERT_EQ(h, screen->parts().headToHeadHeader);
    // The horizontal range a child covers: at x = -200 with a width of 120 it is -260 to -140.
    // Ranges are comparable only between children with the same anchors and a centred pivot.
    auto span = [&](const char* name)
    {
        auto* rt = static_cast<Platform::RectTransform*>(h->gameObject()->FindChild(name)->transform());
        const float x = rt->anchoredPosition().x, half = rt->sizeDelta().x / 2;
        return std::pair{x - half, x + half};
    };
    const auto versus = span("Versus");
    // The expected order from left to right is player's avatar, player's name, "VS", opponent's
    // name, opponent's avatar, with no overlap between neighbours.
    EXPECT_LT(span("PlayerName").second, versus.first);
    EXPECT_GT(span("OpponentName").first, versus.second);
    EXPECT_LT(span("PlayerAvatar").second, span("PlayerName").first);
    EXPECT_GT(span("OpponentAvatar").first, span("OpponentName").second);

    // The last name ends in dots already, so the ending alone would not prove that it was cut; the
    // comparison with the full name at the end of the loop does.
    for (const std::string name : {"Bo", "Alexandrine", "Wolfgangamadeus..."})
    {
        HeaderPlayersInfo info;
        info.playerName = name;
        info.opponentName = name;
        screen->SetPlayersInfo(info);
        for (Platform::Text* label : {h->PlayerName(), h->OpponentName()})
        {
            // An empty result means that the text fits its box.
            EXPECT_EQ(Kit::TextOverflow(*label), "") << name;
            if (label->text() != name)
            {
                EXPECT_TRUE(label->text().ends_with("...")) << label->text();
            }
            // Only "Bo" is shown whole. The eleven letters of "Alexandrine" are already too many
            // at the smallest size.
            EXPECT_EQ(label->text() == name, name == "Bo") << label->text();
        }
    }
}

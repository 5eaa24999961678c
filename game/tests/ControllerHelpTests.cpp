// The help through the game controller: wrong digits tracked until their
// cells change or an undo, the next step named and dropped once stale,
// leaving within the sweep, the automatic notes at the start with their
// save after the reveal, reset and the last valid grid, and the debug
// solves.

#include "GameTestKit.h"
#include "ScreenFixture.h"

#include "data/GamePlayerProfile.h"
#include "foundation/EventNames.h"
#include "game/GameController.h"
#include "game/GridFeedback.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/school/GridHelp.h"
#include "game/school/HintAnimator.h"
#include "game/school/School.h"
#include "platform/ui/UI.h"
#include "shell/popups/Popups.h"
#include "sudoku/libsud/PuzzleSolver.h"

using namespace Sudoku;
using namespace Sudoku::Tests;

namespace
{

// The smallest screen the controller can work with: it registers itself as the current one for as
// long as it lives and offers the grid, which the fixture fills in after construction.
class Screen : public IInGameScreen
{
  public:
    Screen() { SetCurrent(this); }
    ~Screen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    GridView* grid = nullptr;
};

// Records what the strategy popup is shown with.
class RecordingPopup : public BasePopup
{
  public:
    // Expects two ints and keeps them as a pair. at() throws if one is missing and any_cast throws
    // if the type differs, so a changed argument list fails the test. The first is a strategy
    // number, -1 for wrong digits or -2 for nothing to show; the second is the count of wrong
    // digits.
    void Show(std::vector<std::any> args) override
    {
        shown.push_back({std::any_cast<int>(args.at(0)), std::any_cast<int>(args.at(1))});
    }
    std::vector<std::pair<int, int>> shown;
};

// Grid, popup and controller wired together without a number pad: the tests call the controller's
// methods directly and read the popup's recorded arguments.
class ControllerHelpTest : public GridTest
{
  protected:
    // The popup is created under its parent and given its type before the PopupManager is added,
    // and the screen has its grid before the controller is initialised.
    ControllerHelpTest()
    {
        screen.grid = grid;
        Platform::GameObject* popups = Platform::GameObject::Create("Popups");
        popup = Platform::GameObject::Create("Strategy", popups)->AddComponent<RecordingPopup>();
        popup->SetPopupType(BasePopup::PopupType::HELP_STRATEGY_NAME);
        popups->AddComponent<PopupManager>();
        controller = Platform::GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
        // Digits are written as given, wrong or not.
        SetModifiers(0);
    }
    void Enter(std::shared_ptr<Game> g = nullptr)
    {
        // Replaces the fixture's game as well, so that the tests look at the same object the
        // controller plays. Without an argument a new classic game is made.
        game = g ? g : MakeGame();
        controller->EnterGameMode(game);
    }
    // Blank cells where a wrong digit clashes with nothing on the grid.
    std::vector<std::pair<int, int>> LegalWrongDigits(size_t n) const
    {
        // Takes at most one digit for each cell and stops at n pairs, so the result is shorter
        // when the grid has fewer. The pairs are tested against the grid as it is now, not against
        // each other.
        std::vector<std::pair<int, int>> out;
        for (int i : BlankCells())
        {
            // A blank of the puzzle may have been filled by the test in the meantime.
            if ((*grid->gridData())[i].number() != 0)
                continue;
            for (int d = 1; d <= 9 && out.size() < n; ++d)
            {
                if (d == SolutionDigit(i))
                    continue;
                // The digit is tried on a copy, so the search leaves the grid and its views
                // untouched.
                CellData copy((*grid->gridData())[i]);
                copy.SetNumber(d);
                if (GridValidators::ValidateCell(*grid->gridData(), copy, GridValidators::Level::CELL_BASED)
                        .Empty())
                {
                    out.push_back({i, d});
                    break;
                }
            }
            if (out.size() == n)
                break;
        }
        return out;
    }
    // Splits the index into row and column, so 40 is (4, 4). It uses SetCellValue; tests that need
    // an undo entry go through FillCell.
    void SetValue(int index, int digit) { controller->SetCellValue(Cell(index / 9, index % 9), digit); }

    Screen screen;
    RecordingPopup* popup = nullptr;
    GameController* controller = nullptr;
};

TEST_F(ControllerHelpTest, WrongDigitsAreTrackedUntilTheirCellChangesOrAnUndo)
{
    Enter();
    const auto wrong = LegalWrongDigits(3);
    ASSERT_EQ(wrong.size(), 3u);
    // Through the history, so that an undo exists.
    for (auto [index, digit] : wrong)
    {
        controller->GridCellSelected(Cell(index / 9, index % 9));
        controller->FillCell(Cell(index / 9, index % 9), digit);
    }
    // The help first sweeps over the grid and gives its result only afterwards: the popup opens
    // between frame 44 (0.73 s) and frame 46 (0.77 s).
    controller->PerformHintHelp(true);
    Frames(44); // 0.73 s: still sweeping
    EXPECT_TRUE(popup->shown.empty());
    Frames(2);
    // -1 says that wrong digits were found, and 3 is how many.
    ASSERT_EQ(popup->shown, (std::vector<std::pair<int, int>>{{-1, 3}}));
    EXPECT_EQ(controller->lastPerformedHintLogic, HintLogic::FOCUS);
    EXPECT_EQ(controller->issueTrackingFocusType, FocusHintType::GRID);
    // The last wrong cell was still selected when the help started, so the help itself must have
    // dropped the selection.
    EXPECT_EQ(controller->selectedCell(), nullptr);
    // Counted in the controller at this point; the game object gets the number only when it is
    // saved, which the end of the test checks.
    EXPECT_EQ(controller->helpUsed(), 1);
    for (auto [index, digit] : wrong)
        EXPECT_TRUE(controller->CellHasIssues(index / 9, index % 9)) << index;

    // Its cell changed: that mark goes, the others stay.
    SetValue(wrong[0].first, SolutionDigit(wrong[0].first));
    EXPECT_FALSE(controller->CellHasIssues(wrong[0].first / 9, wrong[0].first % 9));
    EXPECT_TRUE(controller->CellHasIssues(wrong[1].first / 9, wrong[1].first % 9));
    // An undo clears what the help found.
    controller->Undo();
    EXPECT_TRUE(controller->trackedIssues().entries().empty());

    // The count reaches the game with the next save.
    controller->SaveGame(Game::Status::PAUSED, false);
    EXPECT_EQ(game->helpUsed(), 1);
}

// Without wrong digits the help names the next step instead: a strategy number of 0 or more, with
// 0 wrong digits. The step stays tracked and its cells highlighted until a value is set in a cell
// it acts on.
TEST_F(ControllerHelpTest, ACleanGridNamesTheStepUntilAValueMakesItStale)
{
    Enter();
    controller->PerformHintHelp(true);
    Frames(46);
    ASSERT_EQ(popup->shown.size(), 1u);
    EXPECT_GE(popup->shown[0].first, 0);
    EXPECT_EQ(popup->shown[0].second, 0);
    EXPECT_EQ(controller->issueTrackingFocusType, FocusHintType::STRATEGY);
    ASSERT_EQ(controller->Help().trackedFocus().size(), 1u);
    EXPECT_GT(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);

    const auto& step = *controller->Help().trackedFocus().front();
    ASSERT_FALSE(step.actions.empty());
    // The index is copied out first, because SetValue empties the list that the reference points
    // into.
    const int index = step.actions.front().index;
    SetValue(index, SolutionDigit(index));
    EXPECT_TRUE(controller->Help().trackedFocus().empty());
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);
}

TEST_F(ControllerHelpTest, NothingToShowOpensTheEmptyPopupUncounted)
{
    Enter();
    // The digits go straight into the grid data and not through the controller, so the grid is
    // full while the game has not been finished, and the help can still be asked for.
    for (int i : BlankCells())
        (*grid->gridData())[i].SetNumber(SolutionDigit(i));
    controller->PerformHintHelp(true);
    Frames(46);
    // -2 is the popup for nothing to show. It opens, but such a help is not charged to the player.
    EXPECT_EQ(popup->shown, (std::vector<std::pair<int, int>>{{-2, 0}}));
    EXPECT_EQ(controller->helpUsed(), 0);
    EXPECT_TRUE(log.Contains("PROBLEM, NOTHING TO SHOW"));
}

TEST_F(ControllerHelpTest, LeavingWithinTheSweepCountsNothingAndOpensNothing)
{
    Enter();
    controller->PerformHintHelp(true);
    // 20 frames are 0.33 s, less than half of the sweep.
    Frames(20);
    controller->LeaveGameModeSaveData(false);
    // 60 more frames are a full second, well past the moment when the popup would have opened.
    Frames(60);
    EXPECT_TRUE(popup->shown.empty());
    EXPECT_EQ(game->helpUsed(), 0);
    // And without a game the help is refused.
    controller->PerformHintHelp(true);
    Frames(60);
    EXPECT_TRUE(popup->shown.empty());
}

TEST_F(ControllerHelpTest, PausingWithinTheSweepStillShowsThePopup)
{
    Enter();
    Frames(120); // the start sequence
    controller->PerformHintHelp(true);
    Frames(20);
    controller->PauseClicked();
    // 20 + 30 frames are 0.83 s, just past the sweep's end: pausing neither stops the sweep nor
    // delays it, and the help is counted.
    Frames(30);
    ASSERT_EQ(popup->shown.size(), 1u);
    EXPECT_EQ(controller->helpUsed(), 1);
}

// Follows the automatic notes through one start: the use is counted when the reveal begins, the
// notes are in the cells by then, and a single save follows once the reveal is over. A second
// start with the same game must add nothing.
TEST_F(ControllerHelpTest, StartupNotesAreTheCandidatesSavedAfterTheirReveal)
{
    auto g = MakeGame();
    // One enabled use of the hint, none of it spent yet.
    g->SetGameHints(
        std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1)}));
    // Steps frame by frame, for at most 180 frames or 3 s, to stop right at the start of the
    // reveal, where the state in between can be checked.
    Enter(g);
    // The start sequence ends with the start-up hints.
    for (int i = 0; i < 180 && !controller->Help().revealing(); ++i)
        Frames(1);
    ASSERT_TRUE(controller->Help().revealing());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
    // The expected notes are worked out by the solver library from the same grid, independently of
    // the controller. Both sides use bit d - 1 for digit d, so the masks can be compared directly.
    libsud::Puzzle p = GridData::ToLibSudPuzzle(*grid->gridData());
    libsud::PuzzleSolver::FillPuzzleMask(p, 511);
    for (int i : BlankCells())
        EXPECT_EQ(Cell(i / 9, i % 9)->notes(), p.mask[static_cast<size_t>(i)]) << i;
    // Taken while the notes are still being revealed, so the one extra save counted below belongs
    // to the end of the reveal.
    const int savesBeforeReveal = controller->saveCount();
    Frames(32);
    EXPECT_FALSE(controller->Help().revealing());
    EXPECT_EQ(controller->saveCount(), savesBeforeReveal + 1);
    EXPECT_EQ(game->gameState(), "PAUSED");
    // Every notes container is back under its cell.
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(Cell(i / 9, i % 9)->NotesContainer()->parent(), Cell(i / 9, i % 9)->gameObject()) << i;

    // Used up: the next start gets none.
    controller->LeaveGameModeSaveData(false);
    // Refused here because no game is entered; the same call at the end of the test is refused
    // because the hint's single use is spent.
    EXPECT_FALSE(controller->PerformStartupHints());
    Enter(g);
    Frames(120);
    EXPECT_FALSE(controller->Help().revealing());
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
    EXPECT_FALSE(controller->PerformStartupHints());
}

TEST_F(ControllerHelpTest, ResetCountsOnceEmptiesTheHistoryAndRefillsUsedNotes)
{
    // The same reset with and without spent automatic notes. Only a game that had them gets them
    // back, since otherwise the reset would take away a help already paid for.
    for (bool used : {false, true})
    {
        // Used: a game that had its automatic notes; else one without the hint.
        auto g = MakeGame();
        if (used)
            g->SetGameHints(std::make_shared<HintList>(
                HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1, 1)}));
        Enter(g);
        Frames(120); // the start sequence
        const int blank = BlankCells().front();
        controller->FillCell(Cell(blank / 9, blank % 9), SolutionDigit(blank));
        ASSERT_EQ(controller->session().historyCount(), 1);
        ASSERT_TRUE(controller->ReloadPuzzle());
        // Time for the refilled notes to be revealed, the same 32 frames as at a start.
        Frames(32);
        EXPECT_EQ(controller->session().historyCount(), 0) << used;
        EXPECT_EQ(Cell(blank / 9, blank % 9)->number(), 0) << used;
        // True on both sides or false on both: notes are there exactly when the hint had been
        // used.
        EXPECT_EQ(Cell(blank / 9, blank % 9)->notes() != 0, used) << used;
        if (used)
        {
            // The refill is free: the count stays at 1 and does not rise to 2.
            EXPECT_EQ(g->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
        }
        // The reset grid was saved with the count.
        EXPECT_EQ(g->resetUsed(), 1) << used;
        // A further save must not add the same reset to the game's count again.
        controller->SaveGame(Game::Status::PAUSED, false);
        EXPECT_EQ(g->resetUsed(), 1) << used;
        controller->LeaveGameModeSaveData(false);
    }
    // With the game left there is nothing to reset or restore, so both calls refuse.
    EXPECT_FALSE(controller->ReloadPuzzle());
    EXPECT_FALSE(controller->ReloadLastValidGrid());
}

TEST_F(ControllerHelpTest, TheLastValidGridIsRestoredAndSaved)
{
    Enter();
    // The game has no stored valid grid yet, so there is nothing to go back to.
    EXPECT_FALSE(controller->ReloadLastValidGrid());
    const int blank = BlankCells().front();
    SetValue(blank, SolutionDigit(blank));
    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    // Takes the snapshot with one correct digit in it. The wrong digit comes later, so the restore
    // has to keep the first and remove the second.
    grid->gridData()->SaveGame(saved, notes);
    // SaveGame writes signed bytes and SetLastValidGrid takes unsigned ones, hence the copy
    // through the iterator range.
    game->SetLastValidGrid(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    game->SetLastValidGridNotes(notes);
    const auto wrong = LegalWrongDigits(1);
    ASSERT_EQ(wrong.size(), 1u);
    SetValue(wrong[0].first, wrong[0].second);
    const int saves = controller->saveCount();
    ASSERT_TRUE(controller->ReloadLastValidGrid());
    EXPECT_EQ(Cell(blank / 9, blank % 9)->number(), SolutionDigit(blank));
    EXPECT_EQ(Cell(wrong[0].first / 9, wrong[0].first % 9)->number(), 0);
    EXPECT_GT(controller->saveCount(), saves);
}

TEST_F(ControllerHelpTest, TheDebugSolvesFillTheGrid)
{
    Enter();
    controller->SolvePuzzle();
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ((*grid->gridData())[i].number(), SolutionDigit(i)) << i;

    // Begins again with an empty game, because the first solve left no blanks for the notes.
    Enter();
    // Called without an instance, like SolverModeChanged below; both still have to reach the
    // controller of this test.
    GameController::AutoFillNotes();
    EXPECT_NE(Cell(BlankCells().front() / 9, BlankCells().front() % 9)->notes(), 0u);
    controller->SolveCurrentPuzzle();
    // This solve also ends the game, while for SolvePuzzle above only the digits are checked.
    EXPECT_EQ(controller->gameState(), GameState::GAME_FINISHED);

    GameController::SolverModeChanged(true);
    EXPECT_TRUE(controller->solverMode());
}

TEST_F(ControllerHelpTest, WrongNotesAreTrackedAsNotesWithoutAStrategy)
{
    controller->m_HintModifiers = HintModifiers::HINT_FOCUS_VALIDATE_NOTES;
    Enter();
    const int cell = BlankCells().front();
    // Digit d is bit d - 1, so bit s % 9 is the digit after the solution s, with 9 wrapping to 1.
    // For s = 5 it is bit 5, digit 6; for s = 9 it is bit 0, digit 1. The only note is therefore
    // wrong.
    controller->SetCellNotes(Cell(cell / 9, cell % 9), 1u << (SolutionDigit(cell) % 9)); // not its solution
    controller->PerformHintHelp(true);
    Frames(46);
    // Wrong notes do not count as wrong digits in the popup, and no strategy is named either; the
    // finding shows only in the tracked issues.
    EXPECT_EQ(popup->shown, (std::vector<std::pair<int, int>>{{-2, 0}}));
    EXPECT_EQ(controller->issueTrackingFocusType, FocusHintType::NOTES);
    ASSERT_EQ(controller->trackedIssues().entries().size(), 1u);
    EXPECT_EQ(controller->trackedIssues().entries()[0].type, TrackedIssues::Mask::NOTES);
}

// Adds nothing to ScreenTest and only gives these tests a suite name of their own.
class SchoolScreenTest : public ScreenTest
{
};

TEST_F(SchoolScreenTest, ANewGameHidesThePageLeftOpenInTheLastOne)
{
    ASSERT_NE(Build(), nullptr);
    // The pages are loaded before the screen is asked to show one of them.
    Platform::GameObject::Create("School")->AddComponent<SchoolBase>()->LoadPages();
    screen->ShowInGameSchoolStrat(10);
    auto* area = canvas->GetComponentInChildren<InGameSchool>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->shown());
    EXPECT_FALSE(GridView::LiveChildren(area->PageParent()).empty());
    // Setting the next game has to both hide the area and remove the page built in it, or the old
    // page would come back with the area.
    screen->SetGame(MakeGame());
    EXPECT_FALSE(area->shown());
    EXPECT_TRUE(GridView::LiveChildren(area->PageParent()).empty());
}

TEST_F(SchoolScreenTest, AValidGridsCheckMarkPopsInAfterTheBorder)
{
    ASSERT_NE(Build(), nullptr);
    GridView* grid = screen->GetGridView();
    GridValidFeedback* check = screen->GetGridValidFeedback();
    ASSERT_TRUE(grid && check);
    grid->MarkGridValid();
    Platform::GameObject* outline =
        grid->validationIssuesLayer()->FindChild(GridView::kValidationOutlineTemplate);
    ASSERT_NE(outline, nullptr);
    int calls = 0;
    auto animation = std::make_shared<ValidationAnimation>(outline, true, check, [&calls] { ++calls; });
    animation->Play();
    // One long frame of 0.51 s ends just after the border's part: the check mark is active but
    // still below half its size, and the callback has not run.
    Frames(1, 0.51);
    EXPECT_TRUE(check->gameObject()->activeSelf());
    EXPECT_LT(check->transform()->localScale().x, 0.5f);
    EXPECT_EQ(calls, 0);
    // 0.77 s in all: the callback has run exactly once and the mark has reached its full size.
    Frames(1, 0.26);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(check->transform()->localScale().x, 1, 0.01f);
}

} // namespace

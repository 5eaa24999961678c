// The help on the grid: wrong digits reported and marked, the next step
// named and dropped once stale, nothing to show, the sweep bound to the
// game, automatic notes, reset and the last valid grid.

#include "GameTestKit.h"

#include "game/school/GridHelp.h"
#include "game/school/HintAnimator.h"
#include "platform/motion/Tween.h"
#include "platform/ui/UI.h"
#include "sudoku/libsud/PuzzleSolver.h"

using namespace Sudoku;
using namespace Sudoku::Tests;

namespace
{
// Binds the help to the loaded grid and records each popup as an id and an error count. In these
// tests -1 reports wrong digits, -2 that there is nothing to show, and an id from 0 up names a
// step.
class GridHelpTest : public GridTest
{
  protected:
    GridHelpTest()
    {
        help.Bind(grid, game, HintModifiers::DEFAULTS);
        help.SetPopupCallback([this](int id, int errors) { popups.push_back({id, errors}); });
    }
    // Puts a digit in a blank cell as the grid data (no controller).
    void Put(int index, int digit)
    {
        (*grid->gridData())[index].SetNumber(digit);
        // The digit was written straight into the data, so the grid has to be told before its
        // cells and the help can go by it.
        grid->GridDataChanged();
    }
    // A blank cell index and a digit that is wrong there.
    int WrongDigit(int index) const { return SolutionDigit(index) % 9 + 1; }

    GridHelp help;
    std::vector<std::pair<int, int>> popups;
};

TEST_F(GridHelpTest, WrongDigitsAreCountedAndReportedAfterTheSweep)
{
    std::vector<int> blanks = BlankCells();
    // Takes blanks 0, 7 and 14. The wrong digit is the next one up, wrapping at nine: a solution
    // of 4 gives 5, and 9 gives 9 % 9 + 1 = 1, so it is in range and never the solution.
    for (int k = 0; k < 3; ++k)
        Put(blanks[static_cast<size_t>(k) * 7], WrongDigit(blanks[static_cast<size_t>(k) * 7]));
    help.PerformHintHelp(true);
    Frames(44); // 0.73 s
    EXPECT_TRUE(popups.empty());
    // The answer is due at 0.75 s: frame 44 is at 0.733 s and frame 46 at 0.767 s.
    Frames(2);
    ASSERT_EQ(popups, (std::vector<std::pair<int, int>>{{-1, 3}}));
    EXPECT_EQ(help.helpUsed(), 1);
    // As long as there are wrong digits no next step is offered, so none is tracked.
    EXPECT_TRUE(help.trackedFocus().empty());
}

TEST_F(GridHelpTest, ACleanGridNamesTheNextStepUntilAMoveMakesItStale)
{
    help.PerformHintHelp(true);
    // 50 frames are 0.83 s, past the sweep.
    Frames(50);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_GE(popups[0].first, 0);
    EXPECT_LE(popups[0].first, 14);
    EXPECT_EQ(popups[0].second, 0);
    ASSERT_EQ(help.trackedFocus().size(), 1u);
    EXPECT_GT(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);

    // Still the step: nothing changes.
    help.ReviewTrackedFocus();
    EXPECT_EQ(help.trackedFocus().size(), 1u);

    // Filling the step's cell makes it stale.
    const auto& result = *help.trackedFocus().front();
    ASSERT_FALSE(result.actions.empty());
    // Copied out now, because the review below drops the result that the reference points to.
    const int index = result.actions.front().index;
    Put(index, SolutionDigit(index));
    help.ReviewTrackedFocus();
    EXPECT_TRUE(help.trackedFocus().empty());
    // Dropping a stale step must also take its highlight off the cells, or the grid would go on
    // pointing at a move already made.
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);
}

TEST_F(GridHelpTest, NothingToShowIsNotCountedAndLogged)
{
    for (int i : BlankCells())
        Put(i, SolutionDigit(i));
    help.PerformHintHelp(true);
    Frames(50);
    // The popup still opens to tell the player, but the help is not used up.
    EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{-2, 0}}));
    EXPECT_EQ(help.helpUsed(), 0);
    EXPECT_TRUE(log.Contains("PROBLEM, NOTHING TO SHOW"));
}

TEST_F(GridHelpTest, LeavingTheGameDuringTheSweepCountsNothingAndOpensNothing)
{
    help.PerformHintHelp(true);
    // A third of a second, in the middle of the sweep; the 60 frames after Unbind run well past
    // the moment the answer was due.
    Frames(20);
    help.Unbind();
    Frames(60);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(help.helpUsed(), 0);
    EXPECT_FALSE(help.focusPending());
}

TEST_F(GridHelpTest, WrongNotesAreReportedWithoutAStrategy)
{
    // Binding again replaces the default modifiers of the fixture with the check of notes alone.
    help.Bind(grid, game, HintModifiers::HINT_FOCUS_VALIDATE_NOTES);
    const int cell = BlankCells().front();
    // Notes without the cell's solution.
    (*grid->gridData())[cell].SetNotes(1u << (WrongDigit(cell) - 1));
    // The notes are a bit mask in which digit d is bit d - 1, so the single note set here is a
    // digit that cannot be right.
    grid->GridDataChanged();
    // The answer comes back directly and needs no frames. Here -2 means that no strategy was found
    // to show, because the faulty notes come first.
    EXPECT_EQ(help.PerformHintFocus().strategyId, -2);
    EXPECT_TRUE(help.trackedFocus().empty());
}

TEST_F(GridHelpTest, AutomaticNotesAreTheCandidatesAndTheStartupHintCountsAUse)
{
    game->SetGameHints(
        std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1)}));
    // The hint allows one use and this call spends it, so the same call at the end of the test
    // must return false and leave the count at 1.
    EXPECT_TRUE(help.PerformStartupHints());
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
    // Works out the expected notes independently, with the solver on the same grid. 511 is nine
    // one-bits, so each digit from 1 to 9 is considered.
    libsud::Puzzle p = GridData::ToLibSudPuzzle(*grid->gridData());
    libsud::PuzzleSolver::FillPuzzleMask(p, 511);
    for (int i : BlankCells())
    {
        EXPECT_EQ(Cell(i / 9, i % 9)->notes(), p.mask[static_cast<size_t>(i)]) << i;
        // Candidates may be many, but the solution's digit must be among them, or the notes would
        // mislead the player.
        EXPECT_TRUE(Cell(i / 9, i % 9)->notes() & (1u << (SolutionDigit(i) - 1))) << i;
    }
    // Used up: no notes at the next start.
    EXPECT_FALSE(help.PerformStartupHints());
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
}

TEST_F(GridHelpTest, ResetKeepsTheGivensAndRefillsNotesOnlyWhenAutoNotesWereUsed)
{
    for (bool used : {false, true})
    {
        // The last argument is the number of uses so far: the first round starts with the hint
        // unspent, the second with it spent.
        game->SetGameHints(std::make_shared<HintList>(
            HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1, used ? 1 : 0)}));
        // Read afresh in each round, because both rounds reset the same game and the count goes on
        // rising.
        const int resets = game->resetUsed();
        const int blank = BlankCells().front();
        Put(blank, SolutionDigit(blank));
        ASSERT_TRUE(help.ReloadPuzzle());
        EXPECT_EQ(game->resetUsed(), resets + 1);
        EXPECT_EQ((*grid->gridData())[blank].number(), 0);
        EXPECT_EQ(Cell(blank / 9, blank % 9)->notes() != 0, used) << used;
        // Refilling the notes on a reset is not a new use, so the count stays as it was.
        EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, used ? 1 : 0);
    }
    // Without a grid and a game there is nothing to reload; the call reports this by returning
    // false.
    GridHelp unbound;
    EXPECT_FALSE(unbound.ReloadPuzzle());
}

TEST_F(GridHelpTest, TheLastValidGridIsRestoredWhenThereIsOne)
{
    // No valid grid has been stored yet, so the call must refuse and not load an empty one.
    EXPECT_FALSE(help.ReloadLastValidGrid());
    const int blank = BlankCells().front();
    Put(blank, SolutionDigit(blank));
    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    // The snapshot is taken after the right digit and before the wrong one, so restoring it must
    // keep the first and drop the second.
    grid->gridData()->SaveGame(saved, notes);
    // The saved bytes are signed and the game stores unsigned ones. The conversion keeps the bits,
    // so a negative value survives: -5 becomes 251 and reads back as -5.
    std::vector<std::uint8_t> stored(saved.begin(), saved.end());
    game->SetLastValidGrid(stored);
    game->SetLastValidGridNotes(notes);
    const int other = BlankCells().back();
    Put(other, WrongDigit(other));
    ASSERT_TRUE(help.ReloadLastValidGrid());
    EXPECT_EQ((*grid->gridData())[blank].number(), SolutionDigit(blank));
    EXPECT_EQ((*grid->gridData())[other].number(), 0);
}

TEST_F(GridHelpTest, TheNoteRevealUncoversTheTopRowsFirstAndPutsTheNotesBack)
{
    help.AutoFillNotes();
    // The middle of two opposite corners in world space. During the reveal the notes hang under
    // the mask instead of their cells, so local positions would not be comparable.
    auto centre = [](Platform::GameObject* g)
    {
        auto corners = dynamic_cast<Platform::RectTransform*>(g->transform())->GetWorldCorners();
        return Platform::Vec2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    };
    std::vector<Platform::Vec2> before;
    for (int i = 0; i < 81; ++i)
        before.push_back(centre(Cell(i / 9, i % 9)->NotesContainer()));
    int done = 0;
    help.UncoverHints([&done] { ++done; });
    // The reveal takes half a second. Half way through, 4.5 of the nine rows are uncovered: rows 0
    // to 3 lie inside the mask and rows 5 to 8 outside.
    Frames(15); // 0.25 s: half way
    auto* mask = dynamic_cast<Platform::RectTransform*>(grid->notesAnimParent()->transform());
    const auto corners = mask->GetWorldCorners();
    for (int i = 0; i < 81; ++i)
    {
        const Platform::Vec2 p = centre(Cell(i / 9, i % 9)->NotesContainer());
        EXPECT_NEAR(p.x, before[static_cast<size_t>(i)].x, 0.01f) << i; // the marks never move
        EXPECT_NEAR(p.y, before[static_cast<size_t>(i)].y, 0.01f) << i;
        const bool inside = p.y >= corners[0].y && p.y <= corners[2].y;
        if (i / 9 != 4) // the middle row is cut by the mask's edge
        {
            EXPECT_EQ(inside, i / 9 < 4) << i;
        }
    }
    // A second reveal within the first finishes it first: nothing is lost.
    help.UncoverHints([&done] { ++done; });
    // The first callback has run before the second call returned, so a caller waiting for it is
    // not left hanging.
    EXPECT_EQ(done, 1);
    Frames(31);
    EXPECT_EQ(done, 2);
    for (int i = 0; i < 81; ++i)
    {
        // Every notes container must be back under its own cell; one left under the mask would be
        // cut off or moved by the next reveal.
        EXPECT_EQ(Cell(i / 9, i % 9)->NotesContainer()->parent(), Cell(i / 9, i % 9)->gameObject()) << i;
        const Platform::Vec2 p = centre(Cell(i / 9, i % 9)->NotesContainer());
        EXPECT_NEAR(p.y, before[static_cast<size_t>(i)].y, 0.01f) << i;
    }
}

// Adds an animator on the same grid to the help's fixture, so the tests can time each animation by
// itself and also the help that waits for it.
class HintAnimatorTest : public GridHelpTest
{
  protected:
    HintAnimatorTest()
    {
        // The animator instantiates its effects from these templates, so they are registered
        // before it is used.
        HintTemplates::Register(engine);
        animator = Platform::GameObject::Create("HintAnimator")->AddComponent<HintAnimator>();
        animator->SetGrid(grid);
        Frames(1);
    }
    // Leaves `empty` blank cells (the rest filled with their solution).
    void LeaveEmpty(size_t empty)
    {
        // Keeps the first blanks in row order and fills the others correctly, so the number of
        // empty cells is known and the grid has no errors. It only fills, so a new count needs a
        // freshly loaded grid.
        std::vector<int> blanks = BlankCells();
        for (size_t k = empty; k < blanks.size(); ++k)
            Put(blanks[k], SolutionDigit(blanks[k]));
    }
    // Starts an animation with a counting callback; seconds until its first
    // call on 1/120 s frames (at most 3 s), then 2 s more to catch repeats.
    double SecondsUntilCallback(const std::function<bool(std::function<void()>)>& start, int* calls)
    {
        *calls = 0;
        EXPECT_TRUE(start([calls] { ++*calls; }));
        double t = 0;
        // A callback that never comes ends the loop at 3 s, and the caller's time check then
        // fails. A step of 1/120 s is 0.0083 s, which keeps the measured time within the tolerance
        // of 0.01.
        while (*calls == 0 && t < 3)
        {
            Frames(1, 1.0 / 120.0);
            t += 1.0 / 120.0;
        }
        Frames(240, 1.0 / 120.0);
        return t;
    }
    float FlashAlpha(int index) const
    {
        Platform::GameObject* flash = Cell(index / 9, index % 9)->gameObject()->FindChild("Flash");
        // A cell without a flash gives -1, which passes neither the check for "above 0" nor the
        // one for "equal to 0".
        return flash ? flash->GetComponent<Platform::Image>()->color().a : -1;
    }
    HintAnimator* animator = nullptr;
};

TEST_F(HintAnimatorTest, TheGridScanRunsDownTheRowsAndCallsBackOnceAsTheLastCellStarts)
{
    // The delay is (9 * row + column - 3) * 0.75 / 81. Cell (0, 0) comes out negative and starts
    // at once; cell (8, 8) gives 77 * 0.75 / 81 = 0.713 s.
    EXPECT_LT(animator->GridScanDelay(0, 0), 0);
    EXPECT_NEAR(animator->GridScanDelay(8, 8), 0.713, 0.001);
    EXPECT_NEAR(animator->GridScanDelay(1, 0), 0.75 / 9 - 3 * (0.75 / 81), 1e-6);
    int calls = 0;
    ASSERT_TRUE(animator->PlayGridScan([&calls] { ++calls; }, false));
    Frames(1, 0.05);
    EXPECT_GT(FlashAlpha(0), 0); // cell 0 at once
    EXPECT_EQ(FlashAlpha(80), 0);
    // The steps are written as differences of total times; this one ends at 0.70 s, just before
    // the last cell's delay is over.
    Frames(1, 0.70 - 0.05);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.02); // 0.72 s: cell 80 has started
    EXPECT_EQ(calls, 1);
    // A flash lasts about half a second, so the one begun at 0.713 s is still visible at 1.18 s
    // and gone at 1.23 s.
    Frames(1, 1.18 - 0.72);
    EXPECT_GT(FlashAlpha(80), 0);
    Frames(1, 0.05); // 1.23 s: the last flash has ended
    EXPECT_EQ(FlashAlpha(80), 0);
    EXPECT_FALSE(animator->scanning());
    Frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(HintAnimatorTest, TheRandomScanCallsBackOnceWhenItsLastFlashEnds)
{
    struct Case
    {
        size_t empty;
        double seconds;
    };
    // A flash takes 0.2 s and the next starts 0.1 s later: 5 cells end at 4 * 0.1 + 0.2 = 0.6 s
    // and 12 at 1.3 s. Forty cells take no longer than twelve, so the length is capped. With no
    // empty cell there is no flash to wait for, and the callback comes at 0.75 s.
    for (Case c : {Case{5, 0.6}, Case{12, 1.3}, Case{40, 1.3}, Case{0, 0.75}})
    {
        // Loads the puzzle again, because the case before has filled most of its blanks.
        grid->LoadGame(*MakeGame());
        LeaveEmpty(c.empty);
        EXPECT_EQ(animator->GetEmptyCellList().size(), c.empty);
        int calls = 0;
        EXPECT_NEAR(
            SecondsUntilCallback([this](auto cb) { return animator->PlayGridScan(cb, true); }, &calls),
            c.seconds, 0.01)
            << c.empty;
        EXPECT_EQ(calls, 1) << c.empty;
    }
}

TEST_F(HintAnimatorTest, AScanRequestedWhileOnePlaysIsIgnored)
{
    int first = 0, second = 0;
    EXPECT_TRUE(animator->PlayGridScan([&first] { ++first; }, true));
    Frames(10);
    // The second request is refused and its callback dropped, not queued: it must not run even
    // after the first scan is over.
    EXPECT_FALSE(animator->PlayGridScan([&second] { ++second; }, true));
    Frames(120);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(HintAnimatorTest, ARandomFlashPeaksAtTheBoostedCurve)
{
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(0), 0);
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(0.2f), 1);
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(1), 0);
    EXPECT_GT(HintAnimator::FlashCurve(0.1f), HintAnimator::FlashCurve(0.6f)); // quick rise, slow fall
    // Four fifths into the flash: 1.75 x the curve (capped at full opacity
    // nearer the peak).
    LeaveEmpty(1);
    animator->PlayGridScan({}, true);
    // With one empty cell there is one flash, it starts at once and lasts 0.2 s, so 0.16 s is 0.8
    // of the way.
    Frames(1, 0.16);
    EXPECT_NEAR(FlashAlpha(BlankCells().front()), 1.75f * HintAnimator::FlashCurve(0.8f), 0.02f);
}

TEST_F(HintAnimatorTest, TheFocusAnswersOnceAtItsTimerWithOrWithoutOutlinesLeft)
{
    // With no outlines the answer must still come; it hangs on the timer and not on the end of an
    // outline's animation.
    for (int outlines : {0, 3})
    {
        grid->ClearHintOutlines();
        Frames(1);
        for (int k = 0; k < outlines; ++k)
            grid->OutlineRect(grid->hintsLayer(), grid->GetCellRect(k, k), Platform::Color(1, 0, 0, 1));
        int calls = 0;
        EXPECT_NEAR(SecondsUntilCallback(
                        [this](auto cb) { return animator->PlayFocusAnimation(true, false, cb); }, &calls),
                    0.75, 0.01)
            << outlines;
        EXPECT_EQ(calls, 1) << outlines;
        // The outlines grew back to their rectangles and pulse.
        ASSERT_EQ(animator->outlineAnimations().size(), static_cast<size_t>(outlines));
        for (Platform::GameObject* o : GridView::LiveChildren(grid->hintsLayer()))
        {
            const auto& p = o->GetComponent<Platform::UILineRenderer>()->points();
            // Six points make the five sides of the outline; points 0 and 2 are opposite corners,
            // so their distance in x is the width.
            ASSERT_EQ(p.size(), 6u);
            EXPECT_NEAR(p[2].x - p[0].x, grid->GetCellRect(0, 0).width, 0.5f);
        }
    }
    // Clearing the layer ends the endless pulses.
    const int running = Platform::Tween::count();
    grid->ClearHintOutlines();
    Frames(2);
    EXPECT_LE(Platform::Tween::count(), running - 3);
}

TEST_F(HintAnimatorTest, AnOutlineOfFewerPointsGrowsFromItsCentreAndPulses)
{
    auto* line = grid->OutlineRect(grid->hintsLayer(), grid->GetCellRect(4, 4), Platform::Color(1, 0, 0, 1));
    const auto start = line->points();
    // Cuts the outline to two sides, so the growth cannot count on the six points of a full
    // rectangle.
    line->SetPoints({start[0], start[1], start[2]});
    int calls = 0;
    ASSERT_TRUE(animator->PlayOutlineAnimations({line->gameObject()}, [&calls] { ++calls; }));
    Frames(1, 0.05);
    const auto early = line->points();
    // Early on the points are still close to the centre, so the line spans less than its full
    // width.
    EXPECT_LT(std::abs(early[2].x - early[0].x), std::abs(start[2].x - start[0].x));
    Frames(1, 0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(line->points()[2].x, start[2].x, 0.01f);
    Frames(1, 0.66 + 0.25);
    EXPECT_LT(line->color().a, 0.9f); // the pulse dims it
}

TEST_F(HintAnimatorTest, AnInvalidGridScanTracesTheValidationBorderThenCallsBack)
{
    grid->MarkGridInvalid(true);
    Platform::GameObject* outline =
        grid->actionIssuesLayer()->FindChild(GridView::kValidationOutlineTemplate);
    ASSERT_NE(outline, nullptr);
    auto* line = outline->GetComponentInChildren<Platform::UILineRenderer>(true);
    // A copy of the whole border, taken before the animation begins to shorten the line's own
    // points.
    const auto full = line->points();
    LeaveEmpty(2); // the random scan ends at 0.3 s
    int calls = 0;
    ASSERT_TRUE(animator->PlayFocusAnimation(false, true, [&calls] { ++calls; }));
    // At 0.35 s the random scan is over and the border has begun; the two run one after the other.
    Frames(1, 0.35);
    EXPECT_TRUE(animator->validating());
    EXPECT_LT(line->points().size(), full.size()); // tracing
    // A focus request while it plays is refused.
    EXPECT_FALSE(animator->PlayFocusAnimation(true, false, {}));
    // The total is now 0.95 s, past both the timer and the end of the border.
    Frames(1, 0.6);
    EXPECT_EQ(line->points(), full);
    EXPECT_FALSE(animator->validating());
    EXPECT_EQ(calls, 1); // the timer at 0.75 s; the border's end adds nothing
    // Two of its five sides traced: up to the far corner.
    const auto traced = ValidationAnimation::Trace(full, 0.4f);
    EXPECT_NEAR(traced.back().x, full[2].x, 0.01f);
    EXPECT_NEAR(traced.back().y, full[2].y, 0.01f);
}

TEST_F(HintAnimatorTest, TheRevealShrinksTheSolutionOverTheCellAndGoes)
{
    LeaveEmpty(1);
    const int index = BlankCells().front();
    int calls = 0;
    ASSERT_TRUE(animator->PlayRevealAnimation(Cell(index / 9, index % 9), [&calls] { ++calls; }));
    // While one reveal plays, a second is refused, even for the same cell.
    EXPECT_FALSE(animator->PlayRevealAnimation(Cell(index / 9, index % 9), {}));
    Platform::GameObject* reveal = grid->gameObject()->FindChild(HintAnimator::kRevealTemplate);
    ASSERT_NE(reveal, nullptr);
    // The reference turns empty when the object is destroyed, so the end of the test can ask about
    // it without touching a dead pointer.
    Platform::Ref<Platform::GameObject> ref(reveal);
    auto* text = reveal->GetComponentInChildren<Platform::Text>(true);
    EXPECT_EQ(text->text(), std::to_string(SolutionDigit(index)));
    Frames(1, 0.25); // the one-cell scan
    // The digit is shrinking but still large, and the callback waits until it has finished.
    Frames(1, 0.2);
    EXPECT_GT(text->fontSize(), 49);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.2);
    EXPECT_EQ(calls, 1);
    // The callback comes first; the object itself is gone a frame later.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(animator->revealing());
}

TEST_F(HintAnimatorTest, TheIntroShowsTheSlotsLookAndEndsByItself)
{
    int calls = 0;
    ASSERT_TRUE(animator->PlayIntro(1, [&calls] { ++calls; }));
    HintIntro* intro = animator->intro();
    ASSERT_NE(intro, nullptr);
    Platform::Ref<HintIntro> ref(intro);
    // The slot number picks the style, so slot 1 must show the colour of entry 1.
    EXPECT_EQ(intro->m_GlowTexture->color(), HintStyle::Default().styles[1].m_HintIntroColor);
    EXPECT_FALSE(animator->PlayIntro(2, {}));
    Frames(30);
    EXPECT_GT(intro->currentTime(), 0);
    // 90 frames in all, 1.5 s, by which time the intro has called back and removed itself.
    Frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ref);

    // Slot 0 has no look of its own. It is logged, but the intro still plays, in plain white.
    ASSERT_TRUE(animator->PlayIntro(0, {}));
    EXPECT_TRUE(log.Contains("Invalid hint type!"));
    EXPECT_EQ(animator->intro()->m_GlowTexture->color(), Platform::Color::white());
}

TEST(SaveMeAnimation, ThePathBendsThroughTheCornerAndEndsOnTheDestination)
{
    // A cubic curve whose two middle points are the same corner. Half way the four weights are
    // 0.125, 0.375, 0.375 and 0.125, which pull the path towards that corner.
    const std::array<Platform::Vec3, 4> p = {Platform::Vec3{0, 0, 0}, Platform::Vec3{0, 100, 0},
                                             Platform::Vec3{0, 100, 0}, Platform::Vec3{200, 100, 0}};
    const Platform::Vec3 mid = SaveMeAnimation::PathPoint(p, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 25);    // 3 * 0.5 * 0.25 * 0 + 0.125 * 200
    EXPECT_FLOAT_EQ(mid.y, 87.5f); // (0.375 + 0.375 + 0.125) * 100
    // Progress beyond 1 is held at the end, so a late frame cannot carry the icon past its
    // destination.
    EXPECT_EQ(SaveMeAnimation::PathPoint(p, 1.2f).x, 200);
}

TEST_F(HintAnimatorTest, TheIconFlightEndsOnItsDestinationAndGoes)
{
    Platform::GameObject* g = engine.Instantiate(SaveMeAnimation::kTemplate);
    Platform::Ref<Platform::GameObject> ref(g);
    int calls = 0;
    g->GetComponent<SaveMeAnimation>()->Go("UI/Icons/Star", {0, 0, 0}, {200, 100, 0}, [&calls] { ++calls; });
    // The icon has arrived by 0.76 s but does not answer yet; the callback is checked at 1.12 s,
    // and the object is gone one frame later.
    Frames(1, 0.76);
    EXPECT_NEAR(g->transform()->localPosition().x, 200, 0.01f);
    Frames(1, 0.36);
    EXPECT_EQ(calls, 1);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(HintAnimatorTest, TheHelpAnswersFromTheAnimatorsTimer)
{
    help.PerformHintHelp(true);
    // The moment is the same as without an animator, 0.75 s, so adding one must not shift the
    // answer or give it twice.
    Frames(44); // 0.73 s
    EXPECT_TRUE(popups.empty());
    Frames(2);
    EXPECT_EQ(popups.size(), 1u);
    // Leaving within the sweep drops the timer's answer.
    help.PerformHintHelp(true);
    Frames(20);
    // Unbinding a third of a second into the second sweep must cancel its answer, so the count
    // stays at the one popup of the first.
    help.Unbind();
    Frames(60);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace

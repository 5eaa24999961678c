// The solver frame: strategy table, check, candidates, the solve loops and
// rating, options, edit primitives, result records and their texts.

#include <gtest/gtest.h>

#include "TestUtil.h"

using namespace libsud;
using namespace libsud::testing;

namespace
{

// A classic puzzle that hidden and naked singles finish, and its solution.
const char* kSinglesPuzzle =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// Both grids are read row by row, so index i lies in row i / 9 and column i % 9. Several tests
// blank or overwrite one cell of this solution to get a grid that is one step from solved or just
// broken.
const char* kSinglesSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// Needs naked pairs after the singles.
const char* kPairsPuzzle =
    ".473.......51...4...8..7....5..6.9..97...1.6.....3.8..2...1.59..3..........49..38";

// Bit n of the word admits the strategy with id n: 0x3 allows hidden and naked singles, and 0x7
// adds naked pairs.
Puzzle::StrategyMask MaskOf(std::uint32_t word)
{
    Puzzle::StrategyMask m;
    m.Set(word);
    return m;
}

} // namespace

// The ids pinned here double as bit positions in strategy masks and as indexes into
// strategyCounts, so moving a table row changes the meaning of the masks and counts used in the
// tests below.
TEST(SolverFrame, StrategyTableAndTriedOrder)
{
    const char* codes[] = {"h1",  "n1",  "n2", "n3", "h2", "h3", "n4",  "h4",
                           "ppt", "blr", "xw", "sc", "yw", "sf", "xyzw"};
    const char* names[] = {"HiddenSingles",
                           "NakedSingles",
                           "NakedPairs",
                           "NakedTriples",
                           "HiddenPairs",
                           "HiddenTriples",
                           "NakedQuads",
                           "HiddenQuads",
                           "PointingPairsTriples",
                           "BlockLineReduction",
                           "XWing",
                           "SimpleColouring",
                           "YWing",
                           "Swordfish",
                           "XYZWing"};
    ASSERT_EQ(Solver::Strategies().size(), 15u);
    for (int id = 0; id < 15; ++id)
    {
        const auto& s = Solver::GetStrategy(id);
        EXPECT_EQ(s.id(), id);
        EXPECT_EQ(s.code(), codes[id]);
        EXPECT_EQ(s.fullName(), names[id]);
        // The weight doubles with each id: NakedPairs, id 2, weighs 4 and XYZWing, id 14, weighs
        // 16384.
        EXPECT_EQ(s.rating(), 1 << id);
        EXPECT_EQ(Solver::DefaultRating(id), 1 << id);
        EXPECT_EQ(Solver::SortedStrategies()[static_cast<std::size_t>(id)].id(), id);
        EXPECT_TRUE(s.execute());
    }
    // The id is signed, so both ends need a bound: 15 is one past the table and -1 would index
    // before it.
    EXPECT_THROW(Solver::GetStrategy(15), std::out_of_range);
    EXPECT_THROW(Solver::GetStrategy(-1), std::out_of_range);
    Solver::Strategy bare;
    // Only the code is set here, so fullName() has to fall back to it.
    bare.m_Code = "zz";
    EXPECT_EQ(bare.fullName(), "zz");
}

// The codes are 1 for a complete correct grid, 0 for one without duplicates that is not a
// solution, and -1, -2 or -3 for a repeat in a column, row or block. Units are checked in that
// order, so a digit repeated in several kinds of unit gives the code of the first kind.
TEST(SolverFrame, CheckPuzzleCodes)
{
    Puzzle empty;
    EXPECT_EQ(Solver::CheckPuzzle(empty), 0);
    EXPECT_EQ(Solver::CheckPuzzle(FromText(kSinglesSolution)), 1);

    Puzzle row; // two 5s in row 0, different columns and blocks
    row.data[0] = 5;
    row.data[8] = 5;
    EXPECT_EQ(Solver::CheckPuzzle(row), -2);

    Puzzle colBlock; // same column and block: columns are checked first
    colBlock.data[0] = 7;
    colBlock.data[9] = 7;
    EXPECT_EQ(Solver::CheckPuzzle(colBlock), -1);

    Puzzle block; // block only
    block.data[0] = 3;
    block.data[10] = 3;
    EXPECT_EQ(Solver::CheckPuzzle(block), -3);

    Puzzle wrap; // value 33 takes the bit of 1: a duplicate; no shift past 31
    wrap.data[0] = 1;
    wrap.data[1] = 33;
    EXPECT_EQ(Solver::CheckPuzzle(wrap), -2);
    // Taken modulo 32, the shift for 255 is 254 % 32 = 30, which is not the bit of 1. Without a
    // duplicate and with most cells empty, the answer is 0.
    wrap.data[1] = 255;
    EXPECT_EQ(Solver::CheckPuzzle(wrap), 0);

    Puzzle full = FromText(kSinglesSolution);
    // Cell 40 held a 5. With a 10 there, its row, column and block each have nine different values
    // but lack the 5, so a full grid without repeats is still not accepted as solved.
    full.data[40] = 10; // no duplicate, but not the nine digits
    EXPECT_EQ(Solver::CheckPuzzle(full), 0);
}

TEST(SolverFrame, FillPuzzleMaskComputesCandidates)
{
    Puzzle p = FromText(kSinglesPuzzle);
    // Stale bits in each mask show that the candidates are computed afresh; narrowing the old
    // masks would lose digits that 0x1234 does not contain.
    p.mask.fill(0x1234);
    EXPECT_EQ(Solver::FillPuzzleMask(p, 511), 0);
    EXPECT_EQ(p.mask[0], 0); // filled
    // Row 0 has 5,3,7; column 2 has 8; block 0 has 5,3,6,9,8: cell 2 keeps 1,2,4.
    EXPECT_EQ(p.mask[2], D("124"));
    // This is an independent check by brute force: a digit is a candidate of an empty cell exactly
    // when no other cell of its row, column or block holds it. Two cells share a block when both i
    // / 27 and i % 9 / 3 agree, as for cells 0 and 10, which give 0 and 0.
    for (int i = 0; i < 81; ++i)
    {
        if (p.data[i])
            continue;
        for (int d = 1; d <= 9; ++d)
        {
            bool clash = false;
            for (int j = 0; j < 81; ++j)
                if (j != i && p.data[j] == d &&
                    (j / 9 == i / 9 || j % 9 == i % 9 || (j / 27 == i / 27 && j % 9 / 3 == i % 9 / 3)))
                    clash = true;
            EXPECT_EQ(((p.mask[i] >> (d - 1)) & 1) != 0, !clash) << "cell " << i << " digit " << d;
        }
    }
}

TEST(SolverFrame, SolveEdgeCases)
{
    Puzzle::Rating rating;
    // A leftover score shows that Solve clears the rating it is handed, even when the grid is
    // already complete and no strategy runs.
    rating.score = 99;

    Puzzle full = FromText(kSinglesSolution);
    EXPECT_EQ(Solver::Solve(full, rating, nullptr), 1);
    EXPECT_EQ(rating.score, 0u);
    EXPECT_EQ(rating.strategies.Get(), 0u);
    // The counts get one slot per strategy even when nothing was used, so callers can index them
    // by id after this call.
    EXPECT_EQ(rating.strategyCounts.size(), 15u);

    Puzzle dup = FromText(kSinglesPuzzle);
    dup.data[2] = 5; // a second 5 in row 0 and block 0, not in a column
    // A grid that fails the check must come back unchanged, masks included, so the copy is taken
    // after the bad digit is placed.
    const Puzzle before = dup;
    EXPECT_EQ(Solver::Solve(dup, rating, nullptr), -2);
    EXPECT_EQ(dup.data, before.data);
    EXPECT_EQ(dup.mask, before.mask);

    Puzzle pairs = FromText(kPairsPuzzle);
    EXPECT_EQ(Solver::Solve(pairs, rating, nullptr, MaskOf(0x3)), 2);
    EXPECT_EQ(rating.score, 0u);                        // stuck: the rating stays empty
    EXPECT_NE(pairs.data, FromText(kPairsPuzzle).data); // the progress made is kept
    // The failed run left its digits in the grid, so the puzzle is loaded again to let the wider
    // mask start from the same position.
    pairs = FromText(kPairsPuzzle);
    EXPECT_EQ(Solver::Solve(pairs, rating, nullptr, MaskOf(0x7)), 1);
    // The bit proves that naked pairs took part, and that the puzzle was not finished by the
    // singles alone.
    EXPECT_TRUE(rating.strategies[2]);
}

// The score is the sum over the strategies of count times weight, with weight 1 for a hidden and 2
// for a naked single. For example, 40 hidden and 11 naked singles would score 40 + 22 = 62.
TEST(SolverFrame, SinglesOnlyRatingIsHiddenPlusTwiceNaked)
{
    Puzzle p = FromText(kSinglesPuzzle);
    Puzzle::Rating rating;
    Solver::ResultList results;
    ASSERT_EQ(Solver::Solve(p, rating, &results), 1);
    std::string solved(81, '.');
    for (int i = 0; i < 81; ++i)
        solved[static_cast<std::size_t>(i)] = static_cast<char>('0' + p.data[i]);
    EXPECT_EQ(solved, kSinglesSolution);

    // How the findings split between the two strategies depends on the scan order, so the split is
    // counted from the results and only the total is fixed.
    int hidden = 0, naked = 0;
    for (const auto& r : results)
    {
        ASSERT_LE(r->strategy, 1);
        (r->strategy == 0 ? hidden : naked)++;
    }
    // The puzzle has 30 givens, and 81 - 30 = 51.
    EXPECT_EQ(hidden + naked, 51); // one finding per empty cell
    EXPECT_EQ(rating.strategyCounts[0], hidden);
    EXPECT_EQ(rating.strategyCounts[1], naked);
    EXPECT_EQ(rating.score, static_cast<std::uint32_t>(hidden + 2 * naked));
    EXPECT_EQ(rating.strategies.Get(), naked > 0 ? 0x3u : 0x1u);
}

TEST(SolverFrame, SolveStepWithModifyOffAndTheIgnoreList)
{
    Puzzle p = FromText(kSinglesPuzzle);
    // SolveStep works from the candidate masks, so they are computed before the first step and
    // before the copy used for comparison.
    Solver::FillPuzzleMask(p);
    const Puzzle before = p;
    Options o = Opts(false);
    o.ignoreResults = std::make_shared<ResultList>();
    Puzzle::Rating rating;

    ResultList first, again;
    // With modify off the step still returns 0, which means that something was found and the grid
    // is not solved. As nothing changed, the second call meets the same finding.
    EXPECT_EQ(Solver::SolveStep(p, rating, &first, &o), 0);
    EXPECT_EQ(Solver::SolveStep(p, rating, &again, &o), 0);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(first[0]->Equals(*again[0]));
    EXPECT_EQ(p.data, before.data);
    EXPECT_EQ(p.mask, before.mask);
    // The count is 2 because SolveStep adds to the rating it is given and does not start it afresh
    // as Solve does. It counts a finding even when the grid is left alone, so repeating a step
    // counts it twice.
    EXPECT_EQ(rating.strategyCounts[first[0]->strategy], 2);

    o.ignoreResults->push_back(first[0]);
    ResultList next;
    EXPECT_EQ(Solver::SolveStep(p, rating, &next, &o), 0);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FALSE(next[0]->Equals(*first[0]));

    // The copy made by the options' copy shares the ignore list.
    Options copy(o);
    // Only the pointer is copied with the options, so a result added through one object is ignored
    // through the other as well. The list now holds both findings.
    o.ignoreResults->push_back(next[0]);
    EXPECT_EQ(copy.ignoreResults->size(), 2u);
    EXPECT_TRUE(Solver::IgnoreResult(&copy, next[0].get()));
    // Without options there is no ignore list, so nothing is ignored.
    EXPECT_FALSE(Solver::IgnoreResult(nullptr, next[0].get()));
}

TEST(SolverFrame, SolveStepAllResultsLeavesTheRatingAlone)
{
    Puzzle p = FromText(kSinglesPuzzle);
    Solver::FillPuzzleMask(p);
    Options o = Opts(false);
    // With this flag the step does not stop at the first strategy that succeeds: findings of both
    // kinds of single are gathered in one call. Such a listing is no solving step, so it must not
    // count towards the rating.
    o.allResults = true;
    Puzzle::Rating rating;
    ResultList results;
    EXPECT_EQ(Solver::SolveStep(p, rating, &results, &o), 0);
    EXPECT_GE(results.size(), 2u); // a hidden and a naked single at least
    EXPECT_EQ(rating.strategies.Get(), 0u);
    for (auto c : rating.strategyCounts)
        EXPECT_EQ(c, 0);

    // Nothing allowed finds anything: stuck. Singles alone stop on the pairs
    // puzzle; from there, only the other strategies may run.
    Puzzle q = FromText(kPairsPuzzle);
    // Solve leaves q at the position where singles ran dry. Allowing the same two strategies again
    // must therefore find nothing, and the step returns 2.
    ASSERT_EQ(Solver::Solve(q, rating, nullptr, MaskOf(0x3)), 2);
    o.strategyMask = MaskOf(0x3);
    ResultList none;
    EXPECT_EQ(Solver::SolveStep(q, rating, &none, &o), 2);
    EXPECT_TRUE(none.empty());
}

TEST(SolverFrame, SolveStepCountsAreCappedAndSolvingIsReported)
{
    Puzzle p = FromText(kSinglesPuzzle);
    Solver::FillPuzzleMask(p);
    // The second flag makes a strategy report all its findings in one pass, which is what drives
    // the count past its limit in a single step.
    Options o = Opts(false, true);
    Puzzle::Rating rating;
    rating.strategyCounts[0] = 250;
    ResultList results;
    EXPECT_EQ(Solver::SolveStep(p, rating, &results, &o), 0);
    // More than five findings are needed for the cap to matter: 250 + 6 = 256 would wrap to 0 in a
    // byte, where the count has to stay at 255.
    EXPECT_GT(results.size(), 5u);
    EXPECT_EQ(rating.strategyCounts[0], 255);
    EXPECT_TRUE(rating.strategies[0]);

    Puzzle last = FromText(kSinglesSolution);
    last.data[40] = 0;
    Solver::FillPuzzleMask(last);
    // Called without options, the step does modify the grid: it fills the one empty cell and
    // returns 1. The next call finds the grid complete and returns the same code.
    EXPECT_EQ(Solver::SolveStep(last, rating, nullptr), 1);
    EXPECT_EQ(Solver::SolveStep(last, rating, nullptr), 1); // already solved
    Puzzle broken = last;
    broken.data[1] = broken.data[0]; // repeats in row 0, block 0 and column 1
    // The 5 copied into cell 1 also meets the 5 of row 3 in column 1, and columns are checked
    // first, hence -1 and not -2.
    EXPECT_EQ(Solver::SolveStep(broken, rating, nullptr), -1);
}

TEST(SolverFrame, FillCellWithModifyOffRecordsPeersOnly)
{
    // Cell 10 (column 1, row 1, block 0) takes digit index 3 (4); the peers
    // holding 4 are cells 1 and 19 (column and block) and 13 (row).
    Puzzle p = MasksOnly({{10, "34"}, {1, "4"}, {13, "48"}, {19, "14"}, {20, "9"}, {50, "4"}});
    const Puzzle before = p;
    {
        // The record's own fields do not matter here; it only collects the actions.
        Solver::BasicResult r(0, 0, 0, 0, 0);
        EXPECT_EQ(Solver::FillCell(p, &r, Opts(false), 10, 3), 1);
        EXPECT_EQ(p.data, before.data);
        EXPECT_EQ(p.mask, before.mask);
        // Column pass: cells 1 and 19; row pass: cell 13; block pass: cells 1
        // and 19 again, since nothing was removed.
        const std::vector<Action> expected = {{AType::FILL, 10, 3},         {AType::EXCLUDE, 1, D("4")},
                                              {AType::EXCLUDE, 19, D("4")}, {AType::EXCLUDE, 13, D("4")},
                                              {AType::EXCLUDE, 1, D("4")},  {AType::EXCLUDE, 19, D("4")}};
        // The order is part of what is checked: the fill comes first, then the column, row and
        // block passes. Cell 20 is a block peer but has no 4, and cell 50 is no peer at all, so
        // neither appears.
        EXPECT_EQ(r.actions, expected);
    }
    Solver::BasicResult r2(0, 0, 0, 0, 0);
    Solver::FillCell(p, &r2, Opts(true), 10, 3);
    EXPECT_EQ(p.data[10], 4);
    // Filling clears the cell's own candidates too, so its 3 goes along with the 4.
    EXPECT_EQ(p.mask[10], 0);
    EXPECT_EQ(p.mask[1], 0);
    EXPECT_EQ(p.mask[13], D("8"));
    EXPECT_EQ(p.mask[19], D("1"));
    EXPECT_EQ(p.mask[50], D("4"));
    // These are the fill and cells 1, 19 and 13. The column pass has already taken the 4 from
    // cells 1 and 19, so the block pass has nothing left to record.
    EXPECT_EQ(r2.actions.size(), 4u); // each peer once with modify on
}

TEST(SolverFrame, CellPrimitivesRecordOnlyChanges)
{
    Puzzle p = MasksOnly({{5, "12"}, {6, "47"}});
    Solver::FillResult r(1, 0, 0);
    // Cell 5 holds neither 3 nor 9, and cell 6 already equals the set to apply, so both calls
    // return 0 and leave no action.
    EXPECT_EQ(Solver::ExcludeInCell(p, &r, Opts(true), 5, D("39")), 0);
    EXPECT_EQ(Solver::ApplyInCell(p, &r, Opts(true), 6, D("47")), 0);
    EXPECT_TRUE(r.actions.empty());
    EXPECT_EQ(Solver::ExcludeInCell(p, &r, Opts(true), 5, D("23")), 1);
    EXPECT_EQ(p.mask[5], D("1"));
    // ApplyInCell compares the mask with the given set and does not ask whether the result
    // differs: {4,7} is not {4,7,8}, so it counts as a change although the intersection is {4,7}
    // again.
    EXPECT_EQ(Solver::ApplyInCell(p, &r, Opts(true), 6, D("478")), 1); // records, mask unchanged
    EXPECT_EQ(p.mask[6], D("47"));
    ASSERT_EQ(r.actions.size(), 2u);
    EXPECT_EQ(r.actions[0], (Action{AType::EXCLUDE, 5, D("23")})); // the whole set given
    EXPECT_EQ(r.actions[1], (Action{AType::APPLY, 6, D("478")}));

    // ExcludeOrApply: narrow positions 0 and 2 of row 0, remove elsewhere.
    Puzzle q = MasksOnly({{0, "147"}, {1, "12"}, {2, "479"}, {3, "4"}});
    Solver::BasicResult b(4, 1, 0, 0x5, D("47"));
    // Cells 0 and 2, the positions in 0x5, are narrowed to {4,7}, and cell 3 loses its 4, which
    // makes three changes. Cell 1 has neither digit, so it is not counted or recorded.
    EXPECT_EQ(Solver::ExcludeOrApply(q, &b, Opts(true), Puzzle::ROW, 0, D("47"), 0x5), 3);
    EXPECT_EQ(q.mask[0], D("47"));
    EXPECT_EQ(q.mask[1], D("12"));
    EXPECT_EQ(q.mask[2], D("47"));
    EXPECT_EQ(q.mask[3], 0);
    const std::vector<Action> expected = {
        {AType::APPLY, 0, D("47")}, {AType::APPLY, 2, D("47")}, {AType::EXCLUDE, 3, D("47")}};
    EXPECT_EQ(b.actions, expected);
}

TEST(SolverFrame, ActionDo)
{
    // For EXCLUDE and APPLY the value is a set of digit bits, while for FILL it is a digit index
    // from 0 to 8. On a plain mask, EXCLUDE clears the set's bits and APPLY keeps only those.
    const Action ex{AType::EXCLUDE, 3, D("12")};
    const Action ap{AType::APPLY, 3, D("12")};
    EXPECT_EQ(ex.Do(D("1239")), D("39"));
    EXPECT_EQ(ap.Do(D("1239")), D("12"));
    Puzzle p = WithCandidates(kSinglesPuzzle);
    const Action fill{AType::FILL, 2, 3}; // 4 into cell 2
    fill.Do(p);
    EXPECT_EQ(p.data[2], 4);
    EXPECT_EQ(p.mask[2], 0);
    EXPECT_FALSE(p.mask[3] & D("4"));
    Action{AType::EXCLUDE, 3, D("2")}.Do(p);
    EXPECT_FALSE(p.mask[3] & D("2"));
    // Both parts of a fill are range-checked: 81 is one past the last cell, and 40 is no digit
    // index.
    EXPECT_THROW((Action{AType::FILL, 81, 0}.Do(p)), std::out_of_range);
    EXPECT_THROW((Action{AType::FILL, 0, 40}.Do(p)), std::out_of_range);
}

TEST(SolverFrame, TextFormsOfDigitsAndCells)
{
    // Cells are written column first, then row, both counted from 1: cell 9 is column 1 of row 2
    // and so reads "1,2".
    EXPECT_EQ(Solver::I(10), "2,2");
    EXPECT_EQ(Solver::I(9), "1,2");
    EXPECT_EQ(Solver::I(80), "9,9");
    EXPECT_EQ(Solver::M(0), "nothing");
    EXPECT_EQ(Solver::M(0x111), "1,5,9");
    EXPECT_EQ(Solver::PrettyNumMask(0), " nothing");
    // The text starts with what follows the word "number": a space, or "s " from three digits on.
    // Two digits still get the singular form.
    EXPECT_EQ(Solver::PrettyNumMask(0x008), " 4");
    EXPECT_EQ(Solver::PrettyNumMask(0x005), " 1,3");
    EXPECT_EQ(Solver::PrettyNumMask(0x007), "s 1,2,3");
    EXPECT_EQ(Solver::PrettyCellMask(Puzzle::ROW, 1, 0), "[none]");
    // Cells are joined without a separator, so "1,2" and "2,2" run together as "1,22,2". The
    // plural again starts at three cells.
    EXPECT_EQ(Solver::PrettyCellMask(Puzzle::ROW, 1, 0x003), "[1,22,2]");
    EXPECT_EQ(Solver::PrettyCellMask(Puzzle::BLOCK, 4, 0x111), "s[4,45,56,6]");
    EXPECT_EQ(Solver::PrettyCellList({}), "[none]");
    EXPECT_EQ(Solver::PrettyCellList({30}), " [4,4]");
    // Here the plural starts at two cells, unlike in PrettyCellMask, so the two functions cannot
    // stand in for each other.
    EXPECT_EQ(Solver::PrettyCellList({0, 80}), "s [1,19,9]");
    // DigitsOf gives indexes from 0, while M gives the printed digits from 1: bits 1, 5 and 7
    // stand for 2, 6 and 8.
    EXPECT_EQ(Solver::DigitsOf(0x0A2), (std::vector<int>{1, 5, 7}));
    // Position 8 of column 2 is cell 8 * 9 + 2 = 74.
    EXPECT_EQ(Solver::CellsOf(Puzzle::COLUMN, 2, 0x101), (std::vector<int>{2, 74}));
    EXPECT_EQ(Solver::BitCount(0x1FF), 9u);
    EXPECT_TRUE(Solver::IsSingleDigit(0x40));
    EXPECT_FALSE(Solver::IsSingleDigit(0));
    EXPECT_FALSE(Solver::IsSingleDigit(0x41));
    // An empty mask gives the same answer as the mask of digit 1, so a caller that may hold an
    // empty mask has to test for that first.
    EXPECT_EQ(Solver::BitNumber(0), 0);
    EXPECT_EQ(Solver::BitNumber(1), 0);
    EXPECT_EQ(Solver::BitNumber(0x100), 8);
}

TEST(SolverFrame, ResultTextsAreGolden)
{
    EXPECT_EQ(Solver::FillResult(1, 10, 4).ToString(), "NakedSingles");
    EXPECT_EQ(Solver::BasicResult(2, Puzzle::ROW, 0, 0x003, 0x003).ToString(),
              "NakedPairs: Found number 1,2 for cell[1,12,1] in ROW[1]");
    EXPECT_EQ(Solver::BasicResult(5, Puzzle::BLOCK, 8, 0x124, 0x0E0).ToString(),
              "HiddenTriples: Found numbers 6,7,8 for cells[9,79,89,9] in BLOCK[9]");
    EXPECT_EQ(Solver::BasicResult(0, Puzzle::COLUMN, 3, 0x010, 0x100).ToString(),
              "HiddenSingles: Found number 9 for cell[4,5] in COLUMN[4]");
    EXPECT_EQ(Solver::PointingResult(8, Puzzle::BLOCK, 0, Puzzle::ROW, 0, 0x005, 0x010).ToString(),
              "PointingPairsTriples: Found number 5 for cell[1,13,1] in BLOCK[1] limited to ROW[1]");
    EXPECT_EQ(Solver::WingResult(10, {11, 15, 65, 69}, 0x004).ToString(),
              "XWing: Found number 3 for cells [3,27,23,87,8]");
    EXPECT_EQ(Solver::WingResult(12, {0}, 0x007).ToString(), "YWing: Found numbers 1,2,3 for cell [1,1]");
    // The second argument of a chain record is a digit index, so 4 prints as 5; a wing record
    // takes a digit mask instead.
    EXPECT_EQ(Solver::ChainResult(11, 4, {12}).ToString(),
              "SimpleColouring: Found number 5 for chain starting at cell [4,2]");
    EXPECT_EQ((Action{AType::FILL, 10, 4}).ToString(), "cell[2,2]: FILL: number 5");
    EXPECT_EQ((Action{AType::EXCLUDE, 0, 0x007}).ToString(), "cell[1,1]: EXCLUDE: numbers 1,2,3");
    EXPECT_EQ((Action{AType::APPLY, 80, 0x048}).ToString(), "cell[9,9]: APPLY: number 4,7");
    // The record can be built with an unknown strategy id; the error comes only when the text
    // looks up its name.
    EXPECT_THROW((void)Solver::FillResult(15, 0, 0).ToString(), std::out_of_range);
    // A record naming no unit cannot list its cells.
    EXPECT_THROW((void)Solver::BasicResult(2, Puzzle::CELL, 0, 0x1, 0x1).ToString(), std::out_of_range);
}

TEST(SolverFrame, ResultEqualityAndHash)
{
    Solver::BasicResult a(2, 1, 3, 0x11, 0x06);
    Solver::BasicResult b(2, 1, 3, 0x11, 0x06);
    // The actions take no part in equality or hash, so a finding still matches an ignored one when
    // its effects differ.
    b.actions.push_back(Action{AType::EXCLUDE, 5, 0x06});
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The hash is the XOR of the fields: 2 ^ 1 ^ 3 is 0, and 0x11 ^ 0x06 is 23.
    EXPECT_EQ(a.GetHashCode(), 2 ^ 1 ^ 3 ^ 0x11 ^ 0x06);
    EXPECT_FALSE(a.Equals(Solver::BasicResult(3, 1, 3, 0x11, 0x06)));
    EXPECT_FALSE(a.Equals(Solver::BasicResult(2, 1, 3, 0x13, 0x06)));
    // Same field values, different record type.
    const Solver::PointingResult pr(2, 1, 3, 0x11, 0x06, 0, 0);
    EXPECT_FALSE(a.Equals(pr));
    EXPECT_FALSE(pr.Equals(a));

    EXPECT_EQ(Solver::FillResult(1, 40, 3).GetHashCode(), 40 ^ 1 ^ 3);
    EXPECT_TRUE(Solver::FillResult(1, 40, 3).Equals(Solver::FillResult(1, 40, 3)));
    EXPECT_FALSE(Solver::FillResult(1, 40, 3).Equals(Solver::FillResult(1, 40, 4)));
    EXPECT_EQ(Solver::PointingResult(8, 2, 4, 1, 3, 0x7, 0x10).GetHashCode(), 8 ^ 2 ^ 4 ^ 1 ^ 3 ^ 0x7 ^ 0x10);

    const Solver::WingResult w(10, {11, 15, 65, 69}, 0x4);
    EXPECT_TRUE(w.Equals(Solver::WingResult(10, {11, 15, 65, 69}, 0x4)));
    EXPECT_FALSE(w.Equals(Solver::WingResult(10, {11, 15, 65}, 0x4)));     // length
    EXPECT_FALSE(w.Equals(Solver::WingResult(10, {15, 11, 65, 69}, 0x4))); // order
    // XOR does not see the order of the cells, so the reordered record above hashes the same
    // although it is not equal. The value here is 14, which the chain record below also has, so a
    // hash match must still be confirmed with Equals.
    EXPECT_EQ(w.GetHashCode(), 10 ^ 11 ^ 15 ^ 65 ^ 69 ^ 0x4);
    const Solver::ChainResult c(11, 2, {7});
    EXPECT_TRUE(c.Equals(Solver::ChainResult(11, 2, {7})));
    EXPECT_FALSE(c.Equals(Solver::ChainResult(11, 3, {7})));
    EXPECT_EQ(c.GetHashCode(), 11 ^ 7 ^ 2);
    EXPECT_EQ(w.cells(), (std::vector<int>{11, 15, 65, 69}));
    EXPECT_EQ(w.numbers(), (std::vector<int>{2}));
    EXPECT_EQ(Solver::BasicResult(2, Puzzle::BLOCK, 4, 0x101, 0x0A).cells(), (std::vector<int>{30, 50}));
    EXPECT_EQ(Solver::BasicResult(2, Puzzle::BLOCK, 4, 0x101, 0x0A).numbers(), (std::vector<int>{1, 3}));
}

TEST(SolverFrame, TraceLinesAreGoldenAndSwitchable)
{
    // A row with one empty cell: the hidden single is found in column 4 first.
    Puzzle p = FromText(kSinglesSolution);
    // RC takes row and column from 1, so this is cell 4. Its 7 is bit 0x040 in the records below.
    p.data[RC(1, 5)] = 0; // solution digit 7
    Solver::FillPuzzleMask(p);
    {
        TraceCapture trace;
        Puzzle::Rating rating;
        Options o = Opts(true, false, 1);
        ResultList results;
        EXPECT_EQ(Solver::SolveStep(p, rating, &results, &o), 1);
        EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[HiddenSingles] found 7 for cell[5,1]"}));
    }
    {
        // The naked single of the same cell, with hidden singles ignored.
        p.data[RC(1, 5)] = 0;
        // The step above filled the cell, so it is emptied again and the candidates are rebuilt.
        Solver::FillPuzzleMask(p);
        TraceCapture trace;
        Options o = Opts(false, false, 1);
        o.ignoreResults = std::make_shared<ResultList>();
        // The same digit in the same cell is a separate finding for each unit, so all three must
        // be ignored to reach the naked single. Cell 4 is position 0 of column 4, position 4 of
        // row 0 and position 1 of block 1, hence the masks 0x001, 0x010 and 0x002.
        o.ignoreResults->push_back(std::make_shared<Solver::BasicResult>(0, Puzzle::COLUMN, 4, 0x001, 0x040));
        o.ignoreResults->push_back(std::make_shared<Solver::BasicResult>(0, Puzzle::ROW, 0, 0x010, 0x040));
        o.ignoreResults->push_back(std::make_shared<Solver::BasicResult>(0, Puzzle::BLOCK, 1, 0x002, 0x040));
        Puzzle::Rating rating;
        // With modify off the cell stays empty, so the step returns 0 where the same cell gave 1
        // above.
        EXPECT_EQ(Solver::SolveStep(p, rating, nullptr, &o), 0);
        EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                     "Ignoring: HiddenSingles: Found number 7 for cell[5,1] in COLUMN[5]",
                                     "Ignoring: HiddenSingles: Found number 7 for cell[5,1] in ROW[1]",
                                     "Ignoring: HiddenSingles: Found number 7 for cell[5,1] in BLOCK[2]",
                                     "[NakedSingles] found 7 for cell[5,1]"}));
    }
    {
        // Verbose 0 writes nothing; a silenced stream takes nothing.
        TraceCapture trace;
        Puzzle q = WithCandidates(kSinglesPuzzle);
        Puzzle::Rating rating;
        // No strategy mask is given, and the last argument is the trace level.
        Solver::Solve(q, rating, nullptr, std::nullopt, 0);
        EXPECT_TRUE(trace.Lines().empty());
        TraceSilence silence;
        Puzzle r = WithCandidates(kSinglesPuzzle);
        Solver::Solve(r, rating, nullptr, std::nullopt, 1);
    }
}

TEST(SolverFrame, SolveTraceOfASinglesPuzzle)
{
    TraceCapture trace;
    Puzzle p = FromText(kSinglesPuzzle);
    Puzzle::Rating rating;
    Solver::ResultList results;
    ASSERT_EQ(Solver::Solve(p, rating, &results, std::nullopt, 1), 1);
    const auto lines = trace.Lines();
    // Solve writes one line per finding in the order of the results, so the two lists can be
    // compared index by index.
    ASSERT_EQ(lines.size(), results.size());
    // Every line names the digit and cell of its finding.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // The fill is the first action of a single's record. Its value is a digit index, so 1 is
        // added for the printed digit.
        const auto& a = results[i]->actions.front();
        const std::string name = results[i]->strategy == 0 ? "HiddenSingles" : "NakedSingles";
        EXPECT_EQ(lines[i], "[" + name + "] found " + std::to_string(a.value + 1) + " for cell[" +
                                Solver::I(a.index) + "]");
    }
    // Column 0 lacks 1, 2, 3 and 9; only row 6 of it can take the 9.
    EXPECT_EQ(lines.front(), "[HiddenSingles] found 9 for cell[1,7]");
}

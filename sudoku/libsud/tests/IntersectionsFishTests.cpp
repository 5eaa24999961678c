// Pointing pairs and triples, block-line reduction, X-wing and swordfish on
// small candidate positions.

#include <gtest/gtest.h>

#include "TestUtil.h"

using namespace libsud;
using namespace libsud::testing;

namespace
{

const Solver::PointingResult* FindPointing(const ResultList& results, int strategy, int t0, int u0, int t1,
                                           int u1, std::uint16_t cellMask, std::uint16_t numMask)
{
    for (const auto& r : results)
    {
        const auto* p = As<Solver::PointingResult>(r);
        if (p && p->strategy == strategy && p->unitType0 == t0 && p->unitIndex0 == u0 && p->unitType1 == t1 &&
            p->unitIndex1 == u1 && p->cellMask == cellMask && p->numMask == numMask)
            return p;
    }
    return nullptr;
}

std::vector<Action> Excludes(std::initializer_list<int> cells, std::uint16_t digits)
{
    std::vector<Action> v;
    for (int c : cells)
        v.push_back(Action{AType::EXCLUDE, static_cast<std::uint16_t>(c), digits});
    return v;
}

} // namespace

TEST(Pointing, PairInABlockRowClearsTheRestOfTheRow)
{
    // Block 0 holds 5 only in cells 0 and 2; cell 5 of row 0 loses it.
    Puzzle p = MasksOnly({{0, "15"}, {2, "58"}, {10, "12"}, {5, "57"}, {40, "5"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategyPointingPairsTriples(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(
        results[0]->Equals(Solver::PointingResult(8, Puzzle::BLOCK, 0, Puzzle::ROW, 0, 0x005, D("5"))));
    EXPECT_EQ(results[0]->cells(), (std::vector<int>{0, 2}));
    EXPECT_EQ(results[0]->actions, Excludes({5}, D("5")));
    EXPECT_EQ(p.mask[5], D("7"));
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[PointingPairs] found 5 for ROW[1]"}));
}

TEST(Pointing, ASingleCandidatePointsAlongItsRowThenItsColumn)
{
    // Block 4 holds 7 only in its centre cell 40: row 4 first, then column 4
    // (the other 7s lie in blocks scanned later).
    Puzzle p = MasksOnly({{40, "7"}, {44, "17"}, {76, "27"}});
    {
        Puzzle q = p;
        TraceCapture trace;
        ResultList results;
        EXPECT_EQ(Solver::StrategyPointingPairsTriples(q, &results, Opts(true, false, 1)), 1);
        EXPECT_TRUE(results.at(0)->Equals(
            Solver::PointingResult(8, Puzzle::BLOCK, 4, Puzzle::ROW, 4, 0x010, D("7"))));
        EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[PointingTriples] found 7 for ROW[5]"}));
    }
    ResultList all;
    EXPECT_EQ(Solver::StrategyPointingPairsTriples(p, &all, Opts(true, true)), 2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(
        all[1]->Equals(Solver::PointingResult(8, Puzzle::BLOCK, 4, Puzzle::COLUMN, 4, 0x010, D("7"))));
    EXPECT_EQ(p.mask[44], D("1"));
    EXPECT_EQ(p.mask[76], D("2"));
}

TEST(Pointing, TextbookPointingTripleInAColumn)
{
    // Block 8's 4s lie in column 6 (rows 6 to 8): the rest of column 6 loses 4.
    Puzzle p = MasksOnly({{60, "14"}, {69, "48"}, {78, "46"}, {61, "15"}, {6, "49"}, {33, "34"}, {51, "24"}});
    ResultList results;
    EXPECT_GT(Solver::StrategyPointingPairsTriples(p, &results, Opts(false, true)), 0);
    const auto* r = FindPointing(results, 8, Puzzle::BLOCK, 8, Puzzle::COLUMN, 6, 0x049, D("4"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, Excludes({6, 33, 51}, D("4")));
}

TEST(BlockLineReduction, RowConfinedToOneBlock)
{
    // Row 4's 2s lie in columns 6 and 8: block 5 (3 x 1 + 2) loses its other 2s.
    Puzzle p = MasksOnly({{42, "23"}, {44, "24"}, {33, "25"}, {53, "29"}, {37, "3"}});
    ResultList results;
    EXPECT_GT(Solver::StrategyBlockLineReduction(p, &results, Opts(false, true)), 0);
    const auto* r = FindPointing(results, 9, Puzzle::ROW, 4, Puzzle::BLOCK, 5, 0x140, D("2"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, Excludes({33, 53}, D("2")));
    EXPECT_EQ(r->cells(), (std::vector<int>{42, 44}));
}

TEST(BlockLineReduction, ColumnConfinedToOneBlockSkipsTheColumnInsideIt)
{
    // Column 7's 9s lie in rows 0 and 1: block 2 (7 / 3) loses its other 9s,
    // skipping the block's positions 1, 4 and 7 (column 7).
    Puzzle p = MasksOnly({{7, "19"}, {16, "29"}, {6, "39"}, {26, "49"}, {25, "5"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_GT(Solver::StrategyBlockLineReduction(p, &results, Opts(false, true, 1)), 0);
    const auto* r = FindPointing(results, 9, Puzzle::COLUMN, 7, Puzzle::BLOCK, 2, 0x003, D("9"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, Excludes({6, 26}, D("9")));
    bool traced = false;
    for (const auto& l : trace.Lines())
        traced = traced || l == "[BoxLineReduction] found 9 for BLOCK[3]";
    EXPECT_TRUE(traced);
}

TEST(XWing, RowsOneAndSevenInColumnsTwoAndSix)
{
    Puzzle p = MasksOnly({{11, "35"}, {15, "36"}, {65, "37"}, {69, "38"}, {38, "13"}, {51, "23"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategyXWing(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(10, {11, 15, 65, 69}, D("3"))));
    EXPECT_EQ(results[0]->actions, Excludes({38, 51}, D("3")));
    EXPECT_EQ(p.mask[38], D("1"));
    EXPECT_EQ(p.mask[51], D("2"));
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[XWing] found 3 for COLUMN[3] and COLUMN[7]"}));
}

TEST(XWing, APatternThatRemovesNothingIsSkipped)
{
    // The 3s of rows 1 and 7 form an X-wing with nothing to remove; the 4s
    // of rows 0 and 8 in columns 0 and 4 remove the 4 of cell 31.
    Puzzle p = MasksOnly(
        {{11, "3"}, {15, "3"}, {65, "3"}, {69, "3"}, {0, "4"}, {4, "4"}, {72, "4"}, {76, "4"}, {31, "47"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyXWing(p, &results, Opts(false, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(10, {0, 4, 72, 76}, D("4"))));
}

TEST(XWing, RowsAreTriedBeforeColumns)
{
    // A column X-wing of 1 (columns 0 and 8, rows 2 and 5) and a row X-wing
    // of 5 (rows 3 and 6, columns 2 and 4): the row one is found first.
    Puzzle p = MasksOnly({{18, "1"},
                          {26, "1"},
                          {45, "1"},
                          {53, "1"},
                          {20, "1"}, // 1s; cell 20 in row 2
                          {29, "5"},
                          {31, "5"},
                          {56, "5"},
                          {58, "5"},
                          {13, "5"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyXWing(p, &results, Opts(false)), 1);
    EXPECT_TRUE(results.at(0)->Equals(Solver::WingResult(10, {29, 31, 56, 58}, D("5"))));
    ResultList all;
    EXPECT_EQ(Solver::StrategyXWing(p, &all, Opts(false, true)), 2);
    EXPECT_TRUE(all.at(1)->Equals(Solver::WingResult(10, {18, 45, 26, 53}, D("1"))));
}

TEST(Swordfish, RowsAsBaseListNineCellsWithEmptyCorners)
{
    // Rows 0, 3 and 7 hold 6 in columns {1,4}, {4,8} and {1,8}; row 5 holds
    // it in columns 1 and 6, so cell r5c1 loses it.
    Puzzle p = MasksOnly({{RC(1, 2), "6"},
                          {RC(1, 5), "6"},
                          {RC(4, 5), "6"},
                          {RC(4, 9), "6"},
                          {RC(8, 2), "6"},
                          {RC(8, 9), "6"},
                          {RC(6, 2), "26"},
                          {RC(6, 7), "36"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategySwordfish(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(13, {1, 4, 8, 28, 31, 35, 64, 67, 71}, D("6"))));
    EXPECT_EQ(results[0]->actions, Excludes({RC(6, 2)}, D("6")));
    EXPECT_EQ(p.mask[RC(6, 2)], D("2"));
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[Swordfish] found 6 for ROW[1] ROW[4] ROW[8]"}));
}

TEST(Swordfish, ColumnsAsBase)
{
    // The transpose: columns 0, 3 and 7 hold 8 in rows {1,4}, {4,8}, {1,8};
    // column 5 holds it in rows 1 and 6, so r2c6 loses it.
    Puzzle p = MasksOnly({{RC(2, 1), "8"},
                          {RC(5, 1), "8"},
                          {RC(5, 4), "8"},
                          {RC(9, 4), "8"},
                          {RC(2, 8), "8"},
                          {RC(9, 8), "8"},
                          {RC(2, 6), "28"},
                          {RC(7, 6), "38"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategySwordfish(p, &results, Opts(false, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    const Solver::WingResult expected(
        13, {RC(2, 1), RC(5, 1), RC(9, 1), RC(2, 4), RC(5, 4), RC(9, 4), RC(2, 8), RC(5, 8), RC(9, 8)},
        D("8"));
    EXPECT_TRUE(results[0]->Equals(expected)) << results[0]->ToString();
    EXPECT_EQ(results[0]->actions, Excludes({RC(2, 6)}, D("8")));
}

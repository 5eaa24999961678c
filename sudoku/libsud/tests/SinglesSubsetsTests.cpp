// Hidden and naked singles and the subset family, on small candidate
// positions and on published examples.

#include <gtest/gtest.h>

#include "TestUtil.h"

using namespace libsud;
using namespace libsud::testing;

namespace
{

const Solver::BasicResult* FindBasic(const ResultList& results, int strategy, int t, int u,
                                     std::uint16_t cellMask, std::uint16_t numMask)
{
    for (const auto& r : results)
    {
        const auto* b = As<Solver::BasicResult>(r);
        if (b && b->strategy == strategy && b->unitType == t && b->unitIndex == u &&
            b->cellMask == cellMask && b->numMask == numMask)
            return b;
    }
    return nullptr;
}

} // namespace

TEST(Singles, HiddenSingleSkipsFilledCellsAndPrefersColumns)
{
    // Cell 0 is filled but still carries a stale 3; the 3 of row 0 can only
    // go to cell 1. Column 1 is scanned before row 0, so it reports it.
    Puzzle p = MasksOnly({{0, "3"}, {1, "34"}, {2, "46"}});
    p.data[0] = 5;
    ResultList results;
    EXPECT_EQ(Solver::StrategyHiddenSingles(p, &results, Opts(true)), 1);
    ASSERT_EQ(results.size(), 1u);
    const auto* r = As<Solver::BasicResult>(results[0]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->unitType, Puzzle::COLUMN);
    EXPECT_EQ(r->unitIndex, 1);
    EXPECT_EQ(r->cellMask, 0x001);
    EXPECT_EQ(r->numMask, D("3"));
    EXPECT_EQ(r->actions.front(), (Action{AType::FILL, 1, 2}));
    EXPECT_EQ(p.data[1], 3);
    EXPECT_EQ(p.data[0], 5); // the filled cell's stale 3 never counted

    // A digit whose only candidate cell is filled is no hidden single.
    Puzzle q = MasksOnly({{0, "3"}});
    q.data[0] = 5;
    EXPECT_EQ(Solver::StrategyHiddenSingles(q, nullptr, Opts(true, true)), 0);
}

TEST(Singles, HiddenSingleInColumnAndBlockIsReportedForTheColumn)
{
    Puzzle p = MasksOnly({{0, "56"}, {5, "56"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyHiddenSingles(p, &results, Opts(false)), 1);
    const auto* r = As<Solver::BasicResult>(results.at(0));
    EXPECT_EQ(r->unitType, Puzzle::COLUMN);
    EXPECT_EQ(r->unitIndex, 0);
    EXPECT_EQ(r->numMask, D("5"));
}

TEST(Singles, NakedSingleIsMetThreeTimesWithModifyOff)
{
    Puzzle p = MasksOnly({{40, "8"}, {41, "178"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyNakedSingles(p, &results, Opts(false, true)), 3);
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results)
    {
        EXPECT_TRUE(r->Equals(Solver::FillResult(1, 40, 7)));
        EXPECT_EQ(r->actions,
                  (std::vector<Action>{
                      {AType::FILL, 40, 7}, {AType::EXCLUDE, 41, D("8")}, {AType::EXCLUDE, 41, D("8")}}));
    }
    ResultList once;
    EXPECT_EQ(Solver::StrategyNakedSingles(p, &once, Opts(true, true)), 1);
    EXPECT_EQ(p.data[40], 8);
    EXPECT_EQ(p.mask[41], D("17"));
}

TEST(Subsets, NakedPairLeavesTheThirdCellItsOwnDigit)
{
    // Row 4, positions 1, 5 and 7: {1,2}, {1,2}, {1,2,3}.
    Puzzle p = MasksOnly({{37, "12"}, {41, "12"}, {43, "123"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyNakedPairs(p, &results, Opts(true)), 1);
    const auto* r = As<Solver::BasicResult>(results.at(0));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->unitType, Puzzle::ROW);
    EXPECT_EQ(r->unitIndex, 4);
    EXPECT_EQ(r->cellMask, 0x022);
    EXPECT_EQ(r->numMask, 0x003);
    EXPECT_EQ(p.mask[43], D("3"));
    EXPECT_EQ(r->actions, (std::vector<Action>{{AType::EXCLUDE, 43, 0x003}}));
}

TEST(Subsets, NakedPairInARowAndABlock)
{
    // Cells 0 and 1 share row 0 and block 0.
    {
        Puzzle p = MasksOnly({{0, "45"}, {1, "45"}, {5, "46"}, {10, "59"}});
        ResultList results;
        EXPECT_EQ(Solver::StrategyNakedPairs(p, &results, Opts(true)), 1);
        const auto* r = As<Solver::BasicResult>(results.at(0));
        EXPECT_EQ(r->unitType, Puzzle::ROW); // removes from cell 5 in the row
        EXPECT_EQ(p.mask[5], D("6"));
        EXPECT_EQ(p.mask[10], D("59"));
    }
    {
        Puzzle p = MasksOnly({{0, "45"}, {1, "45"}, {10, "59"}});
        ResultList results;
        EXPECT_EQ(Solver::StrategyNakedPairs(p, &results, Opts(true)), 1);
        const auto* r = As<Solver::BasicResult>(results.at(0));
        EXPECT_EQ(r->unitType, Puzzle::BLOCK); // nothing in the row: the block reports it
        EXPECT_EQ(r->unitIndex, 0);
        EXPECT_EQ(r->cellMask, 0x003);
        EXPECT_EQ(p.mask[10], D("9"));
    }
}

TEST(Subsets, APairThatRemovesNothingIsDroppedAndTheScanGoesOn)
{
    // Row 0: {1,2} at 0 and 1 removes nothing; {3,4} at 3 and 4 removes 3 from cell 6.
    Puzzle p = MasksOnly({{0, "12"}, {1, "12"}, {3, "34"}, {4, "34"}, {6, "38"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyNakedPairs(p, &results, Opts(false, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::BasicResult(2, Puzzle::ROW, 0, 0x018, D("34"))));
}

TEST(Subsets, IgnoredNakedPairYieldsTheNextInScanOrder)
{
    Puzzle p = MasksOnly({{0, "12"}, {9, "12"}, {18, "15"}, {3, "67"}, {12, "67"}, {21, "68"}});
    Options o = Opts(false);
    ResultList first;
    ASSERT_EQ(Solver::StrategyNakedPairs(p, &first, o), 1);
    EXPECT_TRUE(first[0]->Equals(Solver::BasicResult(2, Puzzle::COLUMN, 0, 0x003, D("12"))));
    o.ignoreResults = std::make_shared<ResultList>(first);
    ResultList next;
    ASSERT_EQ(Solver::StrategyNakedPairs(p, &next, o), 1);
    EXPECT_TRUE(next[0]->Equals(Solver::BasicResult(2, Puzzle::COLUMN, 3, 0x003, D("67"))));
}

TEST(Subsets, NakedTriplesAcceptPartialCells)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* c;
        const char* other;
        const char* left;
        std::uint16_t numMask;
    };
    const Case cases[] = {
        {"12", "23", "13", "1234", "4", D("123")}, // three digits over three two-digit cells
        {"1", "12", "2", "15", "5", D("12")},      // a union of two digits
    };
    for (const Case& c : cases)
    {
        Puzzle p = MasksOnly({{0, c.a}, {3, c.b}, {6, c.c}, {8, c.other}});
        ResultList results;
        EXPECT_EQ(Solver::StrategyNakedTriples(p, &results, Opts(true)), 1) << c.a << c.b << c.c;
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0]->Equals(Solver::BasicResult(3, Puzzle::ROW, 0, 0x049, c.numMask)));
        EXPECT_EQ(p.mask[8], D(c.left));
    }
    // A two-candidate pair filter: naked pairs never take a one-candidate cell.
    Puzzle p = MasksOnly({{0, "1"}, {3, "1"}, {8, "15"}});
    EXPECT_EQ(Solver::StrategyNakedPairs(p, nullptr, Opts(true, true)), 0);
}

TEST(Subsets, HiddenPairNarrowsItsCellsOnlyByApply)
{
    // Block 4: 4 and 7 only at positions 2 (cell 32) and 6 (cell 48); cell 40
    // (position 4) holds the 1 and the 9 elsewhere in the block.
    Puzzle p = MasksOnly({{32, "147"}, {48, "479"}, {40, "19"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyHiddenPairs(p, &results, Opts(true)), 1);
    const auto* r = As<Solver::BasicResult>(results.at(0));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->unitType, Puzzle::BLOCK);
    EXPECT_EQ(r->unitIndex, 4);
    EXPECT_EQ(r->cellMask, 0x044);
    EXPECT_EQ(r->numMask, 0x048);
    EXPECT_EQ(r->actions, (std::vector<Action>{{AType::APPLY, 32, 0x048}, {AType::APPLY, 48, 0x048}}));
    EXPECT_EQ(p.mask[32], D("47"));
    EXPECT_EQ(p.mask[48], D("47"));
    EXPECT_EQ(p.mask[40], D("19"));
}

TEST(Subsets, PublishedNakedTripleInARow)
{
    // A candidate grid from a solving forum: row 4 holds the naked triple
    // {2,4,9} in columns 4, 6 and 7, which removes 4 and 9 from r4c1, 4 from
    // r4c2 and 4 and 9 from r4c8.
    Puzzle p = FromCandidateGrid(R"(
        2    9    5    | 7    34   134   | 8    6    134
        47   3    1    | 8    6    5     | 9    2    47
        8    47   6    | 1249 2349 12349 | 45   134  13457
        349  148  7    | 249  5    249   | 24   13489 6
        469  146  29   | 3    8    7     | 245  149  145
        5    48   2389 | 249  1    6     | 7    3489 348
        367  678  38   | 5    2347 234   | 1    48   9
        179  2    89   | 6    479  149   | 3    5    48
        139  5    4    | 19   39   8     | 6    7    2)");
    ResultList results;
    EXPECT_GT(Solver::StrategyNakedTriples(p, &results, Opts(false, true)), 0);
    const auto* r = FindBasic(results, 3, Puzzle::ROW, 3, 0x068, D("249"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, (std::vector<Action>{{AType::EXCLUDE, RC(4, 1), D("249")},
                                               {AType::EXCLUDE, RC(4, 2), D("249")},
                                               {AType::EXCLUDE, RC(4, 8), D("249")}}));
}

TEST(Subsets, PublishedNakedAndHiddenTripleInOneRow)
{
    // A row from a solving forum, its filled cells holding 2, 4 and 7:
    // (3689) 2 (3589) (136) 4 (136) (1359) 7 (16). {1,3,6} is a naked triple
    // in columns 4, 6 and 9; {5,8,9} a hidden triple in columns 1, 3 and 7.
    Puzzle p = MasksOnly({{0, "3689"}, {2, "3589"}, {3, "136"}, {5, "136"}, {6, "1359"}, {8, "16"}});
    p.data[1] = 2;
    p.data[4] = 4;
    p.data[7] = 7;

    ResultList naked;
    EXPECT_GT(Solver::StrategyNakedTriples(p, &naked, Opts(false, true)), 0);
    const auto* n = FindBasic(naked, 3, Puzzle::ROW, 0, 0x128, D("136"));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->actions, (std::vector<Action>{{AType::EXCLUDE, 0, D("136")},
                                               {AType::EXCLUDE, 2, D("136")},
                                               {AType::EXCLUDE, 6, D("136")}}));

    ResultList hidden;
    EXPECT_GT(Solver::StrategyHiddenTriples(p, &hidden, Opts(false, true)), 0);
    const auto* h = FindBasic(hidden, 5, Puzzle::ROW, 0, 0x045, D("589"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->actions,
              (std::vector<Action>{
                  {AType::APPLY, 0, D("589")}, {AType::APPLY, 2, D("589")}, {AType::APPLY, 6, D("589")}}));
    // Applied, the two agree: r1c1 {8,9}, r1c3 {5,8,9}, r1c7 {5,9}.
    for (const Action& a : h->actions)
        a.Do(p);
    EXPECT_EQ(p.mask[0], D("89"));
    EXPECT_EQ(p.mask[2], D("589"));
    EXPECT_EQ(p.mask[6], D("59"));
}

TEST(Subsets, NakedQuadInABlock)
{
    // Block 8: {1,5} {1,5,8} {5,8,9} {1,9} lock 1, 5, 8 and 9; the other
    // cells of the block lose them.
    Puzzle p =
        MasksOnly({{60, "15"}, {61, "158"}, {70, "589"}, {80, "19"}, {62, "1234"}, {71, "378"}, {78, "56"}});
    ResultList results;
    EXPECT_GT(Solver::StrategyNakedQuads(p, &results, Opts(false, true)), 0);
    const auto* r = FindBasic(results, 6, Puzzle::BLOCK, 8, 0x113, D("1589"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, (std::vector<Action>{{AType::EXCLUDE, 62, D("1589")},
                                               {AType::EXCLUDE, 71, D("1589")},
                                               {AType::EXCLUDE, 78, D("1589")}}));
}

TEST(Subsets, HiddenQuadInAColumn)
{
    // Column 4: 1, 4, 6 and 9 occur only in rows 0, 2, 5 and 8, among other
    // candidates; those four cells are narrowed to the quad's digits.
    Puzzle p = MasksOnly({{RC(1, 5), "1237"},
                          {RC(3, 5), "4678"},
                          {RC(6, 5), "1389"},
                          {RC(9, 5), "4679"},
                          {RC(2, 5), "237"},
                          {RC(4, 5), "358"},
                          {RC(5, 5), "25"}});
    ResultList results;
    EXPECT_GT(Solver::StrategyHiddenQuads(p, &results, Opts(false, true)), 0);
    const auto* r = FindBasic(results, 7, Puzzle::COLUMN, 4, 0x125, D("1469"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->actions, (std::vector<Action>{{AType::APPLY, RC(1, 5), D("1469")},
                                               {AType::APPLY, RC(3, 5), D("1469")},
                                               {AType::APPLY, RC(6, 5), D("1469")},
                                               {AType::APPLY, RC(9, 5), D("1469")}}));
    for (const Action& a : r->actions)
        a.Do(p);
    EXPECT_EQ(p.mask[RC(1, 5)], D("1"));
    EXPECT_EQ(p.mask[RC(3, 5)], D("46"));
    EXPECT_EQ(p.mask[RC(9, 5)], D("469"));
}

TEST(Subsets, TraceLines)
{
    Puzzle p = MasksOnly({{37, "12"}, {41, "12"}, {43, "123"}});
    TraceCapture trace;
    Solver::StrategyNakedPairs(p, nullptr, Opts(true, false, 1));
    Puzzle q = MasksOnly({{32, "147"}, {48, "479"}, {40, "19"}});
    Solver::StrategyHiddenPairs(q, nullptr, Opts(true, false, 1));
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[NakedPairs] found 1,2 for ROW[5]",
                                                       "[HiddenPairs] found 4,7 for BLOCK[5]"}));
}

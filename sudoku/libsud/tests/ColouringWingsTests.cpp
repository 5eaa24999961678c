// Grid masks, simple colouring (trap and wrap), Y-wing and XYZ-wing.

#include <gtest/gtest.h>

#include "TestUtil.h"

using namespace libsud;
using namespace libsud::testing;

namespace
{

std::vector<Action> Excludes(std::initializer_list<int> cells, std::uint16_t digits)
{
    std::vector<Action> v;
    for (int c : cells)
        v.push_back(Action{AType::EXCLUDE, static_cast<std::uint16_t>(c), digits});
    return v;
}

// Digit 1 in a chain of conjugate pairs B-C (column 6), C-E (row 5) and
// A-B (row 1); colours B 0, C 1, E 0, A 1. D (r2c2) shares block 1 with A
// and column 2 with E, neither a link (F and G hold the digit there too).
// Rows and columns here count from 1.
Puzzle TrapPosition()
{
    return MasksOnly({{RC(1, 1), "12"},   // A
                      {RC(1, 6), "13"},   // B
                      {RC(5, 6), "14"},   // C
                      {RC(5, 2), "15"},   // E
                      {RC(2, 2), "16"},   // D
                      {RC(3, 3), "17"},   // F: block 1, sees A only
                      {RC(8, 2), "18"}}); // G: column 2, sees E only
}

// Digit 2 (as a second layer): W-V (column 3), V-Z (row 5), Z-Y (column 7),
// Y-X (row 1); X and W, both colour 0, share block 1 (P holds 2 there too).
void AddWrapLayer(Puzzle& p)
{
    const int cells[] = {RC(1, 1), RC(1, 7), RC(5, 7), RC(5, 3), RC(2, 3), RC(3, 2)}; // X Y Z V W P
    for (int c : cells)
        p.mask[c] = static_cast<std::uint16_t>(p.mask[c] | D("2"));
}

} // namespace

TEST(GridMask, PeersAndIntersection)
{
    const Solver::GridMask m(0);
    std::vector<int> cells;
    for (int i = 0; i < 81; ++i)
        if (m[i])
            cells.push_back(i);
    EXPECT_EQ(cells,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 27, 36, 45, 54, 63, 72}));
    const Solver::GridMask both = Solver::GridMask(0).Intersect(Solver::GridMask(80));
    cells.clear();
    for (int i = 0; i < 81; ++i)
        if (both[i])
            cells.push_back(i);
    EXPECT_EQ(cells, (std::vector<int>{8, 72}));
    EXPECT_FALSE(Solver::GridMask()[40]);
}

TEST(SimpleColouring, TrapRemovesTheDigitSeenByBothColours)
{
    Puzzle p = TrapPosition();
    TraceCapture trace;
    ResultList results;
    // One finding per call, even with allResultsForStrategy on.
    EXPECT_EQ(Solver::StrategySimpleColouring(p, &results, Opts(true, true, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    // The chain starts at the first pair cell met: column 6 comes before row 1.
    EXPECT_TRUE(results[0]->Equals(Solver::ChainResult(11, 0, {RC(1, 6)})));
    EXPECT_EQ(results[0]->actions, Excludes({RC(2, 2)}, D("1")));
    EXPECT_EQ(p.mask[RC(2, 2)], D("6"));
    EXPECT_EQ(p.mask[RC(3, 3)], D("17")); // seen by one colour only
    EXPECT_EQ(p.mask[RC(8, 2)], D("18"));
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{
                  "[SimpleColouring] cell[2,2] visible from multiple endpoints with different colours "
                  "for number 1"}));
    EXPECT_EQ(results[0]->ToString(), "SimpleColouring: Found number 1 for chain starting at cell [6,1]");
}

TEST(SimpleColouring, WrapRemovesTheInvalidColour)
{
    Puzzle p = MasksOnly({});
    AddWrapLayer(p);
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategySimpleColouring(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    // Column 3 holds the first pair (W, V); the chain starts at W.
    EXPECT_TRUE(results[0]->Equals(Solver::ChainResult(11, 1, {RC(2, 3)})));
    // Colour 0 (W, Z, X) is invalid: each loses the 2, in cell order; P,
    // never evaluated as a sighting, keeps it.
    EXPECT_EQ(results[0]->actions, Excludes({RC(1, 1), RC(2, 3), RC(5, 7)}, D("2")));
    EXPECT_EQ(p.mask[RC(1, 7)], D("2"));
    EXPECT_EQ(p.mask[RC(5, 3)], D("2"));
    EXPECT_EQ(p.mask[RC(3, 2)], D("2"));
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{"[SimpleColouring] Invalid colour:0: multiple endpoint with "
                                        "same colour cell[1,1] and cell[3,2"}));
}

TEST(SimpleColouring, AnIgnoredChainIsSkippedAndItsCellsAreNotStartedAgain)
{
    Puzzle p = TrapPosition();
    AddWrapLayer(p);
    Options o = Opts(false);
    o.ignoreResults = std::make_shared<ResultList>();
    o.ignoreResults->push_back(std::make_shared<Solver::ChainResult>(11, 0, Solver::CellList{RC(1, 6)}));
    ResultList results;
    EXPECT_EQ(Solver::StrategySimpleColouring(p, &results, o), 1);
    ASSERT_EQ(results.size(), 1u);
    // The 1-chain's other pairs (rows 1 and 5) are visited: the scan goes on
    // to the 2s.
    EXPECT_TRUE(results[0]->Equals(Solver::ChainResult(11, 1, {RC(2, 3)})));
}

TEST(SimpleColouring, AUnitWithThreeCandidatesIsNoLink)
{
    // x = r1c1 and l = r1c2 are the only 1s of row 1; block 1 holds the 1
    // in x, l and z = r3c3. Reached from x, l must not link on to z through
    // the block: z would take x's colour, x and z would be a same-colour
    // pair in the block, and the "wrap" would remove the 1 from x, which may
    // well hold it. The block is no conjugate pair; z sees both colours and
    // loses the 1, and x and l keep it.
    Puzzle p = MasksOnly({{RC(1, 1), "19"}, {RC(1, 2), "18"}, {RC(3, 3), "17"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategySimpleColouring(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::ChainResult(11, 0, {RC(1, 1)})));
    EXPECT_EQ(results[0]->actions, Excludes({RC(3, 3)}, D("1")));
    EXPECT_EQ(p.mask[RC(1, 1)], D("19"));
    EXPECT_EQ(p.mask[RC(1, 2)], D("18"));
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{
                  "[SimpleColouring] cell[3,3] visible from multiple endpoints with different colours "
                  "for number 1"}));

    // Reached the way the hint flow can reach it: every strategy on an
    // unchanged puzzle, with pointing's finding not yet applied.
    Puzzle q = MasksOnly({{RC(1, 1), "19"}, {RC(1, 2), "18"}, {RC(3, 3), "17"}});
    Options all = Opts(false, true);
    all.allResults = true;
    Puzzle::Rating rating;
    ResultList every;
    Solver::SolveStep(q, rating, &every, &all);
    int colouring = 0;
    for (const auto& r : every)
    {
        if (r->strategy != 11)
            continue;
        ++colouring;
        for (const Action& a : r->actions)
            EXPECT_EQ(a.index, RC(3, 3)) << r->ToString();
    }
    EXPECT_EQ(colouring, 1);
}

TEST(YWing, PivotWithColumnAndRowWings)
{
    // Pivot {1,2} at cell 0, wing {2,3} at cell 27 (column 0), wing {1,3}
    // at cell 5 (row 0): cell 32 sees both wings and loses 3.
    Puzzle p = MasksOnly({{0, "12"}, {27, "23"}, {5, "13"}, {32, "34"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategyYWing(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(12, {0, 27, 5}, D("123"))));
    EXPECT_EQ(results[0]->actions, Excludes({32}, D("3")));
    EXPECT_EQ(p.mask[32], D("4"));
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[YWing] found cell[1,1], cell[1,4], cell[6,1]"}));
}

TEST(YWing, AWingWithNothingToRemoveIsSkipped)
{
    // The wing of cell 0 sees no 3; the second one (pivot 40) removes 3 from 36.
    Puzzle p = MasksOnly({{0, "12"}, {27, "23"}, {5, "13"}, {40, "45"}, {76, "53"}, {36, "43"}, {72, "36"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyYWing(p, &results, Opts(false, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(12, {40, 76, 36}, D("345"))));
    EXPECT_EQ(results[0]->actions, Excludes({72}, D("3")));
}

TEST(YWing, PublishedExamples)
{
    // From a solving forum: pivot r2c2 {1,2}, pincers r8c2 {2,3} and r2c9
    // {1,3}: r8c9 loses 3.
    {
        Puzzle p = MasksOnly({{RC(2, 2), "12"}, {RC(8, 2), "23"}, {RC(2, 9), "13"}, {RC(8, 9), "37"}});
        ResultList results;
        EXPECT_EQ(Solver::StrategyYWing(p, &results, Opts(false, true)), 1);
        EXPECT_TRUE(results.at(0)->Equals(Solver::WingResult(12, {RC(2, 2), RC(8, 2), RC(2, 9)}, D("123"))));
        EXPECT_EQ(results[0]->actions, Excludes({RC(8, 9)}, D("3")));
    }
    // The same thread: pivot r9c9 {1,2}, pincers r2c9 {1,3} (column) and
    // r8c7 {2,3} (block): r1c7, r2c7, r3c7, r7c9 and r8c9 lose 3.
    {
        Puzzle p = MasksOnly({{RC(9, 9), "12"},
                              {RC(2, 9), "13"},
                              {RC(8, 7), "23"},
                              {RC(1, 7), "34"},
                              {RC(2, 7), "35"},
                              {RC(3, 7), "36"},
                              {RC(7, 9), "37"},
                              {RC(8, 9), "38"}});
        ResultList results;
        EXPECT_GT(Solver::StrategyYWing(p, &results, Opts(false, true)), 0);
        bool found = false;
        for (const auto& r : results)
            if (r->Equals(Solver::WingResult(12, {RC(9, 9), RC(2, 9), RC(8, 7)}, D("123"))))
            {
                found = true;
                EXPECT_EQ(r->actions, Excludes({RC(1, 7), RC(2, 7), RC(3, 7), RC(7, 9), RC(8, 9)}, D("3")));
            }
        EXPECT_TRUE(found);
    }
}

TEST(XYZWing, PivotWithColumnAndBlockWings)
{
    // Pivot {1,2,3} at r5c5, wing {1,3} in its column (r8c5), wing {2,3} in
    // its block (r4c4): r4c5 and r6c5 see all three and lose 3.
    Puzzle p = MasksOnly({{RC(5, 5), "123"},
                          {RC(8, 5), "13"},
                          {RC(4, 4), "23"},
                          {RC(4, 5), "35"},
                          {RC(6, 5), "36"},
                          {RC(4, 6), "37"}});
    TraceCapture trace;
    ResultList results;
    EXPECT_EQ(Solver::StrategyXYZWing(p, &results, Opts(true, false, 1)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(14, {RC(5, 5), RC(8, 5), RC(4, 4)}, D("123"))));
    EXPECT_EQ(results[0]->actions, Excludes({RC(4, 5), RC(6, 5)}, D("3")));
    EXPECT_EQ(p.mask[RC(4, 6)], D("37")); // sees the pivot and one wing only
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{"[XYZWing] COLUMN vs BLOCK: found cell[5,5], cell[5,8], cell[4,4]"}));
}

TEST(XYZWing, PublishedExample)
{
    // The forum thread's XYZ form: pivot r9c9 {1,2,3}: only r7c9 and r8c9
    // see all three cells and lose 3.
    Puzzle p = MasksOnly({{RC(9, 9), "123"},
                          {RC(2, 9), "13"},
                          {RC(8, 7), "23"},
                          {RC(1, 7), "34"},
                          {RC(2, 7), "35"},
                          {RC(3, 7), "36"},
                          {RC(7, 9), "37"},
                          {RC(8, 9), "38"}});
    ResultList results;
    EXPECT_EQ(Solver::StrategyXYZWing(p, &results, Opts(false, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->Equals(Solver::WingResult(14, {RC(9, 9), RC(2, 9), RC(8, 7)}, D("123"))));
    EXPECT_EQ(results[0]->actions, Excludes({RC(7, 9), RC(8, 9)}, D("3")));
}

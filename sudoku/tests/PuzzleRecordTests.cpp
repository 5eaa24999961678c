// Puzzle records: the two cell text forms, the drawn-puzzle record, the
// exchange JSON with the backend, the local store's record form, the puzzle
// hash, record ids and hint allowances.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleData.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/tests/TestGrids.h"

using Sudoku::PuzzleData;
using Sudoku::Data::Hint;
using Sudoku::Data::Puzzle;
using namespace Sudoku::Tests;

namespace
{
// The fixture puzzle in both text forms and its hash, computed independently
// (SHA-1 of the 81 bytes, first 8 bytes little-endian).
constexpr const char* kSignedText = "+5+3-4-6+7-8-9-1-2+6-7-2+1+9+5-3-4-8-1+9+8-3-4-2-5+6-7+8-5-9-7+6-1-4-2+"
                                    "3+4-2-6+8-5+3-7-9+1+7-1-3-9+2-4-8-5+6"
                                    "-9+6-1-5-3-7+2+8-4-2-8-7+4+1+9-6-3+5-3-4-5-2+8-6-1+7+9";
constexpr const char* kRecordText = "+5+3+252+250+7+248+247+255+254+6+249+254+1+9+5+253+252+248+255+9+8+253+"
                                    "252+254+251+6+249+8+251+247+249+6+255"
                                    "+252+254+3+4+254+250+8+251+3+249+247+1+7+255+253+247+2+252+248+251+6+"
                                    "247+6+255+251+253+249+2+8+252+254+248"
                                    "+249+4+1+9+250+253+5+253+252+251+254+8+250+255+7+9";
constexpr std::uint64_t kFixtureHash = 17964516950940739106ull; // 0xF94EC8FC9E4E6622, above 2^53

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}
} // namespace

TEST(PuzzleText, BothFormsOfTheFixtureAndTheirReadingAgree)
{
    const Puzzle::Bytes bytes = PuzzleBytes();
    PuzzleData drawn(bytes, 2, 3);
    EXPECT_EQ(drawn.puzzleString(), kSignedText);
    EXPECT_EQ(Puzzle::DataToString(3, bytes), kRecordText);
    EXPECT_EQ(Puzzle::DataFromString(3, kSignedText), bytes);
    EXPECT_EQ(Puzzle::DataFromString(3, kRecordText), bytes);
}

TEST(PuzzleText, TokenTable)
{
    struct Case
    {
        const char* text;
        std::vector<int> firstBytes; // as signed bytes
    };
    const Case cases[] = {
        {"+5-9-1", {5, -9, -1}},
        {"+5+247+255", {5, -9, -1}},                        // the record text of the same cells
        {"-9+247", {-9, -9}},                               // both forms of a blank with solution 9
        {"0+5-3", {0, 5, -3}},                              // a leading zero token stands alone
        {"+50-3", {50, -3}},                                // a later "0" joins the token before it
        {"+1000", {static_cast<std::int8_t>(1000 & 0xFF)}}, // low 8 bits kept
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::optional<Puzzle::Bytes> bytes = Puzzle::DataFromString(3, c.text);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), 81u);
        for (std::size_t i = 0; i < c.firstBytes.size(); ++i)
            EXPECT_EQ(static_cast<std::int8_t>((*bytes)[i]), c.firstBytes[i]) << "token " << i;
        for (std::size_t i = c.firstBytes.size(); i < 81; ++i)
            EXPECT_EQ((*bytes)[i], 0) << "cell " << i;
    }
    EXPECT_FALSE(Puzzle::DataFromString(3, "+5+x"));
    EXPECT_FALSE(Puzzle::DataFromString(3, "+99999999999"));
    EXPECT_FALSE(Puzzle::DataFromString(2, "+5"));
    EXPECT_FALSE(Puzzle::DataFromString(3, std::string(kRecordText) + "+1")); // 82 tokens
}

TEST(PuzzleDataText, FullStringRoundTripAndInvalidTexts)
{
    PuzzleData drawn(PuzzleBytes(), 4, 3);
    EXPECT_EQ(drawn.fullString(), std::string("4;3;") + kSignedText);
    std::optional<PuzzleData> back = PuzzleData::FromFullString(drawn.fullString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rating(), 4);
    EXPECT_EQ(back->order(), 3);
    EXPECT_EQ(back->puzzleString(), kSignedText);
    EXPECT_EQ(back->ToDict(), (std::vector<std::pair<std::string, std::string>>{
                                  {"difficulty", "4"}, {"order", "3"}, {"puzzle", kSignedText}}));

    for (const char* bad : {"4;+5-9", "4;3;+5;", "x;3;+5", "4;3;+5+y", "4;9;+5"})
    {
        SCOPED_TRACE(bad);
        Platform::LogCapture log;
        EXPECT_FALSE(PuzzleData::FromFullString(bad));
        EXPECT_EQ(log.Count("[PuzzleData] invalid format"), 1u);
    }
}

TEST(PuzzleDataText, TextAssetRowsAndErrors)
{
    std::string nine;
    for (int r = 0; r < 9; ++r)
    {
        for (int c = 0; c < 9; ++c)
            nine += std::to_string(c == r ? -(r + 1) : c + 1) + (c < 8 ? " " : "");
        nine += "\n";
    }
    std::optional<PuzzleData> full = PuzzleData::LoadFromTextAsset(nine, "p");
    ASSERT_TRUE(full);
    EXPECT_EQ((*full)(4, 4), -5);
    EXPECT_EQ((*full)(4, 5), 6);
    EXPECT_EQ(full->rating(), 0);
    EXPECT_EQ(full->order(), 3);

    // Eight lines: the last row stays 0.
    std::string eight = nine.substr(0, nine.rfind('\n', nine.size() - 2) + 1);
    std::optional<PuzzleData> short8 = PuzzleData::LoadFromTextAsset(eight, "p");
    ASSERT_TRUE(short8);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ((*short8)(8, c), 0);

    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {nine + "1 2 3 4 5 6 7 8 9\n", "[PuzzleData] invalid p:9: too many rows detected"},
        {"1 2 3\n", "[PuzzleData] invalid p:0: 3 number of columns found while 9 are expected"},
        {"1 2 3 4 5 6 7 8 9\n1 2 3 4 x 6 7 8 9\n",
         "[PuzzleData] invalid p:1: unable to parse token x to integer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        Platform::LogCapture log;
        EXPECT_FALSE(PuzzleData::LoadFromTextAsset(c.text, "p"));
        EXPECT_TRUE(log.Contains(c.error)) << ::testing::PrintToString(log.Texts());
    }
}

TEST(PuzzleRecord, SettingDataCountsBlanksAndHashes)
{
    Puzzle record;
    EXPECT_EQ(record.id(), 0);
    EXPECT_FALSE(record.data());

    record.SetData(PuzzleBytes());
    EXPECT_EQ(record.emptyCells(), 51);
    EXPECT_EQ(record.hash(), kFixtureHash);

    record.SetData(std::nullopt);
    EXPECT_EQ(record.emptyCells(), 0);
    EXPECT_EQ(record.hash(), 0u);

    // SHA-1 of nothing is da39a3ee5e6b4b0d...: read little-endian.
    EXPECT_EQ(Puzzle::Hash({}), 0x0D4B6B5EEEA339DAull);
}

TEST(PuzzleRecord, DrawnPuzzleBecomesARecordWithTheSameCells)
{
    PuzzleData drawn(PuzzleBytes(), 3, 3);
    Puzzle record = Puzzle::LoadFromPuzzleData(drawn);
    EXPECT_EQ(record.difficulty(), 3);
    EXPECT_EQ(record.order(), 3);
    EXPECT_EQ(record.data(), PuzzleBytes());
    EXPECT_EQ(record.emptyCells(), 51);
    EXPECT_EQ(record.hash(), kFixtureHash);
    EXPECT_GT(record.id(), 0);

    // And back: the record's bytes sign-extended into the 9 x 9 cells.
    PuzzleData again(record);
    EXPECT_EQ(again.puzzleString(), kSignedText);
    EXPECT_EQ(again.rating(), 3);

    libsud::Puzzle solver;
    solver.data[0] = 5;
    Puzzle fromSolver = Puzzle::LoadFromLibsudPuzzle(solver);
    EXPECT_EQ(fromSolver.difficulty(), 0);
    EXPECT_EQ(fromSolver.order(), 3);
    ASSERT_TRUE(fromSolver.data());
    EXPECT_EQ(fromSolver.data()->size(), 81u);
    EXPECT_EQ((*fromSolver.data())[0], 5);
    EXPECT_EQ(fromSolver.emptyCells(), 0);
}

TEST(PuzzleRecord, ExchangeJsonIsGoldenAndRecomputedOnRead)
{
    Puzzle record = MakePuzzle();
    const std::string golden =
        std::string("{\"difficulty\":2,\"order\":3,\"emptyCells\":51,\"hash\":17964516950940739106,"
                    "\"data\":\"") +
        kRecordText + "\"}";
    EXPECT_EQ(Puzzle::SaveToJSON(record), golden);

    // Wrong emptyCells and hash in the text are not used; any spacing reads.
    std::string wrong =
        Replace(Replace(golden, "\"emptyCells\":51", "\"emptyCells\" : 3"), "17964516950940739106", "12");
    std::optional<Puzzle> back = Puzzle::LoadFromJSON(wrong);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->difficulty(), 2);
    EXPECT_EQ(back->order(), 3);
    EXPECT_EQ(back->data(), record.data());
    EXPECT_EQ(back->emptyCells(), 51);
    EXPECT_EQ(back->hash(), kFixtureHash);

    // The signed cell text is read as well.
    std::optional<Puzzle> fromSigned = Puzzle::LoadFromJSON(Replace(golden, kRecordText, kSignedText));
    ASSERT_TRUE(fromSigned);
    EXPECT_EQ(fromSigned->data(), record.data());
}

TEST(PuzzleRecord, InvalidExchangeJsonYieldsNoRecord)
{
    const std::string good = Puzzle::SaveToJSON(MakePuzzle());
    const std::string cells80 = std::string(kRecordText).substr(0, std::string(kRecordText).rfind('+'));
    const std::string cases[] = {
        "not json",
        "[1,2,3]",
        Replace(good, "\"order\":3", "\"order\":2"),
        "{\"difficulty\":1,\"order\":3}",                            // no data
        Replace(good, "\"data\":\"", "\"data\":5,\"x\":\""),         // data not a text
        Replace(good, kRecordText, cells80),                         // 80 cells
        Replace(good, kRecordText, std::string(kRecordText) + "+1"), // 82 cells
        Replace(good, "\"data\":\"+5", "\"data\":\"0"),              // an empty cell
        Replace(good, "\"data\":\"+5", "\"data\":\"+10"),            // not a digit
        Replace(good, "\"data\":\"+5", "\"data\":\"-10"),
        Replace(good, "\"data\":\"+5", "\"data\":\"+246"), // byte of -10
        Replace(good, "\"data\":\"+5", "\"data\":\"+261"), // low 8 bits would be 5
        Replace(good, "\"data\":\"+5", "\"data\":\"+q"),
    };
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text.substr(0, 60));
        Platform::LogCapture log;
        EXPECT_FALSE(Puzzle::LoadFromJSON(text));
        EXPECT_EQ(log.Count("[Puzzle] LoadFromJSON: not a valid puzzle"), 1u);
    }
}

TEST(PuzzleRecord, StoreRecordFormKeepsOrderAndIsReadWithoutRecomputing)
{
    Puzzle record = MakePuzzle();
    record.SetId(638000000000000001);
    Platform::Json json = record.ToRecordJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"m_Id", "m_Difficulty", "m_Order", "m_Data", "m_EmptyCells",
                                              "m_Hash"}));
    EXPECT_EQ(json["m_Data"][2], 252); // the blank with solution 4, unsigned
    const std::string text = Platform::ToJsonText(json);
    EXPECT_NE(text.find("\"m_Id\":638000000000000001"), std::string::npos);
    EXPECT_NE(text.find("\"m_Hash\":17964516950940739106"), std::string::npos);

    std::optional<Platform::Json> parsed = Platform::TryParseJson(text);
    ASSERT_TRUE(parsed);
    (*parsed)["m_EmptyCells"] = 7; // kept as stored
    std::optional<Puzzle> back = Puzzle::FromRecordJson(*parsed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id(), 638000000000000001);
    EXPECT_EQ(back->difficulty(), 2);
    EXPECT_EQ(back->order(), 3);
    EXPECT_EQ(back->data(), record.data());
    EXPECT_EQ(back->emptyCells(), 7);
    EXPECT_EQ(back->hash(), kFixtureHash);

    Platform::LogCapture log;
    (*parsed)["m_Data"][0] = 300;
    EXPECT_FALSE(Puzzle::FromRecordJson(*parsed));
    EXPECT_FALSE(Puzzle::FromRecordJson(Platform::Json::array()));
    EXPECT_EQ(log.Count("[Puzzle]"), 2u);
}

TEST(PuzzleRecord, IdsAreLocalTicksAndStrictlyIncreasing)
{
    Platform::Clock::ScopedManualClock clock(700'000'000'000'000'000);
    clock->SetLocalOffset(2 * Platform::kTicksPerHour);
    const std::int64_t local = 700'000'000'000'000'000 + 2 * Platform::kTicksPerHour;

    PuzzleData drawn(PuzzleBytes(), 1, 3);
    // Several records in one tick (the daily puzzles are made in a loop).
    const std::int64_t a = Puzzle::LoadFromPuzzleData(drawn).id();
    const std::int64_t b = Puzzle::LoadFromPuzzleData(drawn).id();
    const std::int64_t c = Puzzle::LoadFromJSON(Puzzle::SaveToJSON(MakePuzzle()))->id();
    EXPECT_EQ(a, local);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);

    // The clock steps back an hour (summer time ends): still increasing.
    clock->SetLocalOffset(Platform::kTicksPerHour);
    EXPECT_EQ(Puzzle::LoadFromPuzzleData(drawn).id(), a + 3);

    // Once the clock is ahead again, the ids follow it.
    clock->Advance(Platform::TimeSpan::FromSeconds(7200));
    EXPECT_EQ(Puzzle::LoadFromPuzzleData(drawn).id(), local + Platform::kTicksPerHour);
}

TEST(HintAllowance, UseAndEnabledList)
{
    using T = Hint::EHintType;
    EXPECT_EQ(Hint::BuildEnabledHintsList(true, true, true),
              (std::vector<T>{T::Help, T::AutoNotes, T::SecondChance}));
    EXPECT_EQ(Hint::BuildEnabledHintsList(false, true, false), (std::vector<T>{T::AutoNotes}));
    EXPECT_TRUE(Hint::BuildEnabledHintsList(false, false, false).empty());

    EXPECT_FALSE(Hint(T::Help, true, 1, 1).CanUse());
    EXPECT_TRUE(Hint(T::Help, true, 1, 0).CanUse());
    EXPECT_FALSE(Hint(T::Help, false, 3, 0).CanUse());
    Hint none;
    EXPECT_EQ(none.Type, "");
    EXPECT_FALSE(none.CanUse());

    Hint second(T::SecondChance, true, 2, 1);
    EXPECT_TRUE(second.IsType(T::SecondChance));
    EXPECT_EQ(Platform::ToJsonText(second.ToJson()),
              R"({"Type":"SecondChance","Enabled":true,"Count":2,"Used":1})");
    EXPECT_EQ(Hint::FromJson(second.ToJson()), second);
}

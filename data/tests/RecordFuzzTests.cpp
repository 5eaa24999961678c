// A seeded fuzz entry over every reader of a local record file: mutated
// games, players, matches and profiles (bit flips, cuts, repeats, deep and
// wide splices) are read or refused, never a crash, in a bounded count of
// rounds.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "data/tests/DataTestSupport.h"
#include "platform/services/Json.h"
#include "testing/HostileJson.h"

namespace Sudoku::Testing
{
namespace
{

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(LANDORA_SOURCE_DIR) + "/data/tests/fixtures/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecordFuzz : public DataTest
{
};

TEST_F(RecordFuzz, MutatedRecordsAreReadOrRefusedNeverACrash)
{
    const std::string seeds[] = {
        Fixture("game_filled.json"),
        Fixture("user_filled.json"),
        R"({"m_Id":"m1","m_InternalStatus":"PLAYING","m_PuzzleId":7,"m_Players":[]})",
        R"({"m_Entries":[{"key":"UserId","value":"1"},{"key":"Level","value":"3"}]})",
    };
    constexpr int kRounds = 400;
    for (std::size_t s = 0; s < std::size(seeds); ++s)
    {
        ASSERT_FALSE(seeds[s].empty()) << "seed " << s;
        std::mt19937 random(static_cast<std::mt19937::result_type>(1000 + s));
        for (int round = 0; round < kRounds; ++round)
        {
            SCOPED_TRACE("seed " + std::to_string(s) + ", round " + std::to_string(round));
            const std::string text = Platform::Testing::Mutate(seeds[s], random);
            Game::FromJsonText(text);
            User::FromJsonText(text);
            Challenge::FromJsonText(text);
            std::string reason;
            GamePlayerProfile::FromJsonText(text, &reason);
            // What parses writes back to a text that parses again.
            if (auto json = Platform::TryParseJson(text))
            {
                EXPECT_TRUE(Platform::TryParseJson(Platform::ToJsonText(*json)));
            }
        }
    }
}

} // namespace
} // namespace Sudoku::Testing

#include "diagnostics/tests/CommandFuzzHarness.h"
#include "foundation/M.h"
#include "platform/core/Log.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Zel::Debugging;
using namespace Zel::Debugging::Remote;
using namespace Zel::Debugging::Remote::Testing;

namespace
{

class RemoteCommandFuzz : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DebugFunctionRegistry::ClearForTests();
        RemoteCommandSystem::ResetForTests();
        M::ResetForTests();
    }
    void TearDown() override
    {
        WebSocketCommandHandler::ResetForTests();
        RemoteCommandSystem::ResetForTests();
        DebugFunctionRegistry::ClearForTests();
        Platform::Files::SetDataFolder({});
        M::ResetForTests();
    }
    Platform::Testing::TempFolder m_Temp;
    Platform::LogCapture m_Log; // keeps stderr quiet; cleared as it goes
};

// The saved inputs (the libFuzzer target's corpus) replay first, then
// seeded mutations of valid messages.
TEST_F(RemoteCommandFuzz, EveryMessageGetsOneAnswerAndNothingOutsideIsTouched)
{
    CommandFuzzHarness harness(m_Temp.Path());
    size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LANDORA_FUZZ_CORPUS))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(harness.Feed(bytes.str()), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0u);
    std::mt19937 rng(20261228);
    for (int i = 0; i < 200000; ++i)
    {
        const std::string message = Mutate(rng);
        const std::string why = harness.Feed(message);
        ASSERT_EQ(why, "") << "mutation " << i << ": " << ::testing::PrintToString(message);
        if (i % 2000 == 0)
            m_Log.Clear();
    }
    EXPECT_EQ(harness.OutsideTouched(), "");
}

} // namespace

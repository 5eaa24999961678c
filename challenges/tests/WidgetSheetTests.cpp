// The results widget sheet through the app harness: one tolerant golden
// picture of the panels, tables, picker and match-found panel, and the
// limit popup's confirm tapped during and after its reveal.

#include "WidgetSheet.h"

#include "platform/core/Log.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "challenges" / "tests" / "golden";

class WidgetSheet : public ::testing::Test
{
  protected:
    LogCapture log;
    // Booted without settling: each test steps from the first frame.
    Testing::HeadlessApp sheet{[](Engine& e) { Sudoku::Tests::RegisterWidgetSheet(e); }, 540, 960, 0};
    AppHarness& app = sheet.app();
};

constexpr std::string_view kPopup = "MainCanvas/ChallengesWidgetSheet/PopupManager/MaxActiveMatchesPopup";
} // namespace

TEST_F(WidgetSheet, LooksAsBefore)
{
    app.Step(90); // the counts have ended
    auto frame = app.Capture();
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / "widget-sheet.png");
}

TEST_F(WidgetSheet, LimitPopupClosesOnlyAfterItsReveal)
{
    app.Step(5);
    std::string why;
    ASSERT_TRUE(app.Tap("MainCanvas/ChallengesWidgetSheet/ShowLimit", &why)) << why;
    app.Step(27); // about 0.45 s
    ASSERT_TRUE(app.Tap(std::string(kPopup) + "/Panel/Confirm", &why)) << why;
    EXPECT_TRUE(app.IsActive(kPopup));
    app.Step(30);
    ASSERT_TRUE(app.Tap(std::string(kPopup) + "/Panel/Confirm", &why)) << why;
    app.Step(2);
    EXPECT_FALSE(app.IsActive(kPopup));
}

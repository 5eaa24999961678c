// The boot scene's two key pictures: the privacy popup over the loading
// screen on a first start, and the title with its rays.
#include "shell/boot/BootScene.h"
#include "shell/boot/SplashScreen.h"
#include "shell/consent/GDPRPopupController.h"

#include "foundation/M.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "shell/tests/ShellHarness.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "tests" / "golden";
} // namespace

TEST(BootScreens, PrivacyPopupOverTheLoadingScreenThenTheTitleWithItsRays)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    Platform::Testing::HeadlessOptions options;
    options.preferencesFile = true;
    options.settleFrames = 1;
    options.start = Sudoku::Testing::StartLogger;
    {
        Platform::Testing::HeadlessApp t(
            [](Engine& e)
            {
                Sudoku::RegisterBootTemplates(e);
                e.RegisterScene(0, "Boot", Sudoku::BuildBootScene);
                e.RegisterScene(1, "Main", [](Scene&) { GameObject::Create("MainMarker"); });
            },
            options);
        AppHarness& app = t.app();
        GameObject* loading = app.Find("SplashCanvas/LoadingScreen");
        ASSERT_NE(loading, nullptr);
        loading->GetComponent<Sudoku::LoadingScreen>()->RandomSource().Seed(4);

        app.StepSeconds(7.5);
        ASSERT_TRUE(app.IsActive("GDPRPopupController/PrivacyPolicyPopup"));
        auto popup = app.Capture();
        ASSERT_TRUE(popup);
        Platform::Testing::ExpectMatchesGolden(*popup, kGoldenDir / "boot-privacy-over-loading.png");

        ASSERT_TRUE(app.Tap("GDPRPopupController/PrivacyPolicyPopup/Panel/Buttons/Confirm"));
        app.StepSeconds(2.3); // the title mascot and rays in, the first shines
        auto title = app.Capture();
        ASSERT_TRUE(title);
        Platform::Testing::ExpectMatchesGolden(*title, kGoldenDir / "boot-title.png");
        app.StepSeconds(3);
        EXPECT_NE(app.Find("MainMarker"), nullptr);
    }
}

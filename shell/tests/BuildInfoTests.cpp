#include "shell/info/BuildInfo.h"

#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

using namespace Sudoku;

TEST(BuildInfo, ReportHasItsFixedLinesAndTheBuildValues)
{
    BuildValues v{"builder-7", "10.0.0.5:8811", "ENGINE_VERSION: test 1.2", "0.1"};
    EXPECT_EQ(BuildMetadata::Print(v), "BUILD METADATA: \n"
                                       "-------------------\n"
                                       "PERFORCE_CHANGELIST: 547928\n"
                                       "MULTIPLAYER_VERSION: 1.0.0\n"
                                       "BUILD_MACHINE: builder-7\n"
                                       "BUILD_TIMESTAMP: 2021-02-09_16-51-18\n"
                                       "BUILD_LOG_SERVER: 10.0.0.5:8811\n"
                                       "BUILD_BRANCH: mainline\n"
                                       "ASSETBUNDLE_NAME: android\n"
                                       "ENGINE_VERSION: test 1.2\n"
                                       "-------------------\n");
    EXPECT_EQ(DisplayChangelistNumber::Text(v), "0.1-547928");
    EXPECT_FALSE(BuildValues::Configured().machine.empty());
}

TEST(BuildInfo, ChangelistLabelShowsTheVersion)
{
    Platform::Engine engine;
    Platform::GameObject* g = Platform::CreateUIObject("Version");
    auto* label = g->AddComponent<Platform::Text>();
    g->AddComponent<DisplayChangelistNumber>();
    EXPECT_EQ(label->text(), BuildValues::Configured().appVersion + "-547928");
    EXPECT_EQ(TestClass{}.myArray, (std::vector<int>{2, 43, 12}));
}

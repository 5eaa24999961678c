// The kit's example screen: what a player reads and taps, and how it looks.
#include "KitTestSupport.h"

#include "platform/services/Localisation.h"

using namespace KitTest;

TEST(ExampleScreen, ShowsItsTextsAndCountsTaps)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    TemplateApp t("ExampleScreen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Title"), "Example screen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Count"), "Tapped 0 times");
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Count"), "Tapped 3 times");
}

TEST(ExampleScreen, BuiltInGermanReadsGerman)
{
    Localisation::SetCurrentLanguage("de", false);
    TemplateApp t("ExampleScreen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Title"), "Beispielbildschirm");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Tap"), "Tipp mich an");
    Localisation::SetCurrentLanguage("en-GB", false);
}

TEST(ExampleScreen, LooksAsItShould)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    TemplateApp t("ExampleScreen");
    auto frame = t.app().Capture();
    ASSERT_TRUE(frame);
    ExpectMatchesGolden(*frame, "example-screen");
}

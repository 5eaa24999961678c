// The lessons and the rating question as a player meets them, through the
// app harness: the lessons sample (lesson chain, back key, question popups
// with a fake store), every template in every language, a golden lesson.
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/feedback/FeedbackPopups.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/popups/Popups.h"
#include "shell/tests/ShellHarness.h"
#include "shell/tests/TemplateChecks.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/Golden.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Sudoku;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "tests" / "golden";

// The shell's test app with the lessons' templates.
class ShellApp : public Sudoku::Testing::ShellApp
{
  public:
    // Passes the lesson templates on to the shared harness, so each test here supplies only the
    // scene to build.
    explicit ShellApp(std::function<void()> build)
        : Sudoku::Testing::ShellApp(std::move(build), RegisterLessonTemplates)
    {
    }
};

void LessonsScene()
{
    Sudoku::Testing::MakePageCamera();
    GameObject* canvas = CreateCanvas("MainCanvas");
    GameObject* sample = Engine::Current().Instantiate("LessonsSample", canvas);
    // The name is set explicitly because kSample and the paths built on it look the sample up by
    // it.
    sample->SetName("LessonsSample");
}

// Both steps succeed at once with code 0, inside the call. The review info is a real object, not
// null, so a request leaves the manager with something to launch. A launch may come without a
// callback, which is why only that one is checked.
class CountingStore : public StoreReview
{
  public:
    int requests = 0, launches = 0;
    void RequestReviewFlow(RequestCallback cb) override
    {
        ++requests;
        cb(0, std::make_shared<ReviewInfo>());
    }
    void LaunchReviewFlow(ReviewInfoPtr, LaunchCallback cb) override
    {
        ++launches;
        if (cb)
            cb(0);
    }
};

constexpr const char* kSample = "MainCanvas/LessonsSample/";

} // namespace

TEST(LessonScreens, QuestionFlowAnswersAndTheEnglishFeedbackText)
{
    // German is chosen so that the text on the button, "Zu schwer", differs from the English
    // answer, "Too hard". In English the two could not be told apart.
    Localisation::SetCurrentLanguage("de", false);
    CountingStore store;
    StoreReview::SetInstance(&store);
    {
        // The app lives in its own block so that it is gone before the store is unregistered and
        // destroyed.
        ShellApp t(LessonsScene);
        const std::string popups = std::string(kSample) + "Popups/";
        FTUE::Instance()->ClearFTUE();
        AppFeedbackManager* manager = AppFeedbackManager::Instance();
        ASSERT_NE(manager, nullptr);
        // With two steps the stored frequency can rise from 0 to 1 and no further, which the
        // closing loop below depends on.
        manager->SetPopupShowTrigger({3, 5});
        // A review request first, so the rate action has review information.
        ASSERT_TRUE(manager->CheckPopupShow(nullptr, true));
        t.app().Step(3);
        ASSERT_TRUE(manager->hasReviewInfo());
        // Only the difference is checked later, so a launch made by the request itself would not
        // matter.
        const int launches = store.launches;

        manager->ShowEnjoyingPopup();
        auto* enjoying = t.app().Find(popups + "EnjoyingAppPopup")->GetComponent<EnjoyingAppPopup>();
        ASSERT_TRUE(enjoying->IsActive());
        EXPECT_TRUE(enjoying->animating());
        t.Tap(popups + "EnjoyingAppPopup/Panel/Yes"); // during the reveal: nothing
        EXPECT_TRUE(enjoying->IsActive());
        // A second is longer than the reveal, and the same tap that was ignored before now works.
        t.app().StepSeconds(1);
        EXPECT_FALSE(enjoying->animating());
        t.Tap(popups + "EnjoyingAppPopup/Panel/Yes");
        EXPECT_FALSE(enjoying->IsActive());
        auto* rate = t.app().Find(popups + "RateThisAppPopup")->GetComponent<BasePopup>();
        ASSERT_TRUE(rate->IsActive());
        t.app().StepSeconds(0.5);
        t.Tap(popups + "RateThisAppPopup/Panel/Rate");
        EXPECT_FALSE(rate->IsActive());
        // Rating switches the question off both in the saved profile and in the running manager.
        EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kFeedbackPopupEnabled, true));
        EXPECT_FALSE(manager->enablePopup());
        EXPECT_EQ(store.launches, launches + 1);
        EXPECT_EQ(GamePlayerProfile::Instance()->GetInt(AppFeedbackManager::kFeedbackFrequency, 0), 0)
            << "rating is not a close";

        // No: the feedback choice; the answer is the English text.
        manager->ShowEnjoyingPopup();
        // The question opened although the rating has just switched enablePopup off, so a direct
        // ShowEnjoyingPopup does not depend on that switch.
        t.app().StepSeconds(1);
        t.Tap(popups + "EnjoyingAppPopup/Panel/No");
        auto* feedback = t.app().Find(popups + "FeedbackPopup")->GetComponent<FeedbackPopup>();
        ASSERT_TRUE(feedback->IsActive());
        ASSERT_EQ(feedback->feedbackButtons().size(), 4u);
        EXPECT_EQ(t.Label(popups + "FeedbackPopup/Panel/ButtonGroup/Option1/Label"), "Zu schwer");
        // TranslateIn looks the term up in a named language and leaves the current one alone, so
        // the popup stays German.
        EXPECT_EQ(Localisation::TranslateIn("Popups/Button/RateOption1", "en-GB"), "Too hard");
        t.app().StepSeconds(0.5);
        t.Tap(popups + "FeedbackPopup/Panel/ButtonGroup/Option1");
        EXPECT_FALSE(feedback->IsActive());
        // Unlike rating, giving feedback does move the frequency, here from 0 to 1.
        EXPECT_EQ(GamePlayerProfile::Instance()->GetInt(AppFeedbackManager::kFeedbackFrequency, 0), 1);

        // Closing the question steps the frequency; the last step stays.
        for (int i = 0; i < 2; ++i)
        {
            manager->ShowEnjoyingPopup();
            t.app().StepSeconds(1);
            t.Tap(popups + "EnjoyingAppPopup/Panel/Close");
            EXPECT_FALSE(enjoying->IsActive());
        }
        EXPECT_EQ(GamePlayerProfile::Instance()->GetInt(AppFeedbackManager::kFeedbackFrequency, 0), 1);
    }
    StoreReview::SetInstance(nullptr);
    // The language is global, so it is put back for the tests that run after this one.
    Localisation::SetCurrentLanguage("en-GB", false);
}

TEST(LessonScreens, EveryLessonTemplateHasItsArtAndTermsAndNoTextOverflows)
{
    ShellApp t(
        []
        {
            Sudoku::Testing::MakePageCamera();
            CreateCanvas("MainCanvas");
            // There is no lessons sample in this scene, so the event manager is added by hand.
            GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>()->Init();
        });
    GameObject* canvas = t.app().Find("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    // The last argument lets the checker advance this app by a frame whenever it needs one.
    Sudoku::Testing::CheckTemplates(
        t.app().engine(), canvas,
        {"FTUE", "TutorialPopup", "EnjoyingAppPopup", "RateThisAppPopup", "FeedbackPopup"},
        [&] { t.app().Step(1); });
    Localisation::SetCurrentLanguage("en-GB", false);
}

TEST(LessonScreens, HowToPlayLooksAsItShould)
{
    // The language is fixed before the app is built, because both the title check and the
    // reference picture contain English text.
    Localisation::SetCurrentLanguage("en-GB", false);
    ShellApp t(LessonsScene);
    t.app().Step(30);
    // Nothing has been tapped, so the lesson must have opened by itself within the 30 frames.
    // Checking this and the title first gives a clearer failure than a picture that differs.
    EXPECT_TRUE(t.app().Find(std::string(kSample) + "FTUE/Lesson_HowToPlay")->activeSelf());
    EXPECT_EQ(t.Label(std::string(kSample) + "FTUE/Lesson_HowToPlay/Content/Title"), "How to play");
    auto frame = t.app().Capture();
    // An ASSERT is needed here because the frame is dereferenced in the next statement.
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / "lesson-how-to-play.png");
}

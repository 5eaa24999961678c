// The rating prompt: counting the qualifying moments, the store's review
// flow through a fake, and the question popups.
#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/feedback/FeedbackPopups.h"
#include "shell/tests/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;
using Platform::GameObject;
using P = GamePlayerProfile;

namespace
{

// A store that answers as told: an error code, or never.
class FakeStore : public Platform::StoreReview
{
  public:
    // Zero means success for both codes. A request that fails hands over null instead of a review
    // info.
    int requestError = 0;
    int launchError = 0;
    // When false, the request callback is kept in pendingRequest and not called, which leaves the
    // caller waiting.
    bool answer = true;
    int requests = 0, launches = 0;
    RequestCallback pendingRequest;
    // Answers inside the call itself, unlike the emulated store tested further down, so the
    // manager has to cope with a reply that comes before the request returns.
    void RequestReviewFlow(RequestCallback cb) override
    {
        ++requests;
        if (answer)
            cb(requestError, requestError ? nullptr : std::make_shared<Platform::ReviewInfo>());
        else
            pendingRequest = std::move(cb);
    }
    void LaunchReviewFlow(Platform::ReviewInfoPtr, LaunchCallback cb) override
    {
        ++launches;
        if (cb)
            cb(launchError);
    }
};

// Puts in a fresh profile and the fake store before the manager exists, and sets the trigger and
// connection check before the frame that runs Start. The check reads m_Connected at each call, so
// a test can go offline by changing the field.
class Feedback : public ShellTest<>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        Platform::StoreReview::SetInstance(&m_Store);
        GameObject* g = GameObject::Create("AppFeedbackManager");
        m_Manager = g->AddComponent<AppFeedbackManager>();
        m_Manager->SetPopupShowTrigger({3});
        m_Manager->SetConnectionCheck([this] { return m_Connected; });
        Frame(); // Start
    }
    void TearDown() override
    {
        // The store is a member of the fixture and is registered by address, so it has to be taken
        // out before the fixture is destroyed.
        Platform::StoreReview::SetInstance(nullptr);
        GamePlayerProfile::ResetInstance();
        ShellTest::TearDown();
    }
    P* Profile() { return P::Instance(); }
    int Counter() { return Profile()->GetInt(P::kRatingPopupCounter, 0); }

    FakeStore m_Store;
    AppFeedbackManager* m_Manager = nullptr;
    bool m_Connected = true;
};

// Each row sets the whole state, asks once and lets the review routine finish, so the rows do not
// depend on each other's counters or flags.
TEST_F(Feedback, CountingTable)
{
    struct Case
    {
        const char* name;
        bool enabled, connected, firstMatch;
        int counter;
        std::vector<int> triggers;
        int frequency;
        bool force;
        bool result;
        bool firstMatchAfter;
        int counterAfter; // after the review routine ran
    };
    // A moment adds one to the counter before the comparison: with trigger 3, a counter of 2 gives
    // 3 and prompts, and the launch then sets it to 0. The first moment prompts whatever the
    // counter says. The frequency picks the trigger and is held within the list: 9 in {3, 5} reads
    // 5, so 4 + 1 prompts, and -4 reads 3, so 2 + 1 prompts. Offline or disabled, neither counter
    // nor flag changes, unless force is set.
    const std::vector<Case> cases = {
        {"first moment prompts", true, true, true, 7, {3}, 0, false, true, false, 0},
        {"trigger 3, counter 0 -> 1", true, true, false, 0, {3}, 0, false, false, false, 1},
        {"trigger 3, counter 1 -> 2", true, true, false, 1, {3}, 0, false, false, false, 2},
        {"trigger 3, counter 2 prompts, reset after", true, true, false, 2, {3}, 0, false, true, false, 0},
        {"trigger 1 prompts every time", true, true, false, 0, {1}, 0, false, true, false, 0},
        {"trigger 0 never again", true, true, false, 4, {0}, 0, false, false, false, 5},
        {"trigger -1 never again", true, true, false, 0, {-1}, 0, false, false, false, 1},
        {"no connection", true, false, true, 2, {3}, 0, false, false, true, 2},
        {"disabled", false, true, true, 2, {3}, 0, false, false, true, 2},
        {"force prompts uncounted", false, false, false, 1, {3}, 0, true, true, false, 0},
        {"step beyond the list reads its last", true, true, false, 4, {3, 5}, 9, false, true, false, 0},
        {"negative step reads the first", true, true, false, 2, {3, 5}, -4, false, true, false, 0},
        {"empty list counts as 0", true, true, false, 0, {}, 0, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile()->SetBool(P::kFeedbackPopupEnabled, c.enabled);
        Profile()->SetBool(P::kRatingPopupFirstMatch, c.firstMatch);
        Profile()->SetInt(P::kRatingPopupCounter, c.counter);
        Profile()->SetInt(AppFeedbackManager::kFeedbackFrequency, c.frequency);
        m_Manager->SetPopupShowTrigger(c.triggers);
        // Called by hand, because the fixture's frame already ran Start with the old flag, and the
        // row's value would otherwise not be seen.
        m_Manager->Start(); // reads the enabled flag
        m_Connected = c.connected;
        // The fake counts requests across all rows, so the difference is what belongs to this one.
        const int requestsBefore = m_Store.requests;
        EXPECT_EQ(m_Manager->CheckPopupShow(nullptr, c.force), c.result);
        // The prompt runs as a routine, so the request count and the reset counter are only read
        // after some frames.
        Frames(3);
        EXPECT_EQ(m_Store.requests - requestsBefore, c.result ? 1 : 0);
        EXPECT_EQ(Profile()->GetBool(P::kRatingPopupFirstMatch, true), c.firstMatchAfter);
        EXPECT_EQ(Counter(), c.counterAfter);
    }
    EXPECT_TRUE(m_Log.Contains("No trigger values configured"));
    EXPECT_TRUE(m_Log.Contains("Starting Android review routine"));
}

// Goes through a failed request, a failed launch and a success. CheckPopupShow returns true each
// time, since it reports that a prompt was due and not how it ended.
TEST_F(Feedback, ReviewOutcomes)
{
    Profile()->SetBool(P::kRatingPopupFirstMatch, false);
    // The request fails: a warning, the counter kept.
    Profile()->SetInt(P::kRatingPopupCounter, 2);
    m_Store.requestError = 7;
    ASSERT_TRUE(m_Manager->CheckPopupShow(nullptr, false));
    Frames(3);
    EXPECT_TRUE(m_Log.Contains("Google Play review error: 7"));
    // The count of 3 that triggered the prompt is not stored, so the counter still reads 2 and the
    // next moment would reach 3 and ask again.
    EXPECT_EQ(Counter(), 2);
    EXPECT_EQ(m_Store.launches, 0);
    EXPECT_FALSE(m_Manager->hasReviewInfo());

    // Nothing kept: the prompt has nothing to launch.
    m_Manager->ShowAndroidReviewPrompt();
    EXPECT_TRUE(m_Log.Contains("Google Play review operation was null"));
    EXPECT_EQ(m_Store.launches, 0);

    // The launch fails: the error line, the counter reset, no info kept.
    m_Store.requestError = 0;
    m_Store.launchError = 4;
    // Forced, so the prompt does not hang on the counter. The counter is reset once the launch was
    // tried, even though it failed; only a failed request keeps it.
    ASSERT_TRUE(m_Manager->CheckPopupShow(nullptr, true));
    Frames(3);
    EXPECT_TRUE(m_Log.Contains("Launch flow err: 4"));
    EXPECT_EQ(Counter(), 0);
    EXPECT_FALSE(m_Manager->hasReviewInfo());

    // Success: the info kept, and the prompt launches again with it.
    m_Store.launchError = 0;
    Profile()->SetInt(P::kRatingPopupCounter, 2);
    ASSERT_TRUE(m_Manager->CheckPopupShow(nullptr, true));
    Frames(3);
    EXPECT_TRUE(m_Manager->hasReviewInfo());
    EXPECT_EQ(Counter(), 0);
    const int launches = m_Store.launches;
    m_Manager->ShowAndroidReviewPrompt();
    // One more launch comes from the info already held, without going through CheckPopupShow
    // again.
    EXPECT_EQ(m_Store.launches, launches + 1);
    EXPECT_TRUE(m_Log.Contains("Launching Google Play review flow"));
}

// With no reply the routine is still running after 120 frames. Neither the reset nor the launch
// has happened, so the counter keeps its 2.
TEST_F(Feedback, AStoreThatNeverAnswersLeavesTheRoutineWaitingAndChangesNothing)
{
    m_Store.answer = false;
    Profile()->SetBool(P::kRatingPopupFirstMatch, false);
    Profile()->SetInt(P::kRatingPopupCounter, 2);
    ASSERT_TRUE(m_Manager->CheckPopupShow(nullptr, false));
    Frames(120);
    EXPECT_TRUE(m_Manager->reviewRunning());
    EXPECT_EQ(Counter(), 2);
    EXPECT_EQ(m_Store.launches, 0);
}

TEST_F(Feedback, TheEmulatedStoreAnswersOnALaterFrameAndRecordsTheLaunch)
{
    // The fake is taken out, as this test talks directly to a local emulated store and leaves the
    // manager aside.
    Platform::StoreReview::SetInstance(nullptr);
    Platform::EmulatedStoreReview store;
    int error = -1;
    Platform::ReviewInfoPtr info;
    store.RequestReviewFlow(
        [&](int e, Platform::ReviewInfoPtr i)
        {
            error = e;
            info = i;
        });
    EXPECT_EQ(error, -1) << "never inside the call";
    Frame();
    EXPECT_EQ(error, 0);
    ASSERT_NE(info, nullptr);
    // As with error above, -1 marks a callback that has not run, so the 0 after the frame proves
    // both the call and its success.
    int launched = -1;
    store.LaunchReviewFlow(info, [&](int e) { launched = e; });
    Frame();
    EXPECT_EQ(launched, 0);
    EXPECT_EQ(store.launches(), 1);
    EXPECT_EQ(store.requests(), 1);
}

// Five closings over three triggers move the step from 0 to 1 to 2 and hold it there, so the
// trigger in force stays 10, the last in the list.
TEST_F(Feedback, FrequencyStepStopsAtTheLastTrigger)
{
    m_Manager->SetPopupShowTrigger({3, 5, 10});
    for (int i = 0; i < 5; ++i)
        m_Manager->OnRatePopupClosed();
    EXPECT_EQ(Profile()->GetInt(AppFeedbackManager::kFeedbackFrequency, 0), 2);
    EXPECT_EQ(m_Manager->popupShowTrigger(), 10);
}

// Follows an address whose scheme is not https and looks for the refusal line in the log; opening
// an accepted page is not tried here.
TEST_F(Feedback, SocialPageOpensOnlyOverHttps)
{
    m_Manager->SetFBPageURL("javascript:alert(1)");
    m_Manager->FollowFacebookURL();
    EXPECT_TRUE(m_Log.Contains("Social page address refused"));
}

} // namespace

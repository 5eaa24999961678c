/*
 * Decides when to ask the player for a store review and runs the store's request and launch steps
 * as a routine. CheckPopupShow counts calls in the player profile against a configured trigger;
 * OnRatePopupClosed moves on to the next trigger. The counter returns to zero only after a launch
 * was attempted. Awake reads the settings, and Start publishes the instance and loads the saved
 * on/off flag, so both have to run before the checks mean anything.
 */
#include "shell/feedback/AppFeedbackManager.h"

#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "platform/render/System.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "shell/ConnectionManager.h"
#include "shell/popups/Popups.h"

#include <algorithm>
#include <memory>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
GamePlayerProfile* Profile()
{
    return GamePlayerProfile::Instance();
}

// Entries that are not integers are skipped and the rest keep their order, which matters because
// the saved step is an index into this list.
std::vector<int> TriggersFromSettings()
{
    std::vector<int> out;
    std::optional<Json> list = Settings::Get(AppFeedbackManager::kTriggersSetting);
    if (list && list->is_array())
        for (const Json& v : *list)
            if (v.is_number_integer())
                out.push_back(v.get<int>());
    return out;
}

// Where a request or launch reports back: shared with the store's callback,
// so an answer that comes after the manager went touches nothing else.
struct Pending
{
    bool done = false;
    int error = 0;
    ReviewInfoPtr info;
};
} // namespace

void AppFeedbackManager::Awake()
{
    m_PopupShowTrigger = TriggersFromSettings();
    m_FBPageURL = Settings::GetString(kSocialPageSetting, "");
    m_PlayStoreURL = Settings::GetString(kStorePageSetting, "");
    m_iOSAppURL = m_PlayStoreURL;
    m_Connected = []
    {
        ConnectionManager* c = ConnectionManager::Instance();
        return c && c->connected();
    };
}

void AppFeedbackManager::Start()
{
    s_Instance = this;
    GamePlayerProfile* p = Profile();
    m_EnablePopup = p ? p->GetBool(GamePlayerProfile::kFeedbackPopupEnabled, true) : true;
}

void AppFeedbackManager::OnDestroy()
{
    // Another manager may have taken over the instance since, and it must not be cleared by this
    // one.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

int AppFeedbackManager::popupShowTrigger() const
{
    if (m_PopupShowTrigger.empty())
    {
        M::LogWarning(kLogChannel, "No trigger values configured: no prompt after the first");
        // A counter that starts at 0 is compared as c + 1, so 0 never matches and the prompt is
        // not reached by counting.
        return 0;
    }
    GamePlayerProfile* p = Profile();
    const int stored = p ? p->GetInt(kFeedbackFrequency, 0) : 0;
    const int last = static_cast<int>(m_PopupShowTrigger.size()) - 1;
    // A saved step can exceed a list that has since become shorter. With triggers 3, 5, 10 and a
    // saved step of 7, the index becomes 2 and the trigger 10.
    return m_PopupShowTrigger[static_cast<size_t>(std::clamp(stored, 0, last))];
}

// Returns true when the review routine was started, which does not mean a review was shown. The
// callback is kept even when the answer is false, and force skips every check, the profile's
// included.
bool AppFeedbackManager::CheckPopupShow(std::function<void()> callback, bool force)
{
    m_Callback = std::move(callback);
    GamePlayerProfile* p = Profile();
    if (!force)
    {
        if (!m_EnablePopup || !m_Connected || !m_Connected() || !p)
            return false;
        // The first call uses up the flag and goes straight on to the review, leaving the counter
        // as it is.
        if (p->GetBool(GamePlayerProfile::kRatingPopupFirstMatch, true))
            p->SetBool(GamePlayerProfile::kRatingPopupFirstMatch, false);
        else
        {
            const int c = p->GetInt(GamePlayerProfile::kRatingPopupCounter, 0);
            // With a trigger of 3, two calls store 1 and 2, and the third finds 3 and starts the
            // review. The counter stays at 2 until the routine resets it, so a failed request is
            // tried again at the next call.
            if (popupShowTrigger() != c + 1)
            {
                p->SetInt(GamePlayerProfile::kRatingPopupCounter, c + 1);
                return false;
            }
        }
    }
    M::Log(kLogChannel, "Starting Android review routine");
    // Only one routine runs at a time; a late answer to the stopped one lands in its own Pending
    // record.
    m_Review.Stop();
    m_Review = StartRoutine(ReviewRoutine());
    return true;
}

Routine AppFeedbackManager::ReviewRoutine()
{
    if (!m_AndroidReviewManager)
        m_AndroidReviewManager = &StoreReview::Instance();
    auto request = std::make_shared<Pending>();
    m_AndroidReviewManager->RequestReviewFlow(
        [request](int error, ReviewInfoPtr info)
        {
            request->done = true;
            request->error = error;
            request->info = std::move(info);
        });
    // The answer arrives through a callback, so the routine looks once per frame; an answer given
    // during the call itself skips the wait.
    while (!request->done)
        co_await NextFrame();
    if (request->error != 0 || !request->info)
    {
        M::LogWarningF(kLogChannel, "Google Play review error: {0}", request->error);
        co_return;
    }
    auto launch = std::make_shared<Pending>();
    ReviewInfoPtr info = request->info;
    m_AndroidReviewManager->LaunchReviewFlow(info,
                                             [launch](int error)
                                             {
                                                 launch->done = true;
                                                 launch->error = error;
                                             });
    while (!launch->done)
        co_await NextFrame();
    // Only a successful launch keeps the review info for ShowAndroidReviewPrompt, while the
    // counter below is reset either way.
    if (launch->error != 0)
        M::LogErrorF(kLogChannel, "Launch flow err: {0}", launch->error);
    else
        m_PlayReviewInfo = info;
    if (GamePlayerProfile* p = Profile())
        p->SetInt(GamePlayerProfile::kRatingPopupCounter, 0);
}

void AppFeedbackManager::Disable()
{
    if (GamePlayerProfile* p = Profile())
        p->SetBool(GamePlayerProfile::kFeedbackPopupEnabled, false);
    // The saved flag is read only in Start, so the member is changed too for this to take effect
    // at once.
    m_EnablePopup = false;
}

void AppFeedbackManager::OnRatePopupClosed()
{
    GamePlayerProfile* p = Profile();
    if (!p)
        return;
    const int step = p->GetInt(kFeedbackFrequency, 0);
    // Stops at the last trigger: with three of them the step goes 0, 1, 2 and stays. The cast to
    // int matters for an empty list, where the bound must be -1 and not a huge unsigned value.
    if (step < static_cast<int>(m_PopupShowTrigger.size()) - 1)
        p->SetInt(kFeedbackFrequency, step + 1);
}

void AppFeedbackManager::ShowAndroidReviewPrompt()
{
    // The info comes from an earlier ReviewRoutine whose launch succeeded; this call does not
    // request one itself.
    if (!m_PlayReviewInfo)
    {
        M::LogError(kLogChannel, "Google Play review operation was null");
        return;
    }
    M::Log(kLogChannel, "Launching Google Play review flow");
    if (!m_AndroidReviewManager)
        m_AndroidReviewManager = &StoreReview::Instance();
    m_AndroidReviewManager->LaunchReviewFlow(m_PlayReviewInfo, nullptr);
}

void AppFeedbackManager::FollowFacebookURL()
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and it is case-sensitive.
    if (m_FBPageURL.rfind("https://", 0) != 0)
    {
        M::LogWarningF(kLogChannel, "Social page address refused (not https): '{0}'", m_FBPageURL);
        return;
    }
    OpenURL(m_FBPageURL);
}

void AppFeedbackManager::ShowEnjoyingPopup()
{
    PopupManager* pm = PopupManager::Instance();
    BasePopup* popup = pm ? pm->FindPopup(BasePopup::PopupType::ENJOYING_APP) : nullptr;
    if (!popup)
    {
        M::LogWarning(kLogChannel, "No ENJOYING_APP popup");
        return;
    }
    // The popup gets a copy of the callback from the latest CheckPopupShow call.
    popup->Show({std::any(m_Callback)});
}

} // namespace Sudoku

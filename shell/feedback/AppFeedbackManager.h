#pragma once
// The rating prompt: at the moments other parts choose (after games, on
// leaving the leaderboard), CheckPopupShow decides whether the moment
// qualifies, counts it in the settings profile and starts the store's
// review flow (Platform::StoreReview).
//
// Profile keys: "AppFeedbackPopupEnabled" (default true),
// "RatingPopupFirstMatch" (default true), "RatingPopupCounter" (default 0),
// "AppFeedbackFrequency" (default 0, the index of the trigger value). The
// trigger values come from the setting "appFeedback.triggers"; a stored
// index outside the list reads its nearest end, and an empty list counts as
// the trigger 0 (never again after the first prompt), with a warning.
//
// Also: the social page for the footer (FollowFacebookURL, https only) and
// the older question flow (ShowEnjoyingPopup: ENJOYING_APP, then
// RATE_THIS_APP or FEEDBACK).

#include "foundation/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/services/StoreReview.h"

#include <functional>
#include <string>
#include <vector>

namespace Sudoku
{

class AppFeedbackManager : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "AppFeedbackManager";
    static constexpr const char* kFeedbackFrequency = "AppFeedbackFrequency";
    static constexpr const char* kTriggersSetting = "appFeedback.triggers";
    static constexpr const char* kStorePageSetting = "links.storePage";
    static constexpr const char* kSocialPageSetting = "links.socialPage";

    static AppFeedbackManager* Instance() { return s_Instance.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool CheckPopupShow(std::function<void()> callback, bool force);
    void Disable();
    void OnRatePopupClosed();
    void ShowAndroidReviewPrompt();
    void FollowFacebookURL();
    // The question popup operation: ENJOYING_APP with the latest callback.
    void ShowEnjoyingPopup();

    int popupShowTrigger() const;
    bool enablePopup() const { return m_EnablePopup; }
    bool hasReviewInfo() const { return m_PlayReviewInfo != nullptr; }
    bool reviewRunning() const { return m_Review.IsRunning(); }

    // Configuration (read from the settings when the object awakes).
    void SetPopupShowTrigger(std::vector<int> triggers) { m_PopupShowTrigger = std::move(triggers); }
    void SetFBPageURL(std::string url) { m_FBPageURL = std::move(url); }
    // Whether the connectivity monitor reports a connection (tests replace it).
    void SetConnectionCheck(std::function<bool()> check) { m_Connected = std::move(check); }

  private:
    Platform::Routine ReviewRoutine();

    static inline Platform::Ref<AppFeedbackManager> s_Instance;
    std::string m_iOSAppURL;
    std::string m_PlayStoreURL;
    std::string m_FBPageURL;
    bool m_EnablePopup = true;
    std::vector<int> m_PopupShowTrigger;
    std::function<void()> m_Callback;
    Platform::StoreReview* m_AndroidReviewManager = nullptr;
    Platform::ReviewInfoPtr m_PlayReviewInfo;
    Platform::RoutineHandle m_Review;
    std::function<bool()> m_Connected;
};

} // namespace Sudoku

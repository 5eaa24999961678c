#pragma once
// The app store's in-app review flow: request a review (which answers with
// an error code and, on success, the review information), then launch the
// review sheet with that information.
//
// The desktop has no store: the installed service is an emulation that
// answers on a later frame, never inside the call. Its outcomes come from
// the settings "storeReview.requestError" and "storeReview.launchError"
// (0: no error, the default); a launch is logged and recorded in
// launches(). Nothing here claims that the player wrote a review: the real
// flow does not tell either. Tests install a fake that answers, fails or
// never answers.

#include <functional>
#include <memory>
#include <string>

namespace Platform
{

// What a successful request hands back (opaque to the caller).
struct ReviewInfo
{
    std::string token;
};
using ReviewInfoPtr = std::shared_ptr<const ReviewInfo>;

class StoreReview
{
  public:
    using RequestCallback = std::function<void(int errorCode, ReviewInfoPtr info)>;
    using LaunchCallback = std::function<void(int errorCode)>;

    virtual ~StoreReview() = default;
    virtual void RequestReviewFlow(RequestCallback callback) = 0;
    virtual void LaunchReviewFlow(ReviewInfoPtr info, LaunchCallback callback) = 0;

    // The installed service (the emulation unless a test installed another).
    static StoreReview& Instance();
    // Installs a service (nullptr: the emulation again); not owned.
    static void SetInstance(StoreReview* service);
};

// The desktop emulation.
class EmulatedStoreReview : public StoreReview
{
  public:
    void RequestReviewFlow(RequestCallback callback) override;
    void LaunchReviewFlow(ReviewInfoPtr info, LaunchCallback callback) override;
    int requests() const { return m_Requests; }
    int launches() const { return m_Launches; }

  private:
    int m_Requests = 0;
    int m_Launches = 0;
};

// The emulation that serves when no other service is installed.
EmulatedStoreReview& DefaultStoreReview();

} // namespace Platform

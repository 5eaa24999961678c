/*
 * Serves the review flow on the desktop: requests and launches are counted, take their error codes
 * from the settings, and answer through a frame hook that removes itself. Callers go through
 * Instance(), which prefers the pointer set by SetInstance() and otherwise answers the one static
 * emulation.
 */
#include "platform/services/StoreReview.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Settings.h"

#include <memory>

namespace Platform
{

namespace
{
// Not owned, so whoever installs a service must reset this to nullptr before destroying it.
StoreReview* s_Installed = nullptr;

// Runs fn at the start of the next frame (once). Without an engine the
// answer never comes, as a store that does not answer.
void AnswerNextFrame(std::function<void()> fn)
{
    if (!Engine::HasCurrent())
    {
        Log::Warning("[StoreReview] no engine: the answer is dropped");
        return;
    }
    Engine& engine = Engine::Current();
    // The hook needs its own id to remove itself, but the id exists only after AddFrameHook
    // returns; the shared cell lets the lambda see the value written afterwards.
    auto id = std::make_shared<int>(0);
    *id = engine.AddFrameHook(FramePhase::BeforeUpdate,
                              [id, fn = std::move(fn)]
                              {
                                  Engine::Current().RemoveFrameHook(*id);
                                  fn();
                              });
}
} // namespace

StoreReview& StoreReview::Instance()
{
    return s_Installed ? *s_Installed : DefaultStoreReview();
}

void StoreReview::SetInstance(StoreReview* service)
{
    s_Installed = service;
}

EmulatedStoreReview& DefaultStoreReview()
{
    static EmulatedStoreReview s_Emulation;
    return s_Emulation;
}

void EmulatedStoreReview::RequestReviewFlow(RequestCallback callback)
{
    ++m_Requests;
    // Read at the call, so changing the setting before the answer arrives has no effect.
    const int error = static_cast<int>(Settings::GetInt("storeReview.requestError", 0));
    AnswerNextFrame(
        [error, callback = std::move(callback)]
        {
            if (callback)
                callback(error, error == 0 ? std::make_shared<ReviewInfo>(ReviewInfo{"emulated"}) : nullptr);
        });
}

void EmulatedStoreReview::LaunchReviewFlow(ReviewInfoPtr info, LaunchCallback callback)
{
    ++m_Launches;
    // A launch without review information answers -1, whatever the setting says.
    const int error = info ? static_cast<int>(Settings::GetInt("storeReview.launchError", 0)) : -1;
    Log::Info("[StoreReview] review sheet launched (emulated: the desktop has no store sheet)");
    AnswerNextFrame(
        [error, callback = std::move(callback)]
        {
            if (callback)
                callback(error);
        });
}

} // namespace Platform

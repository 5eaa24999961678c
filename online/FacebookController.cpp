#include "online/FacebookController.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"

namespace Sudoku
{

using Zel::Debugging::M;

void FacebookController::StartInit()
{
    M::Log("FacebookController", "No social network library: nothing to initialise");
}

void FacebookController::Login()
{
    M::LogWarning("FacebookController", "Login failed: the social network is not available");
    Zel::Core::EventManager::Instance().SendEvent(EventNames::FBLogin, false);
}

void FacebookController::Logout()
{
    Zel::Core::EventManager::Instance().SendEvent(EventNames::FBLogout);
}

void FacebookController::GetFBPicture(const std::string& /*facebookId*/, PictureCallback /*callback*/)
{
    // No social network: the picture never arrives, so the callback is not
    // called (as for a failed download).
}

void FacebookController::GetFBPictureFromUrl(const std::string& /*url*/, PictureCallback /*callback*/)
{
    // As GetFBPicture: nothing arrives.
}

void FacebookController::ShareToFacebook(const std::string& /*title*/, const std::string& /*description*/)
{
    M::LogWarning("FacebookController", "Share error: the social network is not available");
}

bool FacebookController::ReportUnreachable()
{
    std::function<void()> handler = std::move(m_OnUnreachable);
    m_OnUnreachable = nullptr;
    if (!handler)
        return false;
    handler();
    return true;
}

} // namespace Sudoku

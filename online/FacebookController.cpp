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

} // namespace Sudoku

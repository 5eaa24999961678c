#include "shell/consent/SocialLogin.h"

#include "online/FacebookController.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"

namespace Sudoku::SocialLogin
{

namespace
{

bool Consent()
{
    GDPRController* c = GDPRController::Instance();
    return c && c->userConsent();
}

Sudoku::FacebookController* Social()
{
    AppController* root = AppController::Instance();
    return root ? root->FacebookController() : nullptr;
}

} // namespace

void Login(const Platform::Ref<Platform::Object>& owner)
{
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return;
    }
    if (Consent())
    {
        if (Sudoku::FacebookController* social = Social())
            social->Login();
        return;
    }
    if (auto* review = Zel::GDPR::GDPRPopupController::Instance())
        review->StartReviewProcedure(true,
                                     [owner]
                                     {
                                         if (owner.get())
                                             Login(owner);
                                     },
                                     {});
}

bool Logout()
{
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return false;
    }
    if (Sudoku::FacebookController* social = Social())
        social->Logout();
    return true;
}

} // namespace Sudoku::SocialLogin

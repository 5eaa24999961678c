/*
 * Puts two checks in front of the social controller: connection first, then consent, so an offline
 * player is not led into the review from here. Logging out needs the connection but not consent.
 * With no social controller, both calls pass without doing anything to the login.
 */
#include "shell/consent/SocialLogin.h"

#include "online/FacebookController.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"

namespace Sudoku::SocialLogin
{

void Login(const Platform::Ref<Platform::Object>& owner)
{
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return;
    }
    if (GDPRController::HasUserConsent())
    {
        if (Sudoku::FacebookController* social = AppController::CurrentSocial())
            social->Login();
        return;
    }
    if (auto* review = Zel::GDPR::GDPRPopupController::Instance())
        review->StartReviewProcedure(true,
                                     [owner]
                                     {
                                         // The retry goes through Login from the start because the
                                         // connection may have dropped during the review.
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
    if (Sudoku::FacebookController* social = AppController::CurrentSocial())
        social->Logout();
    return true;
}

} // namespace Sudoku::SocialLogin

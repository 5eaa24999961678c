#include "app/OnlineHost.h"

#include "foundation/Web.h"
#include "online/ui/FacebookLinkPopup.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/popups/Popups.h"

namespace Sudoku
{

bool GameOnlineHost::HasUserConsent() const
{
    return GDPRController::HasUserConsent();
}

bool GameOnlineHost::IsConnected() const
{
    return ConnectionManager::IsConnected();
}

void GameOnlineHost::ShowLostConnection()
{
    ConnectionManager::ShowLostConnection();
}

bool GameOnlineHost::ShowLinkPrompt(const std::string& message, Action confirm, Action decline)
{
    PopupManager* popups = PopupManager::Instance();
    auto* popup =
        popups ? dynamic_cast<FacebookLinkPopup*>(popups->FindPopup(BasePopup::PopupType::FACEBOOK_LINK))
               : nullptr;
    if (!popup)
        return false;
    popup->ConfirmAction = std::move(confirm);
    popup->DeclineAction = std::move(decline);
    popup->SetMessage(message);
    popup->Show({});
    return true;
}

IProgressionSystem* GameOnlineHost::Progression() const
{
    AppController* root = AppController::Instance();
    return root ? root->ProgressionSystem() : nullptr;
}

IRewardSystem* GameOnlineHost::Rewards() const
{
    return AppController::CurrentRewards();
}

FacebookController* GameOnlineHost::Social() const
{
    return AppController::CurrentSocial();
}

void GameOnlineHost::CheckReachability(std::function<void(bool reachable)> callback, float timeout)
{
    const ConnectionManager::Route route = ConnectionManager::DefaultRoute();
    switch (route.kind)
    {
    case ConnectionManager::Route::Kind::InProcess:
        callback(true);
        return;
    case ConnectionManager::Route::Kind::Offline:
        callback(false);
        return;
    case ConnectionManager::Route::Kind::Echo:
        Zel::Utils::Web::CheckConnection(std::move(callback), route.target, timeout);
        return;
    }
}

void GameOnlineHost::InstallForGame()
{
    static GameOnlineHost s_Host;
    IOnlineHost::Install(&s_Host);
}

} // namespace Sudoku

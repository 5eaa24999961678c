#pragma once
// What the online services need of the game (online/IOnlineHost.h),
// answered by the shell's parts: the consent controller, the connectivity
// monitor and its lost-connection box, the link popup of the popup manager,
// the application root's board services and social-network wrapper.
// Installed once by RegisterGameScenes; each answer reads the live parts
// (none: no consent, no connection, no prompt).

#include "online/IOnlineHost.h"

namespace Sudoku
{

class GameOnlineHost final : public IOnlineHost
{
  public:
    bool HasUserConsent() const override;
    bool IsConnected() const override;
    void ShowLostConnection() override;
    bool ShowLinkPrompt(const std::string& message, Action confirm, Action decline) override;
    IProgressionSystem* Progression() const override;
    IRewardSystem* Rewards() const override;
    FacebookController* Social() const override;
    void CheckReachability(std::function<void(bool reachable)> callback, float timeout) override;

    // The game's one host, installed.
    static void InstallForGame();
};

} // namespace Sudoku

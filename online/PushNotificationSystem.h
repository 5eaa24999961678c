#pragma once
// Nudges: asks the backend ("PUSHNOTIFICATION") to remind the opponent of a
// match. The callback gets 0 when the script ran, -1 when it failed or the
// request was lost in transport (so the caller's nudge button can be
// pressed again); it runs once, on a later frame.

#include "online/IServiceProvider.h"

#include <memory>

namespace Sudoku
{

class ChilliConnectService;

class PushNotificationSystem final : public IPushNotificationSystem
{
  public:
    static constexpr const char* kChannel = "ChilliConnect";
    static constexpr const char* kResultChannel = "ChilliConnect/PushNotificationSystem";

    void Initialize(ChilliConnectService* service) { m_ChilliConnectService = service; }
    void SendPushNotificationRequest(const PushNotificationParams& params,
                                     std::function<void(int code)> callback) override;
    // {"ChilliConnectID", "MatchID", "Title", "Message"}, in that order.
    static Platform::Json ToJson(const PushNotificationParams& params);

  private:
    ChilliConnectService* m_ChilliConnectService = nullptr;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku

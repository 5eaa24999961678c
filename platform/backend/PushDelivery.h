#pragma once
// Emulated remote push: while the client is logged in, asks the backend for
// the player's pending notifications every 60 s (on the steady clock, so a
// ManualClock drives it) and hands each to the device's local notifications
// at once, on the channel "backend.push". A notification without a title or
// message takes "Push/Text/NudgeTitle" / "Push/Text/NudgeMessage" ({0}: the
// sender's name).
//
// Update() is called once per frame (a BeforeUpdate hook while an engine
// runs); one request at a time.

#include <cstdint>
#include <memory>

#include "platform/backend/Client.h"

namespace Platform::Backend
{

class PushDelivery
{
  public:
    static constexpr double kPollSeconds = 60.0;
    static constexpr const char* kChannel = "backend.push";

    explicit PushDelivery(Client& client);
    ~PushDelivery();
    PushDelivery(const PushDelivery&) = delete;
    PushDelivery& operator=(const PushDelivery&) = delete;

    void Update();
    int delivered() const { return m_Delivered; }

  private:
    struct Alive;
    Client& m_Client;
    std::shared_ptr<Alive> m_Alive;
    bool m_InFlight = false;
    bool m_HasPolled = false;
    double m_LastPoll = 0;
    int m_Delivered = 0;
    int m_NextId = 1;
    int m_HookId = -1;
};

} // namespace Platform::Backend

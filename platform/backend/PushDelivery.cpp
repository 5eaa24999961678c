/*
 * Polls the client for pending notifications and turns each list item into a local notification
 * that is due at once. The constructor registers the channel and, if an engine runs, a frame hook
 * that calls Update; a request's reply comes back through one of two callbacks. Hook and callbacks
 * reach the object through a shared Alive record, whose owner the destructor clears, so a late
 * call does nothing.
 */
#include "platform/backend/PushDelivery.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"

namespace Platform::Backend
{

// The hook holds this strongly and the request callbacks weakly. Both test owner first, since the
// hook's copy can keep the record alive after the object is gone.
struct PushDelivery::Alive
{
    PushDelivery* owner = nullptr;
};

PushDelivery::PushDelivery(Client& client) : m_Client(client), m_Alive(std::make_shared<Alive>())
{
    m_Alive->owner = this;
    Notifications::Channel channel;
    channel.id = kChannel;
    channel.name = "Nudges";
    channel.description = "Nudges from other players";
    Notifications::RegisterChannel(channel);
    if (Engine::HasCurrent())
    {
        std::shared_ptr<Alive> alive = m_Alive;
        m_HookId = Engine::Current().AddFrameHook(FramePhase::BeforeUpdate,
                                                  [alive]
                                                  {
                                                      if (alive->owner)
                                                          alive->owner->Update();
                                                  });
    }
}

PushDelivery::~PushDelivery()
{
    m_Alive->owner = nullptr;
    if (m_HookId >= 0 && Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(m_HookId);
}

void PushDelivery::Update()
{
    if (m_InFlight || !m_Client.IsLoggedIn())
        return;
    double now = Clock::SteadySeconds();
    // The wait counts from the start of the last request, even a failed one: sent at second 100
    // and failed at 101, it is followed by the next at 160.
    if (m_HasPolled && now - m_LastPoll < kPollSeconds)
        return;
    m_HasPolled = true;
    m_LastPoll = now;
    // Set before the call, so that a callback running inside it clears the flag last.
    m_InFlight = true;
    std::weak_ptr<Alive> alive = m_Alive;
    m_Client.FetchPushNotifications(
        [alive](const Json& result)
        {
            auto a = alive.lock();
            if (!a || !a->owner)
                return;
            PushDelivery& self = *a->owner;
            self.m_InFlight = false;
            const Json* list = JsonFind(result, "Notifications");
            if (!list || !list->is_array())
            {
                Log::Warning("backend: push notifications reply without a list");
                return;
            }
            for (const auto& item : *list)
            {
                std::string sender = JsonGetString(item, "SenderName");
                Notifications::Notification n;
                // Ids run 700001, 700002 and so on across polls; an item that Schedule refuses
                // still uses one up.
                n.id = 700000 + self.m_NextId++;
                n.channelId = kChannel;
                n.title = JsonGetString(item, "Title");
                n.body = JsonGetString(item, "Message");
                if (n.title.empty())
                    n.title = Strings::Format(Localisation::Translate("Push/Text/NudgeTitle"), sender);
                if (n.body.empty())
                    n.body = Strings::Format(Localisation::Translate("Push/Text/NudgeMessage"), sender);
                n.data = ToJsonText(Json{{"MatchID", JsonGetString(item, "MatchID")}});
                n.deliveryUtcTicks = Clock::UtcNowTicks();
                if (Notifications::Schedule(n))
                    ++self.m_Delivered;
            }
        },
        [alive](const Error& error)
        {
            auto a = alive.lock();
            if (!a || !a->owner)
                return;
            a->owner->m_InFlight = false;
            Log::Warning("backend: fetching push notifications failed: " + error.name);
        });
}

} // namespace Platform::Backend

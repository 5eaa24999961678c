#include "foundation/EventManager.h"

#include "platform/core/Log.h"

namespace Zel::Core
{
namespace
{
Platform::Ref<EventManager>& LiveBus()
{
    static Platform::Ref<EventManager> s_Live;
    return s_Live;
}

NullEventManager& SharedNullBus()
{
    static NullEventManager s_Null;
    return s_Null;
}
} // namespace

IEventManager& EventManager::Instance()
{
    if (EventManager* live = LiveBus().get())
        return *live;
    Platform::Log::Info(kNoBusMessage);
    return SharedNullBus();
}

bool EventManager::HasInstance()
{
    return static_cast<bool>(LiveBus());
}

void EventManager::Init()
{
    LiveBus() = Platform::Ref<EventManager>(this);
    m_EventDictionary.clear();
}

void EventManager::OnDestroy()
{
    // Cleared unconditionally: after the scene's bus is gone every sender
    // reaches the null object.
    LiveBus() = nullptr;
}

void EventManager::RegisterListener(const EnumEventName& eventName, const EventListener& listener)
{
    RegisterListener(std::string_view(eventName.name), listener);
}

void EventManager::RegisterListener(std::string_view eventName, const EventListener& listener)
{
    auto it = m_EventDictionary.find(eventName);
    if (it == m_EventDictionary.end())
    {
        m_EventDictionary.emplace(std::string(eventName),
                                  std::make_shared<const std::vector<EventListener>>(1, listener));
        return;
    }
    auto list = std::make_shared<std::vector<EventListener>>(*it->second);
    list->push_back(listener);
    it->second = std::move(list);
}

void EventManager::UnregisterListener(std::string_view eventName, const EventListener& listener)
{
    if (!LiveBus())
        return;
    auto it = m_EventDictionary.find(eventName);
    if (it == m_EventDictionary.end())
        return;
    auto list = std::make_shared<std::vector<EventListener>>();
    list->reserve(it->second->size());
    for (const EventListener& l : *it->second)
        if (!l.SameAs(listener))
            list->push_back(l);
    // An emptied list stays in the table.
    it->second = std::move(list);
}

void EventManager::UnregisterListener(const EnumEventName& eventName, const EventListener& listener)
{
    UnregisterListener(std::string_view(eventName.name), listener);
}

void EventManager::SendEvent(std::string_view eventName, const std::any& eventArg)
{
    auto it = m_EventDictionary.find(eventName);
    if (it == m_EventDictionary.end())
    {
        Platform::Log::Info("SendEvent '" + std::string(eventName) + "' has no receiver!");
        return;
    }
    // Hold the list the send started with; changes made by listeners apply
    // from the next send.
    const Event snapshot = it->second;
    for (const EventListener& listener : *snapshot)
    {
        if (listener.IsTargetDestroyed())
            continue;
        listener(eventArg);
    }
}

void EventManager::LogActiveEventListeners() {}

size_t EventManager::ListenerCount(std::string_view eventName) const
{
    auto it = m_EventDictionary.find(eventName);
    return it == m_EventDictionary.end() ? 0 : it->second->size();
}

bool EventManager::HasEvent(std::string_view eventName) const
{
    return m_EventDictionary.find(eventName) != m_EventDictionary.end();
}

} // namespace Zel::Core

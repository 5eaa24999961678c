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
                                  std::make_shared<std::vector<EventListener>>(1, listener));
        return;
    }
    if (it->second.use_count() > 1)
        it->second = std::make_shared<std::vector<EventListener>>(*it->second);
    it->second->push_back(listener);
}

void EventManager::UnregisterListener(std::string_view eventName, const EventListener& listener)
{
    if (!LiveBus())
        return;
    auto it = m_EventDictionary.find(eventName);
    if (it == m_EventDictionary.end())
        return;
    // An emptied list stays in the table.
    auto removed = [&](const EventListener& l) { return l.SameAs(listener); };
    if (it->second.use_count() == 1)
    {
        std::erase_if(*it->second, removed);
        return;
    }
    auto list = std::make_shared<std::vector<EventListener>>();
    list->reserve(it->second->size());
    for (const EventListener& l : *it->second)
        if (!removed(l))
            list->push_back(l);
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
    const std::shared_ptr<const std::vector<EventListener>> snapshot = it->second;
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

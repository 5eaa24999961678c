#pragma once
// The event bus: components notify each other by a string name with one
// argument of any type (std::any; empty = null), without knowing each other.
//
// Every sender and listener reaches the bus through EventManager::Instance(),
// which answers the live bus (the EventManager component the application
// root initialised) or, before Init and after the bus is destroyed, the
// do-nothing NullEventManager.
//
// Dispatch is synchronous, on the sender's thread, in registration order. A
// send calls exactly the listeners registered when it started: listeners
// added during a send are first called on the next one, listeners removed
// during a send are still called in it. Listeners whose target has been
// destroyed are skipped. A listener that throws ends the send; the exception
// reaches the sender. The bus is for the main thread only.

#include "foundation/EventListener.h"
#include "platform/core/Object.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Zel::Core
{

// An event name given as an enumeration value: its text form. An enumeration
// supplies it through a ToString(value) function found by argument-dependent
// lookup; without one, the decimal value is used.
struct EnumEventName
{
    std::string name;

    template <class E>
    requires std::is_enum_v<E> EnumEventName(E value) : name(NameOf(value)) {}

  private:
    template <class E> static std::string NameOf(E value)
    {
        if constexpr (requires { ToString(value); })
            return std::string(ToString(value));
        else
            return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
    }
};

class IEventManager
{
  public:
    virtual ~IEventManager() = default;
    virtual void RegisterListener(const EnumEventName& eventName, const EventListener& listener) = 0;
    virtual void RegisterListener(std::string_view eventName, const EventListener& listener) = 0;
    virtual void UnregisterListener(std::string_view eventName, const EventListener& listener) = 0;
    virtual void UnregisterListener(const EnumEventName& eventName, const EventListener& listener) = 0;
    virtual void SendEvent(std::string_view eventName, const std::any& eventArg = {}) = 0;
    virtual void LogActiveEventListeners() = 0;
};

// Does nothing; answered by EventManager::Instance() while no bus is live.
class NullEventManager final : public IEventManager
{
  public:
    void RegisterListener(const EnumEventName&, const EventListener&) override {}
    void RegisterListener(std::string_view, const EventListener&) override {}
    void UnregisterListener(std::string_view, const EventListener&) override {}
    void UnregisterListener(const EnumEventName&, const EventListener&) override {}
    void SendEvent(std::string_view, const std::any&) override {}
    void LogActiveEventListeners() override {}
};

class EventManager : public Platform::Component, public IEventManager
{
  public:
    static constexpr std::string_view kNoBusMessage =
        "EventManager already shutdown or doesn't exist. No worries if this happens during OnDestroy while "
        "the app "
        "terminates. NullEventManager gets returned. If this happens during startup the EventManager is "
        "missing on "
        "the main scene!";

    // The live bus, or the shared NullEventManager (with an information line
    // on the platform log, on every such call).
    static IEventManager& Instance();

    // True while a live bus exists (no log line).
    static bool HasInstance();

    // Makes this component the live bus with a new, empty name table.
    void Init();

    void OnDestroy() override;

    using IEventManager::RegisterListener;
    using IEventManager::UnregisterListener;
    void RegisterListener(const EnumEventName& eventName, const EventListener& listener) override;
    void RegisterListener(std::string_view eventName, const EventListener& listener) override;
    void UnregisterListener(std::string_view eventName, const EventListener& listener) override;
    void UnregisterListener(const EnumEventName& eventName, const EventListener& listener) override;
    void SendEvent(std::string_view eventName, const std::any& eventArg = {}) override;
    void LogActiveEventListeners() override;

    // Registrations under a name (0 for an unknown name); for tests and tools.
    size_t ListenerCount(std::string_view eventName) const;
    // True once the name has been registered (an emptied list still counts).
    bool HasEvent(std::string_view eventName) const;

  private:
    // One name's listener list. Copy-on-write while a send holds it: the
    // send keeps the list it started with and a registration made meanwhile
    // replaces it; with no send in progress the list is changed in place.
    using Event = std::shared_ptr<std::vector<EventListener>>;

    std::map<std::string, Event, std::less<>> m_EventDictionary;
};

} // namespace Zel::Core

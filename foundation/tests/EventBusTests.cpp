/*
 * Exercises the event bus: who is called for a name, in which order, and what happens when
 * listeners change, vanish or throw during a send. Recorder components append each call to one
 * list in the fixture, so comparing that list checks receivers, arguments and order together. The
 * bus lives on a game object and must be initialised before Instance() returns it; without one,
 * callers get a null bus that ignores them. Destruction takes effect in an engine tick, so tests
 * that destroy something tick once before sending.
 */
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/core/Engine.h"
#include "testing/FoundationFixture.h"

#include <stdexcept>

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Core::IEventManager;
using Zel::Core::NullEventManager;

namespace
{
using Strings = std::vector<std::string>;

// A listening component that records each call as "<name>:<arg>".
struct Recorder : Platform::Component
{
    // Borrowed and null until set. Make fills it in; a recorder created by hand needs it before
    // its first event.
    Strings* calls = nullptr;
    std::string tag;
    std::function<void()> extra;

    // An event without argument is recorded as "null". Any other argument has to be an int, since
    // std::any_cast throws on a different type.
    void OnEvent(const std::any& arg)
    {
        std::string text = arg.has_value() ? std::to_string(std::any_cast<int>(arg)) : "null";
        calls->push_back(tag + ":" + text);
        // Runs after the call is recorded, so the entry is in the list even when extra throws or
        // sends another event.
        if (extra)
            extra();
    }
    // Takes no argument, showing that Bind accepts this form as well.
    void OnOther() { calls->push_back(tag + ":other"); }
    // Builds a new listener on each call. Unregistering with a fresh one still works because
    // listeners are matched by target and method, not by object identity.
    EventListener Listener() { return EventListener::Bind(this, &Recorder::OnEvent); }
};

class EventBus : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        m_Bus = Platform::GameObject::Create("Bus")->AddComponent<EventManager>();
        // Init is what makes this component the one returned by Instance(); adding it is not
        // enough.
        m_Bus->Init();
    }

    // The recorder belongs to its game object, so the returned pointer must not be deleted, nor
    // used once that object is destroyed.
    Recorder* Make(const std::string& tag)
    {
        auto* r = Platform::GameObject::Create(tag)->AddComponent<Recorder>();
        r->calls = &m_Calls;
        r->tag = tag;
        return r;
    }

    // Constructed with the fixture, thus before SetUp creates the first game object.
    Platform::Engine m_Engine;
    EventManager* m_Bus = nullptr;
    Strings m_Calls;
};
} // namespace

TEST_F(EventBus, SameListenerTwiceRunsTwiceAndOneUnregisterRemovesBoth)
{
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    IEventManager& bus = EventManager::Instance();
    bus.RegisterListener("Ping", a->Listener());
    bus.RegisterListener("Ping", b->Listener());
    bus.RegisterListener("Ping", a->Listener());
    bus.SendEvent("Ping", 1);
    EXPECT_EQ(m_Calls, (Strings{"a:1", "b:1", "a:1"}));

    // A method inherited from a base class binds to the derived target too
    // and compares equal to the same binding.
    struct Derived : Recorder
    {
    };
    auto* d = Platform::GameObject::Create("d")->AddComponent<Derived>();
    d->calls = &m_Calls;
    d->tag = "d";
    // The two sides bind through different pointer types, Derived here and Recorder inside
    // Listener(), and still have to match.
    EXPECT_TRUE(EventListener::Bind(d, &Recorder::OnEvent).SameAs(d->Listener()));
    EXPECT_FALSE(EventListener::Bind(d, &Recorder::OnEvent).SameAs(a->Listener()));

    // Another method of the same target is a different registration.
    bus.RegisterListener("Ping", EventListener::Bind(a, &Recorder::OnOther));
    // Removes the first and third registrations of a together. b and the OnOther binding remain,
    // which gives "b:2" and "a:other".
    bus.UnregisterListener("Ping", a->Listener());
    m_Calls.clear();
    bus.SendEvent("Ping", 2);
    EXPECT_EQ(m_Calls, (Strings{"b:2", "a:other"}));
}

TEST_F(EventBus, NoReceiverMessageOnlyForNamesNeverRegistered)
{
    Recorder* a = Make("a");
    EventManager::Instance().SendEvent("Nobody");
    EXPECT_EQ(m_Log.Count("SendEvent 'Nobody' has no receiver!"), 1u);

    // Registering once makes the name known for good: after the last listener is removed, a send
    // is silent instead of reporting a missing receiver.
    EventManager::Instance().RegisterListener("Emptied", a->Listener());
    EventManager::Instance().UnregisterListener("Emptied", a->Listener());
    m_Log.Clear();
    EventManager::Instance().SendEvent("Emptied");
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_TRUE(m_Log.Lines().empty());
    EXPECT_TRUE(m_Bus->HasEvent("Emptied"));
    // Names are case-sensitive.
    EventManager::Instance().SendEvent("emptied");
    EXPECT_TRUE(m_Log.Contains("SendEvent 'emptied' has no receiver!"));
}

TEST_F(EventBus, ChangesDuringASendApplyFromTheNextSend)
{
    Recorder* self = Make("self");
    Recorder* late = Make("late");
    Recorder* victim = Make("victim");
    IEventManager& bus = EventManager::Instance();
    // Keeps late from being registered again should self ever run a second time.
    bool added = false;
    self->extra = [&]
    {
        // Both removals happen while event 1 is being delivered, so victim, next in line, still
        // receives it and late does not. Send 2 then finds late as the sole listener.
        bus.UnregisterListener("E", self->Listener());
        bus.UnregisterListener("E", victim->Listener());
        if (!added)
        {
            bus.RegisterListener("E", late->Listener());
            added = true;
        }
    };
    bus.RegisterListener("E", self->Listener());
    bus.RegisterListener("E", victim->Listener());
    bus.SendEvent("E", 1);
    EXPECT_EQ(m_Calls, (Strings{"self:1", "victim:1"}));
    m_Calls.clear();
    bus.SendEvent("E", 2);
    EXPECT_EQ(m_Calls, (Strings{"late:2"}));
}

TEST_F(EventBus, DestroyedTargetIsSkippedAndLaterListenersRun)
{
    Recorder* a = Make("a");
    Recorder* gone = Make("gone");
    Recorder* c = Make("c");
    // Registers through the constant but sends with the literal text below, so the test also pins
    // the constant's spelling.
    for (Recorder* r : {a, gone, c})
        EventManager::Instance().RegisterListener(Sudoku::EventNames::ConnectionUpdateUp, r->Listener());
    Platform::Destroy(gone->gameObject());
    m_Engine.Tick(0.02); // destruction happens at the end of the frame
    EventManager::Instance().SendEvent("ConnectionUpdateUp", 5);
    EXPECT_EQ(m_Calls, (Strings{"a:5", "c:5"}));
    // Skipping a destroyed target does not remove its entry; the count includes it.
    EXPECT_EQ(m_Bus->ListenerCount("ConnectionUpdateUp"), 3u); // kept until removed
}

TEST_F(EventBus, ThrowingListenerEndsTheSendAndReachesTheSender)
{
    Recorder* a = Make("a");
    Recorder* thrower = Make("thrower");
    Recorder* c = Make("c");
    thrower->extra = [] { throw std::runtime_error("boom"); };
    for (Recorder* r : {a, thrower, c})
        EventManager::Instance().RegisterListener("E", r->Listener());
    // The exception passes through SendEvent to the caller, so c, registered after the thrower, is
    // not reached.
    EXPECT_THROW(EventManager::Instance().SendEvent("E", 1), std::runtime_error);
    EXPECT_EQ(m_Calls, (Strings{"a:1", "thrower:1"}));
}

TEST_F(EventBus, NestedSendsRunToTheirEndInsideTheListener)
{
    Recorder* outer = Make("outer");
    Recorder* inner = Make("inner");
    Recorder* after = Make("after");
    // The nested send is complete before the outer one goes on, which puts "inner:7" between
    // "outer:1" and "after:1".
    outer->extra = [] { EventManager::Instance().SendEvent("Inner", 7); };
    EventManager::Instance().RegisterListener("Outer", outer->Listener());
    EventManager::Instance().RegisterListener("Outer", after->Listener());
    EventManager::Instance().RegisterListener("Inner", inner->Listener());
    EventManager::Instance().SendEvent("Outer", 1);
    EXPECT_EQ(m_Calls, (Strings{"outer:1", "inner:7", "after:1"}));
}

TEST_F(EventBus, PlainAndSharedTargets)
{
    struct Service
    {
        int hits = 0;
    };
    Service plain;
    auto shared = std::make_shared<Service>();
    // A plain target is a raw pointer to a local, and nothing tells the bus when it ends; it has
    // to be unregistered in time, as happens at the end of this test.
    auto plainListener = EventListener::Plain(&plain, "OnE", [&](const std::any&) { ++plain.hits; });
    // The lambda captures the raw pointer. Capturing the shared pointer would keep the service
    // alive, and the reset below would not end it.
    auto sharedListener = EventListener(shared, "OnE", [s = shared.get()](const std::any&) { ++s->hits; });
    EventManager::Instance().RegisterListener("E", plainListener);
    EventManager::Instance().RegisterListener("E", sharedListener);
    EventManager::Instance().SendEvent("E");
    EXPECT_EQ(plain.hits, 1);
    EXPECT_EQ(shared->hits, 1);
    shared.reset(); // the shared target is gone: skipped, never called
    EventManager::Instance().SendEvent("E");
    EXPECT_EQ(plain.hits, 2);
    // Same target and key with another callable is the same registration.
    EventManager::Instance().UnregisterListener("E", EventListener::Plain(&plain, "OnE", nullptr));
    // The entry left over is the shared listener whose target is already gone.
    EXPECT_EQ(m_Bus->ListenerCount("E"), 1u);
}

namespace
{
// Has a ToString in its own namespace, so registrations use the text it returns as the event name.
enum class ShellEvent
{
    BackButtonPressed,
    Unnamed
};
std::string_view ToString(ShellEvent e)
{
    return e == ShellEvent::BackButtonPressed ? "BackButtonPressed" : "?";
}
// Has no ToString, so its number serves as the name: One is reached by sending "1".
enum class Numbered
{
    Zero,
    One
};
} // namespace

TEST_F(EventBus, EnumerationFormsUseTheValuesName)
{
    Recorder* a = Make("a");
    IEventManager& bus = EventManager::Instance();
    bus.RegisterListener(ShellEvent::BackButtonPressed, a->Listener());
    bus.RegisterListener(Numbered::One, a->Listener());
    bus.SendEvent("BackButtonPressed", 1);
    bus.SendEvent("1", 2);
    // Removal by enumeration value finds the same entry, so the third send is not recorded.
    bus.UnregisterListener(ShellEvent::BackButtonPressed, a->Listener());
    bus.SendEvent("BackButtonPressed", 3);
    EXPECT_EQ(m_Calls, (Strings{"a:1", "a:2"}));
}

TEST_F(EventBus, NullBusBeforeInitAndAfterDestruction)
{
    Recorder* a = Make("a");
    // A component that was not initialised must not step in once the real bus is destroyed.
    auto* other = Platform::GameObject::Create("Other")->AddComponent<EventManager>(); // never initialised
    (void)other;
    Platform::Destroy(m_Bus->gameObject());
    m_Engine.Tick(0.02);
    m_Log.Clear();
    // Instance() logs the missing bus here; the calls made through the kept reference add no
    // further line.
    IEventManager& bus = EventManager::Instance();
    EXPECT_NE(dynamic_cast<NullEventManager*>(&bus), nullptr);
    EXPECT_EQ(m_Log.Count(EventManager::kNoBusMessage), 1u);
    bus.RegisterListener("E", a->Listener());
    bus.SendEvent("E", 1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_EQ(m_Log.Lines().size(), 1u); // no "has no receiver" line from the null bus
    EventManager::Instance();
    EXPECT_EQ(m_Log.Count(EventManager::kNoBusMessage), 2u); // on every call
}

TEST_F(EventBus, InitDropsEarlierRegistrations)
{
    Recorder* a = Make("a");
    EventManager::Instance().RegisterListener("E", a->Listener());
    // A second Init forgets the names too, not just the listeners: the send below reports a
    // missing receiver, unlike one to a name that was merely emptied.
    m_Bus->Init();
    EventManager::Instance().SendEvent("E", 1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_TRUE(m_Log.Contains("SendEvent 'E' has no receiver!"));
}

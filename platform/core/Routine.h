#pragma once
// Frame-spanning routines written as C++20 coroutines.
//
//   Platform::Routine Blink(Image* img) {
//       co_await Platform::WaitSeconds(0.5);
//       img->SetActive(false);
//       co_await Platform::NextFrame();
//   }
//   component->StartRoutine(Blink(img));
//
// A routine belongs to a component. Its first step runs synchronously inside
// StartRoutine, up to its first co_await. It is resumed by the engine once per
// frame after the update pass (end-of-frame waits at the end of the frame).
// Every wait lasts at least until the next frame. It stops when its handle is
// stopped, when its owner's routines are all stopped, or when its owner is
// disabled, deactivated or destroyed. An exception escaping a routine is
// logged and ends that routine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace Platform
{

class Component;
class Engine;
struct RoutineState;

class Routine
{
  public:
    struct promise_type
    {
        std::shared_ptr<RoutineState> state;
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(m_Handle); }
    // Hands the coroutine frame over (used by the engine when starting it).
    Handle Release()
    {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

  private:
    Handle m_Handle;
};

// A handle on a started routine. Copyable; an empty handle is "not running".
class RoutineHandle
{
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : m_State(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const { return m_State == o.m_State; }
    const std::shared_ptr<RoutineState>& state() const { return m_State; }

  private:
    std::shared_ptr<RoutineState> m_State;
};

enum class WaitKind
{
    None,
    NextFrame,
    Seconds,         // game (scaled) time
    SecondsRealtime, // unscaled time
    EndOfFrame,
    Until,
    While,
    Routine
};

struct RoutineState
{
    Routine::Handle handle;
    Component* owner = nullptr;
    std::weak_ptr<int> ownerLife;
    WaitKind wait = WaitKind::None;
    double target = 0;
    uint64_t yieldFrame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> waitOn;
    bool finished = false;
    bool inResume = false;
    bool stopRequested = false;
};

// Awaitables. Each suspends the routine until its condition holds, checked
// once per frame, never earlier than the next frame.
struct WaitBase
{
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase
{
    void await_suspend(Routine::Handle h) const;
};

struct WaitSeconds : WaitBase
{
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitSecondsRealtime : WaitBase
{
    double seconds;
    explicit WaitSecondsRealtime(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitEndOfFrame : WaitBase
{
    void await_suspend(Routine::Handle h) const;
};

struct WaitUntil : WaitBase
{
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitWhile : WaitBase
{
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) const;
};

// Waits for another started routine to end (at once when it already has).
struct WaitForRoutine
{
    RoutineHandle other;
    explicit WaitForRoutine(RoutineHandle h) : other(std::move(h)) {}
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await of a Routine value starts it on the same owner and waits for it.
struct NestedRoutineAwaiter
{
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline NestedRoutineAwaiter operator co_await(Routine&& r)
{
    return NestedRoutineAwaiter{std::move(r)};
}
inline WaitForRoutine operator co_await(const RoutineHandle& h)
{
    return WaitForRoutine{h};
}

} // namespace Platform

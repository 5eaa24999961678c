/*
 * Checks when routines run relative to engine frames and what ends them. Each test builds its own
 * Engine, starts coroutines on a Host component and advances time by calling Tick by hand. The
 * coroutines write into the test's local variables, so what they recorded, and in which frame, is
 * the evidence. Starting a routine runs it up to its first wait at once; later steps happen inside
 * Tick.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Platform;

namespace
{
struct Host : Component
{
};

// Records the frame number at each of three steps. The vector is held by reference across
// suspensions, so it must outlive the routine.
Routine Counter(std::vector<uint64_t>& frames)
{
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
}

// markedAt changes only after the wait is over, so callers preset it to -1 to tell "still waiting"
// from any real time.
Routine WaitThenMark(double seconds, double& markedAt)
{
    co_await WaitSeconds(seconds);
    markedAt = Time::time();
}
} // namespace

TEST(Routines, FirstStepIsSynchronousThenOnePerFrame)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    engine.Tick(0.02);
    std::vector<uint64_t> frames;
    RoutineHandle h = host->StartRoutine(Counter(frames));
    // The first entry is there before another Tick, carrying the number of the frame already run.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
    EXPECT_TRUE(h.IsRunning());
    engine.Tick(0.02);
    engine.Tick(0.02);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routines, SecondsCountedInGameTimeAtFixedDeltas)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    double marked = -1;
    host->StartRoutine(WaitThenMark(1.0, marked));
    int frames = 0;
    // The cap of 1000 frames turns a wait that never ends into a failed expectation instead of a
    // hang.
    while (marked < 0 && frames < 1000)
    {
        engine.Tick(0.02);
        ++frames;
    }
    EXPECT_EQ(frames, 50); // 50 frames of 0.02 s, despite rounding in the sum

    // With time scale 0.5 the same wait takes twice as many frames.
    engine.SetTimeScale(0.5);
    marked = -1;
    host->StartRoutine(WaitThenMark(1.0, marked));
    frames = 0;
    while (marked < 0 && frames < 1000)
    {
        engine.Tick(0.02);
        ++frames;
    }
    // Each frame now adds 0.02 * 0.5 = 0.01 s of game time, so one second takes 100 frames.
    EXPECT_EQ(frames, 100);
}

TEST(Routines, ZeroWaitLastsOneFrame)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    double marked = -1;
    engine.Tick(0.02);
    host->StartRoutine(WaitThenMark(0.0, marked));
    // Even a wait of zero suspends: the mark is not set within StartRoutine, only by the next
    // Tick.
    EXPECT_LT(marked, 0);
    engine.Tick(0.02);
    EXPECT_GE(marked, 0);
}

TEST(Routines, StopOnOwnerDisableDestroyAndHandle)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    std::vector<uint64_t> frames;
    RoutineHandle a = host->StartRoutine(Counter(frames));
    host->SetEnabled(false);
    EXPECT_FALSE(a.IsRunning());

    // Enabling the host again does not revive the stopped routine; the count of recorded frames at
    // the end would show it.
    host->SetEnabled(true);
    RoutineHandle b = host->StartRoutine(Counter(frames));
    b.Stop();
    EXPECT_FALSE(b.IsRunning());

    RoutineHandle c = host->StartRoutine(Counter(frames));
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(c.IsRunning());

    host->gameObject()->SetActive(true);
    RoutineHandle d = host->StartRoutine(Counter(frames));
    Destroy(host->gameObject());
    engine.Tick(0.02); // resumes once, then the object goes at frame end
    engine.Tick(0.02);
    EXPECT_FALSE(d.IsRunning());
    // Routines a, b and c were each stopped before any Tick, so they add one entry apiece; d adds
    // its first step and its resume in the first Tick.
    EXPECT_EQ(frames.size(), 5u); // four first steps and one resume of d

    auto* other = GameObject::Create("O")->AddComponent<Host>();
    RoutineHandle e = other->StartRoutine(Counter(frames));
    other->StopAllRoutines();
    EXPECT_FALSE(e.IsRunning());
}

TEST(Routines, WaitUntilWhileAndForAnotherRoutine)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    bool flag = false;
    int stage = 0;
    // A lambda coroutine reaches its captures through the closure object, so waiter has to stay
    // alive while its routine is suspended. Calling a temporary lambda here would leave the
    // captures dangling.
    auto waiter = [&]() -> Routine
    {
        co_await WaitUntil([&] { return flag; });
        stage = 1;
        co_await WaitWhile([&] { return flag; });
        stage = 2;
    };
    host->StartRoutine(waiter());
    // Two frames with the flag down show that the condition is tested again without letting the
    // routine through.
    engine.Tick(0.02);
    engine.Tick(0.02);
    EXPECT_EQ(stage, 0);
    flag = true;
    engine.Tick(0.02);
    EXPECT_EQ(stage, 1);
    flag = false;
    engine.Tick(0.02);
    EXPECT_EQ(stage, 2);

    double marked = -1;
    bool after = false;
    auto outer = [&]() -> Routine
    {
        co_await WaitThenMark(0.1, marked); // nested: started and awaited
        after = true;
    };
    host->StartRoutine(outer());
    // A wait of 0.1 s needs about five frames of 0.02 s; ten leave room for the outer routine to
    // resume after the nested one.
    for (int i = 0; i < 10 && !after; ++i)
        engine.Tick(0.02);
    EXPECT_GE(marked, 0.1 - 1e-9);
    EXPECT_TRUE(after);
}

TEST(Routines, EndOfFrameAndExceptions)
{
    Engine engine;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    int lateCalls = 0;
    struct LateCounter : Component
    {
        int* n;
        explicit LateCounter(int* p) : n(p) {}
        void LateUpdate() override { ++*n; }
    };
    host->gameObject()->AddComponent<LateCounter>(&lateCalls);
    int seenLate = -1;
    auto eof = [&]() -> Routine
    {
        co_await WaitEndOfFrame();
        seenLate = lateCalls; // after this frame's LateUpdate
    };
    engine.Tick(0.02);
    host->StartRoutine(eof());
    engine.Tick(0.02);
    // LateUpdate runs once per Tick. The routine starts between the two, so reading 2 proves it
    // woke after the second LateUpdate; waking earlier in that frame would have read 1.
    EXPECT_EQ(seenLate, 2);

    // The capture is in place before the Tick that throws, so it sees the message. The exception
    // ends the routine and is logged, and does not escape from Tick.
    LogCapture cap;
    auto thrower = []() -> Routine
    {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle h = host->StartRoutine(thrower());
    engine.Tick(0.02);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(cap.Contains("boom"));
}

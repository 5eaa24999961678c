/*
 * Checks the lifetime rules between a Signal and its listeners. Connecting a component ties the
 * connection to both ends, so destroying the receiver or the signal's owner ends it, and a
 * Connection handle can end it earlier. The listeners record the values they hear, which shows
 * exactly which emissions reached them.
 */
#include "platform/core/Engine.h"
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Platform;

namespace
{
struct Listener : Component
{
    std::vector<int> heard;
    void Hear(int v) { heard.push_back(v); }
};
struct Sender : Component
{
    Signal<int> changed;
};
} // namespace

TEST(Signals, AMemberConnectionRunsUntilEitherSideIsDestroyed)
{
    Engine engine;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    auto* sender = GameObject::Create("S")->AddComponent<Sender>();
    Connection ca = sender->changed.Connect(*a, &Listener::Hear);
    // The returned handle is dropped, yet b still hears the next emission: a Connection does not
    // disconnect when it goes out of scope.
    sender->changed.Connect(*b, &Listener::Hear);
    sender->changed.Emit(1);
    EXPECT_EQ(a->heard, std::vector<int>{1});
    EXPECT_EQ(b->heard, std::vector<int>{1});
    EXPECT_TRUE(sender->changed.IsConnected(*a));

    // The receiver destroyed: its connection is silent and forgotten.
    engine.DestroyImmediate(b->gameObject());
    sender->changed.Emit(2);
    EXPECT_EQ(a->heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(sender->changed.connectionCount(), 1u);

    // Disconnected by hand: once, and idempotent.
    ca.Disconnect();
    EXPECT_FALSE(ca.Connected());
    ca.Disconnect();
    sender->changed.Emit(3);
    EXPECT_EQ(a->heard, (std::vector<int>{1, 2}));

    // The signal destroyed: its connections go with it.
    Connection again = sender->changed.Connect(*a, &Listener::Hear);
    // The signal is a member of Sender, so destroying the object takes the signal with it while
    // the handle lives on.
    engine.DestroyImmediate(sender->gameObject());
    EXPECT_FALSE(again.Connected());
    again.Disconnect(); // nothing to end
}

TEST(Signals, ConnectionsMadeOrEndedDuringAnEmission)
{
    Engine engine;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    Signal<int> signal;
    // Declared ahead of the first lambda, which captures it by reference, and filled in only once
    // b is connected.
    Connection cb;
    signal.Connect(*a,
                   [&](int v)
                   {
                       a->Hear(v);
                       cb.Disconnect(); // b is not called in this emission
                       signal.Connect(*a, [&](int w) { a->Hear(100 + w); });
                   });
    cb = signal.Connect(*b, &Listener::Hear);
    signal.Emit(1);
    EXPECT_EQ(a->heard, std::vector<int>{1});
    EXPECT_TRUE(b->heard.empty());
    signal.Emit(2);
    // The listener added during Emit(1) first hears Emit(2), giving 100 + 2 = 102. Emit(2) adds
    // one more, which is again not called in the emission that created it.
    EXPECT_EQ(a->heard, (std::vector<int>{1, 2, 102}));

    // A copy starts without listeners.
    Signal<int> copy(signal);
    // The original has live connections at this point, so zero shows that copying does not carry
    // them over.
    EXPECT_EQ(copy.connectionCount(), 0u);
}

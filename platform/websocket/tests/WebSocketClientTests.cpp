#include "platform/websocket/WebSocketClient.h"
#include "platform/websocket/tests/TestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using namespace Platform::WebSocket;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

using Platform::WebSocket::Testing::kWait;
using Platform::WebSocket::Testing::TestServer;

// What a client's callbacks saw.
struct Events
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> list; // "open", "close", "error:<text>", "text:<text>"

    ClientCallbacks Callbacks()
    {
        ClientCallbacks c;
        c.onOpen = [this] { Add("open"); };
        c.onClose = [this] { Add("close"); };
        c.onError = [this](const std::string& e) { Add("error:" + e); };
        c.onMessage = [this](const std::string& m) { Add("text:" + m); };
        return c;
    }
    void Add(std::string e)
    {
        {
            std::lock_guard lock(mutex);
            list.push_back(std::move(e));
        }
        changed.notify_all();
    }
    bool WaitFor(const std::string& prefix, std::chrono::milliseconds limit = kWait)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit,
                                [&]
                                {
                                    for (const auto& e : list)
                                        if (e.rfind(prefix, 0) == 0)
                                            return true;
                                    return false;
                                });
    }
    int Count(const std::string& prefix)
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& e : list)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

ClientOptions Options(const std::string& url)
{
    ClientOptions o;
    o.url = url;
    o.bearerToken = "0123456789abcdef0123";
    return o;
}

TEST(LoopbackUrl, OnlyPlainWebsocketsOnLoopbackPass)
{
    struct Case
    {
        const char* url;
        bool ok;
        const char* dial;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"ws://127.8.9.10:5/x", true, "127.8.9.10", 5, "/x"},
        {"ws://[::1]:5", true, "::1", 5, "/"},
        {"ws://LOCALHOST:5", true, "127.0.0.1", 5, "/"},
        {"WS://127.0.0.1:65535/log?a=b", true, "127.0.0.1", 65535, "/log?a=b"},
        {"ws://127.0.0.1:47681?x", true, "127.0.0.1", 47681, "/?x"},
        {"ws://10.0.0.1:5", false, "", 0, ""},
        {"ws://0.0.0.0:5", false, "", 0, ""},
        {"ws://127.1:5", false, "", 0, ""},
        {"ws://[::ffff:127.0.0.1]:5", false, "", 0, ""},
        {"ws://127.0.0.1.x:5", false, "", 0, ""},
        {"ws://a@127.0.0.1:5", false, "", 0, ""},
        {"ws://127.0.0.1:0", false, "", 0, ""},
        {"ws://127.0.0.1:65536", false, "", 0, ""},
        {"wss://127.0.0.1:5", false, "", 0, ""},
        {"ws://127.0.0.1:5/#frag", false, "", 0, ""},
        {"ws://127.0.0.1", false, "", 0, ""},
        {"ws://127.0.0.01:5", false, "", 0, ""},
        {"ws://127.0.0.256:5", false, "", 0, ""},
        {"ws://localhost.example:5", false, "", 0, ""},
        {"http://127.0.0.1:5", false, "", 0, ""},
        {"ws://127.0.0.1:+5", false, "", 0, ""},
        {"ws://127.0.0.1: 5", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases)
    {
        auto url = ParseLoopbackUrl(c.url);
        ASSERT_EQ(url.has_value(), c.ok) << c.url;
        if (!url)
            continue;
        EXPECT_EQ(url->dialHost, c.dial) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->target, c.target) << c.url;
    }
}

TEST(WebSocketClient, RefusedAddressIsNeverDialled)
{
    TestServer server(TestServer::Mode::Echo);
    Events events;
    // 0.0.0.0 would reach the server on 127.0.0.1.
    Client client(Options("ws://0.0.0.0:" + std::to_string(server.port())), events.Callbacks());
    client.Open();
    ASSERT_TRUE(events.WaitFor("close"));
    EXPECT_EQ(events.Count("error:"), 1);
    EXPECT_EQ(events.Count("open"), 0);
    EXPECT_EQ(client.GetState(), State::Closed);
    EXPECT_EQ(server.seen().connections, 0);
}

TEST(WebSocketClient, UpgradeCarriesTheTokenAndNoUserAgentAndMessagesFlow)
{
    TestServer server(TestServer::Mode::Echo);
    Events events;
    Client client(Options(server.url("/log")), events.Callbacks());
    client.Send("queued before open");
    client.Open();
    ASSERT_TRUE(events.WaitFor("open"));
    EXPECT_EQ(client.GetState(), State::Open);
    client.Send("hello");
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 2; }));
    auto seen = server.seen();
    EXPECT_EQ(seen.messages[0], "queued before open");
    EXPECT_EQ(seen.messages[1], "hello");
    EXPECT_EQ(seen.target, "/log");
    EXPECT_EQ(seen.headers["authorization"], "Bearer 0123456789abcdef0123");
    EXPECT_EQ(seen.headers.count("user-agent"), 0u);
    EXPECT_EQ(seen.headers["host"], "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen.headers["upgrade"], "websocket");
    EXPECT_EQ(seen.headers["sec-websocket-version"], "13");
    EXPECT_EQ(seen.headers.count("sec-websocket-key"), 1u);
    std::set<std::string> allowed{
        "authorization", "host", "upgrade", "connection", "sec-websocket-key", "sec-websocket-version"};
    for (const auto& [name, value] : seen.headers)
        EXPECT_TRUE(allowed.count(name)) << "unexpected field " << name;

    client.Close();
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.closeCode != -1; }));
    EXPECT_EQ(server.seen().closeCode, 1000);
    EXPECT_EQ(events.Count("close"), 0) << "no callback once Close has returned";
}

TEST(WebSocketClient, RefusedUpgradeFailsOnceWithoutTheTokenAndIsNotRetried)
{
    TestServer server(TestServer::Mode::Refuse401);
    Events events;
    Client client(Options(server.url()), events.Callbacks());
    client.Open();
    ASSERT_TRUE(events.WaitFor("close"));
    EXPECT_EQ(events.Count("error:"), 1);
    EXPECT_EQ(events.Count("close"), 1);
    {
        std::lock_guard lock(events.mutex);
        for (const auto& e : events.list)
            EXPECT_EQ(e.find("0123456789abcdef"), std::string::npos) << e;
    }
    EXPECT_EQ(server.seen().connections, 1);
}

// A message received over 64 KiB closes with 1009 (the server answers "big"
// with 64 KiB + 1); more than 32 MiB waiting to be sent closes with 1008.
TEST(WebSocketClient, OverALimitTheConnectionClosesWith1009Or1008)
{
    struct Case
    {
        std::vector<std::string> sends;
        int code;
    };
    const std::vector<Case> cases = {
        {{"big"}, 1009},
        {{"small", std::string((std::size_t{32} << 20) + 1, 'x'), "after"}, 1008},
    };
    for (const Case& c : cases)
    {
        TestServer server(TestServer::Mode::Echo);
        Events events;
        Client client(Options(server.url()), events.Callbacks());
        client.Open();
        ASSERT_TRUE(events.WaitFor("open"));
        for (const std::string& text : c.sends)
            client.Send(text);
        ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.closeCode != -1; }));
        EXPECT_EQ(server.seen().closeCode, c.code);
        ASSERT_TRUE(events.WaitFor("close"));
        EXPECT_EQ(events.Count("text:"), 0);
        EXPECT_EQ(events.Count("close"), 1);
        EXPECT_EQ(client.GetState(), State::Closed);
        if (c.code != 1008)
            continue;
        EXPECT_EQ(events.Count("error:too much data waiting to be sent"), 1);
        // What was waiting before stays whole; nothing after the refusal goes out.
        for (const auto& m : server.seen().messages)
            EXPECT_EQ(m, "small");
    }
}

TEST(WebSocketClient, MuteAndSilentPeersAreDroppedOneAnsweringPingsIsKept)
{
    TestServer mute(TestServer::Mode::Mute);
    TestServer silent(TestServer::Mode::Silent);
    TestServer answering(TestServer::Mode::Echo);
    auto options = [](const std::string& url)
    {
        ClientOptions o = Options(url);
        o.handshakeSeconds = 0.2;
        o.pingSeconds = 0.1;
        return o;
    };
    Events muteEvents, silentEvents, answeringEvents;
    Client toMute(options(mute.url()), muteEvents.Callbacks());
    Client toSilent(options(silent.url()), silentEvents.Callbacks());
    Client toAnswering(options(answering.url()), answeringEvents.Callbacks());
    toMute.Open();
    toSilent.Open();
    toAnswering.Open();
    ASSERT_TRUE(muteEvents.WaitFor("close"));
    EXPECT_EQ(muteEvents.Count("open"), 0);
    EXPECT_EQ(muteEvents.Count("error:"), 1);
    ASSERT_TRUE(silentEvents.WaitFor("open"));
    ASSERT_TRUE(silentEvents.WaitFor("close"));
    EXPECT_EQ(silentEvents.Count("error:"), 1);
    ASSERT_TRUE(answeringEvents.WaitFor("open"));
    // Five idle periods pass without the answering peer being dropped.
    EXPECT_FALSE(answeringEvents.WaitFor("close", 1000ms));
    EXPECT_EQ(toAnswering.GetState(), State::Open);
}

TEST(WebSocketClient, SendsFromTwoThreadsArriveWholeAndInOrder)
{
    TestServer server(TestServer::Mode::Echo);
    Events events;
    Client client(Options(server.url()), events.Callbacks());
    client.Open();
    ASSERT_TRUE(events.WaitFor("open"));
    auto sender = [&client](char name)
    {
        for (int i = 0; i < 1000; ++i)
            client.Send(std::string(1, name) + std::to_string(i));
    };
    std::thread a(sender, 'a'), b(sender, 'b');
    a.join();
    b.join();
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 2000; }));
    int next[2] = {0, 0};
    for (const auto& m : server.seen().messages)
    {
        int which = m[0] == 'a' ? 0 : 1;
        EXPECT_EQ(m.substr(1), std::to_string(next[which])) << m;
        ++next[which];
    }
    EXPECT_EQ(next[0], 1000);
    EXPECT_EQ(next[1], 1000);
}

TEST(WebSocketClient, BinaryRangePastTheDataIsRefused)
{
    TestServer server(TestServer::Mode::Echo);
    Events events;
    Client client(Options(server.url()), events.Callbacks());
    client.Open();
    ASSERT_TRUE(events.WaitFor("open"));
    std::vector<std::uint8_t> data{'a', 'b', 'c', 'd'};
    client.SendBinary(data, 3, 2);
    client.SendBinary(data, 5, 0);
    client.SendBinary(data, 1, 2);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 1; }));
    EXPECT_EQ(server.seen().messages[0], "bc");
    EXPECT_EQ(events.Count("error:"), 2);
    EXPECT_EQ(client.GetState(), State::Open);
}

TEST(WebSocketClient, ShutdownJoinsWithinASecond)
{
    TestServer server(TestServer::Mode::Echo);
    TestServer mute(TestServer::Mode::Mute);
    Events events;
    Client open(Options(server.url()), events.Callbacks());
    Client connecting(Options(mute.url()), events.Callbacks());
    open.Open();
    ASSERT_TRUE(events.WaitFor("open"));
    connecting.Open();
    auto start = std::chrono::steady_clock::now();
    Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(open.GetState(), State::Closed);
    EXPECT_EQ(events.Count("close"), 0);

    // The thread starts again for a later client.
    Events later;
    Client again(Options(server.url()), later.Callbacks());
    again.Open();
    EXPECT_TRUE(later.WaitFor("open"));
}

} // namespace

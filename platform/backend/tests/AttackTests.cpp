// The backend under attack: hostile replies to the client (nested far too
// deep, far too wide, a login without a session), hostile request bodies to
// the server, and hostile connections to landora-server on a loopback port.
// Every case is bounded in count and time and stops by itself.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BackendTestKit.h"
#include "ServerProcess.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/Sql.h"
#include "platform/core/Log.h"
#include "testing/HostileJson.h"

namespace Platform::Backend::Testing
{
namespace
{

using Platform::Testing::DeepMember;
using Platform::Testing::NestedArrays;
using Platform::Testing::WideObject;

// A fake backend answering every call with the reply Answer set. The
// server's threads read it while the test sets the next one (a request the
// client gave up on may still be answered), so it is guarded.
struct FakeBackend
{
    Platform::Testing::LoopbackServer server;
    std::mutex mutex;
    int status = 200;
    std::string body;

    // The route is registered before Start, so the first request already finds it. The handler
    // reads the reply through `this` at the time of each request, so a later Answer takes effect
    // without a new route, and the object has to stay at its address while the server runs.
    FakeBackend()
    {
        server.server().Post(R"(/v1/.*)",
                             [this](const httplib::Request&, httplib::Response& res)
                             {
                                 // One lock covers both reads, so the status and the body sent
                                 // come from the same Answer call.
                                 std::lock_guard lock(mutex);
                                 res.status = status;
                                 res.set_content(body, "application/json");
                             });
        server.Start();
    }

    // Sets both halves of the reply under one lock, so no request sees the status of one case with
    // the body of another. The body is taken by value and moved in, as one case passes 17 MiB.
    void Answer(int replyStatus, std::string replyBody)
    {
        std::lock_guard lock(mutex);
        status = replyStatus;
        body = std::move(replyBody);
    }

    // A new client for each case, so no session or player id left by one case can decide the next
    // one.
    std::unique_ptr<Client> NewClient()
    {
        ClientOptions options;
        options.gameToken = kToken;
        options.transport = "http";
        options.connectEndpoint = server.Url("");
        return std::make_unique<Client>(options);
    }
};

// Each case sets the fake reply, gives a new client a session, makes one call and compares the
// outcome's code. The client must still be logged in afterwards, also when the reply was that of a
// failed login.
TEST(BackendAttack, HostileRepliesAreRefusedAndALoginWithoutSessionKeepsTheOldOne)
{
    struct Case
    {
        const char* what;
        const char* call;
        int status;
        std::string body;
        // The outcome's expected code; 0 means that the call succeeds.
        int code;
    };
    const int invalid = static_cast<int>(ErrorCode::InvalidReply);
    const int broken = static_cast<int>(ErrorCode::ConnectionFailed);
    // A body refused under status 200 gives InvalidReply. The error reply with the deep "Data"
    // gives ConnectionFailed and not its own code 5004, and so does the reply of 17 << 20 =
    // 17,825,792 letters. Width alone is no reason to refuse: the object of 100,000 members is
    // accepted.
    const Case cases[] = {
        {"a null session", "DeviceLogin", 200, R"({"SessionToken":null,"ChilliConnectID":"evil"})", invalid},
        {"a numeric session", "DeviceLogin", 200, R"({"SessionToken":5,"ChilliConnectID":"evil"})", invalid},
        {"an empty session", "SocialLogin", 200, R"({"SessionToken":"","ChilliConnectID":"evil"})", invalid},
        {"no session", "DeviceLogin", 200, R"({"ChilliConnectID":"evil"})", invalid},
        {"a deep reply", "GetPlayerDetails", 200, DeepMember("UserName", 100000), invalid},
        {"a deep error's data", "GetPlayerDetails", 500,
         R"({"Code":5004,"Description":"x","Data":)" + NestedArrays(100000) + "}", broken},
        {"a wide reply", "GetPlayerDetails", 200, WideObject(100000), 0},
        {"a reply past its size", "GetPlayerDetails", 200, "\"" + std::string(17u << 20, 'a') + "\"", broken},
    };
    FakeBackend fake;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fake.Answer(c.status, c.body);
        auto client = fake.NewClient();
        // The session is put in without a login, so IsLoggedIn at the end shows whether the reply
        // has cleared it.
        client->SetSessionForTests("session-before");
        Outcome o = Await(
            *client,
            [&](ResultCallback ok, ErrorCallback err)
            {
                // DeviceLogin goes through the client's own method; the other calls, SocialLogin
                // among them, go through the general Call with an empty object.
                if (std::string(c.call) == "DeviceLogin")
                    client->DeviceLogin("device-attack-01", "ANDROID", true, ok, err);
                else
                    client->Call(c.call, Json::object(), ok, err);
            },
            c.what);
        EXPECT_EQ(o.code, c.code) << o.error.description;
        EXPECT_TRUE(client->IsLoggedIn());
        if (c.code != 0)
        {
            // A refused login reply must leave nothing behind, so the player id it carried may not
            // have been taken over.
            EXPECT_NE(client->playerId(), "evil");
        }
    }
}

// An array of `count` ones.
std::string ManyValues(std::size_t count)
{
    // The first value is written here, so the loop adds count - 1 more: a count of 3 gives
    // "[1,1,1]". The 100,001 values used below make 200,003 characters, far less than 1 MiB, so it
    // is their number and not the size that is refused.
    std::string text = "[1";
    for (std::size_t i = 1; i < count; ++i)
        text += ",1";
    return text + "]";
}

// The bodies go straight to the core's Handle, with no HTTP and no client between, so the codes
// and texts checked are the core's own.
TEST(BackendAttack, HostileRequestBodiesAreAnsweredCheaplyAndClearly)
{
    Rig rig(Transport::InProcess);
    auto call = [&](const std::string& token, std::string body) {
        return rig.core().Handle(CallRequest{"GetPlayerDetails", token, "", std::move(body)});
    };
    const int invalidRequest = static_cast<int>(ErrorCode::InvalidRequest);
    struct Case
    {
        const char* what;
        std::string token;
        std::string body;
        int code;
        const char* says;
    };
    // The same wide body is sent with a wrong and with the right game token: the first is answered
    // for its token, the second gets past the token and fails for want of a session. The last body
    // is 1,048,577 spaces, one byte more than 1 MiB.
    const Case cases[] = {
        {"deep", kToken, DeepMember("x", 100000), invalidRequest, "deeper"},
        {"wide, without the game token", "wrong", WideObject(90000),
         static_cast<int>(ErrorCode::InvalidGameToken), "game token"},
        {"wide, with the game token", kToken, WideObject(90000),
         static_cast<int>(ErrorCode::NotAuthenticated), ""},
        {"too many values", kToken, ManyValues(100001), invalidRequest, "too many values"},
        {"too large", kToken, std::string((1u << 20) + 1, ' '), invalidRequest, "larger"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CallReply reply = call(c.token, c.body);
        EXPECT_EQ(reply.code, c.code) << reply.error.description;
        EXPECT_NE(reply.error.description.find(c.says), std::string::npos) << reply.error.description;
    }
}

TEST(BackendAttack, OutsideValuesCannotForgeLogLinesAndLongKeysAreNamed)
{
    Rig rig(Transport::InProcess);
    // The capture has to exist before the call, since it is the call's log lines that are looked
    // at.
    LogCapture log;
    // Written raw, the newline would end the log line and start a second one that looks like a
    // real login, and the escape sequence would act on a terminal. The text has 53 characters, so
    // the substr to 64 below keeps all of it and the key does not fail for its length.
    const std::string forged = "evil\nbackend: DeviceLogin player=evil code=0 1 ms\x1b[2K";
    CallReply reply = rig.core().Handle(
        CallRequest{"RunScript", kToken, "", ToJsonText(Json{{"Key", forged.substr(0, 64)}})});
    EXPECT_NE(reply.code, 0);
    bool named = false;
    for (const std::string& line : log.Texts())
    {
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        // The newline has to show up as the four characters \x0a. Without this check the loop
        // would also pass if the key were not logged at all.
        named = named || line.find("evil\\x0abackend: DeviceLogin") != std::string::npos;
    }
    EXPECT_TRUE(named);

    reply = rig.core().Handle(
        CallRequest{"RunScript", kToken, "", ToJsonText(Json{{"Key", std::string(65, 'K')}})});
    EXPECT_EQ(reply.code, static_cast<int>(ErrorCode::InvalidRequest));
    EXPECT_NE(reply.error.description.find("too long"), std::string::npos) << reply.error.description;
}

TEST(BackendAttack, SessionsExpireAndASocialLoginEndsNoOtherPlayersSession)
{
    // Two players on two devices share one core, whose clock the test can move, so 30 days pass
    // without waiting.
    Rig rig(Transport::InProcess);
    auto victim = rig.NewClient();
    auto attacker = rig.NewClient();
    Login(*victim, "device-victim-0001");
    Login(*attacker, "device-attacker-01");
    Outcome authorized = AwaitCall(*attacker, "SocialAuthorize", Json{{"Permissions", {"user_friends"}}});
    const std::string token = JsonGetString(authorized.result, "AccessToken");
    // The link ties the token to the second player. The SocialLogin below therefore logs in that
    // player, while naming the device on which the first one holds a session.
    ASSERT_EQ(AwaitCall(*attacker, "LinkSocialAccount", Json{{"AccessToken", token}}).code, 0);
    // A social login naming the victim's device ends no session of the
    // victim's.
    EXPECT_EQ(
        AwaitCall(*attacker, "SocialLogin", Json{{"AccessToken", token}, {"DeviceId", "device-victim-0001"}})
            .code,
        0);
    // This holds only when the social login replaces by player and device, as
    // Replaces::PlayersDeviceSession says. Replacing by device alone would have ended this
    // session.
    EXPECT_EQ(AwaitCall(*victim, "GetPlayerDetails", Json::object()).code, 0);

    // A session ends 30 days after its login; a new login works again.
    const std::int64_t day = 24 * 3600 * 1000;
    // 29 and 31 days lie a day to each side of the limit, so the time the test itself takes cannot
    // tip either check.
    rig.core().clock().SetOffsetMs(29 * day);
    EXPECT_EQ(AwaitCall(*victim, "GetPlayerDetails", Json::object()).code, 0);
    rig.core().clock().SetOffsetMs(31 * day);
    // The successful call on day 29 has not prolonged the session: its life is counted from the
    // login, not from its last use.
    EXPECT_EQ(AwaitCall(*victim, "GetPlayerDetails", Json::object()).code,
              static_cast<int>(ErrorCode::NotAuthenticated));
    // The clock still stands at day 31, so the new session starts there and is valid at once.
    Login(*victim, "device-victim-0001");
    EXPECT_EQ(AwaitCall(*victim, "GetPlayerDetails", Json::object()).code, 0);
}

// ---- connections to landora-server ------------------------------------------

// A TCP connection to 127.0.0.1:`port` from the loopback address `from`,
// closed with the object.
class RawConnection
{
  public:
    // Binding before connecting chooses the source address, which the server sees as the peer;
    // this lets one test act as several peers. The local port stays 0, so the system picks a free
    // one. A failure does not throw but shows in connected().
    RawConnection(int port, const char* from = "127.0.0.1")
    {
        // Close-on-exec keeps the socket out of server processes started later. An inherited copy
        // would hold the connection open after this object has closed its own.
        m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        m_Connected = ::bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(m_Fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawConnection() { ::close(m_Fd); }
    // A copy would close the same descriptor a second time, perhaps after the number has gone to
    // another connection.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_Connected; }
    // False once the server closed its end.
    bool Send(std::string_view data)
    {
        while (!data.empty())
        {
            // send may take only part of the data, so the loop drops what was taken and goes on
            // with the rest. MSG_NOSIGNAL turns a write to a closed connection into an error;
            // otherwise SIGPIPE would end the whole test program.
            ssize_t n = ::send(m_Fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // What arrives within `seconds`, until the server closes or `enough`
    // bytes are in.
    std::string Receive(double seconds, std::size_t enough = 1 << 16)
    {
        std::string text;
        // One deadline for the whole call: the time left is worked out anew before each poll, so
        // bytes that arrive one by one cannot stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // `enough` is checked between reads only, so the result can be longer than asked, by up to
        // one buffer less a byte.
        while (text.size() < enough)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{m_Fd, POLLIN, 0};
            // Less than a whole millisecond left counts as none. Running out of time returns what
            // has come and leaves m_Closed unset, so a slow server is not taken for one that hung
            // up.
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            char buf[4096];
            ssize_t n = ::recv(m_Fd, buf, sizeof buf, 0);
            // 0 is the orderly end of the stream and a negative result an error such as a reset;
            // both count as closed.
            if (n <= 0)
            {
                m_Closed = true;
                break;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }
    // One whole reply (its headers and its Content-Length bytes), or what
    // came within `seconds`.
    std::string ReceiveReply(double seconds)
    {
        // With `enough` at 1, Receive returns after the first piece that arrives instead of
        // waiting the full time.
        std::string text = Receive(seconds, 1);
        for (;;)
        {
            const std::size_t head = text.find("\r\n\r\n");
            const std::size_t length = text.find("Content-Length: ");
            // The reply is whole when the text holds the headers, the 4 bytes of the blank line
            // and the announced body. With the headers ending at 100 and "Content-Length: 20",
            // that is 124 bytes. 16 is the length of the header's name with its colon and space,
            // and stoul stops at the line's end.
            if (head != std::string::npos && length != std::string::npos &&
                text.size() >= head + 4 + std::stoul(text.substr(length + 16)))
                return text;
            // Each further piece gets the full `seconds` again; an empty one means that the time
            // ran out or the server closed.
            std::string more = Receive(seconds, 1);
            if (more.empty())
                return text;
            text += more;
        }
    }
    // Sends the end of the stream: nothing more comes from this side.
    void Finish() { ::shutdown(m_Fd, SHUT_WR); }
    // Whether a reply (or the server's close) waits to be read.
    bool Readable()
    {
        // A timeout of 0 makes poll answer at once, so a sender can look for an early reply
        // between two writes.
        pollfd p{m_Fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // Whether the server closed the connection (seen by Receive).
    bool closed() const { return m_Closed; }

  private:
    int m_Fd = -1;
    bool m_Connected = false;
    bool m_Closed = false;
};

// landora-server on a fresh file with `settings` ("key=value") set for it.
struct ServerRun
{
    // Declared before the process and so destroyed after it: the folder with the database outlives
    // the object that runs the server on it.
    TempFolder folder;
    std::unique_ptr<ServerProcess> process;
    int port = 0;

    explicit ServerRun(const std::vector<std::string>& settings = {})
    {
        // Port 0 lets the server take a free port, which is then read from the first line it
        // prints, so runs side by side do not collide.
        std::vector<std::string> args = {"--port", "0", "--db", (folder.path() / "attack.sqlite3").string()};
        for (const std::string& s : settings)
            args.insert(args.end(), {"--set", s});
        process = std::make_unique<ServerProcess>(args);
        port = PortOf(process->FirstLine());
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so this one only records the failure.
        EXPECT_GT(port, 0);
    }

    std::unique_ptr<Client> NewClient() const
    {
        ClientOptions options = ClientOptionsFor(port);
        return std::make_unique<Client>(options);
    }
};

// Builds the raw text of a call. `extraHeaders` goes in as it is, so every header in it must end
// with its own \r\n. There is no Connection header, and HTTP/1.1 then keeps the connection open
// after the reply.
std::string Post(const std::string& call, const std::string& body, const std::string& extraHeaders = {})
{
    return "POST /v1/" + call + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(BackendAttack, TricklersAndKeptAliveClientsStarveNoOne)
{
    // A limit of 100 for each peer address lets 100 of the 150 slow clients in and leaves 50 to be
    // refused. The 3 seconds for a request are shorter than the 5 the test later waits for its
    // end.
    ServerRun run({"backend.server.maxConnectionsPerPeer=100", "backend.server.requestSeconds=3"});
    // 150 clients trickling the first byte of a request, from one address:
    // a hundred are let in, the rest refused with a clear answer.
    std::vector<std::unique_ptr<RawConnection>> tricklers;
    for (int i = 0; i < 150; ++i)
    {
        tricklers.push_back(std::make_unique<RawConnection>(run.port, "127.0.0.2"));
        ASSERT_TRUE(tricklers.back()->connected());
        // The result is not checked, as a refused connection may already be closed by the server.
        tricklers.back()->Send("P");
    }
    // 260 well-formed clients without the game token, kept alive, from
    // another address.
    std::vector<std::unique_ptr<RawConnection>> idle;
    // 260 / 3 is 86 in whole numbers, so 258 connections are opened, 86 from each of three
    // addresses. That is below the limit of 100, so none of them is refused for its number.
    for (int i = 0; i < 260 / 3; ++i)
        for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5"})
        {
            idle.push_back(std::make_unique<RawConnection>(run.port, from));
            idle.back()->Send(Post("GetPlayerDetails", "{}"));
        }
    for (auto& c : idle)
        EXPECT_NE(c->ReceiveReply(5).find("401"), std::string::npos);

    // A player from yet another address is served at once, repeatedly.
    auto client = run.NewClient();
    // By now the slow and the idle connections have all been opened and are still held by the two
    // vectors, so the login has to get through beside them.
    EXPECT_FALSE(Login(*client, "device-starve-01").empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AwaitCall(*client, "GetPlayerDetails", Json::object()).code, 0);

    int refused = 0;
    int timedOut = 0;
    for (auto& t : tricklers)
    {
        // 12 characters are just enough for the status, as in "HTTP/1.1 429".
        std::string reply = t->Receive(5, 12);
        refused += reply.find("429") != std::string::npos;
        timedOut += reply.find("408") != std::string::npos;
    }
    EXPECT_EQ(refused, 50);
    EXPECT_EQ(timedOut, 100); // cut off at the request time, the connections closed
}

TEST(BackendAttack, SigtermStopsTheServerWhileClientsTrickleOrIdle)
{
    ServerRun run;
    RawConnection trickler(run.port);
    // The request line is left unfinished, so the server is still waiting for the rest when the
    // signal comes.
    trickler.Send("POST /v1/Get");
    RawConnection idle(run.port);
    idle.Send(Post("GetPlayerDetails", "{}"));
    // Reading the whole reply first makes sure that this connection has been served and is idle,
    // not still being accepted, at the signal.
    EXPECT_NE(idle.ReceiveReply(5).find("401"), std::string::npos);
    run.process->Kill(SIGTERM);
    // Exit status 0 within 8 seconds means an orderly stop that did not wait for either client.
    EXPECT_EQ(run.process->Wait(8), 0);
    trickler.Receive(2);
    EXPECT_TRUE(trickler.closed());
}

TEST(BackendAttack, BodiesPastTheLimitAreRefusedWhileTheyArriveInAnyEncoding)
{
    ServerRun run;
    // With the right game token sent along, a refusal cannot be due to a missing one.
    const std::string token = std::string("X-Game-Token: ") + kToken + "\r\n";
    {
        // Chunks, without any size up front: refused at the limit.
        RawConnection c(run.port);
        ASSERT_TRUE(c.Send("POST /v1/GetPlayerDetails HTTP/1.1\r\nHost: 127.0.0.1\r\n" + token +
                           "Transfer-Encoding: chunked\r\n\r\n"));
        // The size of a chunk is written in hex: 10000 is 65,536 bytes, so 16 chunks make 1 MiB.
        const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
        std::size_t sent = 0;
        // Sending ends at the first sign of an answer, at a failed send or at 16 MiB. A total
        // below 16 MiB shows that the server did not take in the whole body before it answered.
        while (sent < (16u << 20) && !c.Readable() && c.Send(chunk))
            sent += 0x10000;
        EXPECT_LT(sent, 16u << 20);
        std::string reply = c.Receive(5);
        EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
        EXPECT_NE(reply.find("request body larger than 1 MiB"), std::string::npos);
        EXPECT_EQ(reply.find("bad_alloc"), std::string::npos);
        c.Receive(2);
        EXPECT_TRUE(c.closed());
    }
    {
        // A size of 5 GB announced: refused before any of it is read.
        RawConnection c(run.port);
        // The body is never sent, so the answer can rest on the header alone. 5,368,709,120 is 5 *
        // 2^30 and does not fit in 32 bits, so a size cut to 32 bits would come out as 1 GiB.
        ASSERT_TRUE(c.Send("POST /v1/GetPlayerDetails HTTP/1.1\r\nHost: 127.0.0.1\r\n" + token +
                           "Content-Length: 5368709120\r\n\r\n"));
        EXPECT_EQ(c.Receive(5).rfind("HTTP/1.1 413", 0), 0u);
    }
    // Each cause of an HTTP-level error says what it is.
    const std::pair<std::string, const char*> errors[] = {
        {"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n", "no such address"},
        {"BROKEN\r\n\r\n", "malformed HTTP request"},
        {"POST /v1/GetPlayerDetails HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "malformed HTTP request"},
    };
    for (const auto& [request, says] : errors)
    {
        RawConnection c(run.port);
        c.Send(request);
        std::string reply = c.ReceiveReply(5);
        EXPECT_NE(reply.find(says), std::string::npos) << request << " -> " << reply;
    }
    // The server still serves.
    auto client = run.NewClient();
    EXPECT_FALSE(Login(*client, "device-chunks-01").empty());
}

TEST(BackendAttack, AFailingHandlerAnswersAPlainInternalError)
{
    Rig rig(Transport::InProcess);
    Platform::Testing::LoopbackServer server;
    MountRoutes(server.server(), rig.core());
    // The throwing route is added to the server that MountRoutes has set up, so its exception
    // passes through the error handling installed there.
    server.server().Get("/boom", [](const httplib::Request&, httplib::Response&)
                        { throw std::runtime_error("secret detail of the failure"); });
    ASSERT_TRUE(server.Start());
    RawConnection c(server.Port());
    c.Send("GET /boom HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string reply = c.ReceiveReply(5);
    EXPECT_EQ(reply.rfind("HTTP/1.1 500", 0), 0u) << reply;
    EXPECT_NE(reply.find("internal error"), std::string::npos);
    EXPECT_EQ(reply.find("secret detail"), std::string::npos);
    // cpp-httplib's default answer to an exception carries the exception's text in a header of
    // this name, so its absence shows that the default is not in use.
    EXPECT_EQ(reply.find("EXCEPTION_WHAT"), std::string::npos);
    server.Stop();
}

// ---- the fuzz entry ------------------------------------------------------------

TEST(BackendAttack, MutatedRequestsAndBodiesAreAnsweredNeverACrash)
{
    TempFolder folder;
    ServerCore core(ServerCore::Options{folder.path() / "fuzz.sqlite3", kToken, nullptr, true});
    ASSERT_EQ(core.Open(), ServerCore::OpenResult::Ok);
    CallReply login =
        core.Handle({"DeviceLogin", kToken, "",
                     R"({"DeviceId":"device-fuzz-0001","Platform":"ANDROID","CreatePlayer":true})"});
    // A real session lets the mutated bodies get past the login check and reach the handlers
    // themselves.
    const std::string session = JsonGetString(login.result, "SessionToken");
    ASSERT_FALSE(session.empty());
    const std::pair<const char*, const char*> seeds[] = {
        {"DeviceLogin", R"({"DeviceId":"device-fuzz-0002","Platform":"ANDROID","CreatePlayer":true})"},
        {"SetPlayerData", R"({"Key":"k","Value":{"a":[1,2.5,"x",null,true]}})"},
        {"SetPlayerDetails", R"({"DisplayName":"Fuzz"})"},
        {"RunScript", R"({"Key":"CHANGEUSERNAME","Params":{"UserName":"FUZZER","UpdateDisplayName":true}})"},
        {"GetPlayerDetails", "{}"},
    };
    // The constant seed gives the same mutations in each run, so a reported round can be repeated.
    // All the loops draw from this one generator, so changing the seeds or the counts shifts every
    // later mutation.
    std::mt19937 random(71);
    for (const auto& [call, body] : seeds)
        for (int round = 0; round < 300; ++round)
        {
            const std::string text = Platform::Testing::Mutate(body, random);
            CallReply reply = core.Handle({call, kToken, session, text});
            // Either outcome is right, since a mutation may leave a body valid; an error only has
            // to say something.
            EXPECT_TRUE(reply.Ok() || !reply.error.description.empty()) << call << " round " << round;
        }

    // Mutated raw requests to the HTTP front: each answered or closed.
    HttpServer server(core);
    ASSERT_TRUE(server.Start({})) << server.why();
    const std::string request =
        Post("GetPlayerDetails", "{}", std::string("X-Game-Token: ") + kToken + "\r\n");
    const std::string chunked = "POST /v1/GetPlayerDetails HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                                "chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n";
    for (const std::string& seed : {request, chunked})
        for (int round = 0; round < 150; ++round)
        {
            RawConnection c(server.port());
            ASSERT_TRUE(c.connected());
            c.Send(Platform::Testing::Mutate(seed, random));
            // A mutated request may announce more bytes than it has. The end of the stream tells
            // the server that no more will come, so it need not wait for them.
            c.Finish();
            c.Receive(5);
            EXPECT_TRUE(c.closed()) << "round " << round;
        }
    RawConnection after(server.port());
    // The unchanged request carries the game token but no session, so 401 is the proper answer and
    // shows that the server still works after the 300 mutated ones.
    after.Send(request);
    EXPECT_NE(after.ReceiveReply(5).find("HTTP/1.1 401"), std::string::npos);
    server.Stop();
}

// ---- damaged databases ------------------------------------------------------

std::string ReadAll(const std::filesystem::path& file)
{
    // Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes have been handed to
    // the system before a server is started on the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Logs `devices` in on a server over `db` (each writes a value), then ends
// it with `signal`.
void Play(const std::string& db, int devices, int signal)
{
    ServerProcess server({"--port", "0", "--db", db});
    const int port = PortOf(server.FirstLine());
    // ASSERT leaves only this function; the calling test goes on, and its own checks on the files
    // come next.
    ASSERT_GT(port, 0);
    ClientOptions options = ClientOptionsFor(port);
    for (int i = 0; i < devices; ++i)
    {
        Client client(options);
        Login(client, "device-damage-" + std::to_string(i));
        EXPECT_EQ(AwaitCall(client, "SetPlayerData", Json{{"Key", "k"}, {"Value", i}}).code, 0);
    }
    server.Kill(signal);
    // A killed process has no exit status of its own to check; any other signal must lead to an
    // orderly exit with 0.
    if (signal != SIGKILL)
    {
        EXPECT_EQ(server.Wait(), 0);
    }
}

TEST(BackendAttack, DamagedDatabasesAreRefusedAndLeftByteForByte)
{
    TempFolder folder;
    const std::string killed = (folder.path() / "killed.sqlite3").string();
    Play(killed, 3, SIGKILL);
    // The kill gives SQLite no chance to move its write-ahead log into the database, so the log
    // stays. Its header takes 32 bytes; more than that means that there are frames to damage.
    ASSERT_GT(std::filesystem::file_size(killed + "-wal"), 32u);
    const std::string clean = (folder.path() / "clean.sqlite3").string();
    Play(clean, 3, SIGTERM);
    // An orderly close of the last connection writes the log back and removes it, so here all the
    // data is in the main file.
    ASSERT_FALSE(std::filesystem::exists(clean + "-wal"));

    // The page of the unique device index in the clean file.
    std::int64_t indexPage = 0;
    std::int64_t pageSize = 0;
    {
        Sql::Database db;
        db.OpenReadOnly(clean);
        // SQLite gives this name to the index it makes by itself for the second unique or primary
        // key constraint of the table. The root page is enough, as three short keys fit on one
        // page.
        indexPage =
            db.QueryInt("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_players_2'");
        pageSize = db.QueryInt("PRAGMA page_size");
    }
    ASSERT_GT(indexPage, 0);

    struct Case
    {
        const char* what;
        std::string source; // the files copied
        std::function<void(const std::string& db)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"a flipped byte in the log's first frame", killed,
         [](const std::string& db)
         {
             std::string wal = ReadAll(db + "-wal");
             // Past the log's header of 32 bytes and the frame's of 24, byte 100 lies in the first
             // frame's page data. Flipping one bit there makes the frame's stored checksum wrong.
             wal[32 + 24 + 100] ^= 0x20;
             WriteAll(db + "-wal", wal);
         },
         "damaged write-ahead log"},
        {"a changed key in the device index", clean,
         [&](const std::string& db)
         {
             std::string bytes = ReadAll(db);
             // SQLite counts pages from 1, so page 5 of 4,096 bytes starts at 16,384.
             const std::size_t page = static_cast<std::size_t>((indexPage - 1) * pageSize);
             const std::size_t at = bytes.find("device-damage-1", page);
             // The same text also stands in the table's own row. The match must lie in the index
             // page, so that index and table disagree after the change; a text not found fails
             // here too.
             ASSERT_LT(at, page + static_cast<std::size_t>(pageSize));
             // "device-damage-" has 14 characters, so this turns the closing 1 into a 7.
             bytes[at + 14] = '7';
             WriteAll(db, bytes);
         },
         "is damaged"},
        {"the last 100 bytes cut off", clean,
         [](const std::string& db)
         {
             std::string bytes = ReadAll(db);
             // A database file is a whole number of pages, so 100 bytes less leave the last page
             // incomplete.
             WriteAll(db, bytes.substr(0, bytes.size() - 100));
         },
         "is cut short"},
        {"an empty file", clean, [](const std::string& db) { WriteAll(db, ""); }, "is empty"},
        {"the file gone, its log left", killed, [](const std::string& db) { std::filesystem::remove(db); },
         "is missing while its log is there"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string db = (folder.path() / ("case-" + std::to_string(++n) + ".sqlite3")).string();
        // Each case works on numbered copies, so the damage does not add up and the sources stay
        // whole for the restart at the end.
        std::filesystem::copy_file(c.source, db);
        if (std::filesystem::exists(c.source + "-wal"))
            std::filesystem::copy_file(c.source + "-wal", db + "-wal");
        c.damage(db);
        // Taken after the damage and before the server starts: the comparison is with the damaged
        // state, which the server must neither repair nor replay.
        const std::string before = std::filesystem::exists(db) ? ReadAll(db) : "";
        const std::string walBefore = std::filesystem::exists(db + "-wal") ? ReadAll(db + "-wal") : "";
        ServerProcess server({"--port", "0", "--db", db});
        // Waiting for the exit comes first, so the files are compared when the process can no
        // longer write to them.
        EXPECT_EQ(server.Wait(), 2);
        EXPECT_NE(server.Stderr().find(c.says), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(db) ? ReadAll(db) : "", before);
        EXPECT_EQ(std::filesystem::exists(db + "-wal") ? ReadAll(db + "-wal") : "", walBefore);
    }

    // Undamaged, the killed server's files start and every device finds its
    // player again.
    ServerProcess again({"--port", "0", "--db", killed});
    const int port = PortOf(again.FirstLine());
    ASSERT_GT(port, 0);
    ClientOptions options = ClientOptionsFor(port);
    Client client(options);
    // Creating a player is turned off in this login, so it succeeds only if the player was
    // recovered from the killed server's files.
    Outcome o = Await(
        client,
        [&](ResultCallback ok, ErrorCallback err)
        { client.DeviceLogin("device-damage-2", "ANDROID", false, ok, err); },
        "DeviceLogin");
    EXPECT_EQ(o.code, 0) << o.error.description;
}

} // namespace
} // namespace Platform::Backend::Testing

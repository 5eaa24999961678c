#include "platform/backend/HttpServer.h"

#include <chrono>
#include <memory>
#include <random>

#include <httplib.h>
#include <sys/socket.h>

#include "platform/backend/ServerCore.h"
#include "platform/core/Log.h"

namespace Platform::Backend
{

struct HttpServer::Impl
{
    httplib::Server server;
};

void MountRoutes(httplib::Server& server, ServerCore& core, int latencyMinMs, int latencyMaxMs)
{
    struct Delay
    {
        int minMs = 0;
        int maxMs = 0;
        std::mutex mutex;
        std::mt19937 random{std::random_device{}()};
    };
    auto delays = std::make_shared<Delay>();
    delays->minMs = latencyMinMs;
    delays->maxMs = std::max(latencyMinMs, latencyMaxMs);
    ServerCore* corePtr = &core;
    server.set_tcp_nodelay(true);
    // One worker per kept-alive connection: a small pool would leave the
    // players beyond its size waiting for a free worker.
    server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    server.set_keep_alive_max_count(100000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    // Larger bodies than the core accepts reach it, so that it answers with
    // its own clear error; far larger ones are cut off here.
    server.set_payload_max_length(8 * 1024 * 1024);
    server.Post(R"(/v1/([A-Za-z]{1,64}))",
                [delays, corePtr](const httplib::Request& req, httplib::Response& res)
                {
                    CallRequest call;
                    call.call = req.matches[1];
                    call.gameToken = req.get_header_value("X-Game-Token");
                    std::string auth = req.get_header_value("Authorization");
                    if (auth.rfind("Bearer ", 0) == 0)
                        call.session = auth.substr(7);
                    call.body = req.body;
                    CallReply reply = corePtr->Handle(call);
                    int delay = reply.latencyMs;
                    if (delays->maxMs > 0)
                    {
                        std::lock_guard lock(delays->mutex);
                        delay +=
                            std::uniform_int_distribution<int>(delays->minMs, delays->maxMs)(delays->random);
                    }
                    if (delay > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    if (reply.dropped)
                    {
                        // The reply is lost on the way: the client sees a broken answer.
                        res.status = 502;
                        res.set_header("Connection", "close");
                        return;
                    }
                    if (reply.Ok())
                    {
                        res.status = 200;
                        res.set_content(ToJsonText(reply.result), "application/json");
                    }
                    else
                    {
                        res.status = HttpStatusOf(reply.code);
                        res.set_content(ToJsonText(reply.ErrorBody()), "application/json");
                    }
                });
    // The social network's graph and pictures under /graph.
    server.Get(R"(/graph/.*)",
               [corePtr](const httplib::Request& req, httplib::Response& res)
               {
                   std::string target = req.target.substr(std::string("/graph").size());
                   std::string auth = req.get_header_value("Authorization");
                   std::string token = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : std::string();
                   ServerCore::GraphReply reply = corePtr->Graph(target, token);
                   res.status = reply.status;
                   res.set_content(reply.body, reply.contentType.c_str());
               });
    server.set_error_handler(
        [](const httplib::Request&, httplib::Response& res)
        {
            if (!res.body.empty())
                return;
            Json body = Json::object();
            body["Code"] = static_cast<int>(ErrorCode::InvalidRequest);
            body["Description"] = res.status == 413 ? "request body too large" : "no such address";
            body["Data"] = nullptr;
            res.set_content(ToJsonText(body), "application/json");
        });
}

HttpServer::HttpServer(ServerCore& core) : m_Core(core) {}

HttpServer::~HttpServer()
{
    Stop();
}

bool HttpServer::Start(const Options& options, double timeoutSeconds)
{
    Stop();
    if (options.host != "127.0.0.1" && options.host != "::1")
    {
        m_Why = "only 127.0.0.1 or ::1 may be bound";
        return false;
    }
    m_Impl = std::make_unique<Impl>();
    auto& server = m_Impl->server;

    MountRoutes(server, m_Core, options.latencyMinMs, options.latencyMaxMs);

    // cpp-httplib's listener keeps a backlog of 5 (fixed when the library is
    // built): players connecting at once beyond that wait on SYN retries of a
    // second or more. Its socket-options hook sees the listening socket
    // before bind; listen() again once bound raises the backlog, which Linux
    // allows on a listening socket. The hook replaces the library's default,
    // SO_REUSEPORT, with SO_REUSEADDR: a second server on a taken port fails
    // to bind instead of sharing it unseen.
    auto listening = std::make_shared<int>(-1);
    server.set_socket_options(
        [listening](int sock)
        {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            *listening = sock;
        });

    int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                 : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0)
    {
        m_Why = "cannot bind " + options.host + ":" + std::to_string(options.port);
        m_Impl.reset();
        return false;
    }
    m_Port = port;
    m_Host = options.host;
    int accepting = 0;
    socklen_t length = sizeof accepting;
    if (*listening < 0 || ::getsockopt(*listening, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) != 0 ||
        !accepting || ::listen(*listening, SOMAXCONN) != 0)
        Log::Warning("backend: the listener keeps its small backlog; clients connecting at once may wait");
    Impl* impl = m_Impl.get();
    m_Thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() before the listener loop runs does nothing, so wait (bounded)
    // until it runs; the socket already accepts connections at this point.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!server.is_running())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            m_Why = "the listener did not start in time";
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpServer::Stop()
{
    if (!m_Impl)
        return;
    if (m_Thread.joinable())
    {
        // Wait (bounded) for the loop to run before stopping it; a loop that
        // never came up has its thread ended by closing the bound socket.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_Impl->server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Impl->server.stop();
        m_Thread.join();
    }
    m_Impl.reset();
    m_Port = 0;
}

bool HttpServer::IsRunning() const
{
    return m_Impl && m_Impl->server.is_running();
}

std::string HttpServer::BaseUrl() const
{
    if (m_Host == "::1")
        return "http://[::1]:" + std::to_string(m_Port);
    return "http://127.0.0.1:" + std::to_string(m_Port);
}

} // namespace Platform::Backend

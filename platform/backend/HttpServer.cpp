#include "platform/backend/HttpServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/backend/ServerCore.h"
#include "platform/core/Log.h"

namespace Platform::Backend
{

namespace
{

using Clock = std::chrono::steady_clock;

// The JSON error body the server sends for a failure of its own.
std::string ErrorBodyText(ErrorCode code, std::string_view description)
{
    Json body = Json::object();
    body["Code"] = static_cast<int>(code);
    body["Description"] = description;
    body["Data"] = nullptr;
    return ToJsonText(body);
}

// A whole response written straight to a socket (a refusal before any
// request was handled), closing the connection.
std::string RawResponse(int status, const char* reason, ErrorCode code, std::string_view description)
{
    std::string body = ErrorBodyText(code, description);
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends as much of `data` as the socket takes at once; a refusal is best
// effort.
void SendNow(int fd, std::string_view data)
{
    while (!data.empty())
    {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string PeerOf(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    return text;
}

bool LowerEquals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

std::string_view Trim(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    return v;
}

// Where a request read so far stands.
enum class Scan
{
    More,     // not whole yet
    Whole,    // `length` bytes form the request
    TooLarge, // the body passes the limit
    Bad,      // not a request this server reads
};

struct ScanResult
{
    Scan scan = Scan::More;
    std::size_t length = 0;
    bool expectsContinue = false; // "Expect: 100-continue" and the body still to come
};

constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

// Reads the request at the start of `buffer` without handling it: its
// headers, then a body of Content-Length bytes or in chunks, counting the
// body against `maxBody` as it arrives.
ScanResult ScanRequest(std::string_view buffer, std::size_t maxBody)
{
    ScanResult r;
    const std::size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string_view::npos)
    {
        r.scan = buffer.size() > kMaxHeaderBytes ? Scan::Bad : Scan::More;
        return r;
    }
    if (headEnd > kMaxHeaderBytes)
    {
        r.scan = Scan::Bad;
        return r;
    }
    std::string_view head = buffer.substr(0, headEnd);
    bool chunked = false;
    bool hasLength = false;
    std::uint64_t contentLength = 0;
    bool expect = false;
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;)
    {
        const std::size_t next = head.find("\r\n", at + 2);
        std::string_view line =
            head.substr(at + 2, next == std::string_view::npos ? head.npos : next - at - 2);
        at = next;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        if (LowerEquals(name, "content-length"))
        {
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != value.npos ||
                hasLength)
            {
                r.scan = Scan::Bad;
                return r;
            }
            hasLength = true;
            contentLength = std::stoull(std::string(value));
        }
        else if (LowerEquals(name, "transfer-encoding"))
        {
            std::string lower(value);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower != "chunked")
            {
                r.scan = Scan::Bad;
                return r;
            }
            chunked = true;
        }
        else if (LowerEquals(name, "expect"))
        {
            expect = LowerEquals(value, "100-continue");
        }
    }
    if (chunked && hasLength)
    {
        r.scan = Scan::Bad;
        return r;
    }
    std::size_t at = headEnd + 4;
    if (!chunked)
    {
        if (contentLength > maxBody)
        {
            r.scan = Scan::TooLarge;
            return r;
        }
        if (buffer.size() - at < contentLength)
        {
            r.expectsContinue = expect && buffer.size() == at;
            return r;
        }
        r.scan = Scan::Whole;
        r.length = at + static_cast<std::size_t>(contentLength);
        return r;
    }
    std::size_t body = 0;
    r.expectsContinue = expect && buffer.size() == at;
    for (;;)
    {
        const std::size_t lineEnd = buffer.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
        {
            r.scan = buffer.size() - at > 1024 ? Scan::Bad : Scan::More;
            return r;
        }
        std::string_view sizeText = buffer.substr(at, lineEnd - at);
        sizeText = Trim(sizeText.substr(0, sizeText.find(';')));
        if (sizeText.empty() || sizeText.size() > 15 ||
            sizeText.find_first_not_of("0123456789abcdefABCDEF") != sizeText.npos)
        {
            r.scan = Scan::Bad;
            return r;
        }
        const std::size_t size = std::stoull(std::string(sizeText), nullptr, 16);
        at = lineEnd + 2;
        if (size == 0)
        {
            // Trailers up to an empty line.
            for (;;)
            {
                const std::size_t end = buffer.find("\r\n", at);
                if (end == std::string_view::npos)
                {
                    r.scan = buffer.size() - at > kMaxHeaderBytes ? Scan::Bad : Scan::More;
                    return r;
                }
                if (end == at)
                {
                    r.scan = Scan::Whole;
                    r.length = end + 2;
                    return r;
                }
                at = end + 2;
            }
        }
        body += size;
        if (body > maxBody)
        {
            r.scan = Scan::TooLarge;
            return r;
        }
        if (buffer.size() < at + size + 2)
            return r;
        if (buffer.substr(at + size, 2) != "\r\n")
        {
            r.scan = Scan::Bad;
            return r;
        }
        at += size + 2;
    }
}

// Drops the "Expect" header line of a request whose "100 Continue" the
// poller sent already, so that the library does not send it again.
void WithoutExpect(std::string& request)
{
    const std::size_t headEnd = request.find("\r\n\r\n");
    for (std::size_t at = request.find("\r\n"); at != std::string::npos && at < headEnd;)
    {
        const std::size_t next = request.find("\r\n", at + 2);
        const std::string_view line = std::string_view(request).substr(at + 2, next - at - 2);
        if (line.size() >= 7 && LowerEquals(line.substr(0, 7), "expect:"))
        {
            request.erase(at, next - at);
            return;
        }
        at = next;
    }
}

// A whole request held in memory, read by the library's request handling;
// what it writes goes to the connection's socket, bounded in time.
class BufferedStream final : public httplib::Stream
{
  public:
    BufferedStream(int fd, std::string_view request, double writeSeconds)
        : m_Fd(fd), m_Request(request), m_WriteSeconds(writeSeconds)
    {
    }

    bool is_readable() const override { return m_At < m_Request.size(); }
    bool is_writable() const override { return !m_Failed; }
    ssize_t read(char* ptr, size_t size) override
    {
        const std::size_t n = std::min(size, m_Request.size() - m_At);
        std::memcpy(ptr, m_Request.data() + m_At, n);
        m_At += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(m_WriteSeconds);
        std::size_t done = 0;
        while (done < size && !m_Failed)
        {
            ssize_t n = ::send(m_Fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0)
            {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                pollfd p{m_Fd, POLLOUT, 0};
                if (left > 0 && ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) >= 0)
                    continue;
            }
            m_Failed = true;
        }
        return m_Failed ? -1 : static_cast<ssize_t>(done);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(true, ip, port); }
    socket_t socket() const override { return m_Fd; }
    bool failed() const { return m_Failed; }

  private:
    void AddressOf(bool local, std::string& ip, int& port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int rc = local ? ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getpeername(m_Fd, reinterpret_cast<sockaddr*>(&address), &length);
        char text[INET6_ADDRSTRLEN] = {};
        port = 0;
        if (rc == 0 && address.ss_family == AF_INET)
        {
            auto* a = reinterpret_cast<sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            port = ntohs(a->sin_port);
        }
        else if (rc == 0 && address.ss_family == AF_INET6)
        {
            auto* a = reinterpret_cast<sockaddr_in6*>(&address);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    int m_Fd;
    std::string_view m_Request;
    std::size_t m_At = 0;
    double m_WriteSeconds;
    bool m_Failed = false;
};

} // namespace

// The listener's accepted sockets go to one poller thread (see the header);
// whole requests run on a pool of workers through the library's own request
// handling, so routes, error pages and headers stay the library's.
class HttpServer::Front final : public httplib::Server
{
  public:
    explicit Front(const HttpServer::Options& options)
        : m_Options(options), m_Epoll(::epoll_create1(EPOLL_CLOEXEC)), m_Wake(::eventfd(0, EFD_CLOEXEC)),
          m_Pool(static_cast<std::size_t>(std::max(1, options.workers)))
    {
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.u64 = 0;
        ::epoll_ctl(m_Epoll, EPOLL_CTL_ADD, m_Wake, &wake);
        m_Poller = std::thread([this] { Poll(); });
    }

    ~Front() override
    {
        Shutdown();
        ::close(m_Epoll);
        ::close(m_Wake);
    }

    // After the listener stopped: calls in flight finish within the grace,
    // then every connection is closed and the threads end.
    void Shutdown()
    {
        {
            std::unique_lock lock(m_Mutex);
            if (m_Down)
                return;
            m_Stopping = true;
            Wake();
            m_Changed.wait_for(lock, std::chrono::duration<double>(m_Options.graceSeconds),
                               [this] { return m_Busy == 0; });
            // Calls still running have their connections cut, which ends any
            // write they wait on; their workers then close them.
            for (auto& [id, conn] : m_Conns)
                if (conn->busy)
                    ::shutdown(conn->fd, SHUT_RDWR);
        }
        m_Pool.shutdown();
        {
            std::lock_guard lock(m_Mutex);
            m_Down = true;
            Wake();
        }
        if (m_Poller.joinable())
            m_Poller.join();
        std::lock_guard lock(m_Mutex);
        for (auto& [id, conn] : m_Conns)
            ::close(conn->fd);
        m_Conns.clear();
        m_PerPeer.clear();
    }

  private:
    struct Conn
    {
        std::uint64_t id = 0;
        int fd = -1;
        std::string peer;
        std::string buffer;
        bool busy = false;       // a worker owns it
        bool reading = false;    // a request has begun
        bool continued = false;  // "100 Continue" sent for the request being read
        bool peerClosed = false; // the peer sent its last byte
        bool closing = false;    // refused: what still comes is read and dropped
        std::size_t dropped = 0;
        Clock::time_point since; // idle since, or reading since
    };
    using ConnPtr = std::shared_ptr<Conn>;
    static constexpr std::size_t kMaxDropped = 1 << 20;
    static constexpr std::chrono::seconds kLinger{1};

    void Wake()
    {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_Wake, &one, sizeof one);
    }

    // Called by the listener for each accepted socket.
    bool process_and_close_socket(socket_t sock) override
    {
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        int yes = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto conn = std::make_shared<Conn>();
        conn->fd = sock;
        conn->peer = PeerOf(sock);
        conn->since = Clock::now();
        std::unique_lock lock(m_Mutex);
        if (m_Stopping)
        {
            ::close(sock);
            return false;
        }
        // At a cap, the longest idle connection of the peer (or of all) is
        // closed first; without one the new connection is refused.
        std::string refusal;
        if (m_PerPeer[conn->peer] >= m_Options.maxConnectionsPerPeer && !CloseIdleLocked(&conn->peer))
            refusal = RawResponse(429, "Too Many Requests", ErrorCode::RateLimited,
                                  "too many connections from this address");
        else if (static_cast<int>(m_Conns.size()) >= m_Options.maxConnections && !CloseIdleLocked(nullptr))
            refusal = RawResponse(503, "Service Unavailable", ErrorCode::ServiceUnavailable,
                                  "the server is at its connection limit");
        if (!refusal.empty())
        {
            if (m_PerPeer[conn->peer] == 0)
                m_PerPeer.erase(conn->peer);
            lock.unlock();
            SendNow(sock, refusal);
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
            return false;
        }
        conn->id = ++m_NextId;
        ++m_PerPeer[conn->peer];
        m_Conns.emplace(conn->id, conn);
        Arm(*conn, EPOLL_CTL_ADD);
        return true;
    }

    void Arm(const Conn& conn, int op)
    {
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        ev.data.u64 = conn.id;
        ::epoll_ctl(m_Epoll, op, conn.fd, &ev);
    }

    // Closes the longest idle connection (of `peer`, if given); false when
    // there is none. The caller holds the mutex.
    bool CloseIdleLocked(const std::string* peer)
    {
        // A connection whose request bytes wait unread is not idle.
        auto waiting = [](const Conn& conn)
        {
            char byte;
            return ::recv(conn.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        };
        ConnPtr oldest;
        for (auto& [id, conn] : m_Conns)
            if (!conn->busy && !conn->reading && (!peer || conn->peer == *peer) &&
                (!oldest || conn->since < oldest->since) && (conn->closing || !waiting(*conn)))
                oldest = conn;
        if (!oldest)
            return false;
        CloseLocked(oldest);
        return true;
    }

    void CloseLocked(const ConnPtr& conn)
    {
        ::close(conn->fd);
        if (--m_PerPeer[conn->peer] <= 0)
            m_PerPeer.erase(conn->peer);
        m_Conns.erase(conn->id);
        m_Changed.notify_all();
    }

    // Answers and ends the connection. Closing a socket with unread bytes
    // would reset it and could lose the answer, so what the peer still
    // sends is read and dropped for a moment (bounded) before the close.
    void Refuse(const ConnPtr& conn, int status, const char* reason, ErrorCode code, std::string_view why)
    {
        SendNow(conn->fd, RawResponse(status, reason, code, why));
        ::shutdown(conn->fd, SHUT_WR);
        conn->closing = true;
        conn->reading = false;
        conn->buffer.clear();
        conn->since = Clock::now();
        Arm(*conn, EPOLL_CTL_MOD);
    }

    void Poll()
    {
        epoll_event events[64];
        for (;;)
        {
            const int n = ::epoll_wait(m_Epoll, events, 64, 100);
            std::lock_guard lock(m_Mutex);
            if (m_Down)
                return;
            for (int i = 0; i < n; ++i)
            {
                if (events[i].data.u64 == 0)
                {
                    std::uint64_t count;
                    [[maybe_unused]] ssize_t r = ::read(m_Wake, &count, sizeof count);
                    continue;
                }
                auto it = m_Conns.find(events[i].data.u64);
                if (it == m_Conns.end())
                    continue;
                ConnPtr conn = it->second;
                if (!conn->busy)
                    Receive(conn);
            }
            Sweep();
        }
    }

    // Reads what the socket holds and hands a whole request to a worker.
    void Receive(const ConnPtr& conn)
    {
        const std::size_t cap = kMaxHeaderBytes + 2 * ServerCore::kMaxBodyBytes + 64 * 1024;
        char chunk[16384];
        bool closed = false;
        if (conn->closing)
        {
            ssize_t n;
            while ((n = ::recv(conn->fd, chunk, sizeof chunk, 0)) > 0 && conn->dropped < kMaxDropped)
                conn->dropped += static_cast<std::size_t>(n);
            if (n == 0 || conn->dropped >= kMaxDropped || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                CloseLocked(conn);
            else
                Arm(*conn, EPOLL_CTL_MOD);
            return;
        }
        for (;;)
        {
            ssize_t n = ::recv(conn->fd, chunk, sizeof chunk, 0);
            if (n > 0)
            {
                conn->buffer.append(chunk, static_cast<std::size_t>(n));
                if (conn->buffer.size() > cap)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        if (m_Stopping)
        {
            CloseLocked(conn);
            return;
        }
        if (!conn->reading && !conn->buffer.empty())
        {
            conn->reading = true;
            conn->since = Clock::now();
        }
        conn->peerClosed = conn->peerClosed || closed;
        Next(conn);
    }

    // With the connection's bytes in hand: starts the whole request, refuses
    // a bad one, or waits for more. True when the connection is still open
    // and either owned by a worker or waiting on the poller.
    bool Next(const ConnPtr& conn)
    {
        ScanResult r = ScanRequest(conn->buffer, ServerCore::kMaxBodyBytes);
        if (conn->peerClosed && r.scan != Scan::Whole)
        {
            // Nothing more can come: a request cut short is dropped.
            CloseLocked(conn);
            return false;
        }
        if (conn->buffer.empty())
        {
            Arm(*conn, EPOLL_CTL_MOD);
            return true;
        }
        switch (r.scan)
        {
        case Scan::Bad:
            Refuse(conn, 400, "Bad Request", ErrorCode::InvalidRequest, "malformed HTTP request");
            return false;
        case Scan::TooLarge:
            Refuse(conn, 413, "Payload Too Large", ErrorCode::InvalidRequest,
                   "request body larger than 1 MiB");
            return false;
        case Scan::More:
            if (r.expectsContinue && !conn->continued)
            {
                conn->continued = true;
                SendNow(conn->fd, "HTTP/1.1 100 Continue\r\n\r\n");
            }
            Arm(*conn, EPOLL_CTL_MOD);
            return true;
        case Scan::Whole:
            break;
        }
        conn->busy = true;
        ++m_Busy;
        const std::size_t length = r.length;
        const bool continued = conn->continued;
        m_Pool.enqueue([this, conn, length, continued] { Serve(conn, length, continued); });
        return true;
    }

    void Serve(const ConnPtr& conn, std::size_t length, bool continued)
    {
        std::string request = conn->buffer.substr(0, length);
        if (continued)
            WithoutExpect(request);
        BufferedStream stream(conn->fd, request, 10.0);
        bool closeAfter = false;
        bool stopping;
        {
            std::lock_guard lock(m_Mutex);
            stopping = m_Stopping;
        }
        const bool ok = process_request(stream, stopping, closeAfter, nullptr);
        std::lock_guard lock(m_Mutex);
        conn->buffer.erase(0, length);
        conn->busy = false;
        conn->reading = false;
        conn->continued = false;
        conn->since = Clock::now();
        --m_Busy;
        m_Changed.notify_all();
        if (!ok || closeAfter || stream.failed() || m_Stopping)
        {
            CloseLocked(conn);
            return;
        }
        if (!conn->buffer.empty())
            conn->reading = true;
        Next(conn);
    }

    // Closes idle connections past their time and requests read too slowly.
    void Sweep()
    {
        const auto now = Clock::now();
        const auto idle = std::chrono::duration<double>(m_Options.idleSeconds);
        const auto reading = std::chrono::duration<double>(m_Options.requestSeconds);
        std::vector<ConnPtr> late;
        for (auto& [id, conn] : m_Conns)
            if (!conn->busy && (m_Stopping || now - conn->since > (conn->closing   ? kLinger
                                                                   : conn->reading ? reading
                                                                                   : idle)))
                late.push_back(conn);
        for (const ConnPtr& conn : late)
        {
            if (conn->reading && !conn->closing && !m_Stopping)
                Refuse(conn, 408, "Request Timeout", ErrorCode::InvalidRequest,
                       "the request took too long to arrive");
            else
                CloseLocked(conn);
        }
    }

    HttpServer::Options m_Options;
    int m_Epoll;
    int m_Wake;
    httplib::ThreadPool m_Pool;
    std::thread m_Poller;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::unordered_map<std::uint64_t, ConnPtr> m_Conns;
    std::unordered_map<std::string, int> m_PerPeer;
    std::uint64_t m_NextId = 0;
    int m_Busy = 0;
    bool m_Stopping = false;
    bool m_Down = false;
};

struct HttpServer::Impl
{
    explicit Impl(const HttpServer::Options& options) : server(options) {}
    HttpServer::Front server;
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
            ErrorCode code = ErrorCode::InvalidRequest;
            const char* description = "malformed HTTP request";
            switch (res.status)
            {
            case 404:
                description = "no such address";
                break;
            case 405:
                description = "method not allowed at this address";
                break;
            case 408:
                description = "the request took too long to arrive";
                break;
            case 413:
                description = "request body too large";
                break;
            case 414:
                description = "request address too long";
                break;
            default:
                if (res.status >= 500)
                {
                    code = ErrorCode::InternalError;
                    description = "internal error";
                }
                break;
            }
            res.set_content(ErrorBodyText(code, description), "application/json");
        });
    // A handler that throws answers a plain internal error: no exception
    // text reaches the caller.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr)
        {
            res.status = 500;
            res.set_content(ErrorBodyText(ErrorCode::InternalError, "internal error"), "application/json");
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
    m_Impl = std::make_unique<Impl>(options);
    auto& server = m_Impl->server;

    MountRoutes(server, m_Core, options.latencyMinMs, options.latencyMaxMs);
    // The front reads requests itself; the listener's tasks are short.
    server.new_task_queue = [] { return new httplib::ThreadPool(2); };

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
    m_Impl->server.Shutdown();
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

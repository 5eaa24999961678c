#include "platform/websocket/WebSocketClient.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace Platform::WebSocket
{
namespace
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A decimal number of 1 to `maxDigits` digits, no sign, no leading zero
// (except "0" itself), at most `maxValue`.
std::optional<unsigned> StrictNumber(std::string_view text, size_t maxDigits, unsigned maxValue)
{
    if (text.empty() || text.size() > maxDigits || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    unsigned value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > maxValue)
        return std::nullopt;
    return value;
}

bool IsLoopbackIpv4(std::string_view host)
{
    unsigned parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i)
    {
        size_t end = i < 3 ? host.find('.', start) : host.size();
        if (end == std::string_view::npos)
            return false;
        auto value = StrictNumber(host.substr(start, end - start), 3, 255);
        if (!value)
            return false;
        parts[i] = *value;
        start = end + 1;
    }
    return parts[0] == 127;
}
} // namespace

std::optional<LoopbackUrl> ParseLoopbackUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "ws://";
    if (url.size() < kScheme.size() || Lower(url.substr(0, kScheme.size())) != kScheme)
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    for (char c : rest)
        if (c == '@' || c == '#' || c == '\\' || static_cast<unsigned char>(c) <= 0x20 ||
            static_cast<unsigned char>(c) >= 0x7F)
            return std::nullopt;
    size_t pathStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, pathStart);
    std::string target = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (!target.empty() && target[0] == '?')
        target = "/" + target;

    size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string host = Lower(authority.substr(0, colon));
    auto port = StrictNumber(authority.substr(colon + 1), 5, 65535);
    if (!port || *port == 0)
        return std::nullopt;

    LoopbackUrl out;
    out.host = host;
    out.port = static_cast<std::uint16_t>(*port);
    out.target = target;
    if (host == "[::1]")
        out.dialHost = "::1";
    else if (host == "localhost")
        out.dialHost = "127.0.0.1";
    else if (IsLoopbackIpv4(host))
        out.dialHost = host;
    else
        return std::nullopt;
    return out;
}

// ---- the shared I/O thread ---------------------------------------------------------------

namespace
{
struct IoThread
{
    std::mutex mutex;
    asio::io_context context{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
    std::thread thread;
    std::vector<std::weak_ptr<Client::Impl>> clients;

    asio::io_context& Get()
    {
        std::lock_guard lock(mutex);
        if (!thread.joinable())
        {
            context.restart();
            guard.emplace(asio::make_work_guard(context));
            thread = std::thread([this] { context.run(); });
        }
        return context;
    }
};

IoThread& Io()
{
    static IoThread* s_Io = new IoThread(); // outlives every static client
    return *s_Io;
}

// Joins the I/O thread before the program's statics go.
struct StopAtExit
{
    ~StopAtExit() { Shutdown(); }
};
} // namespace

struct Client::Impl : std::enable_shared_from_this<Client::Impl>
{
    struct Outgoing
    {
        std::string data;
        bool binary = false;
    };

    Impl(ClientOptions o, ClientCallbacks c, asio::io_context& io)
        : options(std::move(o)), callbacks(std::move(c)), context(io), ws(asio::make_strand(io))
    {
    }

    ClientOptions options;
    ClientCallbacks callbacks;
    asio::io_context& context;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    websocket::response_type response;
    std::deque<Outgoing> queue;
    size_t queuedBytes = 0;
    bool writing = false;
    bool finished = false; // on the I/O thread: the end was reported
    bool opened = false;   // Open was called
    std::atomic<State> state{State::None};
    std::atomic<bool> userClosed{false}; // Close was called: Closed for the caller

    std::recursive_mutex callbackMutex;
    bool silenced = false;

    template <class F> void Invoke(const F& f)
    {
        std::lock_guard lock(callbackMutex);
        if (!silenced)
            f();
    }
    void Silence()
    {
        std::lock_guard lock(callbackMutex);
        silenced = true;
    }

    // The end of the connection, reported once: an error (when given) then
    // the close.
    void Finish(const std::string& error)
    {
        if (finished)
            return;
        finished = true;
        state = State::Closed;
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
        if (!error.empty())
            Invoke(
                [&]
                {
                    if (callbacks.onError)
                        callbacks.onError(error);
                });
        Invoke(
            [&]
            {
                if (callbacks.onClose)
                    callbacks.onClose();
            });
    }

    void Start()
    {
        auto url = ParseLoopbackUrl(options.url);
        if (!url)
        {
            Finish("the address is not ws:// on loopback");
            return;
        }
        beast::error_code ec;
        auto address = asio::ip::make_address(url->dialHost, ec);
        if (ec)
        {
            Finish(ec.message());
            return;
        }
        tcp::endpoint endpoint(address, url->port);
        auto handshake = std::chrono::milliseconds(static_cast<long long>(options.handshakeSeconds * 1000));
        beast::get_lowest_layer(ws).expires_after(handshake);
        std::string hostField = url->host + ":" + std::to_string(url->port);
        std::string target = url->target;
        beast::get_lowest_layer(ws).async_connect(
            endpoint,
            [self = shared_from_this(), hostField, target, handshake](beast::error_code error)
            {
                if (self->finished)
                    return;
                if (error)
                {
                    self->Finish(error == beast::error::timeout ? "connecting timed out" : error.message());
                    return;
                }
                self->Handshake(hostField, target, handshake);
            });
    }

    void Handshake(const std::string& hostField, const std::string& target,
                   std::chrono::milliseconds handshake)
    {
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = handshake;
        timeout.idle_timeout = std::chrono::milliseconds(static_cast<long long>(options.pingSeconds * 2000));
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        std::string token = options.bearerToken;
        ws.set_option(websocket::stream_base::decorator(
            [token](websocket::request_type& request)
            {
                request.erase(beast::http::field::user_agent);
                if (!token.empty())
                    request.set(beast::http::field::authorization, "Bearer " + token);
            }));
        ws.read_message_max(options.maxMessageBytes);
        ws.async_handshake(response, hostField, target,
                           [self = shared_from_this()](beast::error_code error)
                           {
                               if (self->finished)
                                   return;
                               if (error)
                               {
                                   std::string text = error.message();
                                   if (self->response.result_int() != 0 && self->response.result_int() != 101)
                                       text += " (HTTP " + std::to_string(self->response.result_int()) + ")";
                                   self->Finish(text);
                                   return;
                               }
                               self->state = State::Open;
                               self->Invoke(
                                   [&]
                                   {
                                       if (self->callbacks.onOpen)
                                           self->callbacks.onOpen();
                                   });
                               self->Read();
                               self->Write();
                           });
    }

    void Read()
    {
        ws.async_read(buffer,
                      [self = shared_from_this()](beast::error_code error, size_t)
                      {
                          if (self->finished)
                              return;
                          if (error)
                          {
                              bool clean = error == websocket::error::closed;
                              self->Finish(clean ? std::string() : error.message());
                              return;
                          }
                          auto data = self->buffer.cdata();
                          const char* begin = static_cast<const char*>(data.data());
                          if (self->ws.got_text())
                          {
                              std::string text(begin, data.size());
                              self->Invoke(
                                  [&]
                                  {
                                      if (self->callbacks.onMessage)
                                          self->callbacks.onMessage(text);
                                  });
                          }
                          else
                          {
                              std::vector<std::uint8_t> bytes(begin, begin + data.size());
                              self->Invoke(
                                  [&]
                                  {
                                      if (self->callbacks.onBinaryMessage)
                                          self->callbacks.onBinaryMessage(bytes);
                                  });
                          }
                          self->buffer.consume(self->buffer.size());
                          self->Read();
                      });
    }

    void Enqueue(Outgoing message)
    {
        if (finished || state == State::Closing)
            return;
        queuedBytes += message.data.size();
        if (queuedBytes > options.maxQueuedBytes)
        {
            CloseWith(websocket::close_code::policy_error, "too much data waiting to be sent");
            return;
        }
        queue.push_back(std::move(message));
        Write();
    }

    void Write()
    {
        if (writing || queue.empty() || state != State::Open)
            return;
        writing = true;
        ws.binary(queue.front().binary);
        ws.async_write(asio::buffer(queue.front().data),
                       [self = shared_from_this()](beast::error_code error, size_t)
                       {
                           self->writing = false;
                           if (self->finished)
                               return;
                           if (error)
                           {
                               self->Finish(error.message());
                               return;
                           }
                           if (self->queue.empty())
                               return;
                           self->queuedBytes -= self->queue.front().data.size();
                           self->queue.pop_front();
                           self->Write();
                       });
    }

    // Closes with a close frame when open, reporting `error` (if any).
    void CloseWith(websocket::close_code code, const std::string& error)
    {
        if (finished)
            return;
        if (state != State::Open)
        {
            Finish(error);
            return;
        }
        state = State::Closing;
        // A write in flight still reads the front message: it stays.
        while (queue.size() > (writing ? 1u : 0u))
            queue.pop_back();
        ws.async_close(code, [self = shared_from_this(), error](beast::error_code) { self->Finish(error); });
    }
};

Client::Client(ClientOptions options, ClientCallbacks callbacks)
{
    static StopAtExit s_StopAtExit;
    IoThread& io = Io();
    m_Impl = std::make_shared<Impl>(std::move(options), std::move(callbacks), io.Get());
    std::lock_guard lock(io.mutex);
    std::erase_if(io.clients, [](const auto& weak) { return weak.expired(); });
    io.clients.push_back(m_Impl);
}

Client::~Client()
{
    Close();
}

void Client::Open()
{
    if (m_Impl->opened)
        return;
    m_Impl->opened = true;
    m_Impl->state = State::Connecting;
    asio::post(m_Impl->ws.get_executor(), [self = m_Impl] { self->Start(); });
}

void Client::Send(std::string text)
{
    asio::post(m_Impl->ws.get_executor(),
               [self = m_Impl, text = std::move(text)]() mutable {
                   self->Enqueue({std::move(text), false});
               });
}

void Client::SendBinary(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length)
{
    if (offset > data.size() || length > data.size() - offset)
    {
        asio::post(m_Impl->ws.get_executor(),
                   [self = m_Impl]
                   {
                       self->Invoke(
                           [&]
                           {
                               if (self->callbacks.onError)
                                   self->callbacks.onError("binary range past the data");
                           });
                   });
        return;
    }
    std::string bytes(reinterpret_cast<const char*>(data.data()) + offset, length);
    asio::post(m_Impl->ws.get_executor(),
               [self = m_Impl, bytes = std::move(bytes)]() mutable {
                   self->Enqueue({std::move(bytes), true});
               });
}

void Client::Close()
{
    if (!m_Impl)
        return;
    m_Impl->Silence();
    m_Impl->userClosed = true;
    if (m_Impl->state == State::None)
    {
        m_Impl->state = State::Closed;
        return;
    }
    asio::post(m_Impl->ws.get_executor(),
               [self = m_Impl] { self->CloseWith(websocket::close_code::normal, std::string()); });
}

State Client::GetState() const
{
    return m_Impl->userClosed ? State::Closed : m_Impl->state.load();
}

void Shutdown()
{
    IoThread& io = Io();
    std::thread thread;
    {
        std::lock_guard lock(io.mutex);
        for (auto& weak : io.clients)
            if (auto impl = weak.lock())
            {
                impl->Silence();
                impl->state = State::Closed;
            }
        io.clients.clear();
        io.guard.reset();
        io.context.stop();
        thread = std::move(io.thread);
    }
    if (thread.joinable())
        thread.join();
}

} // namespace Platform::WebSocket

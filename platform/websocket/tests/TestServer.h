#pragma once
// A websocket peer for tests on 127.0.0.1, port 0, run on a thread of its
// own: it records the upgrade request's fields and every message.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::WebSocket::Testing
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

inline constexpr std::chrono::seconds kWait{5}; // every wait is bounded by this

// A websocket peer on 127.0.0.1, port 0, run on a thread of its own.
class TestServer
{
  public:
    enum class Mode
    {
        Echo,      // upgrades, records and echoes text; "big" answers 64 KiB + 1
        Refuse401, // answers the upgrade with 401
        Mute,      // accepts the connection, never answers
        Silent,    // upgrades, then never reads (no pongs)
    };

    explicit TestServer(Mode mode) : m_Mode(mode), m_Acceptor(m_Io, {asio::ip::make_address("127.0.0.1"), 0})
    {
        Accept();
        m_Thread = std::thread([this] { m_Io.run(); });
    }
    ~TestServer()
    {
        m_Io.stop();
        m_Thread.join();
    }
    // Drops every connection without a close frame.
    void Break()
    {
        asio::post(m_Io,
                   [this]
                   {
                       for (auto& c : m_Connections)
                       {
                           beast::error_code ignored;
                           beast::get_lowest_layer(c->ws).socket().close(ignored);
                       }
                   });
    }
    unsigned short port() const { return m_Acceptor.local_endpoint().port(); }
    std::string url(const std::string& path = "") const
    {
        return "ws://127.0.0.1:" + std::to_string(port()) + path;
    }

    struct Seen
    {
        int connections = 0;
        std::map<std::string, std::string> headers; // lower-case names
        std::string target;
        std::vector<std::string> messages;
        int closeCode = -1;
    };
    template <class P> bool WaitFor(P predicate, std::chrono::milliseconds limit = kWait)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [&] { return predicate(m_Seen); });
    }
    Seen seen()
    {
        std::lock_guard lock(m_Mutex);
        return m_Seen;
    }

  private:
    struct Connection
    {
        explicit Connection(tcp::socket s) : ws(std::move(s)) {}
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
        std::string big;
    };

    template <class F> void Record(F f)
    {
        {
            std::lock_guard lock(m_Mutex);
            f(m_Seen);
        }
        m_Changed.notify_all();
    }

    void Accept()
    {
        m_Acceptor.async_accept(
            [this](beast::error_code error, tcp::socket socket)
            {
                if (error)
                    return;
                Record([](Seen& s) { ++s.connections; });
                auto c = std::make_shared<Connection>(std::move(socket));
                m_Connections.push_back(c);
                if (m_Mode != Mode::Mute)
                    ReadUpgrade(c);
                Accept();
            });
    }

    void ReadUpgrade(const std::shared_ptr<Connection>& c)
    {
        http::async_read(c->ws.next_layer(), c->buffer, c->request,
                         [this, c](beast::error_code error, size_t)
                         {
                             if (error)
                                 return;
                             Record(
                                 [&](Seen& s)
                                 {
                                     s.target = std::string(c->request.target());
                                     for (const auto& field : c->request)
                                     {
                                         std::string name(field.name_string());
                                         for (char& ch : name)
                                             ch = char(std::tolower(static_cast<unsigned char>(ch)));
                                         s.headers[name] = std::string(field.value());
                                     }
                                 });
                             if (m_Mode == Mode::Refuse401)
                             {
                                 c->response.result(http::status::unauthorized);
                                 c->response.body() = "no";
                                 c->response.prepare_payload();
                                 http::async_write(c->ws.next_layer(), c->response,
                                                   [c](beast::error_code, size_t) {});
                                 return;
                             }
                             c->ws.async_accept(c->request,
                                                [this, c](beast::error_code e)
                                                {
                                                    if (!e && m_Mode != Mode::Silent)
                                                        Read(c);
                                                });
                         });
    }

    void Read(const std::shared_ptr<Connection>& c)
    {
        c->buffer.consume(c->buffer.size());
        c->ws.async_read(c->buffer,
                         [this, c](beast::error_code error, size_t)
                         {
                             if (error)
                             {
                                 int code = error == websocket::error::closed ? int(c->ws.reason().code) : -2;
                                 Record([&](Seen& s) { s.closeCode = code; });
                                 return;
                             }
                             std::string text = beast::buffers_to_string(c->buffer.cdata());
                             Record([&](Seen& s) { s.messages.push_back(text); });
                             if (text == "big")
                             {
                                 c->big.assign((64 << 10) + 1, 'x');
                                 c->ws.async_write(asio::buffer(c->big),
                                                   [this, c](beast::error_code, size_t) {});
                             }
                             Read(c);
                         });
    }

    Mode m_Mode;
    asio::io_context m_Io;
    tcp::acceptor m_Acceptor;
    std::thread m_Thread;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    Seen m_Seen;
};

} // namespace Platform::WebSocket::Testing

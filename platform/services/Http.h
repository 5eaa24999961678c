#pragma once
// HTTP requests over libcurl, run on one worker thread, with completions
// handed back to the main thread: a finished request's callback runs inside
// Poll(), which the engine calls once per frame. Nothing blocks the caller.
//
// Also the network reachability flag and an echo probe: an unprivileged TCP
// connect to a target address that completes or fails within a bounded wait
// (the same shape as a ping: a target, a bounded wait, a yes/no answer).
//
// Only http and https addresses are fetched (redirects too); TLS
// certificates are verified; bodies larger than the setting
// "network.maxResponseBytes" are refused. Time-outs come from the request or
// the settings "network.timeoutSeconds" / "network.connectTimeoutSeconds".

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/Bytes.h"

namespace Platform::Http
{

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request
{
    std::string method = "GET"; // GET, POST, PUT, DELETE, ...
    std::string url;
    Headers headers;
    Bytes body;
    double timeoutSeconds = 0; // the whole request; 0 takes the setting
    // A larger reply is refused (a network error); 0 takes the setting
    // "network.maxResponseBytes".
    std::size_t maxResponseBytes = 0;
};

struct Response
{
    // True when no HTTP reply arrived: refused or failed connection, unknown
    // host, time-out, TLS failure, a refused address, a body too large.
    bool networkError = false;
    long status = 0; // the HTTP status; 0 without a reply
    // Empty on success; else why: the transfer error, or the status line
    // ("HTTP/1.1 404 Not Found") for a reply outside 200..299.
    std::string error;
    Bytes body;
    Headers headers; // names as sent by the server

    bool Succeeded() const { return !networkError && status >= 200 && status < 300; }
    std::string Text() const { return ToText(body); }
    // The first header of that name (case-insensitive), or "".
    std::string Header(std::string_view name) const;
};

using Callback = std::function<void(const Response&)>;
using RequestId = std::uint64_t;

// Starts a request; `callback` (may be empty) runs in a later Poll().
RequestId Send(Request request, Callback callback);
RequestId Get(std::string url, Callback callback);
// POST of a JSON text with "Content-Type: application/json".
RequestId PostJson(std::string url, std::string json, Callback callback);
// PUT of PNG bytes with "Content-Type: image/png".
RequestId PutPng(std::string url, Bytes png, Callback callback);

// The request run to its end on the calling thread (tools, not frames).
Response SendBlocking(Request request);

// Runs, on the calling thread and in completion order, the callbacks of the
// requests that finished since the last call. Returns how many ran.
std::size_t Poll();

// Forgets a request (or all): its callback never runs.
void Cancel(RequestId id);
void CancelAll();

// Requests in flight or finished and not yet delivered by Poll.
std::size_t PendingCount();

// Blocks until every request in flight has finished (callbacks still wait
// for Poll); false on time-out. For tests and orderly shutdown.
bool WaitIdle(double timeoutSeconds);

// ---- Local hosts ----------------------------------------------------------

// Requests to `host` (the name between "://" and the port or path, e.g.
// "social.emulator.test") never reach the network: `handler` answers them
// on the HTTP worker thread and they complete through Poll like the others.
// An empty handler removes the host. For emulated services in process.
using LocalHandler = std::function<Response(const Request&)>;
void SetLocalHandler(const std::string& host, LocalHandler handler);

// ---- Reachability ---------------------------------------------------------

enum class Reachability
{
    NotReachable,
    ReachableViaCarrier,
    ReachableViaLocalArea
};

// Whether the device has any network at all (not whether a host answers):
// a test override, else the setting "network.reachability" ("none", "lan",
// "carrier", or "auto": any non-loopback interface that is up and has an
// address).
Reachability InternetReachability();
void SetReachabilityOverride(std::optional<Reachability> value);

// ---- Echo probe -----------------------------------------------------------

class EchoProbe
{
  public:
    // True once the connection to the target was made.
    bool IsDone() const { return m_Done.load(); }
    // True once the attempt ended without a connection (refused, unreachable,
    // unknown host, its own time-out).
    bool HasFailed() const { return m_Failed.load(); }
    bool IsFinished() const { return IsDone() || HasFailed(); }
    // Milliseconds the connect took, or -1 before it is done.
    int TimeMs() const { return m_TimeMs.load(); }
    const std::string& Target() const { return m_Target; }

    explicit EchoProbe(std::string target) : m_Target(std::move(target)) {}
    void Finish(bool connected, int timeMs);

  private:
    std::string m_Target;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<int> m_TimeMs{-1};
};

// Starts a probe of "host", "host:port", "[v6]:port" (port default: the
// setting "network.echoPort"); the attempt gives up after maxSeconds
// (0: the connect time-out setting). Poll the returned object.
std::shared_ptr<EchoProbe> StartEcho(std::string_view target, double maxSeconds = 0);

} // namespace Platform::Http

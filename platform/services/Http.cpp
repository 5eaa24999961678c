/*
 * Runs HTTP transfers and connection probes on one background thread built around a curl multi
 * handle. The public calls wrap a request in a Transfer and queue it under the worker's mutex. The
 * thread then starts it, drives it and passes it to Deliver, which fulfils a promise or queues the
 * result. Callbacks do not run on that thread: they wait until the program calls Poll, so a
 * program that never polls gets no callbacks. Local handlers answer chosen hosts without touching
 * the network. Reachability is worked out separately, from an override, a setting or the machine's
 * interfaces.
 */
#include "platform/services/Http.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/core/Log.h"
#include "platform/services/Settings.h"

namespace Platform::Http
{
namespace
{
// Makes keys for comparing header and host names without regard to case. The lambda takes unsigned
// char because std::tolower is undefined for negative char values, which non-ASCII bytes would
// give.
std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Setting curl's no-proxy option replaces the list curl would read from the environment. Both
// spellings of the variable are therefore appended here, or the user's own exceptions would be
// lost. With no_proxy set to "intranet", the list becomes the three loopback names followed by
// ",intranet".
std::string NoProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* var : {"no_proxy", "NO_PROXY"})
    {
        if (const char* v = std::getenv(var); v && *v)
        {
            list += ",";
            list += v;
        }
    }
    return list;
}

// One transfer owned by the worker.
struct Transfer
{
    // Given by Submit, starting at 1. Cancelling works by comparing this number.
    RequestId id = 0;
    CURL* easy = nullptr;
    Request request;
    Callback callback;
    Response response;
    curl_slist* headerList = nullptr;
    // Limit on the body size, filled in by Start before curl can call OnBody.
    std::size_t maxBytes = 0;
    // Set by OnBody so that Finish can tell an oversized reply from other write errors.
    bool tooLarge = false;
    std::string statusLine;
    // Echo probes.
    std::shared_ptr<EchoProbe> probe;
    // Taken just before the handle joins the multi handle; a probe's time is measured from here.
    std::chrono::steady_clock::time_point started;
    // Blocking sends.
    std::shared_ptr<std::promise<Response>> promise;
};

// Curl calls this on the worker thread for each piece of the body. The size is checked before the
// piece is appended, so with a limit of 100 and 90 bytes held, a piece of 10 is kept and one of 11
// ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->maxBytes)
    {
        t->tooLarge = true;
        return 0; // stops the transfer
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

// Receives one header line at a time and keeps those of the latest response. The full count n must
// be returned even for ignored lines, since curl treats any other number as an error. The blank
// line that closes a header block has no colon and falls through.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0)
    {
        // A new response (after a redirect or a 100 Continue) starts afresh.
        t->statusLine = line;
        t->response.headers.clear();
    }
    else if (size_t colon = line.find(':'); colon != std::string::npos)
    {
        std::string value = line.substr(colon + 1);
        // A value of blanks alone gives npos here, which erases the whole text and leaves an empty
        // value.
        value.erase(0, value.find_first_not_of(" \t"));
        t->response.headers.emplace_back(line.substr(0, colon), value);
    }
    return n;
}

// Guards the handler table, which callers change while the worker looks hosts up in it.
std::mutex s_LocalMutex;
std::map<std::string, LocalHandler>& LocalHandlers()
{
    static std::map<std::string, LocalHandler> handlers;
    return handlers;
}

// The handler for the host of `url`, or an empty one.
LocalHandler LocalHandlerFor(const std::string& url)
{
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    std::size_t start = scheme + 3;
    std::size_t end = url.find_first_of(":/?#", start);
    std::string host = Lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::lock_guard lock(s_LocalMutex);
    auto& handlers = LocalHandlers();
    auto it = handlers.find(host);
    // The handler is returned as a copy, so it runs after the lock is released and may itself call
    // SetLocalHandler without a deadlock.
    return it == handlers.end() ? LocalHandler{} : it->second;
}

// Owns the thread, the multi handle and the queues. The multi handle's transfers and m_Active
// belong to the thread; other threads reach it through the fields guarded by m_Mutex and
// curl_multi_wakeup, which curl allows from any thread.
class Worker
{
  public:
    Worker()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        // Started last, since Run uses the multi handle at once.
        m_Thread = std::thread([this] { Run(); });
    }

    // The order matters: raise the flag, wake the thread out of its poll, join it, and only then
    // free the multi handle that it was using.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        curl_multi_wakeup(m_Multi);
        if (m_Thread.joinable())
            m_Thread.join();
        curl_multi_cleanup(m_Multi);
        // curl_global_cleanup is left out on purpose: other static objects may
        // still use curl or OpenSSL while the process exits.
    }

    // The id, the queue entry and the in-flight count change under one lock, so CancelAll and
    // WaitIdle see either the whole submission or none of it.
    RequestId Submit(std::unique_ptr<Transfer> t)
    {
        RequestId id;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            id = ++m_NextId;
            t->id = id;
            m_Incoming.push_back(std::move(t));
            ++m_InFlight;
        }
        curl_multi_wakeup(m_Multi);
        return id;
    }

    // Runs waiting callbacks on the calling thread. The queue is swapped out first and no lock is
    // held during a callback, so a callback may send or cancel requests; replies finished
    // meanwhile wait for the next Poll. The result counts callbacks that ran, leaving out
    // cancelled requests and those sent without a callback.
    std::size_t Poll()
    {
        std::deque<std::unique_ptr<Transfer>> done;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            done.swap(m_Completed);
        }
        std::size_t ran = 0;
        for (auto& t : done)
        {
            {
                // Checked again for each transfer because an earlier callback in this batch may
                // have cancelled a later one, which is no longer in m_Completed where Cancel could
                // find it.
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (TakeCancelledLocked(t->id))
                    continue;
            }
            if (t->callback)
            {
                t->callback(t->response);
                ++ran;
            }
        }
        return ran;
    }

    // Removes a finished reply directly; otherwise leaves a mark that the worker, Deliver or Poll
    // acts on when it meets the id.
    void Cancel(RequestId id)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // One that finished and waits for Poll is forgotten at once.
            auto done = std::find_if(m_Completed.begin(), m_Completed.end(),
                                     [id](const std::unique_ptr<Transfer>& t) { return t->id == id; });
            if (done != m_Completed.end())
            {
                m_Completed.erase(done);
                return;
            }
            m_Cancelled.insert(id);
        }
        curl_multi_wakeup(m_Multi);
    }

    // Cancels every request made so far, wherever it is (queued, under way
    // on the worker, finished but not delivered). Ids only grow, so this is
    // one mark under the lock: the table of transfers under way belongs to
    // the worker thread alone and is never walked from here.
    void CancelAll()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // If the last id was 7, ids 1 to 7 are now cancelled and the next request, 8, is
            // unaffected. Single marks up to 7 are then redundant and are dropped.
            m_CancelledThrough = m_NextId;
            m_Cancelled.erase(m_Cancelled.begin(), m_Cancelled.upper_bound(m_CancelledThrough));
            m_Completed.clear();
        }
        curl_multi_wakeup(m_Multi);
    }

    // Counts replies that still wait for Poll as well as transfers in flight. A batch that Poll
    // has already taken out is not counted.
    std::size_t Pending()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_InFlight + m_Completed.size();
    }

    // Waits for the transfers to end, not for their callbacks, so Poll is still needed afterwards.
    // Returns false if the time runs out first.
    bool WaitIdle(double seconds)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_IdleCv.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return m_InFlight == 0; });
    }

  private:
    // The cancel marks, read and changed under m_Mutex only.
    struct CancelMarks
    {
        RequestId through = 0;
        std::set<RequestId> ids;
        bool Has(RequestId id) const { return id <= through || ids.count(id) > 0; }
    };

    // True when `id` was cancelled; forgets its single mark.
    bool TakeCancelledLocked(RequestId id)
    {
        const bool cancelled = id <= m_CancelledThrough || m_Cancelled.count(id) > 0;
        m_Cancelled.erase(id);
        return cancelled;
    }

    // Worker thread only. A request for a local host is answered on the spot and goes straight to
    // Deliver; the others get a curl handle and enter m_Active, to end later in Finish. Either way
    // the callback still waits for Poll.
    void Start(std::unique_ptr<Transfer> t)
    {
        if (!t->probe)
        {
            if (LocalHandler local = LocalHandlerFor(t->request.url))
            {
                Response r = local(t->request);
                // Gives local replies the same error convention as Finish: a 404 without its own
                // text becomes "HTTP 404". It is not marked as a network error.
                if (!r.networkError && (r.status < 200 || r.status >= 300) && r.error.empty())
                    r.error = "HTTP " + std::to_string(r.status);
                t->response = std::move(r);
                Deliver(std::move(t));
                return;
            }
        }
        CURL* e = curl_easy_init();
        t->easy = e;
        const double timeout = t->request.timeoutSeconds > 0
                                   ? t->request.timeoutSeconds
                                   : Settings::GetNumber("network.timeoutSeconds", 30);
        const double connectTimeout = Settings::GetNumber("network.connectTimeoutSeconds", 10);
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
        // Connecting may never take longer than the whole request: with the defaults of 30 and 10
        // seconds this is 10000 ms, and with a request timeout of 5 it is 5000 ms.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min(timeout, connectTimeout) * 1000));
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (t->probe)
        {
            // Curl stops once the connection stands and sends no HTTP request. The full timeout
            // applies to connecting, since that is all a probe does.
            curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
            curl_easy_setopt(e, CURLOPT_PROXY, "");
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
        }
        else
        {
            // A request value of 0 means the setting applies, whose default 64 << 20 is 67108864
            // bytes.
            t->maxBytes =
                t->request.maxResponseBytes != 0
                    ? t->request.maxResponseBytes
                    : static_cast<std::size_t>(Settings::GetInt("network.maxResponseBytes", 64 << 20));
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(e, CURLOPT_USERAGENT, "landora-sudoku/0.1");
            const std::string noProxy = NoProxyList();
            curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
            curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
            const std::string method = t->request.method;
            if (method == "GET")
                curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            else if (method == "HEAD")
                curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            else
            {
                // The POST option makes curl send a body, and the custom method below only changes
                // the word on the request line. PUT thus travels as a POST named PUT, while DELETE
                // with an empty body sends none.
                if (method == "POST" || method == "PUT" || method == "PATCH" || !t->request.body.empty())
                {
                    curl_easy_setopt(e, CURLOPT_POST, 1L);
                    // Curl keeps this pointer without copying the bytes. The body lives in the
                    // Transfer, which must therefore outlive the handle and stay unchanged while
                    // it is in use.
                    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
                    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                     static_cast<curl_off_t>(t->request.body.size()));
                }
                if (method != "POST")
                    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            }
            for (auto& [name, value] : t->request.headers)
                t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
            // No "Expect: 100-continue" round trip for uploads.
            t->headerList = curl_slist_append(t->headerList, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
        }
        t->started = std::chrono::steady_clock::now();
        curl_multi_add_handle(m_Multi, e);
        // Moving the unique_ptr does not move the Transfer itself, so the raw pointers given to
        // curl above remain valid.
        m_Active[e] = std::move(t);
    }

    // Turns curl's outcome into a Response or a probe result, then releases the handle. A failed
    // transfer gets status 0, networkError and an empty body, so partial data is not handed on. A
    // reply such as 404 keeps its status and body and uses its status line as the error.
    void Finish(CURL* e, CURLcode code)
    {
        auto it = m_Active.find(e);
        if (it == m_Active.end())
            return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        m_Active.erase(it);
        // A handle must leave the multi handle before it is cleaned up, and the header list must
        // last until the handle is gone.
        curl_multi_remove_handle(m_Multi, e);
        if (t->probe)
        {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t->started);
            t->probe->Finish(code == CURLE_OK, static_cast<int>(ms.count()));
        }
        else
        {
            Response& r = t->response;
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            r.status = code == CURLE_OK ? status : 0;
            if (code != CURLE_OK)
            {
                r.networkError = true;
                r.error =
                    t->tooLarge ? "the reply is larger than the allowed size" : curl_easy_strerror(code);
                r.body.clear();
            }
            else if (status < 200 || status >= 300)
            {
                r.error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
            }
        }
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headerList);
        t->easy = nullptr;
        t->headerList = nullptr;
        Deliver(std::move(t));
    }

    // The common end for transfers that were started. The promise is tested first, so a blocking
    // sender gets its result even if its id was cancelled. The cancel test here catches marks set
    // after Run took its copy.
    void Deliver(std::unique_ptr<Transfer> t)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_InFlight;
        if (t->promise)
            t->promise->set_value(t->response);
        else if (t->probe || TakeCancelledLocked(t->id))
        {
            // Probes report through their object; cancelled requests vanish.
        }
        else
            m_Completed.push_back(std::move(t));
        if (m_InFlight == 0)
            m_IdleCv.notify_all();
    }

    // Each round takes the new requests, drops cancelled ones, lets curl work, collects what ended
    // and then sleeps. The lock is held only for short steps, so callers are not blocked during
    // network work.
    void Run()
    {
        for (;;)
        {
            std::deque<std::unique_ptr<Transfer>> incoming;
            CancelMarks cancelled;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Stop)
                    break;
                incoming.swap(m_Incoming);
                cancelled.through = m_CancelledThrough;
                cancelled.ids = m_Cancelled;
            }
            for (auto& t : incoming)
            {
                // A blocking send always ends through its promise.
                if (!t->promise && cancelled.Has(t->id))
                {
                    // This request never reaches Deliver, so its mark and its place in the
                    // in-flight count are settled here; otherwise WaitIdle would wait for it until
                    // its timeout.
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Cancelled.erase(t->id);
                    --m_InFlight;
                    if (m_InFlight == 0)
                        m_IdleCv.notify_all();
                    continue;
                }
                Start(std::move(t));
            }
            // Drop cancelled transfers that are under way.
            for (auto it = m_Active.begin(); it != m_Active.end();)
            {
                if (cancelled.Has(it->second->id) && !it->second->promise)
                {
                    CURL* e = it->first;
                    std::unique_ptr<Transfer> t = std::move(it->second);
                    // The iterator moves on through the result of erase, since the old one is
                    // invalid afterwards.
                    it = m_Active.erase(it);
                    curl_multi_remove_handle(m_Multi, e);
                    curl_easy_cleanup(e);
                    curl_slist_free_all(t->headerList);
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Cancelled.erase(t->id);
                    --m_InFlight;
                    if (m_InFlight == 0)
                        m_IdleCv.notify_all();
                }
                else
                    ++it;
            }
            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_Multi, &left))
            {
                // The handle and result are passed by value because the message is no longer valid
                // once Finish removes the handle.
                if (msg->msg == CURLMSG_DONE)
                    Finish(msg->easy_handle, msg->data.result);
            }
            // Sleeps until a socket is ready, a curl timer is due, a wakeup comes or one second
            // passes. A wakeup sent before this call still makes it return at once, so a request
            // queued during the round is not left waiting.
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: abandon what is left, without callbacks.
        for (auto& [e, t] : m_Active)
        {
            curl_multi_remove_handle(m_Multi, e);
            curl_easy_cleanup(e);
            curl_slist_free_all(t->headerList);
            if (t->promise)
            {
                Response r;
                r.networkError = true;
                r.error = "shutting down";
                // Releases a thread waiting in SendBlocking, which would otherwise have no answer.
                t->promise->set_value(r);
            }
        }
        m_Active.clear();
    }

    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_IdleCv;
    bool m_Stop = false;
    RequestId m_NextId = 0;
    // Requests submitted but not yet delivered or dropped; replies in m_Completed are no longer
    // part of it.
    std::size_t m_InFlight = 0;
    std::deque<std::unique_ptr<Transfer>> m_Incoming;
    std::deque<std::unique_ptr<Transfer>> m_Completed;
    // Cancelled: every id up to m_CancelledThrough, and the ids in m_Cancelled.
    RequestId m_CancelledThrough = 0;
    std::set<RequestId> m_Cancelled;
    std::map<CURL*, std::unique_ptr<Transfer>> m_Active; // worker thread only, never under m_Mutex
};

// The worker and its thread come into being at the first call. C++ makes this initialisation
// happen once even when several threads arrive together.
Worker& TheWorker()
{
    static Worker worker;
    return worker;
}

struct ReachabilityState
{
    std::mutex mutex;
    std::optional<Reachability> value;
};

ReachabilityState& Reach()
{
    static ReachabilityState state;
    return state;
}

// Looks for an interface that is up, running, not loopback and has an IPv4 or IPv6 address. This
// shows a local link, not that the internet answers. Entries without an address are skipped before
// their family is read.
bool HasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return true; // unknown: do not claim to be offline
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next)
    {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING))
            continue;
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    ::freeifaddrs(list);
    return found;
}

// "host", "host:port", "[v6]:port", "v6" -> an address curl can connect to.
std::string EchoUrl(std::string_view target)
{
    std::string host(target), port;
    if (!host.empty() && host.front() == '[')
    {
        size_t close = host.find(']');
        if (close != std::string::npos)
        {
            if (close + 1 < host.size() && host[close + 1] == ':')
                port = host.substr(close + 2);
            host = host.substr(0, close + 1);
        }
    }
    else if (std::count(host.begin(), host.end(), ':') == 1)
    {
        port = host.substr(host.find(':') + 1);
        host = host.substr(0, host.find(':'));
    }
    else if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    if (port.empty())
        port = std::to_string(Settings::GetInt("network.echoPort", 53));
    return "http://" + host + ":" + port + "/";
}
} // namespace

// Returns the first header that matches without regard to case. An absent header and one with an
// empty value both give an empty string.
std::string Response::Header(std::string_view name) const
{
    const std::string wanted = Lower(name);
    for (auto& [n, v] : headers)
    {
        if (Lower(n) == wanted)
            return v;
    }
    return {};
}

// Returns at once with the id that Cancel takes; the callback runs in a later Poll.
RequestId Send(Request request, Callback callback)
{
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->callback = std::move(callback);
    return TheWorker().Submit(std::move(t));
}

RequestId Get(std::string url, Callback callback)
{
    Request r;
    r.url = std::move(url);
    return Send(std::move(r), std::move(callback));
}

RequestId PostJson(std::string url, std::string json, Callback callback)
{
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = ToBytes(json);
    return Send(std::move(r), std::move(callback));
}

RequestId PutPng(std::string url, Bytes png, Callback callback)
{
    Request r;
    r.method = "PUT";
    r.url = std::move(url);
    r.headers.emplace_back("Content-Type", "image/png");
    r.body = std::move(png);
    return Send(std::move(r), std::move(callback));
}

// Blocks the caller until the worker fulfils the promise, with no need for Poll. It must not be
// called from a local handler: that runs on the worker thread, which would then wait for itself.
Response SendBlocking(Request request)
{
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    // The future must be taken before Submit, which gives the Transfer away.
    t->promise = std::make_shared<std::promise<Response>>();
    std::future<Response> result = t->promise->get_future();
    TheWorker().Submit(std::move(t));
    return result.get();
}

std::size_t Poll()
{
    return TheWorker().Poll();
}

// Adds or replaces the handler for a host; an empty handler removes it. Handlers run on the worker
// thread, so a slow one holds up the other transfers.
void SetLocalHandler(const std::string& host, LocalHandler handler)
{
    std::lock_guard lock(s_LocalMutex);
    if (handler)
        LocalHandlers()[Lower(host)] = std::move(handler);
    else
        LocalHandlers().erase(Lower(host));
}
void Cancel(RequestId id)
{
    TheWorker().Cancel(id);
}
void CancelAll()
{
    TheWorker().CancelAll();
}
std::size_t PendingCount()
{
    return TheWorker().Pending();
}
bool WaitIdle(double timeoutSeconds)
{
    return TheWorker().WaitIdle(timeoutSeconds);
}

// The override wins, then the setting, then the interfaces. A mode other than the three named ones
// acts like "auto", which never reports a carrier link.
Reachability InternetReachability()
{
    {
        std::lock_guard<std::mutex> lock(Reach().mutex);
        if (Reach().value)
            return *Reach().value;
    }
    const std::string mode = Settings::GetString("network.reachability", "auto");
    if (mode == "none")
        return Reachability::NotReachable;
    if (mode == "lan")
        return Reachability::ReachableViaLocalArea;
    if (mode == "carrier")
        return Reachability::ReachableViaCarrier;
    return HasNetworkInterface() ? Reachability::ReachableViaLocalArea : Reachability::NotReachable;
}

// Passing std::nullopt removes the override, and the setting and interfaces decide again.
void SetReachabilityOverride(std::optional<Reachability> value)
{
    std::lock_guard<std::mutex> lock(Reach().mutex);
    Reach().value = value;
}

// Called on the worker thread. The time is stored before m_Done is raised, so the flag is not set
// ahead of its value.
void EchoProbe::Finish(bool connected, int timeMs)
{
    if (connected)
    {
        m_TimeMs = timeMs;
        m_Done = true;
    }
    else
        m_Failed = true;
}

// Times how long a connection to the target takes. The caller and the Transfer share the probe, so
// it stays alive if either lets go first. The result arrives through the probe itself, without
// Poll.
std::shared_ptr<EchoProbe> StartEcho(std::string_view target, double maxSeconds)
{
    auto probe = std::make_shared<EchoProbe>(std::string(target));
    auto t = std::make_unique<Transfer>();
    t->request.url = EchoUrl(target);
    t->request.timeoutSeconds =
        maxSeconds > 0 ? maxSeconds : Settings::GetNumber("network.connectTimeoutSeconds", 10);
    t->probe = probe;
    TheWorker().Submit(std::move(t));
    return probe;
}

} // namespace Platform::Http

/*
 * Carries named JSON calls from a client to a backend core in the same process or to a loopback
 * HTTP endpoint, and hands the answers back on the thread that pumps. The typed calls just build
 * parameters; Send attaches the game token and session, then queues the work on a shared worker
 * thread or starts an HTTP request. Replies from both transports end in a mutex-guarded inbox with
 * a due time. Pump, run by an engine frame hook or by hand, takes the due ones and runs their
 * callbacks, which also update the session used by later calls. Shared and weak pointers let the
 * client be destroyed while calls are still under way.
 */
#include "platform/backend/Client.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/backend/ServerCore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"

namespace Platform::Backend
{

namespace
{

// The one worker thread of the in-process transport: runs calls in send
// order and ticks the cores about once a second while clients live.
class Worker
{
  public:
    // The thread may enter Run before this constructor returns, so all that Run touches must
    // already be built; see the member order below.
    Worker() : m_Thread([this] { Run(); }) {}
    ~Worker()
    {
        {
            // The flag is set under the lock so that Run cannot test it, miss the notification and
            // then sleep for a full interval.
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join(); // jobs are single store calls: the queue drains quickly
    }

    // May be called from several threads. One consumer takes jobs from the front, so they run in
    // posting order. A job must not throw: Run catches nothing, and an exception leaving a thread
    // function terminates the process.
    void Post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
        }
        m_Wake.notify_one();
    }

    // Keeps just a weak reference, so watching does not extend a core's life. Entries are not
    // merged: a core watched twice gets two ticks per pass.
    void Watch(const std::shared_ptr<ServerCore>& core)
    {
        std::lock_guard lock(m_Mutex);
        m_Cores.push_back(core);
    }

  private:
    void Run()
    {
        std::unique_lock lock(m_Mutex);
        while (true)
        {
            // The wait ends on a job, on stop or after 250 ms, so an idle worker ticks its cores
            // about four times a second; a drained batch of jobs is followed by a tick as well.
            m_Wake.wait_for(lock, std::chrono::milliseconds(250),
                            [this] { return m_Stop || !m_Jobs.empty(); });
            while (!m_Jobs.empty())
            {
                // The job leaves the queue before the lock is released, because Post may change
                // the deque while it runs. Running it unlocked also lets a job post another one.
                // Its captures are released after the lock is taken again, so their destructors
                // must not call Post or Watch.
                auto job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
                lock.unlock();
                job();
                lock.lock();
            }
            // Tested after the queue is drained, so jobs posted before the stop still run; the
            // tick is skipped.
            if (m_Stop)
                return;
            // Strong references are gathered under the lock, which keeps the cores alive during
            // the unlocked ticks. Expired entries are erased in the same pass.
            std::vector<std::shared_ptr<ServerCore>> cores;
            for (auto it = m_Cores.begin(); it != m_Cores.end();)
            {
                if (auto core = it->lock())
                {
                    cores.push_back(core);
                    ++it;
                }
                else
                    it = m_Cores.erase(it);
            }
            lock.unlock();
            for (auto& core : cores)
                core->Tick();
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::weak_ptr<ServerCore>> m_Cores;
    bool m_Stop = false;
    // Declared last because members are initialised in declaration order: the mutex, queue and
    // stop flag must exist before the thread starts.
    std::thread m_Thread;
};

std::mutex s_WorkerMutex;
// Weak, so the clients and their pending requests own the worker and its thread ends with the last
// of them.
std::weak_ptr<Worker> s_Worker;

// Gives concurrent clients the same worker. Once the last owner has let go, lock() yields null and
// the next caller starts a fresh thread. The mutex keeps two first callers from creating one each.
std::shared_ptr<Worker> AcquireWorker()
{
    std::lock_guard lock(s_WorkerMutex);
    auto worker = s_Worker.lock();
    if (!worker)
    {
        worker = std::make_shared<Worker>();
        s_Worker = worker;
    }
    return worker;
}

std::mutex s_CoresMutex;
// Keyed by the exact path string, so two spellings of one file count as two databases. The
// references are weak: an entry outlives its core and is filled again on the next request.
std::map<std::string, std::weak_ptr<ServerCore>> s_Cores;

// A relative setting is placed under the data folder and an absolute one is used as it is. The
// default thus becomes the data folder followed by backend/backend.sqlite3.
std::string DefaultDatabase()
{
    std::string setting = Settings::GetString("backend.database", "backend/backend.sqlite3");
    std::filesystem::path path(setting);
    if (path.is_relative())
        path = Files::DataFolder() / path;
    return path.string();
}

// What every score look-up names first: the board and its partition.
Json ScoreQuery(const std::string& leaderboardKey, const std::string& partition)
{
    Json p = Json::object();
    p["LeaderboardKey"] = leaderboardKey;
    p["Partition"] = partition;
    return p;
}
} // namespace

// Returns one live core per database path. The lock is held through opening, so a second thread
// asking for the same path waits and then gets the same core instead of opening the file again.
std::shared_ptr<ServerCore> SharedCore(const std::string& databaseFile)
{
    std::lock_guard lock(s_CoresMutex);
    auto& slot = s_Cores[databaseFile];
    if (auto core = slot.lock())
        return core;
    ServerCore::Options options;
    options.database = databaseFile;
    options.gameToken = Settings::GetString("backend.gameToken");
    options.friendsWithAll = Settings::GetBool("social.server.friendsWithAll", true);
    auto core = std::make_shared<ServerCore>(options);
    // A failed open is logged, but the core is still stored and returned. Callers therefore get a
    // non-null pointer, and while that core lives later callers share it without another attempt
    // to open.
    if (core->Open() != ServerCore::OpenResult::Ok)
        Log::Error("backend: " + core->openMessage() + "; online play is unavailable");
    slot = core;
    ServeGraphInProcess(core);
    return core;
}

void ServeGraphInProcess(const std::shared_ptr<ServerCore>& core)
{
    std::string base = core->graphBase();
    std::size_t scheme = base.find("://");
    if (scheme == std::string::npos)
        return;
    std::size_t start = scheme + 3;
    std::size_t end = base.find_first_of(":/", start);
    std::string host = base.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string prefix = base.substr(end == std::string::npos ? base.size() : end);
    // The registered handler can outlive the core, so it holds a weak reference; a strong one
    // would keep the core alive for as long as the handler stays registered.
    std::weak_ptr<ServerCore> weak = core;
    Http::SetLocalHandler(host,
                          [weak, prefix](const Http::Request& request)
                          {
                              Http::Response response;
                              auto c = weak.lock();
                              if (!c)
                              {
                                  // Reported as a network error, so the requester sees an
                                  // unreachable host and not an HTTP status.
                                  response.networkError = true;
                                  response.error = "the emulated social network is gone";
                                  return response;
                              }
                              std::size_t scheme = request.url.find("://");
                              // The search starts after the scheme separator so that its slashes
                              // are not taken for the path. With the prefix /v2, a URL path of
                              // /v2/me?x=1 reaches Graph as /me?x=1, query included; a URL without
                              // a path becomes a single slash.
                              std::size_t pathAt = request.url.find('/', scheme + 3);
                              std::string target =
                                  pathAt == std::string::npos ? "/" : request.url.substr(pathAt);
                              if (!prefix.empty() && target.rfind(prefix, 0) == 0)
                                  target = target.substr(prefix.size());
                              std::string token;
                              // Name and scheme are matched with exact case, and 7 is the length
                              // of the scheme word with its space. Without a match the token stays
                              // empty and Graph is still asked; with several, the last one wins.
                              for (const auto& [name, value] : request.headers)
                                  if (name == "Authorization" && value.rfind("Bearer ", 0) == 0)
                                      token = value.substr(7);
                              ServerCore::GraphReply reply = c->Graph(target, token);
                              response.status = reply.status;
                              response.body = ToBytes(reply.body);
                              response.headers.emplace_back("Content-Type", reply.contentType);
                              return response;
                          });
}

// Accepts plain http to this machine, optionally with a port or path. An empty or https endpoint
// matches no prefix and is refused.
bool IsLoopbackEndpoint(const std::string& endpoint)
{
    for (const char* prefix : {"http://127.0.0.1", "http://[::1]", "http://localhost"})
    {
        std::string p(prefix);
        if (endpoint.rfind(p, 0) == 0)
        {
            std::string rest = endpoint.substr(p.size());
            // The character after the prefix must end the host name. An address ending in .0.10
            // also starts with the .0.1 prefix, but leaves the rest "0" and is refused. An at sign
            // is refused because the text before it would be user information and the real host
            // would follow it.
            if (rest.empty() || rest[0] == '/' || rest[0] == ':')
                return rest.find('@') == std::string::npos;
        }
    }
    return false;
}

// Replies waiting for Pump, shared with the worker and the HTTP callbacks,
// which drop their replies once the client is gone.
struct Client::Inbox
{
    struct Ready
    {
        // Steady-clock time before which Pump leaves the reply in the inbox.
        std::int64_t dueNanos = 0;
        // Arrival number, which keeps replies with equal due times in the order they were pushed.
        std::uint64_t seq = 0;
        std::function<void()> deliver;
    };
    std::mutex mutex;
    std::vector<Ready> ready;
    std::uint64_t nextSeq = 0;
    // Calls sent whose reply has not yet reached the inbox. Delivery by Pump does not change it,
    // so zero can go together with replies still waiting in ready.
    int inFlight = 0;
    std::condition_variable idle;
    bool closed = false;
    // Guarded by the mutex at shutdown, when the client's destructor moves it out.
    std::shared_ptr<Worker> worker;

    // Ends one call started by Send. The count falls even when the inbox is closed and the reply
    // is discarded, so each Send needs exactly one Push or one decrement of its own.
    void Push(std::int64_t dueNanos, std::function<void()> deliver)
    {
        std::lock_guard lock(mutex);
        --inFlight;
        if (!closed)
            ready.push_back(Ready{dueNanos, nextSeq++, std::move(deliver)});
        idle.notify_all();
    }
};

struct Client::Hook
{
    // Set to null by the client's destructor. Closures that outlive the client test it before
    // touching the client.
    Client* owner = nullptr;
    // Watches a token owned by the engine's frame hook; it expires when the engine drops that
    // hook, which shows that a new one is needed.
    std::weak_ptr<int> engineAlive;
};

Client::Client(ClientOptions options)
    : m_Options(std::move(options)), m_Inbox(std::make_shared<Inbox>()), m_Hook(std::make_shared<Hook>())
{
    m_Hook->owner = this;
    if (m_Options.gameToken.empty())
        m_Options.gameToken = Settings::GetString("backend.gameToken");
    if (m_Options.transport.empty())
        m_Options.transport = Settings::GetString("backend.transport", "inprocess");
    if (m_Options.connectEndpoint.empty())
        m_Options.connectEndpoint = Settings::GetString("backend.connectEndpoint");
    // Only the exact word http selects HTTP; an unknown name is logged below and runs in process.
    m_Http = m_Options.transport == "http";
    if (m_Options.transport != "http" && m_Options.transport != "inprocess")
        Log::Warning("backend: unknown backend.transport; using inprocess");
    if (m_Http)
    {
        m_Inbox->worker = AcquireWorker();
        // Trailing slashes are removed so that appending /v1/ and the call name gives a single
        // slash at the join.
        while (!m_Options.connectEndpoint.empty() && m_Options.connectEndpoint.back() == '/')
            m_Options.connectEndpoint.pop_back();
        // A refused endpoint does not stop construction; Send checks this flag and answers such
        // calls with ConnectionFailed.
        m_EndpointOk = IsLoopbackEndpoint(m_Options.connectEndpoint);
        if (!m_EndpointOk)
            Log::Error(
                "backend: backend.connectEndpoint must be an http address of 127.0.0.1, ::1 or localhost; "
                "calls will fail");
    }
    else
    {
        // A core passed in the options takes the place of the shared one, so a caller can choose
        // its own database or instance.
        m_Core = m_Options.core ? m_Options.core : SharedCore(DefaultDatabase());
        m_Inbox->worker = AcquireWorker();
        m_Inbox->worker->Watch(m_Core);
    }
    EnsureHook();
}

Client::~Client()
{
    // Cleared first, so that the frame hook and closures still held elsewhere find no owner and do
    // nothing.
    m_Hook->owner = nullptr;
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(m_Inbox->mutex);
        m_Inbox->closed = true;
        m_Inbox->ready.clear();
        // The worker is moved out so that its last reference is not dropped by the inbox. Queued
        // jobs hold the inbox, and if one of them released it last on the worker thread, that
        // thread would have to join itself. The local variable sits outside the lock scope because
        // joining drains the queue, and those jobs need this mutex in Push.
        worker = std::move(m_Inbox->worker);
    }
}

// Registers one frame hook per engine. It is called again on each Send, so a client built before
// the engine exists, or kept after an engine is replaced, gets its hook with the next call.
// Without an engine someone must call Pump by hand.
void Client::EnsureHook()
{
    if (!Engine::HasCurrent() || !m_Hook->engineAlive.expired())
        return;
    // After this function returns, the lambda given to the engine holds the sole strong reference,
    // so the token lives as long as the hook.
    auto token = std::make_shared<int>(0);
    m_Hook->engineAlive = token;
    std::shared_ptr<Hook> hook = m_Hook;
    Engine::Current().AddFrameHook(FramePhase::BeforeUpdate,
                                   [hook, token]
                                   {
                                       if (hook->owner)
                                           hook->owner->Pump();
                                   });
}

// Starts one call and returns without waiting. Neither callback runs inside Send, not even for a
// refused endpoint; they run later from Pump.
void Client::Send(const std::string& name, const Json& params, ResultCallback onResult, ErrorCallback onError)
{
    EnsureHook();
    if (m_Options.verbose)
        Log::Info("backend: send " + name);
    bool login = name == "DeviceLogin" || name == "SocialLogin";
    std::weak_ptr<Hook> hook = m_Hook;
    bool verbose = m_Options.verbose;
    // What runs in Pump for a decoded reply.
    // Only compared, never logged.
    std::string sentSession = m_Session;
    // Holds the client through a weak hook, so a reply arriving after its destruction runs no
    // callback. Code 0 leads to onResult, any other code to onError.
    auto finish = [hook, name, login, verbose, sentSession, onResult = std::move(onResult),
                   onError = std::move(onError)](int code, Json result, Error error)
    {
        auto h = hook.lock();
        if (!h || !h->owner)
            return;
        if (code == 0 && login)
        {
            // A login answered without a usable session is a broken reply:
            // the session in hand stays, later calls keep their login.
            const Json* session = JsonFind(result, "SessionToken");
            if (!session || !session->is_string() || session->get_ref<const std::string&>().empty())
            {
                code = static_cast<int>(ErrorCode::InvalidReply);
                error = Error::Of(code, "the login reply holds no session");
            }
        }
        if (verbose)
            Log::Info("backend: " + name + " answered " + std::to_string(code));
        if (code == 0)
        {
            if (login)
            {
                // Stored before onResult runs, so a call sent from that callback already carries
                // the new session. The token is then erased from the result and does not reach the
                // callback.
                h->owner->m_Session = JsonGetString(result, "SessionToken");
                h->owner->m_PlayerId = JsonGetString(result, "ChilliConnectID");
                result.erase("SessionToken");
            }
            if (onResult)
                onResult(result);
        }
        else
        {
            // The session is dropped only if the failed call used the one still in hand. If a call
            // went out with S1 and a login has since stored S2, its late failure leaves S2 alone.
            // If two calls with S1 fail, the first clears it, so the second no longer matches and
            // expiry is announced once.
            const bool expired = code == static_cast<int>(ErrorCode::NotAuthenticated) && !login &&
                                 !sentSession.empty() && h->owner->m_Session == sentSession;
            // Cleared before onError, so that a retry or login sent from that callback goes out
            // without the rejected session.
            if (expired)
                h->owner->m_Session.clear();
            if (onError)
                onError(error);
            if (expired)
            {
                // onError may have destroyed the client, so the owner is looked up again before
                // its handler is used.
                auto still = hook.lock();
                if (still && still->owner && still->owner->m_OnSessionExpired)
                    still->owner->m_OnSessionExpired();
            }
        }
    };

    {
        // Counted before the work is handed over; otherwise a quick reply could lower the count
        // first and WaitIdle could see no pending call.
        std::lock_guard lock(m_Inbox->mutex);
        ++m_Inbox->inFlight;
    }
    std::string body = ToJsonText(params);

    if (!m_Http)
    {
        // The session is copied now, not when the job runs. A call sent right after a login,
        // before Pump has delivered the login's reply, still carries the old session.
        CallRequest request{name, m_Options.gameToken, m_Session, std::move(body)};
        // The job gets its own references to the core and inbox, because the client may be gone
        // when it runs.
        std::shared_ptr<ServerCore> core = m_Core;
        std::shared_ptr<Inbox> inbox = m_Inbox;
        std::shared_ptr<Worker> worker = m_Inbox->worker;
        worker->Post(
            [core, inbox, request = std::move(request), finish]() mutable
            {
                CallReply reply = core->Handle(request);
                // Latency becomes a due time and does not hold up the worker: 50 ms adds
                // 50,000,000 ns, and the next job runs at once. A reply with lower latency can
                // therefore overtake an earlier one.
                std::int64_t due = Clock::SteadyNanos() + std::int64_t(reply.latencyMs) * 1000000;
                // A dropped reply runs neither callback. The count must still fall here, or
                // WaitIdle would run into its timeout.
                if (reply.dropped)
                {
                    std::lock_guard lock(inbox->mutex);
                    --inbox->inFlight;
                    inbox->idle.notify_all();
                    return;
                }
                inbox->Push(due, [finish, reply = std::move(reply)]() mutable
                            { finish(reply.code, std::move(reply.result), std::move(reply.error)); });
            });
        return;
    }

    std::shared_ptr<Inbox> inbox = m_Inbox;
    if (!m_EndpointOk)
    {
        // Sent through the inbox like a real reply, so the caller gets the error from Pump and the
        // count stays balanced.
        inbox->Push(Clock::SteadyNanos(),
                    [finish]
                    {
                        finish(static_cast<int>(ErrorCode::ConnectionFailed), nullptr,
                               Error::Of(static_cast<int>(ErrorCode::ConnectionFailed),
                                         "the backend endpoint is not a loopback address"));
                    });
        return;
    }
    Http::Request request;
    request.method = "POST";
    request.url = m_Options.connectEndpoint + "/v1/" + name;
    request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("X-Game-Token", m_Options.gameToken);
    if (!m_Session.empty())
        request.headers.emplace_back("Authorization", "Bearer " + m_Session);
    request.body = ToBytes(body);
    request.timeoutSeconds = 15;
    // The size limit comes from the same JsonKind that the decoder below is given, so both work to
    // one bound.
    request.maxResponseBytes = JsonKind::kReply.maxBytes;
    // The reply is decoded on the worker thread, never in a frame: a large
    // one costs the frame only its copy; the callback still runs in Pump.
    std::shared_ptr<Worker> worker = m_Inbox->worker;
    // The callback keeps its own worker reference, because the inbox gives up its reference when
    // the client is destroyed. The response is copied into the job since the reference may not
    // outlast the callback.
    Http::Send(std::move(request),
               [inbox, finish, worker](const Http::Response& reply)
               {
                   worker->Post(
                       [inbox, finish, response = reply]
                       {
                           int code = 0;
                           Json result;
                           Error error;
                           auto parsed = TryParseJson(response.Text(), nullptr, JsonKind::kReply);
                           // Cases go from least to most information. A network error wins over
                           // any body, a success must hold a JSON object, and a failure is read as
                           // a backend error only if its object has a Code.
                           if (response.networkError)
                           {
                               code = static_cast<int>(ErrorCode::ConnectionFailed);
                               error = Error::Of(code, "no reply from the backend");
                           }
                           else if (response.Succeeded())
                           {
                               if (parsed && parsed->is_object())
                                   result = *parsed;
                               else
                               {
                                   code = static_cast<int>(ErrorCode::InvalidReply);
                                   error = Error::Of(code, "the backend's reply is not a JSON object");
                               }
                           }
                           else if (parsed && parsed->is_object() && JsonFind(*parsed, "Code"))
                           {
                               code = JsonGetInt(*parsed, "Code", static_cast<int>(ErrorCode::InvalidReply));
                               // Zero means success to finish, so a failed HTTP reply carrying
                               // code 0 is turned into InvalidReply and still reaches onError.
                               if (code == 0)
                                   code = static_cast<int>(ErrorCode::InvalidReply);
                               const Json* data = JsonFind(*parsed, "Data");
                               error = Error::Of(code, JsonGetString(*parsed, "Description"),
                                                 data ? *data : Json(nullptr));
                           }
                           else
                           {
                               // A failure without a Code, such as an HTML error page, counts as a
                               // connection failure; the HTTP status survives only in the message.
                               code = static_cast<int>(ErrorCode::ConnectionFailed);
                               error = Error::Of(code, "broken reply from the backend (HTTP " +
                                                           std::to_string(response.status) + ")");
                           }
                           inbox->Push(Clock::SteadyNanos(), [finish, code, result = std::move(result),
                                                              error = std::move(error)]() mutable
                                       { finish(code, std::move(result), std::move(error)); });
                       });
               });
}

// Runs the callbacks of the replies that are due, on the calling thread, and returns how many ran.
// Over HTTP, Poll may only pass a response to the worker for decoding, so its callback can come in
// a later Pump.
std::size_t Client::Pump()
{
    if (m_Http)
        Http::Poll();
    std::vector<Inbox::Ready> due;
    {
        std::lock_guard lock(m_Inbox->mutex);
        std::int64_t now = Clock::SteadyNanos();
        auto& ready = m_Inbox->ready;
        // Replies not yet due move to the front and stay; the tail is taken out. With now at 100
        // and due times 90, 120 and 100, the 120 stays while 90 and 100 are delivered.
        auto split = std::stable_partition(ready.begin(), ready.end(),
                                           [now](const Inbox::Ready& r) { return r.dueNanos > now; });
        // Moved to a local list so that callbacks run without the lock; a callback that calls Send
        // takes this same mutex.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(ready.end()));
        ready.erase(split, ready.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Inbox::Ready& a, const Inbox::Ready& b)
              { return a.dueNanos != b.dueNanos ? a.dueNanos < b.dueNanos : a.seq < b.seq; });
    // A local copy, because m_Hook goes away with the client if a callback destroys it. After the
    // break only locals are used, and the remaining due replies are discarded with the list.
    std::weak_ptr<Hook> hook = m_Hook;
    std::size_t ran = 0;
    for (auto& r : due)
    {
        r.deliver();
        ++ran;
        auto h = hook.lock();
        if (!h || !h->owner)
            break; // a callback destroyed the client
    }
    return ran;
}

// Waits until no call is in flight and returns false on timeout. The replies are then in the
// inbox, not delivered: Pump must still run, and a reply with latency may not be due yet.
bool Client::WaitIdle(double timeoutSeconds)
{
    // Fixed before the HTTP wait so that both stages share one budget: of 2 seconds, an HTTP wait
    // of 1.5 leaves 0.5 for decoding.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    if (m_Http)
    {
        if (!Http::WaitIdle(timeoutSeconds))
            return false;
        Http::Poll(); // hands the finished requests to the inbox
    }
    std::unique_lock lock(m_Inbox->mutex);
    return m_Inbox->idle.wait_until(lock, deadline, [this] { return m_Inbox->inFlight <= 0; });
}

// ---- calls ---------------------------------------------------------------

void Client::Call(const std::string& name, const Json& params, ResultCallback onResult, ErrorCallback onError)
{
    // Takes any call name, including the two login names, which get the same session handling
    // because Send goes by the name.
    Send(name, params, std::move(onResult), std::move(onError));
}

void Client::DeviceLogin(const std::string& deviceId, const std::string& platform, bool createPlayer,
                         ResultCallback onResult, ErrorCallback onError)
{
    Json p = Json::object();
    p["DeviceId"] = deviceId;
    p["Platform"] = platform;
    p["CreatePlayer"] = createPlayer;
    Send("DeviceLogin", p, std::move(onResult), std::move(onError));
}

void Client::SocialLogin(const std::string& accessToken, const std::string& deviceId, ResultCallback onResult,
                         ErrorCallback onError)
{
    Json p = Json::object();
    p["AccessToken"] = accessToken;
    // Left out when empty, so the backend sees no DeviceId member instead of an empty one.
    if (!deviceId.empty())
        p["DeviceId"] = deviceId;
    Send("SocialLogin", p, std::move(onResult), std::move(onError));
}

void Client::LinkSocialAccount(const std::string& accessToken, bool replace, bool update,
                               ResultCallback onResult, ErrorCallback onError)
{
    Json p = Json::object();
    p["AccessToken"] = accessToken;
    p["Replace"] = replace;
    p["Update"] = update;
    Send("LinkSocialAccount", p, std::move(onResult), std::move(onError));
}

void Client::UnlinkSocialAccount(ResultCallback onResult, ErrorCallback onError)
{
    // Calls without parameters send an empty object, not null, so the body is still a JSON object.
    Send("UnlinkSocialAccount", Json::object(), std::move(onResult), std::move(onError));
}

void Client::GetSocialFriends(ResultCallback onResult, ErrorCallback onError)
{
    Send("GetSocialFriends", Json::object(), std::move(onResult), std::move(onError));
}

void Client::GetPlayerDetails(ResultCallback onResult, ErrorCallback onError)
{
    Send("GetPlayerDetails", Json::object(), std::move(onResult), std::move(onError));
}

void Client::SetPlayerDetails(const std::string& displayName, ResultCallback onResult, ErrorCallback onError)
{
    Send("SetPlayerDetails", Json{{"DisplayName", displayName}}, std::move(onResult), std::move(onError));
}

void Client::SetPlayerData(const std::string& key, const Json& value, ResultCallback onResult,
                           ErrorCallback onError)
{
    Json p = Json::object();
    p["Key"] = key;
    p["Value"] = value;
    Send("SetPlayerData", p, std::move(onResult), std::move(onError));
}

void Client::QueryCollection(const std::string& collection, const std::string& query, const Json& params,
                             ResultCallback onResult, ErrorCallback onError)
{
    Json p = Json::object();
    p["Collection"] = collection;
    p["Query"] = query;
    // Passed on as given, so a null stays null in the request; RunScript and QueryAvailableMatches
    // replace it with an empty object.
    p["Params"] = params;
    Send("QueryCollection", p, std::move(onResult), std::move(onError));
}

void Client::RunScript(const std::string& key, const Json& params, ResultCallback onResult,
                       ErrorCallback onError)
{
    Json p = Json::object();
    p["Key"] = key;
    p["Params"] = params.is_null() ? Json::object() : params;
    Send("RunScript", p, std::move(onResult), std::move(onError));
}

void Client::GetPlayerMatches(const std::vector<std::string>& states, ResultCallback onResult,
                              ErrorCallback onError)
{
    // Created as an array up front, so an empty list of states is sent as [] and not as null.
    Json list = Json::array();
    for (const auto& s : states)
        list.push_back(s);
    Send("GetPlayerMatches", Json{{"States", list}}, std::move(onResult), std::move(onError));
}

void Client::QueryAvailableMatches(const std::string& matchTypeKey, const std::string& query,
                                   const Json& params, const Json& sort, ResultCallback onResult,
                                   ErrorCallback onError)
{
    Json p = Json::object();
    p["MatchTypeKey"] = matchTypeKey;
    p["Query"] = query;
    p["Params"] = params.is_null() ? Json::object() : params;
    // Omitted when null, which keeps "no sort given" apart from a sort value in the request.
    if (!sort.is_null())
        p["Sort"] = sort;
    Send("QueryAvailableMatches", p, std::move(onResult), std::move(onError));
}

void Client::GetMatch(const std::string& matchId, ResultCallback onResult, ErrorCallback onError)
{
    Send("GetMatch", Json{{"MatchID", matchId}}, std::move(onResult), std::move(onError));
}

void Client::JoinMatch(const std::string& matchId, ResultCallback onResult, ErrorCallback onError)
{
    Send("JoinMatch", Json{{"MatchID", matchId}}, std::move(onResult), std::move(onError));
}

void Client::UpdateMatch(const std::string& matchId, const std::string& writeLock, const Json& stateData,
                         bool updateTimeout, ResultCallback onResult, ErrorCallback onError)
{
    Json p = Json::object();
    p["MatchID"] = matchId;
    // Sent exactly as the caller supplies it; the client remembers no lock between calls, so the
    // caller must keep it.
    p["WriteLock"] = writeLock;
    p["StateData"] = stateData;
    p["UpdateTimeout"] = updateTimeout;
    Send("UpdateMatch", p, std::move(onResult), std::move(onError));
}

void Client::GetScores(const std::string& leaderboardKey, const std::string& partition, int page,
                       std::optional<std::int64_t> period, ResultCallback onResult, ErrorCallback onError)
{
    Json p = ScoreQuery(leaderboardKey, partition);
    p["Page"] = page;
    // Tests for presence, not value: a period of 0 is sent, while an absent one leaves the member
    // out.
    if (period)
        p["Period"] = *period;
    Send("GetScores", p, std::move(onResult), std::move(onError));
}

void Client::GetScoresAroundPlayer(const std::string& leaderboardKey, const std::string& partition,
                                   std::optional<std::int64_t> period, ResultCallback onResult,
                                   ErrorCallback onError)
{
    Json p = ScoreQuery(leaderboardKey, partition);
    if (period)
        p["Period"] = *period;
    Send("GetScoresAroundPlayer", p, std::move(onResult), std::move(onError));
}

void Client::GetPlayerScore(const std::string& leaderboardKey, const std::string& partition,
                            ResultCallback onResult, ErrorCallback onError)
{
    Send("GetPlayerScore", ScoreQuery(leaderboardKey, partition), std::move(onResult), std::move(onError));
}

void Client::FetchPushNotifications(ResultCallback onResult, ErrorCallback onError)
{
    // The parameters name no player; besides the game token, the session added by Send is all that
    // identifies the caller.
    Send("FetchPushNotifications", Json::object(), std::move(onResult), std::move(onError));
}

} // namespace Platform::Backend

#pragma once
// The hosted backend's client library, as the online services call it: one
// method per backend call, each with a result and an error callback.
//
// Transports (setting "backend.transport"):
//   "inprocess" (default): the first client opens or creates the database
//     (setting "backend.database", default "backend/backend.sqlite3" in the
//     data folder) and runs the server core on one worker thread, calls in
//     send order; later clients on the same file share it, so two devices
//     can play in one process. Nothing waits on the disk in a frame.
//   "http": POST to "backend.connectEndpoint" (loopback only: 127.0.0.1,
//     ::1, localhost) through platform/services/Http.h.
//
// Callbacks run inside Pump() on the main thread (a BeforeUpdate frame hook
// while an engine runs), never inside the sending call and never after the
// client is gone. A device login keeps the session; every later call sends
// it. Errors: a backend code (Errors.h), or 1 ConnectionFailed when no reply
// came, 2 InvalidReply when it could not be read.
//
// The game token and the session are never logged; verbose lines name the
// call and its code only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Errors.h"
#include "platform/services/Json.h"

namespace Platform::Backend
{

class ServerCore;

struct ClientOptions
{
    std::string gameToken; // empty: the setting "backend.gameToken"
    bool verbose = false;
    std::string connectEndpoint; // empty: the setting "backend.connectEndpoint"
    std::string metricsEndpoint; // kept for the library's shape; unused
    std::string transport;       // empty: the setting "backend.transport"
    // In-process only: the core to talk to (tests); null: the shared core
    // of the database setting.
    std::shared_ptr<ServerCore> core;
};

using ResultCallback = std::function<void(const Json& result)>;
using ErrorCallback = std::function<void(const Error& error)>;

class Client
{
  public:
    explicit Client(ClientOptions options = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- accounts ----
    void DeviceLogin(const std::string& deviceId, const std::string& platform, bool createPlayer,
                     ResultCallback onResult, ErrorCallback onError);
    // A session for the player linked to the social account of the token.
    void SocialLogin(const std::string& accessToken, const std::string& deviceId, ResultCallback onResult,
                     ErrorCallback onError);
    void LinkSocialAccount(const std::string& accessToken, bool replace, bool update, ResultCallback onResult,
                           ErrorCallback onError);
    void UnlinkSocialAccount(ResultCallback onResult, ErrorCallback onError);
    // The caller's social friends who play: "Friends".
    void GetSocialFriends(ResultCallback onResult, ErrorCallback onError);
    void GetPlayerDetails(ResultCallback onResult, ErrorCallback onError);
    void SetPlayerDetails(const std::string& displayName, ResultCallback onResult, ErrorCallback onError);
    void SetPlayerData(const std::string& key, const Json& value, ResultCallback onResult,
                       ErrorCallback onError);
    void QueryCollection(const std::string& collection, const std::string& query, const Json& params,
                         ResultCallback onResult, ErrorCallback onError);
    // The reply is the script's envelope {"Success","Response"|"Error"}.
    void RunScript(const std::string& key, const Json& params, ResultCallback onResult,
                   ErrorCallback onError);

    // ---- matches ----
    void GetPlayerMatches(const std::vector<std::string>& states, ResultCallback onResult,
                          ErrorCallback onError);
    // `sort`: [{"Field": "DateCreated", "Direction": "Desc"}] or empty.
    void QueryAvailableMatches(const std::string& matchTypeKey, const std::string& query, const Json& params,
                               const Json& sort, ResultCallback onResult, ErrorCallback onError);
    void GetMatch(const std::string& matchId, ResultCallback onResult, ErrorCallback onError);
    void JoinMatch(const std::string& matchId, ResultCallback onResult, ErrorCallback onError);
    void UpdateMatch(const std::string& matchId, const std::string& writeLock, const Json& stateData,
                     bool updateTimeout, ResultCallback onResult, ErrorCallback onError);

    // ---- leaderboards ----
    void GetScores(const std::string& leaderboardKey, const std::string& partition, int page,
                   std::optional<std::int64_t> period, ResultCallback onResult, ErrorCallback onError);
    void GetScoresAroundPlayer(const std::string& leaderboardKey, const std::string& partition,
                               std::optional<std::int64_t> period, ResultCallback onResult,
                               ErrorCallback onError);
    void GetPlayerScore(const std::string& leaderboardKey, const std::string& partition,
                        ResultCallback onResult, ErrorCallback onError);

    // ---- pushes ----
    void FetchPushNotifications(ResultCallback onResult, ErrorCallback onError);

    // Any call by name with its parameters (contract tests, later calls).
    void Call(const std::string& name, const Json& params, ResultCallback onResult, ErrorCallback onError);

    // Runs the callbacks of the replies that have arrived (and are due).
    // Answers how many ran.
    std::size_t Pump();
    // Waits until every call sent has been answered (not yet delivered);
    // false on time-out. Tests.
    bool WaitIdle(double timeoutSeconds);

    // Runs (inside Pump, after the call's own error callback) when the
    // backend answers a call with 1002 NotAuthenticated for the session in
    // hand (it expired): the session is dropped first, so it runs once per
    // session however many calls were in flight. Logins never trigger it.
    void SetSessionExpiredHandler(std::function<void()> handler) { m_OnSessionExpired = std::move(handler); }

    bool IsLoggedIn() const { return !m_Session.empty(); }
    const std::string& playerId() const { return m_PlayerId; }
    bool isHttp() const { return m_Http; }

    // Test seams: forget the session, or use another one.
    void SetSessionForTests(std::string session) { m_Session = std::move(session); }
    void SetGameTokenForTests(std::string token) { m_Options.gameToken = std::move(token); }

  private:
    struct Inbox;
    struct Hook;
    void Send(const std::string& name, const Json& params, ResultCallback onResult, ErrorCallback onError);
    void EnsureHook();

    ClientOptions m_Options;
    bool m_Http = false;
    bool m_EndpointOk = true;
    std::string m_Session;
    std::string m_PlayerId;
    std::shared_ptr<ServerCore> m_Core;
    std::shared_ptr<Inbox> m_Inbox;
    std::shared_ptr<Hook> m_Hook;
    std::function<void()> m_OnSessionExpired;
};

// The in-process core of a database file, opened on first use and shared by
// every client of that file while one lives.
std::shared_ptr<ServerCore> SharedCore(const std::string& databaseFile);

// Answers requests to the core's in-process graph host (by default
// "https://social.emulator.test") from that core, without a socket, through
// Http::SetLocalHandler.
void ServeGraphInProcess(const std::shared_ptr<ServerCore>& core);

// Whether an endpoint is an http address of 127.0.0.1, ::1 or localhost.
bool IsLoopbackEndpoint(const std::string& endpoint);

} // namespace Platform::Backend

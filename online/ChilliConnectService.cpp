/*
 * Builds and owns the backend client and the account, match, push and catalog systems, and
 * forwards calls, connection changes and session expiry to them. Init must succeed first; until
 * then the forwarding calls answer -1 or do nothing. Script replies feed SetServerTime, and the
 * time derived from it dates records and decides which wins came before the login.
 * CheckRemoteChallengeListUpdate starts a chain of requests: matches open to the player, then the
 * player's own matches, then the full data of those that differ or are still open, and finally the
 * missing users and save games.
 */
#include "online/ChilliConnectService.h"

#include "board/IProgressionSystem.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/MenuQueries.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "online/ChilliConnectHelper.h"
#include "online/IOnlineHost.h"
#include "platform/backend/PushDelivery.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"

#include <limits>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{

constexpr const char* kConnectionListenerKey = "OnConnectionStatusChanged";

// The destructor unregisters with the same owner and key but an empty function, so those two must
// stay identical in both places.
Zel::Core::EventListener ConnectionListener(ChilliConnectService* self, std::function<void()> run)
{
    return Zel::Core::EventListener::Plain(self, kConnectionListenerKey,
                                           [run = std::move(run)](const std::any&)
                                           {
                                               if (run)
                                                   run();
                                           });
}

// Epoch milliseconds that make a date (0001-01-01 .. 9999-12-31).
bool IsDateMillis(std::int64_t millis)
{
    constexpr std::int64_t kMin = -Platform::kUnixEpochTicks / Platform::kTicksPerMillisecond;
    constexpr std::int64_t kMax =
        (Platform::kMaxTicks - Platform::kUnixEpochTicks) / Platform::kTicksPerMillisecond;
    // Both ends are valid. SetServerTime checks this before it makes a date, so its tick
    // arithmetic stays within range.
    return millis >= kMin && millis <= kMax;
}

} // namespace

ChilliConnectService::ChilliConnectService(Platform::Backend::ClientOptions options)
    : m_Options(std::move(options))
{
    // Replaces the flag the caller passed. Build creates the client from these options, so it has
    // to be set before then.
    m_Options.verbose = m_VerboseLogging;
}

ChilliConnectService::~ChilliConnectService()
{
    // Comes first so that a connection event cannot reach systems that are being torn down.
    // Without a Build there is nothing to unregister.
    if (m_Listening)
    {
        auto& bus = Zel::Core::EventManager::Instance();
        bus.UnregisterListener(EventNames::ConnectionUpdateUp, ConnectionListener(this, {}));
        bus.UnregisterListener(EventNames::ConnectionUpdateDown, ConnectionListener(this, {}));
    }
    m_InitCallback = nullptr;
    m_Initialized = false;
    // A client exists only after Build, which also installed these two static hooks. The time
    // provider captures this and must not outlive the service.
    if (m_ChilliConnectSdk)
    {
        MenuQueries::SetDisplayNameDecoder(nullptr);
        ServerTime::SetProvider(nullptr);
    }
    // The systems go while the client still exists; the client itself is released with the
    // remaining members, after this body.
    m_MatchSystem.reset();
    m_AccountSystem.reset();
    m_PushNotificationSystem.reset();
    m_CatalogSystem.reset();
    m_PushDelivery.reset(); // before the client it polls
}

void ChilliConnectService::Init(InitCallback callback)
{
    m_InitCallback = callback;
    if (m_Initialized)
    {
        // Already built: a second client or second listeners would answer
        // every event twice.
        if (callback)
            m_Answers.Post([this, callback] { callback(this, 0); });
        return;
    }
    // Refused consent builds nothing and answers -1. Init can be called again once consent is
    // given and then takes the full path below.
    if (!IOnlineHost::Current().HasUserConsent())
    {
        m_Initialized = false;
        if (callback)
            m_Answers.Post([this, callback] { callback(this, -1); });
        return;
    }
    Build();
    m_Initialized = true;
    // The answer is posted, not called directly, so the caller's code does not run inside Init.
    // The flag is set before the event below, so its listeners find the service ready to use.
    if (callback)
        m_Answers.Post([this, callback] { callback(this, 0); });
    Zel::Core::EventManager::Instance().SendEvent(EventNames::ServiceProviderInitialised,
                                                  static_cast<IServiceProvider*>(this));
}

void ChilliConnectService::Build()
{
    // The flag keeps a second Build from registering the same listeners again.
    if (!m_Listening)
    {
        auto& bus = Zel::Core::EventManager::Instance();
        bus.RegisterListener(EventNames::ConnectionUpdateUp,
                             ConnectionListener(this, [this] { OnConnectionStatusChanged(); }));
        bus.RegisterListener(EventNames::ConnectionUpdateDown,
                             ConnectionListener(this, [this] { OnConnectionStatusChanged(); }));
        m_Listening = true;
    }
    m_ChilliConnectSdk = std::make_unique<Platform::Backend::Client>(m_Options);
    m_PushDelivery = std::make_unique<Platform::Backend::PushDelivery>(*m_ChilliConnectSdk);
    // Names the backend sent are stored as they travel.
    MenuQueries::SetDisplayNameDecoder([](const std::string& name)
                                       { return ChilliConnectHelper::DecodeDisplayName(name); });
    m_AccountSystem = std::make_unique<Sudoku::AccountSystem>();
    m_AccountSystem->Initialize(this);
    m_MatchSystem = std::make_unique<Sudoku::MatchSystem>();
    // The provider always yields a time: before the first server time, GetCorrectedServerTime
    // returns the device clock.
    m_MatchSystem->Initialize(this);
    // The records stamp their changes with this clock.
    ServerTime::SetProvider([this] { return std::optional<Platform::DateTime>(GetCorrectedServerTime()); });
    m_PushNotificationSystem = std::make_unique<Sudoku::PushNotificationSystem>();
    m_PushNotificationSystem->Initialize(this);
    m_CatalogSystem = std::make_unique<Sudoku::CatalogSystem>();
    m_CatalogSystem->Initialize(this);
    m_ChilliConnectSdk->SetSessionExpiredHandler(
        [this]
        {
            if (m_AccountSystem)
                m_AccountSystem->OnSessionExpired();
        });
}

// Returns -1 without calling the callback when the service is not built; otherwise the result is
// the account system's.
int ChilliConnectService::UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                                       const UserReconcileOfflineProgressParams& params,
                                                       IAccountSystem::UserCallback callback)
{
    if (!m_Initialized || !m_AccountSystem)
        return -1;
    return m_AccountSystem->UserReconcileOfflineProgress(user, params, std::move(callback));
}

void ChilliConnectService::OnConnectionStatusChanged()
{
    // The up and down events share this handler, so the state is asked of the host and not taken
    // from the event.
    const bool connected = IOnlineHost::Current().IsConnected();
    M::LogF(kChannel, "Handling connection status change to {0}", connected);
    if (m_AccountSystem)
        m_AccountSystem->OnConnectionStatusChanged(connected);
    if (m_MatchSystem)
        m_MatchSystem->OnConnectionStatusChanged(connected);
    // A regained connection does not log in again.
}

bool ChilliConnectService::IsAuthenticated() const
{
    const IAccountSystem* account = AccountSystem();
    return account && account->IsAuthenticated();
}

// Returns the "Response" object inside output, or null on failure. The pointer refers into output,
// so it is usable only while output lives. {"Success":true,"Response":{}} gives the empty object;
// {"Success":false,"Error":"x"} logs x and gives null.
const Platform::Json* ChilliConnectService::HandleRunCloudScriptResult(const std::string& scriptKey,
                                                                       const Platform::Json& params,
                                                                       const Platform::Json* output) const
{
    // No output at all gives null without a log line; only a reply with content can produce the
    // script error below.
    if (!output || output->is_null())
        return nullptr;
    const bool hasParams = !params.is_null() && !(params.is_object() && params.empty());
    // This tells only that a reply arrived. Whether the script itself succeeded is decided by
    // "Success" below.
    M::Log(kChannel, "RunScript request [Key:" + scriptKey + " -- Params:" +
                         (hasParams ? Platform::ToJsonText(params) : std::string()) + "] returned success.");

    std::string error;
    const Platform::Json* response = nullptr;
    if (!output->is_object())
        error = "the reply is not an object";
    else if (const Platform::Json* success = Platform::JsonFind(*output, "Success");
             !success || !success->is_boolean() || !success->get<bool>())
        error = Platform::JsonGetString(*output, "Error");
    else if (response = Platform::JsonFind(*output, "Response"); !response || !response->is_object())
    {
        // The pointer may refer to a value of another type, such as a list, and the test below
        // would otherwise return it.
        response = nullptr;
        error = "\"Response\" is not an object";
    }
    if (response)
        return response;
    M::LogError(kScriptErrorChannel, "CloudScript execution error: " + error + " for script: " + scriptKey);
    return nullptr;
}

void ChilliConnectService::SetServerTime(const Platform::Json& reply)
{
    const Platform::Json* value = reply.is_object() ? Platform::JsonFind(reply, "ServerTime") : nullptr;
    if (!value)
        return;
    // An unsigned value above the int64 maximum would turn negative when read as int64, so it is
    // refused before the conversion.
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() &&
         value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
    {
        M::LogWarning(kChannel,
                      "\"ServerTime\" is not a whole number of milliseconds; the server clock is kept");
        return;
    }
    const std::int64_t millis = value->get<std::int64_t>();
    if (!IsDateMillis(millis))
    {
        M::LogWarning(kChannel, "\"ServerTime\" is out of range; the server clock is kept");
        return;
    }
    const Platform::DateTime serverTime = Platform::DateTime::FromEpochMillis(millis);
    const Platform::DateTime localNow = Platform::Clock::UtcNow();
    // Logged before the members change, so the third date is the device time of the previous
    // server time update.
    Platform::Log::Info("#req " + Platform::Strings::FormatDate(serverTime) + " # " +
                        Platform::Strings::FormatDate(localNow) + " # " +
                        Platform::Strings::FormatDate(m_LocalTimeAtServerRequest));
    // These three belong together: the server time and the two local clocks read at its arrival.
    // Changing one alone would shift every later corrected time.
    m_ServerTimeUTC = serverTime;
    m_LocalTimeAtServerRequest = localNow;
    m_SteadyNanosAtServerRequest = Platform::Clock::SteadyNanos();
}

Platform::DateTime ChilliConnectService::GetCorrectedServerTime() const
{
    if (!m_ServerTimeUTC)
        return Platform::Clock::UtcNow();
    // Elapsed time comes from the steady clock, so changing the device's date does not move the
    // server time. Nanoseconds become 100 ns ticks: 5 seconds are 5000000000 ns, or 50000000
    // ticks.
    const std::int64_t elapsedTicks = (Platform::Clock::SteadyNanos() - m_SteadyNanosAtServerRequest) / 100;
    return Platform::DateTime{m_ServerTimeUTC->ticks + elapsedTicks, Platform::DateKind::Utc};
}

// A negative span gives a past moment; CheckUnclaimedWin uses it that way.
Platform::DateTime ChilliConnectService::GetDateFromServerTime(Platform::TimeSpan span) const
{
    return GetCorrectedServerTime() + span;
}

std::optional<Platform::DateTime> ChilliConnectService::serverTimeUTC() const
{
    return m_ServerTimeUTC;
}

void ChilliConnectService::StartInit()
{
    // Init must have built the systems; before that this call has no effect and is not remembered.
    if (!m_Initialized || !m_AccountSystem)
        return;
    // Consent given while offline: the deferred start logs in once the
    // connection is up.
    if (!IOnlineHost::Current().IsConnected())
    {
        M::Log(kChannel, "No connection: the login waits for one");
        return;
    }
    m_AccountSystem->Login();
}

// ---- the remote match list ----------------------------------------------------

bool ChilliConnectService::ListChallengeTimerExpired() const
{
    // -1 means no list request has been timed yet, so the first check always passes.
    if (m_LastChallengeListTime == -1)
        return true;
    const std::int64_t difference = Platform::Clock::EpochMillisNow() - m_LastChallengeListTime;
    M::LogF(kChannel, "ListChallengeTimer check: {0}", difference);
    // A difference of exactly kChallengeListDeltaMs is still too early.
    return difference > kChallengeListDeltaMs;
}

void ChilliConnectService::ResetChallengeListTimer()
{
    m_LastChallengeListTime = Platform::Clock::EpochMillisNow();
    M::LogF(kChannel, "ListChallengeTimer reset to {0}", m_LastChallengeListTime);
}

void ChilliConnectService::UpdateRemoteChallengeListRequestState(bool requesting)
{
    // Listeners read the previous state while the event runs.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::CheckRemoteChallengeListUpdate, requesting);
    m_IsRequestingRemoteChallengeList = requesting;
}

void ChilliConnectService::CheckRemoteChallengeListUpdate()
{
    M::Log(kChannel, "CheckRemoteChallengeListUpdate");
    if (!m_MatchSystem || !m_AccountSystem || !ListChallengeTimerExpired())
        return;
    // Each path through the two list answers ends by sending false, so listeners see the end of a
    // request after failures too.
    UpdateRemoteChallengeListRequestState(true);
    // The lambda captures this, and the request can outlive the service. The weak token expires
    // with the service, and the answer is then dropped.
    std::weak_ptr<char> alive = m_Alive;
    m_MatchSystem->GetPlayerAvailableMatchesRequest(
        ChilliConnectHelper::H2H_CHALLENGE_KEY, "Properties.ChallengedID = :playerId",
        Platform::Json{{"playerId", std::string(m_AccountSystem->ChilliConnectID())}},
        [this, alive](int code, const Platform::Json* response)
        {
            if (!alive.expired())
                OnGetAvailableMatchesRequestComplete(code, response);
        });
    // The interval counts from the sending of the request and not from its answer, so a failed
    // request also waits for it before the next try.
    ResetChallengeListTimer();
}

// Users are requested only when the database lacks them, and not at all without a database. Save
// games are requested for each id given. The match system must exist, which holds for the callers
// here, as they run on its answers.
void ChilliConnectService::FetchMissing(const std::vector<std::string>& players,
                                        const std::vector<std::string>& saveGames)
{
    Database* db = Database::Instance();
    for (const auto& id : players)
        if (db && !db->FindUser(id) && m_AccountSystem)
            m_AccountSystem->PlayerProfileByIDRequest(id, nullptr);
    for (const auto& id : saveGames)
        m_MatchSystem->ChallengeSaveGameRequest(id, nullptr);
}

void ChilliConnectService::OnGetAvailableMatchesRequestComplete(int code, const Platform::Json* response)
{
    // A failure ends the chain here, and the player's own matches are not requested.
    if (code != 0)
    {
        M::LogErrorF(kChannel, "_OnGetAvailableMatchesRequestComplete with rCode {0}", code);
        UpdateRemoteChallengeListRequestState(false);
        return;
    }
    // A missing or malformed "Matches" counts as an empty list, and the chain goes on to the
    // second request.
    const Platform::Json* matches = response ? Platform::JsonFind(*response, "Matches") : nullptr;
    if (matches && matches->is_array())
        for (const auto& match : *matches)
        {
            if (!match.is_object() || Platform::JsonGetString(match, "State") != "WAITING")
                continue;
            std::vector<std::string> players, saveGames;
            // Stores the match and collects the ids of players and save games to fetch afterwards.
            m_MatchSystem->UpdateChallenge(match, &players, &saveGames);
            FetchMissing(players, saveGames);
        }
    std::weak_ptr<char> alive = m_Alive;
    m_MatchSystem->GetPlayerMatchesRequest({"WAITING", "READY", "IN_PROGRESS", "COMPLETED", "TIMEOUT"},
                                           [this, alive](int c, const Platform::Json* r)
                                           {
                                               if (!alive.expired())
                                                   OnPlayerMatchesRequestComplete(c, r);
                                           });
}

// Picks the matches whose full data is needed, in two passes: first by comparing the reply with
// the database, then by going through the local games that are still open. An id can turn up in
// both, hence AddUnique.
void ChilliConnectService::OnPlayerMatchesRequestComplete(int code, const Platform::Json* response)
{
    M::LogF(kChannel, "_OnPlayerMatchesRequestComplete with rCode {0}", code);
    const Platform::Json* matches = response ? Platform::JsonFind(*response, "Matches") : nullptr;
    Database* db = Database::Instance();
    if (code == 0 && matches && matches->is_array() && db)
    {
        auto closed = [](const std::string& state) { return state == "COMPLETED" || state == "TIMEOUT"; };
        std::vector<std::string> ids;
        for (const auto& match : *matches)
        {
            const std::string id = Platform::JsonGetString(match, "MatchID");
            const std::string state = Platform::JsonGetString(match, "State");
            // Refused before the database lookup and before the id can go into a request.
            if (!Sudoku::AccountSystem::IsValidBackendId(id))
                continue;
            // A known match is fetched only when its state differs: local "IN_PROGRESS" against
            // remote "COMPLETED" is fetched, equal states are not. An unknown match is fetched
            // unless it has ended, so an unknown "TIMEOUT" is passed over.
            if (auto local = db->FindChallenge(id))
            {
                if (!local->isDailyChallenge() && local->internalStatus() != state)
                    Sudoku::MatchSystem::AddUnique(ids, id);
            }
            else if (!closed(state))
                Sudoku::MatchSystem::AddUnique(ids, id);
        }
        std::optional<std::vector<std::shared_ptr<Game>>> daily;
        // Open games whose results are unseen and that are not hidden are fetched even if the
        // reply shows the same state or leaves them out, since their details can change without a
        // change of state.
        for (const auto& game : db->menus().FindAvailableGames(daily))
        {
            if (!game || game->isPracticeGame())
                continue;
            auto challenge = game->challenge();
            if (!challenge || challenge->isDailyChallenge())
                continue;
            if (!closed(challenge->internalStatus()) && !game->seenResults() &&
                game->visualStatus() != Game::VisualStatus::HIDDEN)
                Sudoku::MatchSystem::AddUnique(ids, challenge->id());
        }
        std::weak_ptr<char> alive = m_Alive;
        for (const auto& id : ids)
            m_MatchSystem->GetFullPlayerMatchRequest(id,
                                                     [this, alive](int c, const Platform::Json* match)
                                                     {
                                                         if (!alive.expired())
                                                             OnFullMatchRequestComplete(c, match);
                                                     });
    }
    // Sent once the detail requests are issued, without waiting for their answers, and also when
    // the list could not be used.
    UpdateRemoteChallengeListRequestState(false);
}

void ChilliConnectService::OnFullMatchRequestComplete(int code, const Platform::Json* match)
{
    M::Log(kChannel, "_OnFullMatchRequestComplete");
    if (code != 0)
        return;
    if (!match)
    {
        M::LogError(kChannel, "_OnFullMatchRequestComplete invalid match");
        return;
    }
    // Both lists are fetched below even when UpdateChallenge gives no challenge; only the win
    // check depends on one.
    std::vector<std::string> players, saveGames;
    if (ChallengePtr challenge = m_MatchSystem->UpdateChallenge(*match, &players, &saveGames))
        CheckUnclaimedWin(challenge, LoginTime());
    FetchMissing(players, saveGames);
}

// Hands a regular game the local player won before this login to the progression system. Returns
// true only when it was handed over; an unfinished challenge, another winner or no known local
// player gives false.
bool ChilliConnectService::CheckUnclaimedWin(const ChallengePtr& challenge,
                                             std::optional<Platform::DateTime> loginTime) const
{
    // Without a login moment nothing counts as won before it.
    if (!challenge || !loginTime || challenge->challengeType() != ChallengeType::REGULAR ||
        !(challenge->isCompleted() || challenge->expired()))
        return false;
    const std::string local = GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance()->userId() : "";
    const std::optional<std::string> winner = challenge->winningPlayerId();
    if (!winner || local.empty() || *winner != local)
        return false;
    // The login moment on the server clock.
    const Platform::DateTime threshold =
        GetDateFromServerTime(Platform::TimeSpan{loginTime->ticks - Platform::Clock::UtcNow().ticks});
    const std::int64_t completed = challenge->dateCompleted();
    // A negative completion time counts as none. The win must lie strictly before the threshold:
    // with 10:02, a game completed at 10:01 counts and one completed at 10:02 does not.
    if (completed < 0 || Platform::TicksFromEpochMillis(completed) >= threshold.ticks)
        return false;
    IProgressionSystem* progression = IOnlineHost::Current().Progression();
    auto game = challenge->game();
    // Without a progression system or a game there is nothing to hand over, and the win is not
    // recorded here.
    if (!progression || !game)
        return false;
    progression->AddLocallyUnclaimedGame(game);
    return true;
}

std::optional<Platform::DateTime> ChilliConnectService::LoginTime() const
{
    // Registration does not stamp a login time: none then (0 ticks).
    if (!m_AccountSystem || m_AccountSystem->LoginTime().ticks == 0)
        return std::nullopt;
    return m_AccountSystem->LoginTime();
}

// ---- uploads -----------------------------------------------------------------------

int ChilliConnectService::UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                                       SyncManager::PlayerProfileRequestCallback callback)
{
    // A null user is refused here because the parameters are read from it on the next line. The
    // other overload then repeats the readiness check and sends them.
    if (!m_Initialized || !m_AccountSystem || !user)
        return -1;
    return UserReconcileOfflineProgress(user, UserReconcileOfflineProgressParams::FromUser(*user),
                                        std::move(callback));
}

// As with the other uploads, -1 means nothing was started and the callback will not run.
int ChilliConnectService::ChallengeUpdateGameState(const ChallengePtr& challenge,
                                                   const SyncManager::ChallengeUpdateGameStateParams& params,
                                                   SyncManager::ChallengeCallback callback)
{
    if (!m_Initialized || !m_MatchSystem)
        return -1;
    return m_MatchSystem->ChallengeUpdateGameState(challenge, params, std::move(callback));
}

int ChilliConnectService::ChallengeUpdateVisualStatus(const ChallengePtr& challenge,
                                                      SyncManager::ChallengeCallback callback)
{
    // The match system exists only after Build, so a call before a successful Init ends here.
    if (!m_Initialized || !m_MatchSystem)
        return -1;
    return m_MatchSystem->ChallengeUpdateVisualStatus(challenge, std::move(callback));
}

} // namespace Sudoku

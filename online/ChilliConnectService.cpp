#include "online/ChilliConnectService.h"

#include "data/MenuQueries.h"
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
    return millis >= kMin && millis <= kMax;
}

} // namespace

ChilliConnectService::ChilliConnectService(Platform::Backend::ClientOptions options)
    : m_Options(std::move(options))
{
    m_Options.verbose = m_VerboseLogging;
}

ChilliConnectService::~ChilliConnectService()
{
    if (m_Listening)
    {
        auto& bus = Zel::Core::EventManager::Instance();
        bus.UnregisterListener(EventNames::ConnectionUpdateUp, ConnectionListener(this, {}));
        bus.UnregisterListener(EventNames::ConnectionUpdateDown, ConnectionListener(this, {}));
    }
    m_InitCallback = nullptr;
    m_Initialized = false;
    if (m_ChilliConnectSdk)
        MenuQueries::SetDisplayNameDecoder(nullptr);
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
    if (!IOnlineHost::Current().HasUserConsent())
    {
        m_Initialized = false;
        if (callback)
            m_Answers.Post([this, callback] { callback(this, -1); });
        return;
    }
    Build();
    m_Initialized = true;
    if (callback)
        m_Answers.Post([this, callback] { callback(this, 0); });
    Zel::Core::EventManager::Instance().SendEvent(EventNames::ServiceProviderInitialised,
                                                  static_cast<IServiceProvider*>(this));
}

void ChilliConnectService::Build()
{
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
    m_PushNotificationSystem = std::make_unique<Sudoku::PushNotificationSystem>();
    m_PushNotificationSystem->Initialize(this);
    m_CatalogSystem = std::make_unique<Sudoku::CatalogSystem>();
    m_CatalogSystem->Initialize(this);
}

void ChilliConnectService::OnConnectionStatusChanged()
{
    const bool connected = IOnlineHost::Current().IsConnected();
    M::LogF(kChannel, "Handling connection status change to {0}", connected);
    if (m_AccountSystem)
        m_AccountSystem->OnConnectionStatusChanged(connected);
    // A regained connection does not log in again.
}

bool ChilliConnectService::IsAuthenticated() const
{
    const IAccountSystem* account = AccountSystem();
    return account && account->IsAuthenticated();
}

const Platform::Json* ChilliConnectService::HandleRunCloudScriptResult(const std::string& scriptKey,
                                                                       const Platform::Json& params,
                                                                       const Platform::Json* output) const
{
    if (!output || output->is_null())
        return nullptr;
    const bool hasParams = !params.is_null() && !(params.is_object() && params.empty());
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
    Platform::Log::Info("#req " + Platform::Strings::FormatDate(serverTime) + " # " +
                        Platform::Strings::FormatDate(localNow) + " # " +
                        Platform::Strings::FormatDate(m_LocalTimeAtServerRequest));
    m_ServerTimeUTC = serverTime;
    m_LocalTimeAtServerRequest = localNow;
    m_SteadyNanosAtServerRequest = Platform::Clock::SteadyNanos();
}

Platform::DateTime ChilliConnectService::GetCorrectedServerTime() const
{
    if (!m_ServerTimeUTC)
        return Platform::Clock::UtcNow();
    const std::int64_t elapsedTicks = (Platform::Clock::SteadyNanos() - m_SteadyNanosAtServerRequest) / 100;
    return Platform::DateTime{m_ServerTimeUTC->ticks + elapsedTicks, Platform::DateKind::Utc};
}

Platform::DateTime ChilliConnectService::GetDateFromServerTime(Platform::TimeSpan span) const
{
    return GetCorrectedServerTime() + span;
}

std::optional<Platform::DateTime> ChilliConnectService::serverTimeUTC() const
{
    return m_ServerTimeUTC;
}

void ChilliConnectService::CheckRemoteChallengeListUpdate()
{
    M::Log(kChannel, "CheckRemoteChallengeListUpdate");
    // Without a match system (not initialised, or none served) it stops.
}

void ChilliConnectService::StartInit()
{
    if (m_Initialized && m_AccountSystem)
        m_AccountSystem->Login();
}

} // namespace Sudoku

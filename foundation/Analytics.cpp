#include "foundation/Analytics.h"

#include "foundation/M.h"
#include "foundation/TypeName.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Format.h"
#include "platform/services/Json.h"

#include <algorithm>
#include <cctype>

using Zel::Debugging::M;
namespace Social = Platform::Social;

namespace Zel::Analytics
{

namespace
{
constexpr const char* kSystemChannel = "AnalyticsSystem";
constexpr const char* kLogChannel = "Analytics";
constexpr const char* kFacebookEventsChannel = "AnalyticsSystem.FacebookEventHandlers";

Social::Value ToSocialValue(const AnalyticsValue& value)
{
    struct Visitor
    {
        Social::Value operator()(const std::string& s) const { return s; }
        Social::Value operator()(int v) const { return static_cast<std::int64_t>(v); }
        Social::Value operator()(std::int64_t v) const { return v; }
        Social::Value operator()(float v) const { return static_cast<double>(v); }
        Social::Value operator()(bool v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

Social::Parameters ToSocialParameters(const AnalyticsEvent::ParameterList& parameters)
{
    Social::Parameters out;
    out.reserve(parameters.size());
    for (auto& [name, value] : parameters)
        out.emplace_back(name, ToSocialValue(value));
    return out;
}

std::optional<float> NumberOf(const AnalyticsValue& value)
{
    if (auto* f = std::get_if<float>(&value))
        return *f;
    if (auto* i = std::get_if<int>(&value))
        return static_cast<float>(*i);
    if (auto* l = std::get_if<std::int64_t>(&value))
        return static_cast<float>(*l);
    return std::nullopt;
}

bool IsBlank(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
} // namespace

std::string ValueText(const AnalyticsValue& value)
{
    struct Visitor
    {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return Platform::Strings::NumberText(v); }
        std::string operator()(bool v) const { return Platform::Strings::BoolText(v); }
    };
    return std::visit(Visitor{}, value);
}

// ---- events -------------------------------------------------------------------

AnalyticsEvent& AnalyticsEvent::AddParameter(const std::string& name, AnalyticsValue value)
{
    if (FindParameter(name))
    {
        M::LogErrorF(kLogChannel, "The event '{0}' already has a parameter '{1}'; the new value is dropped",
                     Name, name);
        return *this;
    }
    Parameters.emplace_back(name, std::move(value));
    return *this;
}

const AnalyticsValue* AnalyticsEvent::FindParameter(std::string_view name) const
{
    for (auto& [n, v] : Parameters)
        if (n == name)
            return &v;
    return nullptr;
}

std::string AnalyticsEvent::ToString() const
{
    std::string list;
    for (auto& [name, value] : Parameters)
    {
        if (!list.empty())
            list += ", ";
        list += name + ": " + ValueText(value);
    }
    return "'" + Name + "', parameters: '" + list + "'";
}

std::string AnalyticsPurchaseEvent::ToString() const
{
    return "'PurchaseEvent', product id: '" + ProductId + "'";
}

// ---- handlers -----------------------------------------------------------------

void AnalyticsHandlerBase::AddCustomEventHandler(const std::type_info& eventType,
                                                 EventHandlerFunction handler)
{
    if (m_EventHandlers.count(eventType))
        M::LogWarning(m_Channel,
                      "overriding existing event handler for " + Zel::Utils::TypeFullName(eventType));
    m_EventHandlers[eventType] = std::move(handler);
}

void AnalyticsHandlerBase::LogEvent(const AnalyticsEvent& analyticsEvent)
{
    const std::type_info& type = typeid(analyticsEvent);
    auto it = m_EventHandlers.find(type);
    if (it == m_EventHandlers.end() || !it->second)
    {
        M::LogWarning(m_Channel, "no event handler specified for type: " + Zel::Utils::TypeFullName(type));
        return;
    }
    // A copy, so a function that re-registers cannot pull itself away.
    EventHandlerFunction fn = it->second;
    fn(Settings(), analyticsEvent);
}

void FacebookAnalyticsHandler::Initialize(const HandlerOptions* /*options*/)
{
    M::Log(m_Channel, "FB analytics initializing...");
    Social::Client& client = Social::Current();
    if (client.IsInitialized())
    {
        client.ActivateApp();
    }
    else
    {
        client.Init(
            []
            {
                Social::Client& c = Social::Current();
                c.ActivateApp();
                c.SetAutoLogAppEventsEnabled(true);
                c.SetAdvertiserIDCollectionEnabled(true);
            });
    }
    AddCustomEventHandler(typeid(AnalyticsEvent), &FacebookAnalyticsHandler::LogPlainEvent);
    AddCustomEventHandler(typeid(AnalyticsPurchaseEvent), &FacebookAnalyticsHandler::LogPurchaseEvent);
}

void FacebookAnalyticsHandler::ConsentGiven()
{
    Social::Client& client = Social::Current();
    if (!client.IsInitialized())
        return;
    client.SetAutoLogAppEventsEnabled(true);
    client.SetAdvertiserIDCollectionEnabled(true);
}

void FacebookAnalyticsHandler::ConsentDenied()
{
    Social::Client& client = Social::Current();
    if (!client.IsInitialized())
        return;
    client.SetAutoLogAppEventsEnabled(false);
    client.SetAdvertiserIDCollectionEnabled(false);
}

void FacebookAnalyticsHandler::LogPlainEvent(const std::any& /*settings*/, const AnalyticsEvent& event)
{
    std::optional<float> valueToSum;
    if (const AnalyticsValue* v = event.FindParameter("valueToSum"))
    {
        valueToSum = NumberOf(*v);
        if (!valueToSum)
            M::LogWarningF(kFacebookEventsChannel,
                           "The valueToSum of '{0}' is not a number; it is not summed", event.Name);
    }
    M::Log(kFacebookEventsChannel, "Logging FB event: " + event.Name);
    Social::Client& client = Social::Current();
    if (client.IsInitialized())
        client.LogAppEvent(event.Name, valueToSum, ToSocialParameters(event.Parameters));
}

void FacebookAnalyticsHandler::LogPurchaseEvent(const std::any& /*settings*/, const AnalyticsEvent& event)
{
    const auto* purchase = dynamic_cast<const AnalyticsPurchaseEvent*>(&event);
    if (!purchase)
        return;
    M::Log(kFacebookEventsChannel, "Logging FB purchase: " + Platform::Strings::NumberText(purchase->Price) +
                                       ", " + purchase->Currency + ", " + purchase->ProductId);
    Social::Client& client = Social::Current();
    if (!client.IsInitialized())
        return;
    Social::Parameters parameters{{"Store", purchase->Store},
                                  {"TransactionID", purchase->TransactionId},
                                  {"fb_num_items", static_cast<std::int64_t>(purchase->Quantity)},
                                  {"fb_content_id", purchase->ProductId}};
    client.LogPurchase(purchase->Price, purchase->Currency, parameters);
}

void EditorAnalyticsHandler::Initialize(const HandlerOptions* options)
{
    m_Settings.Location.clear();
    if (options)
        if (auto it = options->find("location"); it != options->end())
            m_Settings.Location = it->second;
    m_Settings.Consent = true;
    M::Log(m_Channel, "Editor analytics initializing...");
    AddCustomEventHandler(typeid(AnalyticsEvent), &EditorAnalyticsHandler::LogPlainEvent);
    AddCustomEventHandler(typeid(AnalyticsPurchaseEvent), [](const std::any&, const AnalyticsEvent&) {});
}

std::string EditorAnalyticsHandler::EventJson(const AnalyticsEvent& event)
{
    Platform::Json parameters = Platform::Json::object();
    for (auto& [name, value] : event.Parameters)
    {
        struct Visitor
        {
            Platform::Json operator()(const std::string& s) const { return s; }
            Platform::Json operator()(int v) const { return v; }
            Platform::Json operator()(std::int64_t v) const { return v; }
            // Through the float's own text, so 0.1f is written 0.1.
            Platform::Json operator()(float v) const
            {
                if (auto d = Platform::Strings::ParseDouble(Platform::Strings::NumberText(v)))
                    return *d;
                return nullptr;
            }
            Platform::Json operator()(bool v) const { return v; }
        };
        parameters[name] = std::visit(Visitor{}, value);
    }
    Platform::Json doc = Platform::Json::object();
    doc["Name"] = event.Name;
    doc["Parameters"] = std::move(parameters);
    return Platform::ToJsonText(doc);
}

void EditorAnalyticsHandler::LogPlainEvent(const std::any& settings, const AnalyticsEvent& event)
{
    const auto* const* s = std::any_cast<const EditorSettings*>(&settings);
    if (!s || !*s || IsBlank((*s)->Location))
        return;
    std::filesystem::path file = (*s)->Location;
    if (file.is_relative())
    {
        auto confined = Platform::Files::JoinConfined(Platform::Files::DataFolder(), (*s)->Location);
        if (!confined)
        {
            M::LogError("AnalyticsSystem.EditorAnalyticsHandler",
                        "The analytics log location leaves the data folder; nothing written");
            return;
        }
        file = *confined;
    }
    const std::string line =
        "[" + Platform::Strings::FormatDate(Platform::Clock::Now(), "dd/MM/yyyy HH:mm:ss") +
        "] [Consent:" + Platform::Strings::BoolText((*s)->Consent) + "] " + EventJson(event) + "\n";
    Platform::Files::AppendText(file, line);
}

// ---- the system ---------------------------------------------------------------

std::shared_ptr<AnalyticsSystem> AnalyticsSystem::Create()
{
    if (s_Instance)
        M::LogError(kSystemChannel, "Another instance is active!");
    s_Instance = std::make_shared<AnalyticsSystem>();
    return s_Instance;
}

void AnalyticsSystem::Init(const HandlersWithOptions& handlersWithInitOptions)
{
    m_AnalyticsHandlers.clear();
    for (auto& [handler, options] : handlersWithInitOptions)
        if (handler)
            m_AnalyticsHandlers.push_back(handler);
    m_HasHandlers = true;
    for (auto& [handler, options] : handlersWithInitOptions)
        if (handler)
            handler->Initialize(options ? &*options : nullptr);
}

void AnalyticsSystem::ConsentGiven()
{
    m_ConsentGiven = true;
    const auto handlers = m_AnalyticsHandlers;
    for (auto& h : handlers)
        h->ConsentGiven();
}

void AnalyticsSystem::ConsentDenied()
{
    m_ConsentGiven = false;
    const auto handlers = m_AnalyticsHandlers;
    for (auto& h : handlers)
        h->ConsentDenied();
}

void AnalyticsSystem::LogEvent(const AnalyticsEvent& analyticsEvent)
{
    if (m_Disabled)
    {
        M::LogF(kLogChannel, "Tried to log event '{0}', but analytics are disabled (GDPR)",
                analyticsEvent.Name);
        return;
    }
    if (!m_HasHandlers)
    {
        M::LogWarning(kLogChannel, "Tried to log event but no analytics handlers initialized!");
        return;
    }
    M::LogF(kLogChannel, "Logging analytics event: {0}", analyticsEvent.ToString());
    const auto handlers = m_AnalyticsHandlers;
    for (auto& h : handlers)
        h->LogEvent(analyticsEvent);
}

void AnalyticsSystem::Clear()
{
    const auto handlers = m_AnalyticsHandlers;
    for (auto& h : handlers)
        h->Destroy();
    m_AnalyticsHandlers.clear();
    m_HasHandlers = false;
}

} // namespace Zel::Analytics

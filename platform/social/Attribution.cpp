#include "platform/social/Attribution.h"

#include "platform/core/Log.h"
#include "platform/services/Json.h"

namespace Platform::Attribution
{

namespace
{
struct State
{
    bool debug = false;
    std::string developerKey;
    std::string appId;
    IConversionListener* listener = nullptr;
    bool initialised = false;
    int inits = 0;
    int starts = 0;
};

State& S()
{
    static State s_State;
    return s_State;
}
} // namespace

void SetIsDebug(bool debug)
{
    S().debug = debug;
}

bool IsDebug()
{
    return S().debug;
}

void InitSDK(const std::string& developerKey, const std::string& appId, IConversionListener* listener)
{
    State& s = S();
    if (developerKey.empty())
    {
        Log::Warning("[Attribution] InitSDK: no developer key, the library stays uninitialised");
        return;
    }
    s.developerKey = developerKey;
    s.appId = appId;
    s.listener = listener;
    s.initialised = true;
    ++s.inits;
    if (s.debug)
        Log::Info("[Attribution] InitSDK: initialised" +
                  std::string(appId.empty() ? "" : ", app id " + appId));
}

void StartSDK()
{
    State& s = S();
    if (!s.initialised)
    {
        Log::Warning("[Attribution] StartSDK: not initialised");
        return;
    }
    ++s.starts;
    Log::Info("[Attribution] StartSDK: started (emulated, nothing is sent)");
}

void ClearListener(const IConversionListener* listener)
{
    if (S().listener == listener)
        S().listener = nullptr;
}

void AFLog(const std::string& method, const std::string& text)
{
    Log::Info("[Attribution] " + method + ": " + text);
}

std::map<std::string, std::string> CallbackStringToDictionary(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::optional<Json> parsed = TryParseJson(text);
    if (!parsed || !parsed->is_object())
    {
        Log::Warning("[Attribution] CallbackStringToDictionary: not a JSON object");
        return out;
    }
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        out[it.key()] = it.value().is_string() ? it.value().get<std::string>() : ToJsonText(it.value());
    return out;
}

bool IsInitialised()
{
    return S().initialised;
}

bool HasDeveloperKey()
{
    return !S().developerKey.empty();
}

int StartCount()
{
    return S().starts;
}

int InitCount()
{
    return S().inits;
}

void DeliverConversionData(const std::string& text)
{
    if (IConversionListener* l = S().listener)
        l->onConversionDataSuccess(text);
}

void DeliverConversionFailure(const std::string& error)
{
    if (IConversionListener* l = S().listener)
        l->onConversionDataFail(error);
}

void DeliverAppOpenAttribution(const std::string& text)
{
    if (IConversionListener* l = S().listener)
        l->onAppOpenAttribution(text);
}

void DeliverAppOpenAttributionFailure(const std::string& error)
{
    if (IConversionListener* l = S().listener)
        l->onAppOpenAttributionFailure(error);
}

void ResetForTests()
{
    S() = State{};
}

} // namespace Platform::Attribution

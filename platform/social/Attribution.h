#pragma once
// The install-attribution library, emulated: on a phone it would tell an
// attribution service that the app was installed or opened and hand the
// app the campaign data the service answers with. Here nothing is sent:
// the library keeps what it was given, logs through the platform log, and a
// test hook plays the four listener callbacks.
//
//   Attribution::SetIsDebug(false);
//   Attribution::InitSDK(developerKey, "", &listener);   // key never logged
//   Attribution::StartSDK();
//
// Callbacks arrive on the main thread, on the listener given to InitSDK
// (cleared by InitSDK with another listener or ClearListener). Thread use:
// main thread only.

#include <map>
#include <string>

namespace Platform::Attribution
{

class IConversionListener
{
  public:
    virtual ~IConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

// The library's debug output switch (off: no detail lines).
void SetIsDebug(bool debug);
bool IsDebug();

// Keeps the developer key, the app id and the listener. The key is kept,
// never written anywhere; an empty key is refused with a warning.
void InitSDK(const std::string& developerKey, const std::string& appId, IConversionListener* listener);
// Starts the library (a no-op apart from the count and a log line while
// initialised; a warning before InitSDK).
void StartSDK();

// The listener goes (the app's root calls this when it is destroyed).
void ClearListener(const IConversionListener* listener);

// The library's own log call: "[Attribution] <method>: <text>".
void AFLog(const std::string& method, const std::string& text);
// The library's parse of a callback text: a JSON object's members as text
// (strings as they are, other values in their JSON form); anything else an
// empty map (with a warning; the text itself is not logged).
std::map<std::string, std::string> CallbackStringToDictionary(const std::string& text);

// State, for tests and tools.
bool IsInitialised();
bool HasDeveloperKey();
int StartCount();
int InitCount();

// Test hooks: play one callback on the current listener (none: nothing).
void DeliverConversionData(const std::string& text);
void DeliverConversionFailure(const std::string& error);
void DeliverAppOpenAttribution(const std::string& text);
void DeliverAppOpenAttributionFailure(const std::string& error);

// Forgets everything (tests).
void ResetForTests();

} // namespace Platform::Attribution

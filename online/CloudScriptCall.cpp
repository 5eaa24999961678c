/*
 * Sends a script through the facade's client and turns the outcome into one of two callbacks, the
 * script's answer or a transport failure. Both handlers first test the caller's weak token,
 * because callers capture themselves in what they pass. The date reader serves the code that then
 * picks fields out of an unwrapped answer.
 */
#include "online/CloudScriptCall.h"

#include "foundation/M.h"
#include "online/ChilliConnectService.h"

#include <limits>

namespace Sudoku
{

using Zel::Debugging::M;

void RunCloudScript(ChilliConnectService& facade, const std::weak_ptr<char>& alive, const std::string& key,
                    const Platform::Json& params, std::function<void(const Platform::Json* response)> reply,
                    std::function<void()> lost)
{
    Platform::Backend::Client* client = facade.Sdk();
    if (!client)
    {
        // The sub-systems exist only with a client: nothing to answer.
        M::LogError(ChilliConnectService::kScriptErrorChannel, "No backend client for script: " + key);
        return;
    }
    ChilliConnectService* service = &facade;
    client->RunScript(
        key, params,
        [service, alive, key, params, reply](const Platform::Json& output)
        {
            // Must come first: past this point the facade is used through a raw pointer and the
            // caller's own captures run.
            if (alive.expired())
                return;
            const Platform::Json* response = service->HandleRunCloudScriptResult(key, params, &output);
            if (reply)
                reply(response);
        },
        [alive, lost](const Platform::Backend::Error& error)
        {
            if (alive.expired())
                return;
            M::LogError(ChilliConnectService::kScriptErrorChannel, error.description);
            if (lost)
                lost();
        });
}

std::optional<Platform::DateTime> ReplyEpochDate(const Platform::Json& response, const char* key)
{
    const Platform::Json* value = Platform::JsonFind(response, key);
    // An absent key still yields a date, one millisecond before 1970, so a caller comparing it
    // with the present sees a moment long past rather than an error.
    if (!value)
        return Platform::DateTime::FromEpochMillis(-1);
    constexpr std::int64_t kMin = -Platform::kUnixEpochTicks / Platform::kTicksPerMillisecond;
    constexpr std::int64_t kMax =
        (Platform::kMaxTicks - Platform::kUnixEpochTicks) / Platform::kTicksPerMillisecond;
    // The order matters. An unsigned value above the signed 64-bit maximum would turn negative in
    // the signed read, so it is refused before that read. A fraction such as 1.5 fails the first
    // test.
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() &&
         value->get<std::uint64_t>() >
             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) ||
        value->get<std::int64_t>() < kMin || value->get<std::int64_t>() > kMax)
    {
        M::LogError(ChilliConnectService::kScriptErrorChannel,
                    std::string("\"") + key + "\" is not a date in milliseconds");
        return std::nullopt;
    }
    Platform::DateTime date = Platform::DateTime::FromEpochMillis(value->get<std::int64_t>());
    date.kind = Platform::DateKind::Utc;
    return date;
}

} // namespace Sudoku

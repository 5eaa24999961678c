#include "diagnostics/DebugEconomy.h"

#include "foundation/M.h"
#include "platform/backend/Client.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"

#include <array>
#include <cctype>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
// The economy keys' names, in the order of Global::Economy::Key.
constexpr std::array<const char*, Global::Economy::COUNT> kKeyNames = {"KOINS_INITIAL_VALUE",
                                                                       "ENERGY_INITIAL_VALUE",
                                                                       "ENERGY_CAP",
                                                                       "ENERGY_CAP_UPGRADED",
                                                                       "ENERGY_REFILL_THRESHOLD",
                                                                       "ENERGY_REFILL_VALUE",
                                                                       "ENERGY_REFILL_FREQUENCY",
                                                                       "REWARD_COMPLETE_MILD",
                                                                       "REWARD_COMPLETE_MODERATE",
                                                                       "REWARD_COMPLETE_ADVANCED",
                                                                       "REWARD_COMPLETE_TOUGH",
                                                                       "REWARD_COMPLETE_EXTREME",
                                                                       "REWARD_WIN_MILD",
                                                                       "REWARD_WIN_MODERATE",
                                                                       "REWARD_WIN_ADVANCED",
                                                                       "REWARD_WIN_TOUGH",
                                                                       "REWARD_WIN_EXTREME",
                                                                       "REWARD_FACEBOOK_SIGNIN",
                                                                       "REWARD_AD",
                                                                       "REWARD_MOTD",
                                                                       "COST_ENERGY_REFILL",
                                                                       "COST_RANDOM_MATCH"};
} // namespace

void DebugEconomy::Awake()
{
    localUrl = Platform::Settings::GetString(kUrlSetting);
}

void DebugEconomy::FetchJson()
{
    Fetch(kFetchTimeoutMs, true);
}

void DebugEconomy::FetchJsonAsync()
{
    Fetch(0, false);
}

void DebugEconomy::Fetch(int timeoutMs, bool logSuccess)
{
    // A developer's server on this machine only: the debug tools reach
    // nothing else.
    if (!Platform::Backend::IsLoopbackEndpoint(localUrl))
    {
        M::LogError(kLogChannel, localUrl.empty()
                                     ? "No economy table address (" + std::string(kUrlSetting) + ")"
                                     : "The economy table's address is not on this machine");
        return;
    }
    Platform::Http::Request request;
    request.url = localUrl;
    request.timeoutSeconds = timeoutMs / 1000.0;
    Platform::Http::Send(
        std::move(request),
        [ref = Platform::Ref<DebugEconomy>(this), logSuccess](const Platform::Http::Response& r)
        {
            DebugEconomy* self = ref.get();
            if (!self)
                return;
            if (!r.Succeeded())
            {
                M::LogError(kLogChannel, r.error.empty() ? "The economy table did not arrive" : r.error);
                return;
            }
            // The text is not kept: nothing reads the table.
            self->fetched = true;
            if (logSuccess)
                M::LogWarning(kLogChannel, "[DEBUG_ECONOMY] JSON fetched successfully!");
        });
}

int DebugEconomy::GetVal(std::string_view key) const
{
    const auto it = m_Json.find(key);
    return it == m_Json.end() ? -1 : it->second;
}

int DebugEconomy::GetVal(Global::Economy::Key key) const
{
    if (key < 0 || key >= Global::Economy::COUNT)
        return -1;
    std::string name = kKeyNames[static_cast<size_t>(key)];
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return GetVal(name);
}

} // namespace Sudoku

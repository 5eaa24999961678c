#pragma once
// One cloud-script request of a backend sub-system, through the facade's
// client: on a later frame exactly one of `reply`, with the unwrapped
// "Response" (null when the script failed, logged by the facade), or
// `lost`, after a transport error (its description logged on
// "ChilliConnect"). Nothing runs once `alive` has expired, so a sub-system
// destroyed with requests in flight is never called back.

#include "platform/services/DateTime.h"
#include "platform/services/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Sudoku
{

class ChilliConnectService;

void RunCloudScript(ChilliConnectService& facade, const std::weak_ptr<char>& alive, const std::string& key,
                    const Platform::Json& params, std::function<void(const Platform::Json* response)> reply,
                    std::function<void()> lost);

// A reply's member of epoch milliseconds as a UTC date: -1 ms (before any
// server time) when absent; none, logged on "ChilliConnect", when it is not
// a whole number of milliseconds within the calendar.
std::optional<Platform::DateTime> ReplyEpochDate(const Platform::Json& response, const char* key);

} // namespace Sudoku

#pragma once
// The forward declaration of `Platform::Json` (nlohmann's ordered JSON) for
// headers that only name the type in declarations. A file that builds,
// reads or writes JSON values includes "platform/services/Json.h".

#include <nlohmann/json_fwd.hpp>

namespace Platform
{

using Json = nlohmann::ordered_json;

} // namespace Platform

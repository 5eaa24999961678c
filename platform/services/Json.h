#pragma once
// The one JSON type of the program and its no-throw parse and write helpers.
//
// `Platform::Json` is nlohmann's ordered JSON: object members keep insertion
// order (records are written with their fields in declaration order), signed
// and unsigned 64-bit integers stay exact (values above 2^53 included),
// doubles round-trip through their text form, and null is distinct from an
// absent member (`contains`).
//
// Outside input (files, replies, request bodies, settings) must go through
// ParseJson or TryParseJson, which never throw: they answer std::nullopt and
// say why. The parse takes time and memory linear in the text (objects with
// many members included), and refuses a text nested deeper than
// `JsonLimits::maxDepth` ("too deep"), larger than `maxBytes` or holding more
// than `maxValues` values before it builds anything beyond the limit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform
{

using Json = nlohmann::ordered_json;

// Bounds on one outside text. 0 in maxBytes or maxValues means no bound.
struct JsonLimits
{
    std::size_t maxDepth = 512; // nested arrays and objects
    std::size_t maxBytes = 0;   // the text's size
    std::size_t maxValues = 0;  // every value counts one (members, elements, scalars)
};

// The bounds for the kinds of outside text the program reads.
namespace JsonKind
{
// Any text without a kind of its own: only the nesting bound.
inline constexpr JsonLimits kAny{};
// A local record file (game, match, user, puzzle, the index, a profile,
// preferences, settings).
inline constexpr JsonLimits kRecord{512, 16u << 20, 1u << 20};
// The user's settings layer: merged member by member into the shipped
// settings, so its size is bounded tightly.
inline constexpr JsonLimits kSettings{64, 1u << 20, 10000};
// A backend reply.
inline constexpr JsonLimits kReply{512, 16u << 20, 1u << 20};
// A request body the server reads.
inline constexpr JsonLimits kRequest{64, 1u << 20, 100000};
} // namespace JsonKind

// Parses `text`. On failure returns std::nullopt and writes one warning to the
// platform log: "<context>: invalid JSON: <reason>" (the text itself is never
// logged, it may hold secrets). `context` names the source (a file name, a
// request address); it may be empty.
std::optional<Json> ParseJson(std::string_view text, std::string_view context = {},
                              const JsonLimits& limits = JsonKind::kRecord);

// The same without any log line; the reason, if wanted, goes to *reason.
std::optional<Json> TryParseJson(std::string_view text, std::string* reason = nullptr,
                                 const JsonLimits& limits = JsonKind::kRecord);

// The JSON text of a value: compact when indent < 0, else pretty-printed with
// `indent` blanks. Never throws: text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes.
std::string ToJsonText(const Json& value, int indent = -1);

// Typed reads of an object member that never throw. A missing member, null,
// or a value of another kind answers `fallback`. Integers accept any JSON
// integer that fits the target type (a double with an integral value too);
// GetNumber accepts any number.
std::int64_t JsonGetInt64(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::uint64_t JsonGetUInt64(const Json& object, std::string_view key, std::uint64_t fallback = 0);
int JsonGetInt(const Json& object, std::string_view key, int fallback = 0);
double JsonGetNumber(const Json& object, std::string_view key, double fallback = 0.0);
bool JsonGetBool(const Json& object, std::string_view key, bool fallback = false);
std::string JsonGetString(const Json& object, std::string_view key, std::string_view fallback = {});

// The member if present (null included), else nullptr. `object` may be any
// JSON value; a non-object answers nullptr.
const Json* JsonFind(const Json& object, std::string_view key);

// The member when it is a JSON integer in the signed 64-bit range, else
// std::nullopt. Stricter than JsonGetInt64: a double, even an integral one,
// is not an integer here.
std::optional<std::int64_t> JsonFindInt64(const Json& object, std::string_view key);

} // namespace Platform

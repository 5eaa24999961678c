#pragma once
// The app's settings: values the program treats as built in (cipher keys,
// addresses, sizes, time-outs), kept in one JSON document that can be
// overridden without rebuilding.
//
// Layers, later ones win, merged member by member:
//   1. the resource "config/settings" (assets/config/settings.json);
//   2. the user file: LANDORA_SETTINGS_FILE, else <data folder>/settings.json
//      (optional; reading it never creates the data folder);
//   3. environment variables LANDORA_SETTING_<key>, the key's "." written as
//      "__" (LANDORA_SETTING_device__language=de sets "device.language");
//   4. Set() calls (the command line's --set key=value ends up here).
// Keys are dotted paths into nested objects: "storage.prefsCipherKey".
//
// Values are never written to the log (several are keys or tokens); only key
// names are. Reads are thread-safe.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Json.h"

namespace Platform::Settings
{

// The merged value at a key, or std::nullopt when no layer has it.
std::optional<Json> Get(std::string_view key);
bool Has(std::string_view key);

// Typed reads. A value stored as text converts when it reads as the asked
// type ("42", "0.5", "true"/"false"/"1"/"0"), so environment overrides work
// for every type; anything unusable answers the default (with a warning
// naming the key).
std::string GetString(std::string_view key, std::string_view defaultValue = {});
std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0);
double GetNumber(std::string_view key, double defaultValue = 0.0);
bool GetBool(std::string_view key, bool defaultValue = false);

// Overrides a key for the rest of the run (highest layer).
void Set(std::string_view key, Json value);

// Re-reads the files and the environment (Set() values are kept).
void Reload();
// Drops Set() values and the user-file choice, then reloads (tests).
void ResetForTests();

// The user file of layer 2; an empty path returns to the default choice.
void SetUserFile(const std::filesystem::path& file);
std::filesystem::path UserFile();

// Applies the program's common options and answers the other arguments in
// order (argv[0] excluded):
//   --data-dir DIR | --data-dir=DIR        the persistent data folder
//   --assets-dir DIR | --assets-dir=DIR    the assets folder
//   --settings-file FILE | --settings-file=FILE   the user settings file
//   --set KEY=VALUE                        a setting (VALUE as text); never
//                                          "debug.remote.token" (a secret)
// A missing or empty option value is logged and the option ignored; with
// `errors`, it is added there instead (one text an option) for the caller
// to refuse the command line.
std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv,
                                          std::vector<std::string>* errors = nullptr);

// Largest user settings file read; a larger one is ignored with a line.
inline constexpr std::size_t kMaxUserFileBytes = std::size_t{1} << 20;

} // namespace Platform::Settings

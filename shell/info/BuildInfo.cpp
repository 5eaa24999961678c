/*
 * Formats the build's identity as a metadata block and as a short label for the screen. Both take
 * their variable parts from one BuildValues, filled from macros unless the caller passes its own.
 */
#include "shell/info/BuildInfo.h"

#include "platform/ui/Text.h"

#ifndef LANDORA_BUILD_MACHINE
// Each fallback applies only when the build does not define the macro; a definition from outside
// must be a string literal too.
#define LANDORA_BUILD_MACHINE "unknown"
#endif
#ifndef LANDORA_BUILD_LOG_SERVER
#define LANDORA_BUILD_LOG_SERVER "localhost:0"
#endif
#ifndef LANDORA_ENGINE_VERSION_LINE
#define LANDORA_ENGINE_VERSION_LINE "ENGINE_VERSION: unknown"
#endif
#ifndef LANDORA_APP_VERSION
#define LANDORA_APP_VERSION "0.0"
#endif

namespace Sudoku
{

BuildValues BuildValues::Configured()
{
    // Filled by position, and all four are strings: a changed field order would compile and
    // silently swap values.
    return {LANDORA_BUILD_MACHINE, LANDORA_BUILD_LOG_SERVER, LANDORA_ENGINE_VERSION_LINE,
            LANDORA_APP_VERSION};
}

std::string BuildMetadata::Print(const BuildValues& values)
{
    std::string out;
    auto line = [&out](std::string_view text)
    {
        out += text;
        out += "\n";
    };
    line("BUILD METADATA: ");
    line("-------------------");
    line(std::string("PERFORCE_CHANGELIST: ") + kChangelistNumber);
    line("MULTIPLAYER_VERSION: 1.0.0");
    line("BUILD_MACHINE: " + values.machine);
    line("BUILD_TIMESTAMP: 2021-02-09_16-51-18");
    line("BUILD_LOG_SERVER: " + values.logServer);
    line("BUILD_BRANCH: mainline");
    line("ASSETBUNDLE_NAME: android");
    line(values.engineVersionLine);
    line("-------------------");
    return out;
}

std::string DisplayChangelistNumber::Text(const BuildValues& values)
{
    // With app version "0.0" this gives "0.0-547928".
    return values.appVersion + "-" + kChangelistNumber;
}

void DisplayChangelistNumber::Awake()
{
    // An object without a label is left alone. The component type needs its namespace because
    // plain Text here names the static function.
    if (auto* label = GetComponent<Platform::Text>())
        label->SetText(Text());
}

} // namespace Sudoku

#pragma once
// Which build is running, and the inert markers of the boot scripts.
//
// BuildMetadata::Print returns, each line ended by "\n":
//   BUILD METADATA:
//   -------------------
//   PERFORCE_CHANGELIST: 547928
//   MULTIPLAYER_VERSION: 1.0.0
//   BUILD_MACHINE: <machine>
//   BUILD_TIMESTAMP: 2021-02-09_16-51-18
//   BUILD_LOG_SERVER: <address:port>
//   BUILD_BRANCH: mainline
//   ASSETBUNDLE_NAME: android
//   <engine version line>
//   -------------------
// The machine, log server, engine line and app version are configure-time
// values (CMake); tests pass their own.

#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace Sudoku
{

inline constexpr const char* kChangelistNumber = "547928";

struct BuildValues
{
    std::string machine;
    std::string logServer;
    std::string engineVersionLine;
    std::string appVersion;
    // The values this program was configured with.
    static BuildValues Configured();
};

struct BuildMetadata
{
    static std::string Print(const BuildValues& values = BuildValues::Configured());
};

// Shows "<app version>-547928" on the label of its object when created.
class DisplayChangelistNumber : public Platform::Component
{
  public:
    static std::string Text(const BuildValues& values = BuildValues::Configured());
    void Awake() override;
};

// Markers of the boot scripts; they do nothing.
struct Profiler
{
    static void Log(std::string_view) {}
    template <class... Args> static void LogFormat(std::string_view, Args&&...) {}
};

} // namespace Sudoku

#pragma once
// The server core of the backend benchmarks: a fresh folder under the
// temporary directory ("<prefix><process id>"), the core on a SQLite file in
// it, opened with the game token; log lines off. The core is closed and the
// folder removed when it ends.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/backend/ServerCore.h"
#include "platform/core/Log.h"

namespace Platform::Backend::Bench
{

inline constexpr const char* kToken = "BenchToken0123456789abcdefghijKL";

struct BenchCore
{
    explicit BenchCore(const std::string& prefix)
    {
        Log::SetEnabled(false);
        folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        core = std::make_unique<ServerCore>(
            ServerCore::Options{folder / "bench.sqlite3", kToken, nullptr, true});
        core->Open();
    }
    ~BenchCore()
    {
        core.reset();
        std::filesystem::remove_all(folder);
    }
    BenchCore(const BenchCore&) = delete;
    BenchCore& operator=(const BenchCore&) = delete;

    std::filesystem::path folder;
    std::unique_ptr<ServerCore> core;
};

} // namespace Platform::Backend::Bench

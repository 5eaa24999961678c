// libFuzzer entry for the remote commands' parser and dispatcher (built with
// clang only): clang++ -fsanitize=fuzzer,address,undefined. Run:
//   remote_command_fuzzer diagnostics/tests/fuzz/corpus
#include "diagnostics/tests/CommandFuzzHarness.h"
#include "foundation/M.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Zel::Debugging::Remote::Testing::CommandFuzzHarness;
    static Platform::LogCapture* s_Quiet = new Platform::LogCapture();
    static CommandFuzzHarness* s_Harness = []
    {
        auto root = std::filesystem::temp_directory_path() / ("landora-fuzz-" + std::to_string(::getpid()));
        return new CommandFuzzHarness(root);
    }();
    const std::string why = s_Harness->Feed(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!why.empty() || !s_Harness->OutsideTouched().empty())
        std::abort();
    s_Quiet->Clear();
    return 0;
}

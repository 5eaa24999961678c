// The developer tool's link on the main thread: one call's round trip (the
// request read, the call run in one frame, the acknowledgement written), and
// 1,000 log lines handed to the log connection (the writes are the
// websocket thread's), which must reach the tool whole and in order.
#include "diagnostics/RemoteCommandSocket.h"
#include "diagnostics/WebSocketLog.h"
#include "platform/core/Log.h"
#include "platform/websocket/tests/TestServer.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Zel::Debugging;
using namespace Zel::Debugging::Remote;

// Counts what Bump adds, as proof that the calls really ran. The first benchmark passes a request
// through the command socket and reads back the acknowledgement; the second hands lines to a log
// connection and checks them at a local test server. The counter is a global because Bump is
// registered as a plain function, which cannot carry state.
int s_Calls = 0;
void Bump(std::int32_t n)
{
    s_Calls += n;
}

void BM_CallRoundTrip(benchmark::State& state)
{
    Platform::Log::SetEnabled(false);
    DebugFunctionRegistry::ClearForTests();
    // The library may run this function several times with different iteration counts, so the
    // counter starts again at zero to match the current run.
    s_Calls = 0;
    DebugFunctionRegistry::Register("Bench", "Bump", "", {{"n"}}, &Bump, DebugMarker::RemoteCommand);
    RemoteCommandSystem::Init("Bench");
    std::string answer;
    CommandWebSocket::Outbox outbox;
    // Captures `answer` by reference and overwrites it, so the check after the loop sees the last
    // acknowledgement only.
    outbox.text = [&](const std::string& t) { answer = t; };
    CommandWebSocket socket("00000000", "bench", outbox);
    const std::string request = R"({"command":"execute_function","functionName":"Bump","parameters":["1"]})";
    for (auto _ : state)
    {
        // The message only brings the request in; Update plays the part of the frame that runs it.
        socket.OnCommandSocketMessage(request);
        socket.Update();
        benchmark::DoNotOptimize(answer);
    }
    // The parameter is "1", so the counter has to equal the number of iterations; a skipped or
    // doubled call shows up here.
    if (answer != R"({"command":"function_executed","functionName":"Bump"})" ||
        s_Calls != static_cast<int>(state.iterations()))
        state.SkipWithError("a call was not run or not acknowledged");
    RemoteCommandSystem::ResetForTests();
    DebugFunctionRegistry::ClearForTests();
}
BENCHMARK(BM_CallRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_ThousandLinesToTheLogConnection(benchmark::State& state)
{
    using Platform::WebSocket::Testing::TestServer;
    Platform::Log::SetEnabled(false);
    TestServer server(TestServer::Mode::Echo);
    Platform::WebSocket::ClientOptions options;
    options.url = server.url("/log");
    options.bearerToken = "0123456789abcdef0123";
    WebSocketLogHandler handler(options, {{"app", "Landora Sudoku"}});
    // The connection's opening message must arrive before any line is logged; it takes index 0 at
    // the server, which is why `sent` starts at 1.
    if (!server.WaitFor([](const auto& s) { return s.messages.size() == 1; }))
    {
        state.SkipWithError("the log connection did not open");
        return;
    }
    size_t sent = 1;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            handler.Log("line " + std::to_string(sent + i), "", LogType::Log);
        sent += 1000;
        state.PauseTiming();
        // Waiting is untimed, so the result is the cost of handing over the lines; it also leaves
        // no backlog for the next round.
        const bool arrived = server.WaitFor([&](const auto& s) { return s.messages.size() == sent; },
                                            std::chrono::seconds(30));
        state.ResumeTiming();
        if (!arrived)
        {
            state.SkipWithError("lines were lost");
            return;
        }
    }
    const auto seen = server.seen();
    for (size_t i = 1; i < seen.messages.size(); ++i)
        if (seen.messages[i].find("\"line " + std::to_string(i) + "\"") == std::string::npos)
        {
            state.SkipWithError("lines arrived out of order");
            break;
        }
    handler.Close();
}
// The fixed count bounds the server's store at 20,001 messages.
BENCHMARK(BM_ThousandLinesToTheLogConnection)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

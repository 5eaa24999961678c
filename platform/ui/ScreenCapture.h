#pragma once
// Captures of the whole screen into a PNG file, served by the app harness
// after the next frame it draws (the same capture the scripts' screenshots
// use).
//
//   Platform::ScreenCapture::Request(folder / "shot.png", [](bool ok) { ... });

#include <filesystem>
#include <functional>
#include <vector>

namespace Platform::ScreenCapture
{

struct Pending
{
    std::filesystem::path file;
    std::function<void(bool ok)> done;
};

// Queues a capture into `file` (its folder must exist); `done` runs on the
// main thread once the file is written (true) or could not be (false).
void Request(std::filesystem::path file, std::function<void(bool ok)> done = {});

// The queued captures, taken out (the harness serves them).
std::vector<Pending> TakeRequests();
size_t PendingCount();

} // namespace Platform::ScreenCapture

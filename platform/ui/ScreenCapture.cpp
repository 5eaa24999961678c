#include "platform/ui/ScreenCapture.h"

#include <mutex>

namespace Platform::ScreenCapture
{

namespace
{
std::mutex s_Mutex;
std::vector<Pending> s_Pending;
} // namespace

void Request(std::filesystem::path file, std::function<void(bool ok)> done)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Pending.push_back({std::move(file), std::move(done)});
}

std::vector<Pending> TakeRequests()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<Pending> taken;
    taken.swap(s_Pending);
    return taken;
}

size_t PendingCount()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Pending.size();
}

} // namespace Platform::ScreenCapture

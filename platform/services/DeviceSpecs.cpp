#include "platform/services/DeviceSpecs.h"

#include "platform/services/Files.h"
#include "platform/services/Format.h"
#include "platform/services/Settings.h"

#include <unistd.h>

#include <climits>
#include <mutex>

namespace Platform::Device
{

namespace
{
std::mutex s_Mutex;
std::string s_GraphicsDevice;

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}
} // namespace

std::string Name()
{
    std::string name = Settings::GetString("device.name");
    if (!name.empty())
        return name;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof(host) - 1) == 0)
        return host;
    return "unknown";
}

std::string GraphicsDeviceName()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_GraphicsDevice;
}

void SetGraphicsDeviceName(std::string name)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_GraphicsDevice = std::move(name);
}

const char* ToString(BatteryStatus status)
{
    switch (status)
    {
    case BatteryStatus::Charging:
        return "Charging";
    case BatteryStatus::Discharging:
        return "Discharging";
    case BatteryStatus::NotCharging:
        return "NotCharging";
    case BatteryStatus::Full:
        return "Full";
    case BatteryStatus::Unknown:
        break;
    }
    return "Unknown";
}

BatteryState Battery()
{
    const Files::Path folder = Settings::GetString("device.powerSupplyDir", "/sys/class/power_supply");
    for (const std::string& supply : Files::ListFolders(folder))
    {
        const Files::Path dir = folder / supply;
        if (Trimmed(Files::ReadText(dir / "type", 64).value_or("")) != "Battery")
            continue;
        BatteryState state;
        const std::string status = Trimmed(Files::ReadText(dir / "status", 64).value_or(""));
        if (status == "Charging")
            state.status = BatteryStatus::Charging;
        else if (status == "Discharging")
            state.status = BatteryStatus::Discharging;
        else if (status == "Not charging")
            state.status = BatteryStatus::NotCharging;
        else if (status == "Full")
            state.status = BatteryStatus::Full;
        if (auto capacity = Strings::ParseInt(Trimmed(Files::ReadText(dir / "capacity", 64).value_or(""))))
            state.level = static_cast<float>(*capacity) / 100.0f;
        return state;
    }
    return {};
}

} // namespace Platform::Device

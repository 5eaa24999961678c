#pragma once
// More about the device, for diagnostics: its name, the graphics device the
// renderer drew with and the battery.

#include <string>

namespace Platform::Device
{

// The setting "device.name" when it is not empty, else the host name.
std::string Name();

// The graphics device the renderer reported ("" before it has).
std::string GraphicsDeviceName();
void SetGraphicsDeviceName(std::string name); // called by the renderer

enum class BatteryStatus
{
    Unknown,
    Charging,
    Discharging,
    NotCharging,
    Full
};
const char* ToString(BatteryStatus status);

struct BatteryState
{
    BatteryStatus status = BatteryStatus::Unknown;
    // 0 to 1, or -1 when there is no battery.
    float level = -1;
};

// The first battery under /sys/class/power_supply (or the folder named by
// the setting "device.powerSupplyDir"); Unknown and -1 without one.
BatteryState Battery();

} // namespace Platform::Device

#include "platform/services/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include <sys/utsname.h>
#include <unistd.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"

namespace Platform::Device
{
namespace
{
struct DeviceState
{
    std::mutex mutex;
    std::string uniqueId;
    std::optional<ScreenSize> window;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

std::string Trim(std::string s)
{
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string ReadTrimmed(const std::filesystem::path& file)
{
    std::optional<std::string> text = Files::ReadText(file);
    return text ? Trim(*text) : std::string();
}

bool IsHexId(const std::string& s)
{
    return s.size() == 32 && std::all_of(s.begin(), s.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string ComputeUniqueId()
{
    if (std::string id = Settings::GetString("device.id"); !id.empty())
        return id;
    const std::string machine = ReadTrimmed(Settings::GetString("device.machineIdFile", "/etc/machine-id"));
    if (!machine.empty())
    {
        const std::string seed = machine + "\n" + std::to_string(::getuid()) + "\n" +
                                 Settings::GetString("app.name", "landora-sudoku");
        return Crypto::ToHex(Crypto::Sha256(seed)).substr(0, 32);
    }
    const std::filesystem::path kept = Files::DataFolder() / "device-id";
    if (std::string id = ReadTrimmed(kept); IsHexId(id))
        return id;
    std::string id = Crypto::ToHex(Crypto::RandomBytes(16));
    if (!Files::WriteText(kept, id + "\n"))
        Log::Warning("device: could not keep the generated device id; it will change at the next start");
    return id;
}

// "de_DE.UTF-8@euro" -> language "de", region "DE".
void FromLocaleName(std::string name, std::string& language, std::string& region)
{
    language.clear();
    region.clear();
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
    {
        language = "en";
        return;
    }
    size_t sep = name.find_first_of("_-");
    language = name.substr(0, sep);
    if (sep != std::string::npos)
        region = name.substr(sep + 1);
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::transform(region.begin(), region.end(), region.begin(),
                   [](unsigned char c) { return std::toupper(c); });
}

void EnvironmentLocale(std::string& language, std::string& region)
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        if (const char* v = std::getenv(var); v && *v)
        {
            FromLocaleName(v, language, region);
            return;
        }
    }
    FromLocaleName("", language, region);
}
} // namespace

std::string UniqueId()
{
    DeviceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.uniqueId.empty())
        s.uniqueId = ComputeUniqueId();
    return s.uniqueId;
}

std::string Model()
{
    const std::string vendor = ReadTrimmed("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadTrimmed("/sys/devices/virtual/dmi/id/product_name");
    struct utsname u
    {
    };
    const std::string machine = ::uname(&u) == 0 ? u.machine : "unknown";
    std::string name = Trim(vendor + " " + product);
    if (name.empty())
        name = "PC";
    return name + " (" + machine + ")";
}

std::string OperatingSystem()
{
    std::string pretty = "Linux";
    if (std::optional<std::string> release = Files::ReadText("/etc/os-release"))
    {
        size_t pos = release->find("PRETTY_NAME=");
        if (pos != std::string::npos)
        {
            std::string line = release->substr(pos + 12, release->find('\n', pos) - pos - 12);
            if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
                line = line.substr(1, line.size() - 2);
            if (!line.empty())
                pretty = line;
        }
    }
    struct utsname u
    {
    };
    if (::uname(&u) == 0)
        pretty += std::string(" (") + u.sysname + " " + u.release + ")";
    return pretty;
}

ScreenSize Screen()
{
    {
        DeviceState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.window)
            return *s.window;
    }
    return ScreenSize{static_cast<int>(Settings::GetInt("device.screenWidth", 1080)),
                      static_cast<int>(Settings::GetInt("device.screenHeight", 1920))};
}

void SetScreenSize(int width, int height)
{
    DeviceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.window = ScreenSize{width, height};
}

std::string LanguageCode()
{
    if (std::string set = Settings::GetString("device.language"); !set.empty())
    {
        std::string language, region;
        FromLocaleName(set, language, region);
        return language;
    }
    std::string language, region;
    EnvironmentLocale(language, region);
    return language;
}

std::string RegionCode()
{
    if (std::string set = Settings::GetString("device.region"); !set.empty())
    {
        std::transform(set.begin(), set.end(), set.begin(), [](unsigned char c) { return std::toupper(c); });
        return set;
    }
    if (std::string set = Settings::GetString("device.language"); !set.empty())
    {
        std::string language, region;
        FromLocaleName(set, language, region);
        if (!region.empty())
            return region;
    }
    std::string language, region;
    EnvironmentLocale(language, region);
    return region;
}

std::string LanguageName()
{
    const std::string code = LanguageCode();
    icu::UnicodeString name;
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string out;
    name.toUTF8String(out);
    return out.empty() ? code : out;
}

void ResetForTests()
{
    DeviceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.uniqueId.clear();
    s.window.reset();
}

} // namespace Platform::Device

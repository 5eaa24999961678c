#include "platform/services/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace Platform::Resources
{
namespace
{
struct ResourceState
{
    std::mutex mutex;
    fs::path explicitRoot;
    fs::path resolved;
};

ResourceState& State()
{
    static ResourceState state;
    return state;
}

fs::path ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path Search()
{
    if (const char* env = std::getenv("LANDORA_ASSETS_DIR"); env && *env)
        return fs::absolute(env);
    const fs::path exeFolder = ExecutableFolder();
    if (!exeFolder.empty())
    {
        fs::path folder = exeFolder;
        for (int up = 0; up <= 5 && !folder.empty(); ++up)
        {
            if (Files::IsFile(folder / "assets" / "config" / "settings.json"))
                return folder / "assets";
            if (folder == folder.parent_path())
                break;
            folder = folder.parent_path();
        }
        fs::path installed = exeFolder.parent_path() / "share" / "landora-sudoku" / "assets";
        if (Files::IsFolder(installed))
            return installed;
    }
    return fs::absolute("assets");
}

std::optional<fs::path> Confined(std::string_view path, bool allowRoot)
{
    const fs::path root = Root();
    std::optional<fs::path> p = Files::JoinConfined(root, path, allowRoot);
    if (!p && !path.empty())
        Log::Warning("resources: refusing the path '" + std::string(path) + "'");
    return p;
}
} // namespace

fs::path Root()
{
    ResourceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.resolved.empty())
        s.resolved = (s.explicitRoot.empty() ? Search() : s.explicitRoot).lexically_normal();
    return s.resolved;
}

void SetRoot(const fs::path& folder)
{
    ResourceState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.explicitRoot = folder.empty() ? fs::path() : fs::absolute(folder);
    s.resolved.clear();
}

std::optional<fs::path> Locate(std::string_view resourcePath)
{
    std::optional<fs::path> p = Confined(resourcePath, false);
    if (!p)
        return std::nullopt;
    if (Files::IsFile(*p))
        return p;
    const std::string stem = p->filename().string();
    for (const std::string& name : Files::ListFiles(p->parent_path()))
    {
        if (fs::path(name).stem().string() == stem && fs::path(name).has_extension())
            return p->parent_path() / name;
    }
    return std::nullopt;
}

bool Exists(std::string_view resourcePath)
{
    return Locate(resourcePath).has_value();
}

std::optional<Bytes> LoadBytes(std::string_view resourcePath)
{
    std::optional<fs::path> p = Locate(resourcePath);
    if (!p)
        return std::nullopt;
    return Files::ReadBytes(*p);
}

std::optional<std::string> LoadText(std::string_view resourcePath)
{
    std::optional<fs::path> p = Locate(resourcePath);
    if (!p)
        return std::nullopt;
    return Files::ReadText(*p);
}

std::optional<Json> LoadJson(std::string_view resourcePath)
{
    std::optional<std::string> text = LoadText(resourcePath);
    if (!text)
        return std::nullopt;
    return ParseJson(*text, "resource " + std::string(resourcePath));
}

std::vector<std::string> List(std::string_view folder)
{
    std::optional<fs::path> p = folder.empty() ? std::optional<fs::path>(Root()) : Confined(folder, true);
    std::vector<std::string> out;
    if (!p)
        return out;
    for (const std::string& name : Files::ListFiles(*p))
    {
        if (name.front() != '.') // hidden files (".gitkeep") are not resources
            out.push_back(fs::path(name).stem().string());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace Platform::Resources

#include "platform/services/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace Platform::Files
{
namespace
{
constexpr std::string_view kTempMarker = ".landora-tmp-";

struct FileState
{
    std::mutex mutex;
    Path dataFolder;     // explicit choice, empty when none
    Path resolvedFolder; // cached resolution
    WriteFaultHook faultHook;
};

FileState& State()
{
    static FileState state;
    return state;
}

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

void LogFailure(std::string_view what, const Path& path, std::string_view reason)
{
    std::string line = "files: ";
    line += what;
    line += " '";
    line += path.string();
    line += "' failed: ";
    line += reason;
    Log::Error(line);
}

// The path's components without the empty element a trailing "/" leaves.
std::vector<Path> Components(const Path& p)
{
    std::vector<Path> out;
    for (const Path& part : p)
    {
        if (!part.empty())
            out.push_back(part);
    }
    return out;
}

bool FsyncFolder(const Path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::uint8_t* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

Path TemporaryFor(const Path& target)
{
    static std::atomic<unsigned> counter{0};
    std::string name = target.filename().string();
    if (name.size() > 180) // keep the temporary name below NAME_MAX
        name.resize(180);
    std::string temp = "." + name + std::string(kTempMarker) + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return target.parent_path() / temp;
}
} // namespace

// ---- Data folder ------------------------------------------------------------

Path DefaultDataFolder()
{
    if (const char* dir = std::getenv("LANDORA_DATA_DIR"); dir && *dir)
        return fs::absolute(dir);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && Path(xdg).is_absolute())
        return Path(xdg) / "landora-sudoku";
    if (const char* home = std::getenv("HOME"); home && *home)
        return Path(home) / ".local" / "share" / "landora-sudoku";
    return fs::absolute(".landora-sudoku");
}

Path DataFolder()
{
    FileState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.resolvedFolder.empty())
    {
        Path folder = s.dataFolder.empty() ? DefaultDataFolder() : s.dataFolder;
        folder = folder.lexically_normal();
        std::error_code ec;
        // Only a folder made here is made private; an existing one is left as it is.
        if (fs::create_directories(folder, ec))
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (!fs::is_directory(folder))
            LogFailure("creating the data folder", folder, ec ? ec.message() : "not a folder");
        s.resolvedFolder = folder;
    }
    return s.resolvedFolder;
}

Path DataFolderPath()
{
    FileState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.resolvedFolder.empty())
        return s.resolvedFolder;
    return (s.dataFolder.empty() ? DefaultDataFolder() : s.dataFolder).lexically_normal();
}

void SetDataFolder(const Path& folder)
{
    FileState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dataFolder = folder.empty() ? Path() : fs::absolute(folder);
    s.resolvedFolder.clear();
}

// ---- Confined join ------------------------------------------------------------

bool IsInside(const Path& base, const Path& path)
{
    if (base.empty() || path.empty())
        return false;
    std::vector<Path> b = Components(base.lexically_normal());
    std::vector<Path> p = Components(path.lexically_normal());
    if (p.size() <= b.size())
        return false;
    return std::equal(b.begin(), b.end(), p.begin());
}

std::optional<Path> JoinConfined(const Path& base, std::string_view relative, bool allowBase)
{
    if (base.empty() || relative.empty() || relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    Path rel(relative);
    if (rel.is_absolute() || rel.has_root_path())
        return std::nullopt;
    Path joined = (base / rel).lexically_normal();
    std::vector<Path> b = Components(base.lexically_normal());
    std::vector<Path> j = Components(joined);
    if (j.size() < b.size() || !std::equal(b.begin(), b.end(), j.begin()))
        return std::nullopt;
    if (j.size() == b.size())
    {
        if (!allowBase)
            return std::nullopt;
        return base.lexically_normal();
    }
    // A trailing "/" in the relative part leaves an empty last element;
    // answer the path without it.
    Path out;
    for (const Path& part : joined)
    {
        if (!part.empty())
            out /= part;
    }
    return out;
}

// ---- Reading ------------------------------------------------------------------

namespace
{
thread_local std::string t_LastReadError;

std::optional<Bytes> ReadFailed(const Path& file, std::string reason)
{
    LogFailure("reading", file, reason);
    t_LastReadError = std::move(reason);
    return std::nullopt;
}
} // namespace

const std::string& LastReadError()
{
    return t_LastReadError;
}

std::optional<Bytes> ReadBytes(const Path& file, std::size_t maxBytes)
{
    t_LastReadError.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
    // below as not a regular file.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        if (errno != ENOENT && errno != ENOTDIR)
            return ReadFailed(file, ErrnoText(errno));
        return std::nullopt;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return ReadFailed(file, "not a regular file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    {
        ::close(fd);
        return ReadFailed(file, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    Bytes out;
    out.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;)
    {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            return ReadFailed(file, ErrnoText(err));
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes)
        {
            // Grown while being read.
            ::close(fd);
            return ReadFailed(file, "larger than " + std::to_string(maxBytes) + " bytes");
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> ReadText(const Path& file, std::size_t maxBytes)
{
    std::optional<Bytes> bytes = ReadBytes(file, maxBytes);
    if (!bytes)
        return std::nullopt;
    return ToText(*bytes);
}

// ---- Writing ------------------------------------------------------------------

bool WriteBytes(const Path& file, ByteView bytes)
{
    if (file.empty() || !file.has_filename())
    {
        LogFailure("writing", file, "no file name");
        return false;
    }
    const Path folder = file.parent_path().empty() ? Path(".") : file.parent_path();
    const Path temp = TemporaryFor(folder / file.filename());

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        LogFailure("writing", file, ErrnoText(errno));
        return false;
    }
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
    {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        LogFailure("writing", file, ErrnoText(err));
        return false;
    }
    if (::close(fd) != 0)
    {
        int err = errno;
        ::unlink(temp.c_str());
        LogFailure("writing", file, ErrnoText(err));
        return false;
    }

    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        hook = State().faultHook;
    }
    if (hook && hook(temp, file))
        return false; // simulated crash: the temporary file stays, the target is untouched

    if (::rename(temp.c_str(), file.c_str()) != 0)
    {
        int err = errno;
        ::unlink(temp.c_str());
        LogFailure("writing", file, ErrnoText(err));
        return false;
    }
    FsyncFolder(folder);
    return true;
}

bool WriteText(const Path& file, std::string_view text)
{
    return WriteBytes(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool AppendText(const Path& file, std::string_view text)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        LogFailure("appending to", file, ErrnoText(errno));
        return false;
    }
    bool ok =
        WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok)
        LogFailure("appending to", file, ErrnoText(err));
    return ok;
}

// ---- Queries and folders ----------------------------------------------------------

bool Exists(const Path& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool IsFile(const Path& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsFolder(const Path& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool MakeFolders(const Path& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::is_directory(folder))
        return true;
    LogFailure("creating the folder", folder, ec ? ec.message() : "a file is in the way");
    return false;
}

bool DeleteFile(const Path& file)
{
    if (file.empty())
    {
        Log::Error("files: refusing to delete an empty path");
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec)) && !fs::is_symlink(fs::symlink_status(file, ec)))
        return false;
    if (fs::remove(file, ec))
        return true;
    if (ec)
        LogFailure("deleting", file, ec.message());
    return false;
}

bool IsSafeToDelete(const Path& folder)
{
    if (folder.empty() || !folder.is_absolute())
        return false;
    const Path normal = folder.lexically_normal();
    if (Components(normal.relative_path()).size() < 2)
        return false;
    if (const char* home = std::getenv("HOME"); home && *home && Path(home).is_absolute())
    {
        if (Components(Path(home).lexically_normal()) == Components(normal))
            return false;
    }
    return true;
}

bool DeleteFolder(const Path& folder)
{
    if (!IsSafeToDelete(folder))
    {
        Log::Error("files: refusing to delete the folder '" + folder.string() + "'");
        return false;
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec)))
        return true;
    fs::remove_all(folder, ec);
    if (ec)
    {
        LogFailure("deleting the folder", folder, ec.message());
        return false;
    }
    return true;
}

namespace
{
std::vector<std::string> List(const Path& folder, bool wantFolders)
{
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return out;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
    {
        std::error_code typeEc;
        const bool isFolder = it->is_directory(typeEc);
        const bool isFile = it->is_regular_file(typeEc);
        std::string name = it->path().filename().string();
        if (wantFolders ? isFolder : (isFile && !IsTemporaryName(name)))
            out.push_back(std::move(name));
    }
    if (ec)
        LogFailure("listing", folder, ec.message());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<std::string> ListFiles(const Path& folder)
{
    return List(folder, false);
}
std::vector<std::string> ListFolders(const Path& folder)
{
    return List(folder, true);
}

bool Move(const Path& from, const Path& to)
{
    if (from.empty() || to.empty())
        return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
    {
        FsyncFolder(to.parent_path().empty() ? Path(".") : to.parent_path());
        return true;
    }
    if (ec == std::errc::cross_device_link && fs::is_regular_file(from))
        return Copy(from, to) && DeleteFile(from);
    LogFailure("moving", from, ec.message() + " (to '" + to.string() + "')");
    return false;
}

bool Copy(const Path& from, const Path& to)
{
    std::optional<Bytes> bytes = ReadBytes(from);
    if (!bytes)
    {
        LogFailure("copying", from, "cannot read it");
        return false;
    }
    return WriteBytes(to, *bytes);
}

void SetWriteFaultHookForTests(WriteFaultHook hook)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().faultHook = std::move(hook);
}

bool IsTemporaryName(std::string_view fileName)
{
    return !fileName.empty() && fileName.front() == '.' &&
           fileName.find(kTempMarker) != std::string_view::npos;
}

long TemporaryOwner(std::string_view fileName)
{
    if (!IsTemporaryName(fileName))
        return 0;
    // "." + name + marker + pid + "-" + counter
    std::string_view rest = fileName.substr(fileName.rfind(kTempMarker) + kTempMarker.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 18 || dash + 1 == rest.size())
        return 0;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i)
    {
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    for (std::size_t i = dash + 1; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
    return pid;
}

std::size_t RemoveStrayTemporaries(const Path& folder)
{
    std::size_t removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    std::vector<Path> stray;
    for (; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        const long pid = TemporaryOwner(name);
        if (pid <= 0 || !it->is_regular_file(ec))
            continue;
        // kill(pid, 0) fails with ESRCH only when no such process exists.
        if (pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        stray.push_back(it->path());
    }
    for (const Path& path : stray)
        if (::unlink(path.c_str()) == 0)
            ++removed;
    return removed;
}

} // namespace Platform::Files

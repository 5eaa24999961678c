#pragma once
// File access: the app's persistent data folder, whole-file reads, atomic
// whole-file writes, folders, and the confined-path join for untrusted names.
//
// Every operation reports failure through its result and one line on the
// platform log; none throws. Paths are absolute std::filesystem paths; build
// them from DataFolder() (or another base) with JoinConfined whenever a part
// of the path comes from an id, a record or a remote request.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Bytes.h"

namespace Platform::Files
{

using Path = std::filesystem::path;

// ---- The persistent data folder -------------------------------------------

// The folder the app keeps its data in, created (mode 0700) on first use.
// Chosen, first match wins: SetDataFolder (the command line's --data-dir ends
// up here), the environment LANDORA_DATA_DIR, $XDG_DATA_HOME/landora-sudoku,
// ~/.local/share/landora-sudoku. Relative choices are made absolute against
// the working directory at the time they are taken.
Path DataFolder();

// The same folder without creating it (for optional reads).
Path DataFolderPath();

// Replaces the data folder (command line, tests). An empty path returns to
// the environment-based default.
void SetDataFolder(const Path& folder);

// The environment-based choice, without creating anything.
Path DefaultDataFolder();

// ---- Untrusted relative paths ---------------------------------------------

// base / relative, normalised lexically, or std::nullopt when the result
// would not lie strictly inside `base`: an empty base or relative part, an
// absolute relative part, a NUL byte, or ".." steps that leave the base.
// The test compares path components, never string prefixes ("/data/app2" is
// not inside "/data/app"). With allowBase, a relative part that normalises to
// the base itself (".", "a/..") is accepted and answers the base.
// Symbolic links are not resolved: this guards names, not the file system.
std::optional<Path> JoinConfined(const Path& base, std::string_view relative, bool allowBase = false);

// True when `path`, lexically normalised, lies strictly inside `base`.
bool IsInside(const Path& base, const Path& path);

// ---- Reading ---------------------------------------------------------------

// Largest file read when the caller names no limit.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{256} << 20;

// The whole file, or std::nullopt when it does not exist or cannot be read
// (a missing file is not logged; any other failure is). Only a regular file
// is read (a folder, FIFO or device is refused without blocking), and only
// when it holds at most maxBytes.
std::optional<Bytes> ReadBytes(const Path& file, std::size_t maxBytes = kDefaultMaxReadBytes);
std::optional<std::string> ReadText(const Path& file, std::size_t maxBytes = kDefaultMaxReadBytes);

// Why the last ReadBytes / ReadText on this thread failed: "" after success
// or a missing file, else a short reason ("not a regular file", "larger than
// N bytes", the system's error text).
const std::string& LastReadError();

// ---- Writing ---------------------------------------------------------------

// Replaces the whole file atomically: the bytes go to a temporary file in the
// same folder, which is flushed and fsynced, then renamed over the target,
// and the folder is fsynced. A crash at any point leaves either the old or
// the new file whole. The folder must exist. New files get mode 0600.
bool WriteBytes(const Path& file, ByteView bytes);
bool WriteText(const Path& file, std::string_view text);

// Appends to the file (creating it), flushed before returning. Not atomic by
// nature: a crash may leave a partial last line, never a damaged older part.
bool AppendText(const Path& file, std::string_view text);

// ---- Queries and folders ---------------------------------------------------

bool Exists(const Path& path);
bool IsFile(const Path& path);
bool IsFolder(const Path& path);

// Creates the folder and any missing parents; true when it exists afterwards.
bool MakeFolders(const Path& folder);

// Deletes one file; true when a file was deleted, false when there was none
// or it could not be deleted (logged). Refuses an empty path.
bool DeleteFile(const Path& file);

// Deletes a folder and everything in it; true when it no longer exists.
// Refuses (logged, false) any folder IsSafeToDelete rejects, so a badly built
// path can never wipe more than the app's own folders.
bool DeleteFolder(const Path& folder);

// False for an empty or relative path, the file-system root, any folder
// directly under the root ("/tmp", "/DataCache") and the home folder.
bool IsSafeToDelete(const Path& folder);

// The names (not paths) of the regular files / sub-folders directly in a
// folder, sorted. Temporary files of unfinished atomic writes are left out.
// A missing folder answers an empty list.
std::vector<std::string> ListFiles(const Path& folder);
std::vector<std::string> ListFolders(const Path& folder);

// Renames a file or folder (replacing a file at the target). Falls back to
// copy and delete across file systems for files.
bool Move(const Path& from, const Path& to);

// Copies a file, writing the copy atomically.
bool Copy(const Path& from, const Path& to);

// ---- Test hook ------------------------------------------------------------

// Called by WriteBytes after the temporary file is complete and fsynced and
// before the rename. Returning true simulates a crash at that moment: the
// write stops there and reports failure, leaving the temporary file behind as
// a real crash would. Pass nullptr to remove the hook.
using WriteFaultHook = std::function<bool(const Path& temporary, const Path& target)>;
void SetWriteFaultHookForTests(WriteFaultHook hook);

// True for names of the temporary files WriteBytes uses.
bool IsTemporaryName(std::string_view fileName);

// The id of the process that made a temporary file of that name, or 0 when
// the name is not one.
long TemporaryOwner(std::string_view fileName);

// Deletes the temporary files directly in `folder` left by writes that were
// interrupted (their process no longer runs); a file of a process still
// running, this one included, is never touched. Answers how many it deleted.
std::size_t RemoveStrayTemporaries(const Path& folder);

} // namespace Platform::Files

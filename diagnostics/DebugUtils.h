#pragma once
// The session folder and its files. Every run with the debug tools on has a
// session id; its files live in <data folder>/sessions/<session id>/.
//
// Appends go to one writer thread, in order, so that a log line never waits
// for the disk on the main thread; the writer syncs at most once a second
// and whenever Flush() is called (at quit, and by tests).

#include "diagnostics/LogHandler.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zel::Debugging
{

class Utils
{
  public:
    // <data folder>/sessions/
    static std::string GetSessionsDir();
    // Queues the text for the end of the session file (folders made as
    // needed) and records the file under its type.
    static void AppendToFile(const std::string& session, const std::string& file, const std::string& text,
                             EDebugFileTypes type);
    static void CreateDirectoryIfNotExists(const std::string& session);
    // <sessions>/<session>/<file>
    static std::string GetFilePath(const std::string& session, const std::string& file);
    // The sub-folders of the sessions folder (names), as the file system
    // lists them.
    static std::vector<std::string> GetSessionDirNames();
    static bool CopyFile(const std::string& fullPath, const std::string& session, const std::string& name,
                         EDebugFileTypes type);
    // Asks for a capture of the screen into the session file; answers the
    // file's full path.
    static std::string TakeScreenshot(const std::string& session, const std::string& name, bool attach);
    // This run's recorded files for an empty id, else the file names in
    // that session's folder.
    static std::vector<std::string> GetFiles(const std::string& sessionId);
    // An e-mail address, matched over code points (see DebugUtils.cpp).
    static bool IsValidEmailAddress(std::string_view address);

    // The files this run wrote or attached, by name.
    static std::map<std::string, EDebugFileTypes> RecordedFiles();
    // Whether the caller is the writer thread (its own failure lines must
    // not come back to the log handlers).
    static bool OnWriterThread();
    // Waits (bounded) until every queued append is written and synced.
    static void Flush();
    // Forgets the recorded files (tests).
    static void ResetForTests();
};

} // namespace Zel::Debugging

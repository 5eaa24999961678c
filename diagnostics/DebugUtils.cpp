/*
 * Writes and lists the debug session files, and checks e-mail addresses. AppendToFile queues text
 * in the SessionWriter, whose thread takes the queue in batches, writes it to files it keeps open
 * and syncs them. Flush waits on counters that the thread raises after each batch. The recorded
 * names sit in a separate map with its own mutex, and the two mutexes are not held together. The
 * address check is independent of both: MatchLocalPart finds the "@" and MatchDomain takes the
 * rest.
 */
#include "diagnostics/DebugUtils.h"

#include "platform/core/Log.h"
#include "platform/services/FileAppender.h"
#include "platform/services/Files.h"
#include "platform/services/Unicode.h"
#include "platform/ui/ScreenCapture.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Zel::Debugging
{

namespace
{
namespace Files = Platform::Files;

// Both the longest sleep of the writer and the gap between syncs nobody asked for.
constexpr auto kSyncInterval = std::chrono::seconds(1);
constexpr auto kFlushWait = std::chrono::seconds(10);

// One flag per thread, set by Run, so OnWriterThread needs no lock.
thread_local bool t_OnWriterThread = false;

// The one writer of the session files: appends in the order they were
// queued, keeps the files open and syncs them at most once a second, at
// every Flush and when the process ends.
class SessionWriter
{
  public:
    static SessionWriter& Instance()
    {
        static SessionWriter s_Writer;
        return s_Writer;
    }

    // The stop flag is set under the mutex so the writer cannot miss it between its test and its
    // sleep. The lock is released before the join because Run needs it to finish.
    ~SessionWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Append(Files::Path file, std::string text)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The thread starts with the first append. It blocks on the mutex held here until the
            // job is in the queue.
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Run(); });
            m_Queue.push_back({std::move(file), std::move(text)});
            ++m_Queued;
        }
        m_Wake.notify_one();
    }

    // Waits only for what was queued before the call. With 5 jobs queued and 2 syncs asked so far,
    // it asks for sync 3 and waits until m_Written is at least 5 and m_SyncDone at least 3.
    // Calling it on the writer thread would make that thread wait for itself until the time runs
    // out.
    void Flush()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // No thread means nothing was ever appended.
        if (!m_Thread.joinable())
            return;
        const std::uint64_t written = m_Queued;
        const std::uint64_t sync = ++m_SyncAsked;
        m_Wake.notify_one();
        if (!m_Idle.wait_for(lock, kFlushWait, [&] { return m_Written >= written && m_SyncDone >= sync; }))
            Platform::Log::Warning("Utils: the session files did not reach the disk in time");
    }

  private:
    struct Job
    {
        Files::Path file;
        std::string text;
    };

    void Run()
    {
        t_OnWriterThread = true;
        auto lastSync = std::chrono::steady_clock::now();
        bool dirty = false;
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // The timeout matters: text written 0.3 s after the last sync is not synced then, and
            // without further appends only this timed wake gets it synced.
            m_Wake.wait_for(lock, kSyncInterval,
                            [&] { return m_Stop || !m_Queue.empty() || m_SyncAsked > m_SyncDone; });
            std::deque<Job> jobs;
            // Takes the whole queue at once, so the disk work runs unlocked and Append is not held
            // up by it.
            jobs.swap(m_Queue);
            const std::uint64_t sync = m_SyncAsked;
            const bool stopping = m_Stop;
            lock.unlock();

            // Write must stand first: with dirty on the left, the short circuit would skip every
            // job after the first success.
            for (Job& job : jobs)
                dirty = Write(job) || dirty;
            const auto now = std::chrono::steady_clock::now();
            // m_SyncDone may be read unlocked here because only this thread changes it.
            if (dirty && (sync > m_SyncDone || stopping || now - lastSync >= kSyncInterval))
            {
                for (auto& [path, file] : m_Files)
                    file->Sync();
                dirty = false;
                lastSync = now;
            }

            lock.lock();
            // Failed writes count too, otherwise a Flush would wait for text that will never
            // arrive.
            m_Written += jobs.size();
            // Set even when nothing was dirty, as such a request is already met.
            m_SyncDone = sync;
            m_Idle.notify_all();
            // Jobs may have arrived while the lock was released; they get another round before the
            // thread ends.
            if (stopping && m_Queue.empty())
                return;
        }
    }

    // Writer thread only.
    bool Write(const Job& job)
    {
        auto it = m_Files.find(job.file.string());
        if (it == m_Files.end())
        {
            Files::MakeFolders(job.file.parent_path());
            auto appender = std::make_unique<Files::Appender>(job.file);
            // A failed open is not stored, so the next job for the same file tries again.
            if (!appender->open())
                return false;
            it = m_Files.emplace(job.file.string(), std::move(appender)).first;
        }
        return it->second->Append(job.text);
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Queue;
    // These four counters only grow. Flush compares them with its own snapshot, so several callers
    // can wait at once.
    std::uint64_t m_Queued = 0;
    std::uint64_t m_Written = 0;
    std::uint64_t m_SyncAsked = 0;
    std::uint64_t m_SyncDone = 0;
    bool m_Stop = false;
    std::thread m_Thread;
    std::map<std::string, std::unique_ptr<Files::Appender>> m_Files;
};

std::mutex s_FilesMutex;
std::map<std::string, EDebugFileTypes> s_Files;

void Record(const std::string& file, EDebugFileTypes type)
{
    std::lock_guard<std::mutex> lock(s_FilesMutex);
    // emplace keeps the type of the first record when the name comes again.
    s_Files.emplace(file, type);
}

Files::Path SessionFolder(const std::string& session)
{
    return Files::Path(Utils::GetSessionsDir()) / session;
}

// ---- e-mail addresses, over code points ------------------------------------------

bool InRanges(char32_t c)
{
    // Leaves out the surrogates and the private use area, and everything above U+FFEF, so an emoji
    // beyond the basic plane does not match.
    return (c >= 0x00A0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF);
}
bool IsLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}
// A character of a dot-atom local part.
bool IsAtomChar(char32_t c)
{
    static constexpr std::u32string_view kSpecials = U"!#$%&'*+-/=?^_`{|}~";
    return IsLetter(c) || IsDigit(c) || InRanges(c) || kSpecials.find(c) != std::u32string_view::npos;
}
// Ends of a domain label (X), ends of the last label (Y), and what may lie
// between them (M).
bool IsLabelEnd(char32_t c)
{
    return IsLetter(c) || IsDigit(c) || InRanges(c);
}
bool IsLastLabelEnd(char32_t c)
{
    return IsLetter(c) || InRanges(c);
}
bool IsLabelInside(char32_t c)
{
    return IsLabelEnd(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsWhite(char32_t c)
{
    return c == ' ' || c == '\t';
}
bool IsQuotedText(char32_t c)
{
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0x7F ||
           c == 0x21 || (c >= 0x23 && c <= 0x5B) || (c >= 0x5D && c <= 0x7E) || InRanges(c);
}
bool IsQuotedPairChar(char32_t c)
{
    return (c >= 0x01 && c <= 0x09) || c == 0x0B || c == 0x0C || (c >= 0x0D && c <= 0x7F) || InRanges(c);
}

// Folded white space at i: ((SP|HT)* CRLF)? (SP|HT)+. Answers the position
// after it, or i when there is none; npos when a CRLF has no white after it.
size_t SkipFoldedWhite(const std::u32string& s, size_t i)
{
    size_t j = i;
    while (j < s.size() && IsWhite(s[j]))
        ++j;
    if (j + 1 < s.size() && s[j] == '\r' && s[j + 1] == '\n')
    {
        // Takes one fold per call. A second CRLF straight after it stays at the returned position,
        // where MatchLocalPart refuses it.
        size_t k = j + 2;
        if (k >= s.size() || !IsWhite(s[k]))
            return std::u32string::npos;
        while (k < s.size() && IsWhite(s[k]))
            ++k;
        return k;
    }
    return j;
}

// The local part from 0; answers the position of the "@" after it, or npos.
size_t MatchLocalPart(const std::u32string& s)
{
    if (s.empty())
        return std::u32string::npos;
    if (s[0] != '"')
    {
        // Each pass reads one run between dots, and an empty run fails. "a.b@" answers 3, while
        // "a..b@", ".a@" and "a.@" are refused.
        size_t i = 0;
        for (;;)
        {
            const size_t start = i;
            while (i < s.size() && IsAtomChar(s[i]))
                ++i;
            if (i == start)
                return std::u32string::npos;
            if (i < s.size() && s[i] == '.')
            {
                ++i;
                continue;
            }
            return i < s.size() && s[i] == '@' ? i : std::u32string::npos;
        }
    }
    // Starts after the opening quote; each turn skips white space, then takes one character or
    // pair. For "a b"@x.com with its quotes, the closing quote is at 4 and the answer is 5.
    size_t i = 1;
    for (;;)
    {
        i = SkipFoldedWhite(s, i);
        if (i == std::u32string::npos || i >= s.size())
            return std::u32string::npos;
        if (s[i] == '"')
            return i + 1 < s.size() && s[i + 1] == '@' ? i + 1 : std::u32string::npos;
        // The pair is taken whole, so an escaped quote does not end the local part.
        if (s[i] == '\\')
        {
            if (i + 1 >= s.size() || !IsQuotedPairChar(s[i + 1]))
                return std::u32string::npos;
            i += 2;
        }
        else if (IsQuotedText(s[i]))
            ++i;
        else
            return std::u32string::npos;
    }
}

// The domain s[from, end): one or more labels each followed by ".", then a
// last label that begins and ends with a letter, then an optional ".".
// Linear: within one run of label characters every later start reaches
// only what the earliest valid start reaches.
bool MatchDomain(const std::u32string& s, size_t from)
{
    const size_t n = s.size();
    if (from >= n)
        return false;
    // reach[i]: s[from, i) is one or more "label." pieces.
    std::vector<char> reach(n + 1, 0);
    // True once the current run holds a valid label start. A character outside the label set
    // clears it, and no later position can then become reachable.
    bool started = false;
    for (size_t i = from; i < n; ++i)
    {
        const char32_t c = s[i];
        if (!IsLabelInside(c))
        {
            started = false;
            continue;
        }
        // For "a.co" from 0, the dot at 1 follows a label end, so reach[2] is set. The started
        // test also keeps s[i - 1] from reading before the domain.
        if (c == '.' && started && IsLabelEnd(s[i - 1]))
            reach[i + 1] = 1;
        if (!started && (i == from || reach[i]) && IsLabelEnd(c))
            started = true;
    }
    // The last label ends at `end`: its start r is reachable and a letter,
    // with only label characters between.
    auto lastLabelEndsAt = [&](size_t end)
    {
        if (end <= from || !IsLastLabelEnd(s[end - 1]))
            return false;
        // A last label of one letter, as in "a.b".
        if (reach[end - 1])
            return true;
        // Walks back from end - 2 to from. For "a.co" it finds r = 2, reachable and a letter.
        // Since reach[from] is never set, a name without a dot fails.
        for (size_t r = end - 1; r-- > from;)
        {
            if (reach[r] && IsLastLabelEnd(s[r]))
                return true;
            if (!IsLabelInside(s[r]))
                return false;
        }
        return false;
    };
    // The second form drops one closing dot, so "a.co." passes as "a.co" does.
    return lastLabelEndsAt(n) || (s[n - 1] == '.' && lastLabelEndsAt(n - 1));
}
} // namespace

std::string Utils::GetSessionsDir()
{
    return (Files::DataFolder() / "sessions").string() + "/";
}

void Utils::AppendToFile(const std::string& session, const std::string& file, const std::string& text,
                         EDebugFileTypes type)
{
    SessionWriter::Instance().Append(SessionFolder(session) / file, text);
    Record(file, type);
}

void Utils::CreateDirectoryIfNotExists(const std::string& session)
{
    Files::MakeFolders(SessionFolder(session));
}

std::string Utils::GetFilePath(const std::string& session, const std::string& file)
{
    return (SessionFolder(session) / file).string();
}

std::vector<std::string> Utils::GetSessionDirNames()
{
    return Files::ListFolders(Files::Path(GetSessionsDir()));
}

bool Utils::CopyFile(const std::string& fullPath, const std::string& session, const std::string& name,
                     EDebugFileTypes type)
{
    CreateDirectoryIfNotExists(session);
    const auto target = Files::JoinConfined(SessionFolder(session), name);
    // An empty result means the name was refused; it is escaped because it goes into the log as
    // given.
    if (!target)
    {
        Platform::Log::Error("Utils: refused the session file name " + Platform::Log::Escaped(name));
        return false;
    }
    const bool copied = Files::Copy(fullPath, *target);
    // Recorded only after a successful copy, so the list does not name a file that was not copied.
    if (copied)
        Record(name, type);
    return copied;
}

std::string Utils::TakeScreenshot(const std::string& session, const std::string& name, bool attach)
{
    CreateDirectoryIfNotExists(session);
    const std::string path = GetFilePath(session, name);
    Platform::ScreenCapture::Request(path);
    // Depends on attach alone; the outcome of the capture is not looked at here.
    if (attach)
        Record(name, EDebugFileTypes::Screenshot);
    return path;
}

std::vector<std::string> Utils::GetFiles(const std::string& sessionId)
{
    if (sessionId.empty())
    {
        std::vector<std::string> names;
        for (const auto& [name, type] : RecordedFiles())
            names.push_back(name);
        return names;
    }
    const auto folder = Files::JoinConfined(Files::Path(GetSessionsDir()), sessionId);
    if (!folder)
        return {};
    return Files::ListFiles(*folder);
}

bool Utils::IsValidEmailAddress(std::string_view address)
{
    const std::u32string s = Platform::Strings::ToCodePoints(address);
    const size_t at = MatchLocalPart(s);
    return at != std::u32string::npos && MatchDomain(s, at + 1);
}

std::map<std::string, EDebugFileTypes> Utils::RecordedFiles()
{
    std::lock_guard<std::mutex> lock(s_FilesMutex);
    // Returns a copy made under the lock, so callers can walk it while other threads record.
    return s_Files;
}

void Utils::Flush()
{
    SessionWriter::Instance().Flush();
}

bool Utils::OnWriterThread()
{
    return t_OnWriterThread;
}

void Utils::ResetForTests()
{
    // Comes before the lock, so recording is not blocked during a wait of up to ten seconds.
    Flush();
    std::lock_guard<std::mutex> lock(s_FilesMutex);
    s_Files.clear();
}

} // namespace Zel::Debugging

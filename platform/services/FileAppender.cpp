#include "platform/services/FileAppender.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Platform::Files
{

namespace
{
void LogFailure(const char* what, const std::filesystem::path& file, int err)
{
    Log::Error(std::string("Files: ") + what + " " + Log::Escaped(file.string()) +
               " failed: " + std::strerror(err));
}
} // namespace

Appender::Appender(const std::filesystem::path& file) : m_Path(file)
{
    m_Fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_Fd < 0)
        LogFailure("opening", file, errno);
}

Appender::~Appender()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool Appender::Append(std::string_view text)
{
    if (m_Fd < 0)
        return false;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        const ssize_t n = ::write(m_Fd, data, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            LogFailure("appending to", m_Path, errno);
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool Appender::Sync()
{
    if (m_Fd < 0)
        return false;
    if (::fsync(m_Fd) != 0)
    {
        LogFailure("syncing", m_Path, errno);
        return false;
    }
    return true;
}

} // namespace Platform::Files

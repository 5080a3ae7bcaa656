/*
 * Copies a buffer into a temporary file next to the destination, flushes it to the disk and
 * renames it over the destination. The first failure is kept in one error code that skips the
 * later steps except the close, and a single exit turns it into text and removes the temporary.
 */
#include "Runtime/Player/WholeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace whole_file_write
{
std::string Reason(int error)
{
    return std::strerror(error);
}
} // namespace whole_file_write

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& why)
{
    using whole_file_write::Reason;
    why.clear();
    const std::string temporary = path + ".partial-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        why = Reason(errno);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    int error = 0;
    while (written < size)
    {
        const ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write that returns 0 sets no errno, so it is reported as a full disk instead of
            // looping for ever.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += size_t(n);
    }
    // The file system may report a full disk only when the data goes to it.
    if (error == 0 && fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    // The close runs even after an earlier error, so the descriptor is not leaked, and that
    // earlier error stays the one reported.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        unlink(temporary.c_str());
        why = Reason(error);
        return false;
    }
    return true;
}

/*
 * Opens, reads, writes and measures files through C streams. A File pairs its stream with
 * m_Position, the offset it takes the stream to be at: sequential calls advance it by the bytes
 * moved, and positioned calls go through MoveTo, which seeks only when the wanted offset differs.
 * The whole-file readers skip the class and take a raw stream from OpenFile, which they measure
 * with StreamLength and close themselves, while WriteBytesToFile uses a File. A File must be
 * closed by its user, because the destructor leaves the stream open.
 */
#include "Runtime/Core/Files/File.h"

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

#include <limits>
#include <sys/stat.h>

namespace
{
// Indexed by FilePermission, so the order must match the enum; OpenFile checks the range before it
// looks a text up.
const char* const kOpenModeTexts[] = {"rb", "wb", "r+b", "ab"};
const double kOpenRetryInterval = 0.2;

FileRetrySleepFunction s_RetrySleep = nullptr;

void RetrySleep(double seconds)
{
    if (s_RetrySleep != nullptr)
        s_RetrySleep(seconds);
    else
        Thread::Sleep(seconds);
}

// The size from the end position; -1 when it cannot be told. Leaves the stream at the start.
// A directory opens as a stream too, but its end position is no size.
int64_t StreamLength(FILE* stream)
{
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode))
        return -1;
    if (fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const off_t length = ftello(stream);
    if (length < 0 || fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return length;
}
}

FileRetrySleepFunction SetFileRetrySleepFunction(FileRetrySleepFunction sleep)
{
    FileRetrySleepFunction previous = s_RetrySleep;
    s_RetrySleep = sleep;
    return previous;
}

FILE* OpenFile(const std::string& path, int mode)
{
    if (mode < kReadPermission || mode > kAppendPermission)
        return nullptr;
    return std::fopen(MakeAbsolutePath(path).c_str(), kOpenModeTexts[mode]);
}

File::File() : m_Position(0), m_Stream(nullptr)
{
}

File::~File()
{
}

bool File::Open(const std::string& path, int mode, int behaviorFlags)
{
    // A File can be reused: a stream still open from an earlier Open is closed first, or it would
    // leak.
    Close();
    m_Path = path;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt)
    {
        m_Stream = OpenFile(m_Path, mode);
        m_Position = 0;
        if (m_Stream != nullptr)
        {
            if (mode == kAppendPermission)
                m_Position = ftello(m_Stream);
            return true;
        }
        // With the retry flag the worst case is five attempts and four pauses, 0.8 s in all;
        // leaving on the last attempt avoids a pause that no attempt follows.
        if (!(behaviorFlags & kRetryOnOpenFail) || attempt == kOpenAttempts)
            break;
        RetrySleep(kOpenRetryInterval);
    }
    if (!(behaviorFlags & kSilentReturnOnOpenFail))
        ErrorString("Failed to open file at path: " + m_Path);
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (m_Stream != nullptr)
    {
        if (std::fclose(m_Stream) != 0)
        {
            ErrorString("Closing file " + m_Path);
            closed = false;
        }
        // After fclose the stream is gone even if an error was reported, so the pointer is dropped
        // in both cases.
        m_Stream = nullptr;
    }
    m_Path.clear();
    return closed;
}

int64_t File::Read(void* buffer, int64_t count)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (count <= 0)
        return 0;
    const size_t read = std::fread(buffer, 1, size_t(count), m_Stream);
    // A short count alone means the end of the file, not an error: asking for 100 bytes with 40
    // left returns 40.
    if (read != size_t(count) && std::ferror(m_Stream))
    {
        std::clearerr(m_Stream);
        return 0;
    }
    m_Position += int64_t(read);
    return int64_t(read);
}

bool File::Write(const void* buffer, int64_t count)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (count < 0)
        return false;
    if (std::fwrite(buffer, 1, size_t(count), m_Stream) != size_t(count))
    {
        std::clearerr(m_Stream);
        return false;
    }
    m_Position += count;
    return true;
}

bool File::MoveTo(int64_t offset)
{
    // Reading 64 bytes at offset 0 leaves the position at 64, so a following call for offset 64
    // needs no seek.
    if (offset == m_Position)
        return true;
    if (offset < 0 || fseeko(m_Stream, off_t(offset), SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = offset;
    return true;
}

int64_t File::ReadAt(int64_t offset, void* buffer, int64_t count)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!MoveTo(offset))
        return 0;
    if (count <= 0)
        return 0;
    const size_t read = std::fread(buffer, 1, size_t(count), m_Stream);
    if (read != size_t(count) && std::ferror(m_Stream))
    {
        std::clearerr(m_Stream);
        // How far the stream moved is unknown after an error, so the position is marked unknown
        // too.
        m_Position = -1;
        return 0;
    }
    m_Position += int64_t(read);
    return int64_t(read);
}

bool File::WriteAt(int64_t offset, const void* buffer, int64_t count)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (count < 0 || !MoveTo(offset))
        return false;
    if (std::fwrite(buffer, 1, size_t(count), m_Stream) != size_t(count))
    {
        std::clearerr(m_Stream);
        m_Position = -1;
        return false;
    }
    m_Position += count;
    return true;
}

int64_t GetFileLength(const std::string& path)
{
    FILE* stream = OpenFile(path, kReadPermission);
    if (stream == nullptr)
        return 0;
    const int64_t length = StreamLength(stream);
    std::fclose(stream);
    return length < 0 ? 0 : length;
}

bool ReadFileIntoBuffer(const std::string& path, void* buffer, int64_t count)
{
    FILE* stream = OpenFile(path, kReadPermission);
    if (stream == nullptr)
        return false;
    const int64_t length = StreamLength(stream);
    // A longer file is fine, as its first count bytes are read; a length of -1 fails even when
    // count is 0.
    bool ok = count >= 0 && length >= count;
    if (ok && count > 0)
        ok = std::fread(buffer, 1, size_t(count), stream) == size_t(count);
    std::fclose(stream);
    return ok;
}

bool ReadFileToString(std::string& text, const std::string& path)
{
    text.clear();
    FILE* stream = OpenFile(path, kReadPermission);
    if (stream == nullptr)
        return false;
    const int64_t length = StreamLength(stream);
    // The sign is tested first, as -1 cast to unsigned would be huge. The upper limit keeps the
    // casts to size_t below from losing bits.
    bool ok = length >= 0 && uint64_t(length) <= uint64_t(std::numeric_limits<size_t>::max() / 2);
    if (ok)
    {
        text.resize(size_t(length));
        ok = length == 0 || std::fread(&text[0], 1, size_t(length), stream) == size_t(length);
        if (!ok)
            text.clear();
    }
    std::fclose(stream);
    return ok;
}

bool WriteBytesToFile(const void* buffer, int64_t count, const std::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission, kNormalBehavior))
        return false;
    const bool written = file.Write(buffer, count);
    // Close runs even after a failed write, since the destructor would not do it, and its result
    // counts because buffered bytes may be written out only then.
    const bool closed = file.Close();
    return written && closed;
}

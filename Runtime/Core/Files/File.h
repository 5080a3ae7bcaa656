#pragma once
// The engine's thin file layer over the C standard streams: a File with a tracked position, and
// whole-file helpers. Relative paths are resolved against the base directory. Failed reads,
// writes and seeks answer with their result and log nothing; a failed open, a failed close and
// use of a File that is not open are logged.

#include <cstdint>
#include <cstdio>
#include <string>

enum FilePermission
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb"
    kReadWritePermission = 2, // "r+b"
    kAppendPermission = 3     // "ab": the position starts at the end
};

enum FileBehaviorFlags
{
    kNormalBehavior = 0,
    kSilentReturnOnOpenFail = 1 << 0,
    // Four more attempts, 0.2 s apart: another process may briefly hold the file.
    kRetryOnOpenFail = 1 << 1
};

// Null for a mode outside 0-3 or a path that cannot be opened; logs nothing.
FILE* OpenFile(const std::string& path, int mode);

class File
{
public:
    enum { kOpenAttempts = 5 };

    File();
    // Does not close: the owner closes and sees the close's result.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, int mode, int behaviorFlags = kNormalBehavior);
    // False when buffered data could not be written out: the data is lost.
    bool Close();
    bool IsOpen() const { return m_Stream != nullptr; }

    int64_t Read(void* buffer, int64_t count);
    bool Write(const void* buffer, int64_t count);
    // Move the stream only when the offset differs from the tracked position; a failure leaves the
    // position at -1 so that the next positioned call moves the stream whatever its offset.
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count);
    bool WriteAt(int64_t offset, const void* buffer, int64_t count);

    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    friend bool IsDirectoryTreeLocked(const std::string& path);

    bool MoveTo(int64_t offset);

    int64_t m_Position;
    std::string m_Path;
    FILE* m_Stream;
};

// 0 when the file cannot be opened.
int64_t GetFileLength(const std::string& path);
// True when the file holds at least count bytes and count bytes were read.
bool ReadFileIntoBuffer(const std::string& path, void* buffer, int64_t count);
// On any failure the text is left empty.
bool ReadFileToString(std::string& text, const std::string& path);
// True only when the file was created, every byte written and the file closed cleanly.
bool WriteBytesToFile(const void* buffer, int64_t count, const std::string& path);

// Tests replace the pause between open attempts so they need not wait for it. Null restores
// Thread::Sleep. Returns the previous function.
typedef void (*FileRetrySleepFunction)(double seconds);
FileRetrySleepFunction SetFileRetrySleepFunction(FileRetrySleepFunction sleep);

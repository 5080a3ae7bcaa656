/*
 * Exercises File and the whole-file helpers on regular files, a pipe and /dev/full, checking
 * return values, the tracked position, file contents and logged messages. The fixture replaces the
 * sleep between open attempts with RetryRecorder, so retry tests take no real time, and TearDown
 * puts the previous function back and clears the base directory. RetryRecorder keeps its record in
 * static fields shared by the tests, which SetUp resets. A ScopedLogCapture is created before the
 * calls whose messages a test checks.
 */
#include "Runtime/Core/Files/File.h"

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// The byte at offset n is the last digit of n, so text read back shows where in its group of ten
// it came from.
std::string Digits(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += char('0' + i % 10);
    return text;
}

// Uses stdio directly, so preparing a file does not rely on the code under test.
void WriteText(const std::string& path, const std::string& text)
{
    FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, stream);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fclose(stream);
}

// Goes through ReadFileToString. A failed read is recorded without stopping the test, and the text
// is still returned.
std::string ReadText(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(ReadFileToString(text, path)) << path;
    return text;
}

// Records the pauses between open attempts instead of sleeping; may create the awaited file.
struct RetryRecorder
{
    // Static because the sleep hook is a plain function pointer and cannot carry an object.
    static std::vector<double> pauses;
    static std::string createOnPause;
    static size_t createAfter;
    static void Sleep(double seconds)
    {
        pauses.push_back(seconds);
        // The current pause is already counted here: with createAfter at 2 the file appears during
        // the second pause, in time for the attempt that follows.
        if (!createOnPause.empty() && pauses.size() == createAfter)
            WriteText(createOnPause, "late");
    }
};
std::vector<double> RetryRecorder::pauses;
std::string RetryRecorder::createOnPause;
size_t RetryRecorder::createAfter = 0;

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.Path().empty());
        RetryRecorder::pauses.clear();
        // createAfter needs no reset, since it is read only while createOnPause is set.
        RetryRecorder::createOnPause.clear();
        m_PreviousSleep = SetFileRetrySleepFunction(&RetryRecorder::Sleep);
    }
    void TearDown() override
    {
        SetFileRetrySleepFunction(m_PreviousSleep);
        ClearBaseDirectory();
    }

    TemporaryFolder m_Folder;
    FileRetrySleepFunction m_PreviousSleep = nullptr;
};

TEST_F(FileTest, OpeningAMissingFileRetriesAndReportsByItsFlags)
{
    struct Case
    {
        int flags;
        size_t pauses;
        bool logged;
    };
    // The two flags act independently: one adds four pauses of 0.2 seconds, 0.8 in total, and the
    // other drops the message. Combined, they wait and stay silent.
    const Case cases[] = {
        {kNormalBehavior, 0, true},
        {kSilentReturnOnOpenFail, 0, false},
        {kRetryOnOpenFail, 4, true},
        {kRetryOnOpenFail | kSilentReturnOnOpenFail, 4, false},
    };
    const std::string missing = m_Folder / "missing.bin";
    for (const Case& c : cases)
    {
        RetryRecorder::pauses.clear();
        // A new capture for each case, so entries from the case before are not counted.
        ScopedLogCapture log;
        File file;
        EXPECT_FALSE(file.Open(missing, kReadPermission, c.flags));
        EXPECT_FALSE(file.IsOpen());
        ASSERT_EQ(c.pauses, RetryRecorder::pauses.size()) << "flags " << c.flags;
        for (double pause : RetryRecorder::pauses)
            EXPECT_DOUBLE_EQ(0.2, pause);
        if (c.logged)
        {
            ASSERT_EQ(1u, log.Entries().size()) << "flags " << c.flags;
            EXPECT_EQ("Failed to open file at path: " + missing, log.Entries()[0].message);
            EXPECT_EQ(LogType_Error, log.Entries()[0].type);
        }
        else
        {
            EXPECT_TRUE(log.Entries().empty()) << "flags " << c.flags;
        }
    }
}

TEST_F(FileTest, ARetriedOpenSucceedsOnceTheFileAppears)
{
    RetryRecorder::createOnPause = m_Folder / "late.bin";
    // The first pause leaves the file missing, the second creates it, and the next attempt
    // succeeds. Failed attempts along the way log nothing.
    RetryRecorder::createAfter = 2;
    ScopedLogCapture log;
    File file;
    EXPECT_TRUE(file.Open(RetryRecorder::createOnPause, kReadPermission, kRetryOnOpenFail));
    EXPECT_EQ(2u, RetryRecorder::pauses.size());
    EXPECT_TRUE(log.Entries().empty());
    char buffer[4];
    EXPECT_EQ(4, file.Read(buffer, 4));
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTest, ModesAndStartingPositions)
{
    struct Case
    {
        int mode;
        int64_t position;
        const char* written;
        const char* contentAfter;
    };
    // A null contentAfter means the expected content is worked out from the mode below: reading
    // leaves the 100 digits, read-write overwrites the first two, append makes 102 bytes. Write
    // mode truncates, so only "xy" remains.
    const Case cases[] = {
        {kReadPermission, 0, nullptr, nullptr},
        {kWritePermission, 0, "xy", "xy"},
        {kReadWritePermission, 0, "xy", nullptr},
        {kAppendPermission, 100, "xy", nullptr},
    };
    const std::string path = m_Folder / "modes.bin";
    for (const Case& c : cases)
    {
        WriteText(path, Digits(100));
        File file;
        ASSERT_TRUE(file.Open(path, c.mode)) << c.mode;
        // Append reports the end of the existing data, 100, before anything is written.
        EXPECT_EQ(c.position, file.GetPosition()) << c.mode;
        if (c.written != nullptr)
        {
            EXPECT_TRUE(file.Write(c.written, 2));
            EXPECT_EQ(c.position + 2, file.GetPosition());
        }
        EXPECT_TRUE(file.Close());
        std::string expected = Digits(100);
        if (c.contentAfter != nullptr)
            expected = c.contentAfter;
        else if (c.mode == kReadWritePermission)
            expected.replace(0, 2, "xy");
        else if (c.mode == kAppendPermission)
            expected += "xy";
        // Read back only after Close, because buffered bytes may not have reached the file
        // earlier.
        EXPECT_EQ(expected, ReadText(path)) << c.mode;
    }
}

TEST_F(FileTest, OpenFileAcceptsOnlyTheFourModes)
{
    const std::string path = m_Folder / "any.bin";
    WriteText(path, "a");
    // The file exists, so a null result comes from the mode and not from the path.
    for (int mode : {-1, 4, 100})
        EXPECT_EQ(nullptr, OpenFile(path, mode)) << mode;
    FILE* stream = OpenFile(path, kReadPermission);
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
}

TEST_F(FileTest, ReadsTrackThePositionAndStopAtTheEnd)
{
    const std::string path = m_Folder / "read.bin";
    WriteText(path, Digits(25));
    File file;
    ASSERT_TRUE(file.Open(path, kReadPermission));
    char buffer[16];
    EXPECT_EQ(10, file.Read(buffer, 10));
    EXPECT_EQ(10, file.GetPosition());
    EXPECT_EQ(10, file.ReadAt(10, buffer, 10));
    EXPECT_EQ("0123456789", std::string(buffer, 10));
    EXPECT_EQ(10, file.ReadAt(0, buffer, 10));
    EXPECT_EQ("0123456789", std::string(buffer, 10));
    // ReadAt moves the stream and does not restore it: the position was 20 and is now 0 + 10.
    EXPECT_EQ(10, file.GetPosition());
    // Sixteen bytes are asked for at offset 20 of 25, so five arrive and the position stops at 25.
    // A further read returns 0 rather than an error.
    EXPECT_EQ(5, file.ReadAt(20, buffer, 16));
    EXPECT_EQ("01234", std::string(buffer, 5));
    EXPECT_EQ(25, file.GetPosition());
    EXPECT_EQ(0, file.Read(buffer, 16));
    EXPECT_TRUE(file.Close());
}

// A pipe cannot seek, so every positioned call that moves the stream fails there: the calls that
// succeed are exactly the ones that did not seek.
TEST_F(FileTest, PositionedReadsSeekOnlyWhenTheOffsetDiffers)
{
    const std::string path = m_Folder / "pipe";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    const std::string data = Digits(40);
    // Opening a pipe for reading blocks until a writer opens it, so the writer needs its own
    // thread.
    std::thread writer([&] {
        const int descriptor = open(path.c_str(), O_WRONLY);
        if (descriptor >= 0)
        {
            ssize_t written = write(descriptor, data.data(), data.size());
            (void)written;
            close(descriptor);
        }
    });
    File file;
    const bool opened = file.Open(path, kReadPermission);
    // The 40 bytes fit in the pipe's buffer, so the writer ends without waiting for a read. The
    // join comes before the ASSERT because leaving the test with a joinable thread would terminate
    // the program.
    writer.join();
    ASSERT_TRUE(opened);

    struct Step
    {
        int64_t offset;
        int64_t result;
        int64_t positionAfter;
    };
    // The last step asks for 20, the position before the failure. The tracked position is now -1,
    // which equals no real offset, so the call seeks and fails although bytes 20 to 39 are still
    // unread in the pipe.
    const Step steps[] = {
        {0, 10, 10},   // at the tracked position: no seek
        {10, 10, 20},  // sequential: no seek
        {0, 0, -1},    // backwards: seeks, which fails
        {20, 0, -1},   // after a failure every offset seeks
    };
    for (const Step& step : steps)
    {
        char buffer[10];
        EXPECT_EQ(step.result, file.ReadAt(step.offset, buffer, 10)) << step.offset;
        EXPECT_EQ(step.positionAfter, file.GetPosition()) << step.offset;
        if (step.result == 10)
        {
            EXPECT_EQ(data.substr(size_t(step.offset), 10), std::string(buffer, 10));
        }
    }
    file.Close();
}

TEST_F(FileTest, AFailedPositionedWriteForcesTheNextCallToSeek)
{
    const std::string path = m_Folder / "ro.bin";
    WriteText(path, Digits(30));
    File file;
    ASSERT_TRUE(file.Open(path, kReadPermission));
    char buffer[10];
    EXPECT_EQ(10, file.Read(buffer, 10));
    // Offset 10 is the current position, but the stream is read-only, so the write fails and the
    // position becomes unknown, shown as -1.
    EXPECT_FALSE(file.WriteAt(10, "abc", 3));
    EXPECT_EQ(-1, file.GetPosition());
    // Had the position stayed at 10, this read would skip the seek and trust a stream left in an
    // unknown state by the failed write.
    EXPECT_EQ(10, file.ReadAt(10, buffer, 10));
    EXPECT_EQ("0123456789", std::string(buffer, 10));
    EXPECT_EQ(20, file.GetPosition());
    file.Close();
}

TEST_F(FileTest, PositionedWritesLandAtTheirOffsets)
{
    const std::string path = m_Folder / "rw.bin";
    WriteText(path, Digits(20));
    File file;
    ASSERT_TRUE(file.Open(path, kReadWritePermission));
    EXPECT_TRUE(file.WriteAt(15, "ab", 2));
    EXPECT_EQ(17, file.GetPosition());
    // A backward move from 17 to 2. Both writes replace bytes in place: 15 and 16 become "ab", 2
    // and 3 become "cd", and the length stays 20.
    EXPECT_TRUE(file.WriteAt(2, "cd", 2));
    EXPECT_EQ(4, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("01cd45678901234ab789", ReadText(path));
}

TEST_F(FileTest, UseWithoutAnOpenStreamIsReported)
{
    ScopedLogCapture log;
    File file;
    char buffer[4];
    EXPECT_EQ(0, file.Read(buffer, 4));
    EXPECT_EQ(0, file.ReadAt(0, buffer, 4));
    EXPECT_FALSE(file.Write("a", 1));
    EXPECT_FALSE(file.WriteAt(0, "a", 1));
    // Closing a file that was never opened succeeds and adds no message, so the list below has one
    // entry for each of the four calls above.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ((std::vector<std::string>{"Reading failed because the file was not opened",
                                        "Reading failed because the file was not opened",
                                        "Writing failed because the file was not opened",
                                        "Writing failed because the file was not opened"}),
              log.Messages());
}

// /dev/full accepts the open and the buffered write and refuses the data when it is flushed.
TEST_F(FileTest, DataLostAtCloseIsReportedAsAFailedWrite)
{
    ScopedLogCapture log;
    File file;
    ASSERT_TRUE(file.Open("/dev/full", kWritePermission));
    // The three bytes only reach the stream's buffer, so the write cannot know yet that they will
    // be refused.
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(file.Close());
    // The file counts as closed even though Close returned false, so there is nothing left to
    // retry.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(std::vector<std::string>{"Closing file /dev/full"}, log.Messages());

    log.Clear();
    // The helper must pass on the result of closing; the write alone would have looked successful.
    EXPECT_FALSE(WriteBytesToFile("abc", 3, "/dev/full"));
    EXPECT_EQ(std::vector<std::string>{"Closing file /dev/full"}, log.Messages());
}

TEST_F(FileTest, WholeFileHelpers)
{
    const std::string path = m_Folder / "five.bin";
    const std::string missing = m_Folder / "none.bin";
    EXPECT_TRUE(WriteBytesToFile("hello", 5, path));
    EXPECT_EQ(5, GetFileLength(path));
    // A missing file has length 0, the same as the empty file below, so the length does not tell
    // whether a file exists.
    EXPECT_EQ(0, GetFileLength(missing));

    struct Case
    {
        int64_t count;
        bool ok;
    };
    // The count must be met in full: 10 from a five-byte file fails, 3 reads the prefix "hel", and
    // 0 succeeds without data.
    for (const Case& c : {Case{10, false}, Case{5, true}, Case{3, true}, Case{0, true}})
    {
        char buffer[10] = {};
        EXPECT_EQ(c.ok, ReadFileIntoBuffer(path, buffer, c.count)) << c.count;
        if (c.ok)
        {
            EXPECT_EQ(std::string("hello", size_t(c.count)), std::string(buffer, size_t(c.count)));
        }
    }
    char buffer[1];
    EXPECT_FALSE(ReadFileIntoBuffer(missing, buffer, 1));

    std::string text = "stale";
    EXPECT_TRUE(ReadFileToString(text, path));
    EXPECT_EQ("hello", text);
    // The old text must be gone after a failure too, so a caller that ignores the result does not
    // go on with stale content.
    text = "stale";
    EXPECT_FALSE(ReadFileToString(text, missing));
    EXPECT_EQ("", text);
    // A directory opens as a stream but has no size that can be told.
    text = "stale";
    EXPECT_FALSE(ReadFileToString(text, m_Folder.Path()));
    EXPECT_EQ("", text);

    const std::string empty = m_Folder / "empty.bin";
    EXPECT_TRUE(WriteBytesToFile("", 0, empty));
    // An empty file gives the same empty text as a failure; only the return value tells them
    // apart.
    EXPECT_TRUE(ReadFileToString(text, empty));
    EXPECT_EQ("", text);
    EXPECT_EQ(0, GetFileLength(empty));
}

TEST_F(FileTest, RelativePathsResolveAgainstTheBaseDirectory)
{
    struct Case
    {
        const char* base;
        const char* path;
        const char* expected;
    };
    // The separator is added only when the base lacks one. An empty base leaves the path as it is,
    // an absolute path ignores the base, and an empty path gives the base without a trailing
    // slash.
    const Case cases[] = {
        {"/var/app", "Data/level0", "/var/app/Data/level0"},
        {"/var/app/", "Data/level0", "/var/app/Data/level0"},
        {"", "Data/level0", "Data/level0"},
        {"/var/app", "/etc/x", "/etc/x"},
        {"/var/app", "", "/var/app"},
    };
    for (const Case& c : cases)
    {
        SetBaseDirectory(c.base);
        EXPECT_EQ(c.expected, MakeAbsolutePath(c.path)) << c.base << " + " << c.path;
    }
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath(""));

    SetBaseDirectory(m_Folder.Path());
    EXPECT_TRUE(WriteBytesToFile("rel", 3, "relative.bin"));
    EXPECT_EQ("rel", ReadText(m_Folder / "relative.bin"));
    File file;
    EXPECT_TRUE(file.Open("relative.bin", kReadPermission));
    // GetPath returns the path as it was passed, not the resolved one, and is empty again after
    // Close.
    EXPECT_EQ("relative.bin", file.GetPath());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("", file.GetPath());
    ClearBaseDirectory();
    EXPECT_EQ("", GetBaseDirectory());
}

TEST_F(FileTest, ReopeningClosesTheOldStreamFirst)
{
    const std::string a = m_Folder / "a.bin";
    const std::string b = m_Folder / "b.bin";
    File file;
    ASSERT_TRUE(file.Open(a, kWritePermission));
    EXPECT_TRUE(file.Write("first", 5));
    // Opened again without Close: "first" may still be in the buffer of the old stream, and it
    // reaches a.bin only if that stream is closed properly.
    ASSERT_TRUE(file.Open(b, kWritePermission));
    // The position starts over rather than carrying on from the 5 of the previous file.
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("first", ReadText(a));
}
}

/*
 * Checks the crash report folder calls against real files under a temporary root. The fixture
 * points the application data variable at that root, so the path, listing, reading and removing
 * calls resolve inside it and the tests can put files there directly. Names are tried both as
 * plain file names and as forms that would resolve elsewhere, and refused or unreadable reports
 * must leave the caller's outputs as they were. Encoded records are written by hand and read back,
 * which ties the encoder, the reader and the text formatter together.
 */
#include "Platform/Shell/CrashReportFolder.h"

#include "Platform/CrashReporter/CrashReporter.h"

#include "Runtime/Core/Startup/ShellServices.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// The application's folders under a fresh root, with the report folder and a file beside it
// that a crafted id would reach.
class CrashReportFolderTest : public ::testing::Test
{
protected:
    // The old value is copied into a string before setenv, because the pointer from getenv may not
    // survive a change to the environment. The flag is kept apart from the text so that TearDown
    // can tell an unset variable from an empty one.
    void SetUp() override
    {
        const char* previous = std::getenv(kAppDataRootVariable);
        m_Previous = previous != nullptr ? previous : "";
        m_HadPrevious = previous != nullptr;
        setenv(kAppDataRootVariable, root.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_HadPrevious)
            setenv(kAppDataRootVariable, m_Previous.c_str(), 1);
        else
            unsetenv(kAppDataRootVariable);
    }

    static void Write(const std::string& path)
    {
        // An ofstream does not create missing folders, so the parents are made first. The unnamed
        // stream closes at the end of its statement, so the file is complete when Write returns.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "report";
    }

    // gtest builds a new fixture object for each test, so files from one case are not seen by the
    // next. TearDown runs before this member is destroyed.
    TemporaryFolder root;
    std::string m_Previous;
    bool m_HadPrevious = false;
};

TEST_F(CrashReportFolderTest, FolderLiesUnderTheCaches)
{
    EXPECT_EQ(GetCrashReportFolderPath(), root / "Caches/CrashReports");
}

TEST_F(CrashReportFolderTest, MissingOrEmptyFolderListsNothing)
{
    // The entry already in the list shows that the call clears its output even when the folder
    // does not exist.
    std::vector<std::string> names{"stale"};
    GetCrashReportNames(names);
    EXPECT_TRUE(names.empty());
    std::filesystem::create_directories(root / "Caches/CrashReports");
    GetCrashReportNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(CrashReportFolderTest, ListsTheFilesOnly)
{
    Write(root / "Caches/CrashReports/a.crash");
    Write(root / "Caches/CrashReports/b.crash");
    std::filesystem::create_directories(root / "Caches/CrashReports/folder");
    std::vector<std::string> names;
    GetCrashReportNames(names);
    // Directory order is not fixed, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.crash", "b.crash"}));
}

TEST_F(CrashReportFolderTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    Write(root / "Caches/CrashReports/kept.crash");
    Write(root / "Caches/secret");
    Write(root / "outside");
    // Several of these would reach a file that exists: "../secret" resolves to Caches/secret and
    // "../../outside" to the root's own file. "kept..crash" stays in the folder but is refused as
    // well, so two dots are rejected anywhere in a name. The last name has an explicit length of
    // 12 to keep its null byte; a C string call would stop there and find kept.crash.
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   "../secret",
                                   "../../outside",
                                   root / "outside",
                                   "sub/kept.crash",
                                   "..\\secret",
                                   "kept..crash",
                                   std::string("kept.crash\0x", 12)};
    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsAcceptableCrashReportName(name));
        EXPECT_FALSE(RemoveCrashReport(name));
        // Both outputs start with recognisable values, so a write on the refused path would show.
        double time = 7.0;
        std::string text = "unchanged";
        EXPECT_FALSE(ReadCrashReport(name, time, text));
        EXPECT_EQ(time, 7.0);
        EXPECT_EQ(text, "unchanged");
    }
    EXPECT_TRUE(std::filesystem::exists(root / "Caches/secret"));
    EXPECT_TRUE(std::filesystem::exists(root / "outside"));
    EXPECT_TRUE(std::filesystem::exists(root / "Caches/CrashReports/kept.crash"));
}

TEST_F(CrashReportFolderTest, RemoveAnswersWhetherTheFileWent)
{
    Write(root / "Caches/CrashReports/r1");
    EXPECT_TRUE(IsAcceptableCrashReportName("r1"));
    EXPECT_TRUE(RemoveCrashReport("r1"));
    EXPECT_FALSE(std::filesystem::exists(root / "Caches/CrashReports/r1"));
    // The file is already gone, so the same acceptable name now answers false.
    EXPECT_FALSE(RemoveCrashReport("r1"));
}

TEST_F(CrashReportFolderTest, RecordsReadAsTextAndWholeSeconds)
{
    CrashReportRecord record;
    record.processName = "VaravPlayer";
    record.signalName = "SIGABRT";
    record.signal = 6;
    const struct
    {
        bool hasTimestamp;
        double timestamp;
        // Seconds are cut toward zero, not rounded down: -1.5 gives -1.0, where a floor would give
        // -2.0. Without a timestamp the stored 99.0 is ignored and the time is 0.0.
        double seconds;
    } cases[] = {{true, 1.5, 1.0}, {true, 1355270400.999, 1355270400.0}, {true, -1.5, -1.0}, {false, 99.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timestamp);
        record.hasTimestamp = c.hasTimestamp;
        record.timestamp = c.timestamp;
        const std::vector<uint8_t> bytes = EncodeCrashReport(record);
        std::filesystem::create_directories(root / "Caches/CrashReports");
        // Opening the file truncates it, so each case replaces the record before it, and the
        // temporary stream is closed before the read.
        std::ofstream(root / "Caches/CrashReports/r1", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        double time = 7.0;
        std::string text;
        ASSERT_TRUE(ReadCrashReport("r1", time, text));
        EXPECT_EQ(time, c.seconds);
        EXPECT_EQ(text, FormatCrashReportText(record));
    }
}

TEST_F(CrashReportFolderTest, FilesThatAreNotRecordsLeaveTheOutputs)
{
    Write(root / "Caches/CrashReports/r2");
    std::filesystem::create_directories(root / "Caches/CrashReports/folder");
    // Three different failures: a file whose bytes are not a record, a name with no file, and a
    // folder where a file is expected.
    for (const char* name : {"r2", "missing", "folder"})
    {
        SCOPED_TRACE(name);
        double time = 3.0;
        std::string text = "unchanged";
        EXPECT_FALSE(ReadCrashReport(name, time, text));
        EXPECT_EQ(time, 3.0);
        EXPECT_EQ(text, "unchanged");
    }
}
} // namespace

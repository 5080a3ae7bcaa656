/*
 * Runs the directory helpers against a real file system: each fixture test builds its files in a
 * temporary folder of its own, calls a helper, then checks the outcome through the system or a
 * sibling helper. Paths are absolute, joined by the folder's operator/, except where a test sets
 * the base directory. That setting lives outside the fixture, so TearDown clears it before the
 * next test can resolve paths against a deleted folder. Name filtering needs no files and runs
 * without the fixture.
 */
#include "Runtime/Core/Files/DirectoryOperations.h"

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/File.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The ASSERT returns from this helper only, so after a failed write the calling test is marked
// failed but still runs on.
void Touch(const std::string& path)
{
    ASSERT_TRUE(WriteBytesToFile("x", 1, path)) << path;
}

class DirectoryOperationsTest : public ::testing::Test
{
protected:
    // The folder's path is empty when it could not be made, and joining would then give paths at
    // the root, such as "/file". A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(m_Folder.Path().empty()); }
    void TearDown() override { ClearBaseDirectory(); }

    TemporaryFolder m_Folder;
};

TEST(IsIgnoredFileNameTest, VersionControlBackupTemporaryAndHiddenNames)
{
    struct Case
    {
        const char* name;
        bool ignored;
    };
    // An empty name counts as ignored. "CVS" must match the whole name in any letter case, while
    // ".tmp" must be the ending, dot included: "x.TMP" is ignored, "xtmp" and "x.tmpx" are not.
    const Case cases[] = {
        {"", true},         {".hidden", true}, {".", true},        {"CVS", true},     {"cvs", true},
        {"CvS", true},      {"x.TMP", true},   {"x.tmp", true},    {".tmp", true},    {"a~", true},
        {"~", true},        {"cvsx", false},   {"xcvs", false},    {"tmp", false},    {"xtmp", false},
        {"x.tmpx", false},  {"a~b", false},    {"level0", false},  {"Data.assets", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ignored, IsIgnoredFileName(c.name)) << '"' << c.name << '"';
    // The length bounds the name: a longer buffer is not read past it.
    EXPECT_TRUE(IsIgnoredFileName("CVSfoo", 3));
    // Four characters leave "x.tm", which no longer has the ending.
    EXPECT_FALSE(IsIgnoredFileName("x.tmp", 4));
}

TEST_F(DirectoryOperationsTest, CreateDirectoryByWhatIsInTheWay)
{
    Touch(m_Folder / "file");
    ASSERT_EQ(0, mkdir((m_Folder / "dir").c_str(), 0755));
    struct Case
    {
        const char* name;
        bool result;
        bool directoryAfter;
    };
    // An existing directory is a success, an existing file is not. CreateDirectory makes one
    // level, so "missing/child" fails because its parent is absent.
    const Case cases[] = {
        {"dir", true, true},
        {"file", false, false},
        {"new", true, true},
        {"missing/child", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, CreateDirectory(m_Folder / c.name)) << c.name;
        EXPECT_EQ(c.directoryAfter, IsDirectoryCreated(m_Folder / c.name)) << c.name;
    }
    struct stat status;
    ASSERT_EQ(0, stat((m_Folder / "new").c_str(), &status));
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 027 the expected mode would be 0750.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0755u & ~unsigned(mask), status.st_mode & 0777u);
    EXPECT_TRUE(IsFileCreated(m_Folder / "file"));
    EXPECT_FALSE(IsFileCreated(m_Folder / "dir"));
    EXPECT_FALSE(IsDirectoryCreated(m_Folder / "file"));
}

TEST_F(DirectoryOperationsTest, CreateDirectoryRecursiveMakesEveryMissingLevel)
{
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b/c"));
    for (const char* level : {"a", "a/b", "a/b/c"})
        EXPECT_TRUE(IsDirectoryCreated(m_Folder / level)) << level;
    // Repeating the call on a complete path succeeds, so callers need not check first.
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b/c"));

    Touch(m_Folder / "a/b/file");
    // A file on the way stops the call, whether it is the last level or a middle one, and nothing
    // is made beneath it.
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "a/b/file"));
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "a/b/file/d/e"));
    EXPECT_FALSE(IsDirectoryCreated(m_Folder / "a/b/file/d"));
}

TEST_F(DirectoryOperationsTest, CreateDirectoryRecursiveWithRelativePaths)
{
    SetBaseDirectory(m_Folder.Path());
    EXPECT_TRUE(CreateDirectoryRecursive("x/y/z"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "x/y/z"));
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "single"));
}

TEST_F(DirectoryOperationsTest, FolderContentsAreSortedFilteredAndPrefixedWithThePathAsGiven)
{
    // "b" and "B" must be two files, so this needs a case-sensitive file system. The last four
    // names are filtered out of the listing.
    for (const char* name : {"b", "B", "a.txt", "CVS", "x.TMP", "backup~", ".git"})
        Touch(m_Folder / name);
    ASSERT_EQ(0, mkdir((m_Folder / "sub").c_str(), 0755));

    // "kept" shows that the listing adds to the set and does not empty it.
    std::set<std::string> contents = {"kept"};
    ASSERT_TRUE(GetFolderContentsAtPath(m_Folder.Path() + "/", contents));
    const std::string p = m_Folder.Path() + "/";
    EXPECT_EQ((std::set<std::string>{"kept", p + "B", p + "a.txt", p + "b", p + "sub"}), contents);
    std::vector<std::string> ordered(contents.begin(), contents.end());
    // The set orders by byte value: 'B' comes before 'a', and the leading "/" of each path comes
    // before "kept".
    EXPECT_EQ(p + "B", ordered[0]);

    SetBaseDirectory(m_Folder.Path());
    std::set<std::string> relative;
    ASSERT_TRUE(GetFolderContentsAtPath("sub", relative));
    // An empty directory is a success with no entries; only a missing one returns false.
    EXPECT_TRUE(relative.empty());
    Touch(m_Folder / "sub/inner");
    ASSERT_TRUE(GetFolderContentsAtPath("sub", relative));
    // The base directory is used to find the folder but does not appear in the results.
    EXPECT_EQ(std::set<std::string>{"sub/inner"}, relative);

    EXPECT_FALSE(GetFolderContentsAtPath("missing", relative));
}

TEST_F(DirectoryOperationsTest, DeleteRemovesANestedTree)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "tree/a/b"));
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "tree/c"));
    // ".hidden" and "CVS" are names the listing skips. Deletion has to see them, because a
    // directory that still holds them cannot be removed.
    for (const char* name : {"tree/f", "tree/a/f", "tree/a/b/f", "tree/a/b/.hidden", "tree/c/CVS"})
        Touch(m_Folder / name);
    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "tree"));
    struct stat status;
    // lstat does not follow links, so even a dangling link left at this path would be noticed.
    EXPECT_NE(0, lstat((m_Folder / "tree").c_str(), &status));

    Touch(m_Folder / "single");
    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "single"));
    EXPECT_FALSE(IsFileCreated(m_Folder / "single"));
    EXPECT_FALSE(DeleteFileOrDirectory(m_Folder / "single"));
    // DeleteRecursive returns 0 for success, the opposite sense to the bool of
    // DeleteFileOrDirectory.
    EXPECT_NE(0, DeleteRecursive(m_Folder / "single"));
}

TEST_F(DirectoryOperationsTest, DeleteRemovesLinksWithoutFollowingThem)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "outside"));
    Touch(m_Folder / "outside/precious");
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "tree"));
    // The link points to a directory, so a deletion that followed it would empty "outside" and
    // take "precious" with it.
    ASSERT_EQ(0, symlink((m_Folder / "outside").c_str(), (m_Folder / "tree/link").c_str()));
    EXPECT_EQ(0, DeleteRecursive(m_Folder / "tree"));
    EXPECT_FALSE(IsDirectoryCreated(m_Folder / "tree"));
    EXPECT_TRUE(IsFileCreated(m_Folder / "outside/precious"));
}

TEST_F(DirectoryOperationsTest, MoveRenamesFilesAndFolders)
{
    Touch(m_Folder / "from");
    EXPECT_TRUE(MoveFileOrDirectory(m_Folder / "from", m_Folder / "to"));
    EXPECT_FALSE(IsFileCreated(m_Folder / "from"));
    EXPECT_TRUE(IsFileCreated(m_Folder / "to"));
    EXPECT_FALSE(MoveFileOrDirectory(m_Folder / "from", m_Folder / "again"));

    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "d1/inner"));
    EXPECT_TRUE(MoveFileOrDirectory(m_Folder / "d1", m_Folder / "d2"));
    EXPECT_TRUE(IsDirectoryCreated(m_Folder / "d2/inner"));
}

TEST_F(DirectoryOperationsTest, TreeIsLockedWhileAnotherHolderLocksAFile)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "tree/deep"));
    Touch(m_Folder / "tree/top");
    Touch(m_Folder / "tree/deep/leaf");
    EXPECT_FALSE(IsDirectoryTreeLocked(m_Folder / "tree"));
    EXPECT_FALSE(IsDirectoryTreeLocked(m_Folder / "missing"));

    // flock belongs to the open file description, not to the process, so this separate open
    // conflicts with the probe's own and no second process is needed.
    const int holder = open((m_Folder / "tree/deep/leaf").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    // One locked leaf marks each folder above it as locked, but not its unlocked neighbour "top".
    EXPECT_TRUE(IsDirectoryTreeLocked(m_Folder / "tree"));
    EXPECT_TRUE(IsDirectoryTreeLocked(m_Folder / "tree/deep/leaf"));
    EXPECT_FALSE(IsDirectoryTreeLocked(m_Folder / "tree/top"));
    flock(holder, LOCK_UN);
    close(holder);
    // The probe released its own lock: probing twice answers the same.
    EXPECT_FALSE(IsDirectoryTreeLocked(m_Folder / "tree"));
    EXPECT_FALSE(IsDirectoryTreeLocked(m_Folder / "tree"));
}
}

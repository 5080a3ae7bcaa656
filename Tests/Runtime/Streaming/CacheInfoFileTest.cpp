/*
 * Checks how download-cache entries are named, how their "__info" files are read and written, and
 * where the cache folders lie. The first three tests call plain functions: names are compared with
 * a SHA-1 of file name and version, and info texts are read from a temporary folder. Writing is
 * checked by reading the result back. The last two use the DownloadCacheTest fixture because they
 * touch the cache root itself, which must first be redirected and emptied.
 */
#include "Runtime/Streaming/CacheInfoFile.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/SHA1.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"

namespace
{
// Lets the table give the text that is hashed, such as "scene.bundle@3", instead of a digest
// nobody can read.
std::string Sha1Of(const std::string& text)
{
    std::string hex;
    SHA1HexOfString(hex, text.data(), text.size());
    return hex;
}
}

TEST(CacheInfoFileTest, EntryNamesHashTheFileNameAndVersion)
{
    // Host, credentials, folders and query drop out of the name, so the first two rows share one
    // entry. Version 0 adds no suffix but -2 does, and a URL ending in a slash leaves an empty
    // file name before "@1".
    struct Case
    {
        std::string url;
        int version;
        std::string hashed;
    } cases[] = {
        {"http://one.example/bundles/scene.bundle", 3, "scene.bundle@3"},
        {"https://user:pw@two.example/x/y/scene.bundle?token=abc", 3, "scene.bundle@3"},
        {"http://one.example/scene.bundle", 0, "scene.bundle"},
        {"scene.bundle", -2, "scene.bundle@-2"},
        {"http://one.example/", 1, "@1"},
    };
    // One digest is written out because the loop below hashes with SHA1HexOfString and would not
    // notice a change in that function.
    EXPECT_EQ("a80073a848517a187690757d976ddee6c2fe8b4f", CacheEntryName(cases[0].url, 3));
    for (const Case& c : cases)
        EXPECT_EQ(Sha1Of(c.hashed), CacheEntryName(c.url, c.version)) << c.url;
}

TEST(CacheInfoFileTest, ReadingInfoFiles)
{
    // The names number is compared only in rows that are readable with names; in the other rows
    // its 0 is a filler.
    struct Case
    {
        const char* what;
        std::string text;
        bool readableWithNames;
        bool readableWithoutNames;
        size_t names;
    } cases[] = {
        {"written form", "-1\n1700000000\n2\nCAB-a\nCAB-b\nurl 00\n", true, true, 2},
        {"empty lines dropped", "-1\n\n1700000000\n1\n\nCAB-a\n", true, true, 1},
        {"first line zero", "0\n1700000000\n1\nCAB-a\n", false, false, 0},
        {"first line positive", "5\n1700000000\n1\nCAB-a\n", false, false, 0},
        {"first line not a number", "x\n1700000000\n1\nCAB-a\n", false, false, 0},
        {"no time", "-1\n", false, false, 0},
        {"no count", "-1\n1700000000\n", false, false, 0},
        {"count 0 without a name line", "-1\n1700000000\n0\n", false, true, 0},
        {"count 0 with a name line", "-1\n1700000000\n0\nCAB-a\n", true, true, 0},
        {"names run out", "-1\n1700000000\n3\nCAB-a\nCAB-b\n", false, true, 0},
        {"negative count", "-1\n1700000000\n-4\nCAB-a\n", false, true, 0},
        {"absurd count", "-1\n1700000000\n4000000000\nCAB-a\n", false, true, 0},
        {"name leaves the folder", "-1\n1700000000\n1\n../../etc\n", false, true, 0},
        {"empty file", "", false, false, 0},
    };
    TemporaryFolder folder;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteBytesToFile(c.text.data(), int64_t(c.text.size()), folder / "__info"));
        CacheInfo withNames;
        EXPECT_EQ(c.readableWithNames, ReadCacheInfoFile(folder.Path(), withNames, true)) << c.what;
        if (c.readableWithNames)
        {
            EXPECT_EQ(c.names, withNames.names.size()) << c.what;
        }
        CacheInfo timeOnly;
        // Without names the list is not looked at: a count of 3 followed by two names fails above
        // and passes here, while a missing count fails both ways.
        EXPECT_EQ(c.readableWithoutNames, ReadCacheInfoFile(folder.Path(), timeOnly, false)) << c.what;
        if (c.readableWithoutNames)
        {
            EXPECT_EQ(1700000000, timeOnly.time) << c.what;
        }
    }
    CacheInfo missing;
    EXPECT_FALSE(ReadCacheInfoFile(folder / "absent", missing, false));
}

TEST(CacheInfoFileTest, WrittenInfoReadsBack)
{
    TemporaryFolder folder;
    std::vector<std::string> names = {"CAB-a", "CAB-b"};
    int length = WriteCacheInfoFile(folder.Path(), names, 1234, CacheURLRecord("http://h/a.bundle"));
    std::string text;
    ASSERT_TRUE(ReadFileToString(text, folder / "__info"));
    EXPECT_EQ(int(text.size()), length);
    // Position 0 means the text starts this way. The digest after "url " is left to the read-back
    // below.
    EXPECT_EQ(0u, text.find("-1\n1234\n2\nCAB-a\nCAB-b\nurl "));
    CacheInfo info;
    ASSERT_TRUE(ReadCacheInfoFile(folder.Path(), info, true));
    EXPECT_EQ(names, info.names);
    EXPECT_EQ(1234, info.time);
    EXPECT_EQ(CacheURLRecord("http://h/a.bundle"), info.urlRecord);
    EXPECT_EQ(std::string::npos, text.find("http")) << "the URL is stored as a digest only";
    EXPECT_EQ(0, WriteCacheInfoFile(folder / "absent", names, 1, std::string()));
}

TEST_F(DownloadCacheTest, PathsLieUnderTheApplicationLibrary)
{
    EXPECT_EQ(JoinPath(JoinPath(CacheTestAppDataRoot(), "Library"), "VaravCache"), CacheRootPath());
    EXPECT_EQ(JoinPath(CacheRootPath(), "Shared/abc"), Folder().EntryPath("abc", false));
    std::string temp = GetCacheTempFolderPath();
    EXPECT_EQ(JoinPath(CacheRootPath(), "Temp"), GetParentPath(temp));
    EXPECT_EQ(32u, GetFileName(temp).size());
    EXPECT_TRUE(IsDirectoryCreated(temp));
    // Each call makes a new folder, so two downloads do not write into the same one.
    EXPECT_NE(temp, GetCacheTempFolderPath());
}

TEST_F(DownloadCacheTest, AbandonedTemporaryFoldersAreCleaned)
{
    std::string withoutLock = GetCacheTempFolderPath();
    std::string unlockedLock = GetCacheTempFolderPath();
    // The lock file exists but nobody holds a lock on it, so its presence alone must not keep the
    // folder.
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(unlockedLock, "__lock")));
    CleanCacheTempFolders();
    EXPECT_FALSE(IsDirectoryCreated(withoutLock));
    EXPECT_FALSE(IsDirectoryCreated(unlockedLock));
}

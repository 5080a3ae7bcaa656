/*
 * Exercises the preference store both in memory and through its file. Each test starts with the
 * store pointed at a file in its own temporary folder; setters change memory,
 * SynchronizeUserDefaults writes the file, and setting the path again drops memory and reads the
 * file back. The file tests follow that cycle to check escaping, permissions, damaged lines and
 * failed writes. The yes/no helpers are checked on top of the same string values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/PlayerPrefs.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    // The folder member is constructed before this body runs, so its path can be used here. The
    // destructor body likewise runs before the folder is destroyed, so the process-wide store lets
    // go of the path first.
    PlayerPrefsTest() { SetUserDefaultsPath(folder / "Preferences/PlayerPrefs"); }
    ~PlayerPrefsTest() override { SetUserDefaultsPath(std::string()); }

    // Forget what is in memory and read the file again.
    void Reload() { SetUserDefaultsPath(folder / "Preferences/PlayerPrefs"); }

    TemporaryFolder folder;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirKind)
{
    PlayerPrefs::SetInt("count", 7);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "home");
    struct Case
    {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults -1, -1.0f and "d" differ from the stored values, so a row shows which getter
    // found the key and which fell back. "count" answers 7 to GetInt and the default to the other
    // two.
    const Case cases[] = {{"count", 7, -1.0f, "d"}, {"volume", -1, 0.25f, "d"}, {"name", -1, -1.0f, "home"},
                          {"missing", -1, -1.0f, "d"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "d"), c.asString);
    }
    EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
    PlayerPrefs::DeleteKey("volume");
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("count"));
}

// Both spellings address one entry: the value set as "user@home" is read as "user_home", and
// deleting the second removes the first.
TEST_F(PlayerPrefsTest, AtSignsInKeysAreStoredAsUnderscores)
{
    PlayerPrefs::SetInt("user@home", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("user_home", 0), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("user@home"));
    PlayerPrefs::DeleteKey("user_home");
    EXPECT_FALSE(PlayerPrefs::HasKey("user@home"));
}

TEST_F(PlayerPrefsTest, ReadsNeverConvertBetweenKinds)
{
    PlayerPrefs::SetInt("five", 5);
    PlayerPrefs::SetFloat("half", 2.5f);
    PlayerPrefs::SetString("seven", "7");
    PlayerPrefs::SetString("quarter", "0.25");
    // A float read of an int falls back even though 5 would convert exactly, and the strings "7"
    // and "0.25" are not parsed.
    EXPECT_EQ(PlayerPrefs::GetFloat("five", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("half", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("seven", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("quarter", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("five", "d"), "d");
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesEveryKeyOfEveryKind)
{
    // The list includes an empty string value, which still counts as a present key, and a key
    // whose name is changed on storing.
    const char* keys[] = {"int", "float", "text", "empty", "with@at"};
    PlayerPrefs::SetInt(keys[0], 1);
    PlayerPrefs::SetFloat(keys[1], 1.0f);
    PlayerPrefs::SetString(keys[2], "x");
    PlayerPrefs::SetString(keys[3], "");
    PlayerPrefs::SetInt(keys[4], 2);
    for (const char* key : keys)
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    PlayerPrefs::DeleteAll();
    for (const char* key : keys)
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, SynchronizeWritesAFileOnlyTheOwnerReads)
{
    PlayerPrefs::SetInt("a", -12);
    PlayerPrefs::SetFloat("b", 1.0f / 3.0f);
    // Tab and newline separate the fields and lines of the file, and the backslash starts an
    // escape, so this key and value come back intact only if all three are escaped on writing and
    // restored on reading.
    PlayerPrefs::SetString("tricky\tkey\n", "line one\nline two\\ and a tab\t");
    PlayerPrefs::SetString("empty", "");
    // Nothing reaches disk before the synchronisation.
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // The reload above discarded the values, so they are set again before the write that is meant
    // to keep them.
    PlayerPrefs::SetInt("a", -12);
    PlayerPrefs::SetFloat("b", 1.0f / 3.0f);
    PlayerPrefs::SetString("tricky\tkey\n", "line one\nline two\\ and a tab\t");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(SynchronizeUserDefaults());

    struct stat info;
    ASSERT_EQ(stat((folder / "Preferences/PlayerPrefs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A failing stat means that the temporary file is no longer there once the synchronisation has
    // succeeded.
    EXPECT_NE(stat((folder / "Preferences/PlayerPrefs.tmp").c_str(), &info), 0);

    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 0), -12);
    // One third has no exact binary form, so the equality holds only if the file keeps enough
    // digits to restore the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 0.0f), 1.0f / 3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("tricky\tkey\n"), "line one\nline two\\ and a tab\t");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default "x" tells a stored empty string from a missing key.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "x"), "");
}

TEST_F(PlayerPrefsTest, DamagedLinesAreSkipped)
{
    // Synchronising first creates the Preferences folder, which the ofstream below would not do.
    ASSERT_TRUE(SynchronizeUserDefaults());
    {
        std::ofstream file(folder / "Preferences/PlayerPrefs", std::ios::binary | std::ios::trunc);
        // A line is a kind letter, the key, a tab and the value: "igood", tab, "5" is the int 5
        // under "good". The others fail on a value that is not a number, an unknown kind, a
        // missing tab or an unknown escape. Good lines after damaged ones must still load, and so
        // must a last line with no newline.
        file << "igood\t5\n"
                "ibad\tfive\n"
                "i\t\n"
                "xunknown\t1\n"
                "no tab here\n"
                "sescape\\q\tv\n"
                "fnumber\t2.5\n"
                "slast\tno newline";
    }
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("good", 0), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unknown"));
    EXPECT_FALSE(PlayerPrefs::HasKey("escape\\q"));
    EXPECT_EQ(PlayerPrefs::GetFloat("number", 0.0f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("last"), "no newline");
}

TEST_F(PlayerPrefsTest, UnwritableFolderFailsAndKeepsValues)
{
    // Folders cannot be created under /proc, so the write fails whatever user runs the test. The
    // value must stay in memory after the failure.
    SetUserDefaultsPath("/proc/varav-cannot-write-here/PlayerPrefs");
    PlayerPrefs::SetInt("kept", 1);
    EXPECT_FALSE(SynchronizeUserDefaults());
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 1);
}
TEST_F(PlayerPrefsTest, YesNoBooleansMatchTheTextExactly)
{
    PlayerPrefs::SetString("yes", "yes");
    PlayerPrefs::SetString("no", "no");
    PlayerPrefs::SetString("capitals", "YES");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("number", 1);
    struct Case
    {
        const char* key;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    // Each key is read with both defaults. Equal answers mean that the stored text decided;
    // answers that follow the default mean that it was not recognised, as with "YES", the empty
    // string, the int 1 and the missing key.
    const Case cases[] = {{"yes", true, true},       {"no", false, false},     {"capitals", false, true},
                          {"empty", false, true},    {"number", false, true},  {"missing", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrefBoolYesNo(c.key, false), c.whenDefaultFalse);
        EXPECT_EQ(GetPrefBoolYesNo(c.key, true), c.whenDefaultTrue);
    }
    SetPrefBoolYesNo("StatsDone", true);
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes");
    SetPrefBoolYesNo("StatsDone", false);
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "no");
    // The default is true here, so a false answer can come only from the stored "no".
    EXPECT_FALSE(GetPrefBoolYesNo("StatsDone", true));
}

TEST_F(PlayerPrefsTest, ALeftOverTemporaryFileIsNotWrittenThrough)
{
    PlayerPrefs::SetInt("a", 1);
    // This first write creates the Preferences folder, so that the link can be placed in it.
    ASSERT_TRUE(SynchronizeUserDefaults());
    const std::string temporary = folder / "Preferences/PlayerPrefs.tmp";
    const std::string elsewhere = folder / "elsewhere";
    {
        std::ofstream file(elsewhere);
        file << "untouched";
    }
    ASSERT_EQ(chmod(elsewhere.c_str(), 0644), 0);
    // The link sits at the temporary file's name. Opening that name without removing the link
    // first would overwrite the file it points to.
    ASSERT_EQ(symlink(elsewhere.c_str(), temporary.c_str()), 0);

    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(SynchronizeUserDefaults());
    std::ifstream file(elsewhere);
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "untouched");
    struct stat info;
    // lstat looks at the entry itself, where stat would follow a link and report the target. Mode
    // 0600 also differs from the 0644 given to the other file.
    ASSERT_EQ(lstat((folder / "Preferences/PlayerPrefs").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("b", 0), 2);
}
}

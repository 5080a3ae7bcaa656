/*
 * Tests how the application's folders follow from the command line and the environment, when they
 * are created and what is returned when they cannot be, and then the processor count and the
 * clock. Variables and command line belong to the whole process, so the fixture saves five
 * variables before each test and restores them afterwards. Tests that depend on the variables set
 * all five through SetVariables, which keeps the real environment out of the results. The
 * processor count test likewise puts back the CPU mask it narrows.
 */
#include "Runtime/Core/Startup/ApplicationFolders.h"

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <sched.h>
#include <vector>

namespace
{
// SetVariables matches its values to these names by position, so both lists must keep the same
// order.
const char* const kVariables[] = {"VARAV_APP_DATA_ROOT", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME", "XDG_STATE_HOME"};

// Puts the environment variables and the command line back as they were.
class ApplicationFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kVariables)
        {
            const char* value = std::getenv(name);
            // The optional keeps an unset variable apart from one set to an empty string, so
            // TearDown can restore either.
            m_Saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_Saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Drops the arguments a test installed, whose array was a local of that test.
        SetCommandLine(0, nullptr);
    }
    // A null removes the variable, while "" sets it to an empty value; the cases below use both.
    void SetVariables(const char* root, const char* dataHome, const char* cacheHome, const char* home, const char* stateHome = nullptr)
    {
        const char* values[] = {root, dataHome, cacheHome, home, stateHome};
        for (int i = 0; i < 5; ++i)
        {
            if (values[i] != nullptr)
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
        }
    }

    std::map<std::string, std::optional<std::string>> m_Saved;
    TemporaryFolder m_Folder;
};

TEST_F(ApplicationFoldersTest, ShellFoldersComeFromTheRootOrTheXdgHomes)
{
    struct Case
    {
        const char* rootSwitch;
        const char* root;
        const char* dataHome;
        const char* cacheHome;
        const char* home;
        const char* documents;
        const char* caches;
        const char* library;
    };
    // The switch beats the root variable, which beats the XDG homes, which beat HOME. The trailing
    // slash of "/env/" is not doubled in the result. An empty root or cache home and the relative
    // data home count as unset, so that row falls back to folders under "/h". With a cache home
    // alone, only the caches folder has a path.
    const Case cases[] = {
        {"/sw", "/env", "/xd", "/xc", "/h", "/sw/Documents", "/sw/Caches", "/sw/Library"},
        {nullptr, "/env", "/xd", "/xc", "/h", "/env/Documents", "/env/Caches", "/env/Library"},
        {nullptr, "/env/", nullptr, nullptr, nullptr, "/env/Documents", "/env/Caches", "/env/Library"},
        {nullptr, nullptr, "/xd", "/xc", "/h", "/xd/varav", "/xc/varav", "/h/.local/state/varav"},
        {nullptr, nullptr, nullptr, nullptr, "/h", "/h/.local/share/varav", "/h/.cache/varav", "/h/.local/state/varav"},
        {nullptr, "", "relative", "", "/h", "/h/.local/share/varav", "/h/.cache/varav", "/h/.local/state/varav"},
        {nullptr, nullptr, nullptr, "/xc", nullptr, "", "/xc/varav", ""},
        {nullptr, nullptr, nullptr, nullptr, nullptr, "", "", ""},
        {nullptr, nullptr, nullptr, nullptr, "relative", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SetVariables(c.root, c.dataHome, c.cacheHome, c.home);
        std::vector<const char*> arguments = {"program"};
        // The switch and its value are two separate arguments; a null adds neither.
        if (c.rootSwitch != nullptr)
        {
            arguments.push_back("-appdataroot");
            arguments.push_back(c.rootSwitch);
        }
        SetCommandLine(int(arguments.size()), arguments.data());
        EXPECT_EQ(c.documents, GetDocumentsDirectoryPath()) << c.documents;
        EXPECT_EQ(c.caches, GetTemporaryCacheDirectoryPlatform()) << c.caches;
        EXPECT_EQ(c.library, GetLibraryDirectoryPath()) << c.library;
    }
    // The state home names the library when there is no root.
    SetVariables(nullptr, nullptr, nullptr, "/h", "/xs");
    // The argument array of the loop's last case is gone by now, so this one replaces it before
    // the library is asked for.
    const char* const program[] = {"program"};
    SetCommandLine(1, program);
    EXPECT_EQ("/xs/varav", GetLibraryDirectoryPath());
}

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersAreCreatedOnFirstRequest)
{
    const std::string root = m_Folder / "deep/root";
    SetVariables(root.c_str(), nullptr, nullptr, nullptr);
    // Neither "deep" nor "root" exists yet, so the first request has to create the parents as well
    // as the last folder.
    EXPECT_FALSE(IsDirectoryCreated(root));
    EXPECT_EQ(root + "/Documents", GetPersistentDataPath());
    EXPECT_TRUE(IsDirectoryCreated(root + "/Documents"));
    EXPECT_EQ(root + "/Caches", GetTemporaryCachePath());
    EXPECT_TRUE(IsDirectoryCreated(root + "/Caches"));
    // A second request, with the folder already there, must give the same path.
    EXPECT_EQ(root + "/Documents", GetPersistentDataPath());
}

TEST_F(ApplicationFoldersTest, FoldersThatCannotBeHadAreEmpty)
{
    // A regular file stands where a parent folder is needed, so creation fails whatever
    // permissions the test runs with.
    ASSERT_TRUE(WriteBytesToFile("x", 1, m_Folder / "file"));
    const std::string underFile = m_Folder / "file/root";
    SetVariables(underFile.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ("", GetPersistentDataPath());
    EXPECT_EQ("", GetTemporaryCachePath());
    // Here there is no path to try at all, and the answer is the same empty string.
    SetVariables(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ("", GetPersistentDataPath());
    EXPECT_EQ("", GetTemporaryCachePath());
}

TEST_F(ApplicationFoldersTest, DataFoldersLieInTheBundleBesideTheExecutable)
{
    const std::string bundle = GetBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_TRUE(IsDirectoryCreated(bundle));
    // The short name is that of the running program without its directory, so the test executable
    // itself shows that the bundle path is right.
    EXPECT_TRUE(IsFileCreated(bundle + "/" + program_invocation_short_name));
    // These two are compared as text only; the folders need not exist.
    EXPECT_EQ(bundle + "/Data", GetAppDataFolder());
    EXPECT_EQ(bundle + "/Data/Raw", GetStreamingAssetsPath());
}

// A cpuset or `taskset` leaves the process fewer CPUs than the machine has; the count follows what it may use.
TEST(ShellServicesTest, ProcessorCountIsTheCpusThisProcessMayRunOn)
{
    cpu_set_t original;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(original), &original));
    EXPECT_EQ(CPU_COUNT(&original), GetProcessorCount());

    // CPU 0 may be outside the mask, so the first permitted one is searched for: a mask of 2 and 3
    // gives 2. The loop ends because a running thread has at least one CPU in its mask.
    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
    // Read while pinned, since the next call gives the original mask back for the tests that
    // follow.
    const int pinned = GetProcessorCount();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(original), &original));
    EXPECT_EQ(1, pinned);
}

TEST(ShellServicesTest, ProcessorCountAndClock)
{
    EXPECT_GE(GetProcessorCount(), 1);
    const double first = MachElapsedSeconds();
    EXPECT_GE(first, 0.0);
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = MachElapsedSeconds();
        // Equal readings are allowed, as two calls can fall within one tick; going backwards is
        // not.
        ASSERT_GE(now, previous);
        previous = now;
    }
    // A thousand readings take far less than ten seconds, so a larger difference means that the
    // clock jumped or runs in a much finer unit.
    EXPECT_LT(previous - first, 10.0);
}
}

/*
 * Covers the calls that reach out to the host system: language from the locale, network
 * reachability, vibration, the backup mark and opening URLs. The tests replace the host's side
 * where they can, through environment variables, an interface provider, a vibration sink or a fake
 * opener on the search path, and put it back afterwards. The URL tests run a real child process,
 * so they wait for a file that it leaves behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>
#include <sstream>
#include <string>
#include <thread>

#include "Platform/Shell/SystemServices.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

namespace
{
TEST(SystemServices, LanguageCodesMapThroughTheTable)
{
    // Region and encoding are ignored, so "pt_BR.UTF-8" and "pt" both give 28, and old and new
    // codes such as "iw" and "he" share a value. Zero is a real entry, for "af"; a code that is
    // not in the table gives 40.
    const std::pair<const char*, int> cases[] = {
        {"pt_BR.UTF-8", 28}, {"pt", 28}, {"iw", 17}, {"he_IL", 17}, {"hr", 31}, {"sr", 31}, {"nb_NO", 26},
        {"en_US:en", 10},    {"vi", 39}, {"af", 0},  {"xx", 40},    {"C", 40},  {"", 40},
    };
    for (const auto& [code, value] : cases)
        EXPECT_EQ(GetSystemLanguageForCode(code), value) << code;
}

// Sets the locale variables for one case and puts them back.
class LocaleEnvironment
{
public:
    LocaleEnvironment()
    {
        // An unset variable is saved as nullopt, apart from an empty one, so the destructor can
        // restore exactly what was there.
        for (int i = 0; i < 4; ++i)
        {
            const char* value = std::getenv(kNames[i]);
            m_Saved[i] = value != nullptr ? std::make_optional(std::string(value)) : std::nullopt;
        }
    }
    ~LocaleEnvironment() { Set({m_Saved[0], m_Saved[1], m_Saved[2], m_Saved[3]}); }

    // Values are matched to kNames by position, so the list must follow that order and hold no
    // more than four entries. A nullopt removes the variable.
    void Set(std::initializer_list<std::optional<std::string>> values)
    {
        int i = 0;
        for (const auto& value : values)
        {
            if (value)
                setenv(kNames[i], value->c_str(), 1);
            else
                unsetenv(kNames[i]);
            ++i;
        }
    }

    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::optional<std::string> m_Saved[4];
};

TEST(SystemServices, LanguageComesFromTheFirstLocaleVariableThatNamesOne)
{
    const auto none = std::nullopt;
    struct Case
    {
        std::optional<std::string> language, all, messages, lang;
        int value;
    };
    // "C", "POSIX", "C.UTF-8" and empty values name no language, so the search moves on: the first
    // row skips LC_ALL and takes 28 from LC_MESSAGES. An unknown language does end the search:
    // "xx_YY" gives 40 although "pt_BR" follows it.
    const Case cases[] = {
        {none, "C", "pt_BR.UTF-8", "en_US.UTF-8", 28},
        {"de:en", "fr_FR", "pt_BR", "en_US", 15},
        {"", "POSIX", none, "ja_JP.UTF-8", 22},
        {none, none, "C.UTF-8", "sv_SE", 35},
        {none, "xx_YY", "pt_BR", none, 40},
        {none, none, none, "C", 40},
        {none, none, none, none, 40},
    };
    // Declared outside the loop, so the original variables are saved once and restored when the
    // test ends.
    LocaleEnvironment environment;
    for (const Case& c : cases)
    {
        environment.Set({c.language, c.all, c.messages, c.lang});
        EXPECT_EQ(GetSystemLanguageFromEnvironment(), c.value) << c.all.value_or("-") << " " << c.messages.value_or("-");
    }
}

// Kept at namespace scope because the provider lambda below captures nothing and so cannot reach a
// local variable.
std::vector<NetworkInterfaceState> g_Interfaces;

TEST(SystemServices, ReachableThroughARunningNonLoopbackIPv4Interface)
{
    struct Case
    {
        std::vector<NetworkInterfaceState> interfaces;
        int reachability;
    };
    // Each of the other states differs from ethernet in the flags that should rule it out:
    // loopback in the third, ethernetV6 in the fourth, noCarrier in the second and down in the
    // first two.
    const NetworkInterfaceState loopback{true, true, true, true};
    const NetworkInterfaceState ethernet{true, true, false, true};
    const NetworkInterfaceState ethernetV6{true, true, false, false};
    const NetworkInterfaceState down{false, false, false, true};
    const NetworkInterfaceState noCarrier{true, false, false, true};
    const Case cases[] = {
        {{loopback, ethernet}, kReachableViaLocalAreaNetwork},
        {{loopback}, kNotReachable},
        {{loopback, down, noCarrier, ethernetV6}, kNotReachable},
        {{}, kNotReachable},
    };
    for (const Case& c : cases)
    {
        g_Interfaces = c.interfaces;
        SetNetworkInterfaceProvider([] { return g_Interfaces; });
        EXPECT_EQ(GetInternetReachability(), c.reachability) << c.interfaces.size();
    }
    SetNetworkInterfaceProvider(nullptr);
    // The host's own list always answers one of the two.
    const int host = GetInternetReachability();
    EXPECT_TRUE(host == kNotReachable || host == kReachableViaLocalAreaNetwork);
}

int g_SinkCalls = 0;

TEST(SystemServices, VibrationGoesToTheSink)
{
    // The recorded count lasts for the whole process, so the checks compare against its value at
    // the start.
    const int before = GetRecordedVibrationCount();
    Vibrate();
    EXPECT_EQ(GetRecordedVibrationCount(), before + 1);
    // Counted from this case's start: a repeat of the program keeps the count.
    g_SinkCalls = 0;
    SetVibrationSink([] { ++g_SinkCalls; });
    Vibrate();
    SetVibrationSink(nullptr);
    EXPECT_EQ(g_SinkCalls, 1);
    // With a sink installed the call goes there instead, so the recorded count stays at one above
    // the start.
    EXPECT_EQ(GetRecordedVibrationCount(), before + 1);
}

TEST(SystemServices, TheDoNotBackupMarkIsOneByteInTheUserAttribute)
{
    TemporaryFolder folder;
    const std::string file = folder / "download";
    std::ofstream(file) << "data";
    if (SetDoNotBackupAttribute(file) != 0)
    {
        // errno is read straight after the failing call. File systems without user attributes skip
        // the test, and any other error fails it.
        if (errno == ENOTSUP)
            GTEST_SKIP() << "the file system keeps no user attributes";
        FAIL() << std::strerror(errno);
    }
    // The buffer is larger than the expected byte, so a mark of two to four bytes would return its
    // real length and fail the comparison with 1.
    unsigned char value[4] = {};
    ASSERT_EQ(getxattr(file.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 1);
    EXPECT_EQ(value[0], 1);
    EXPECT_EQ(ClearDoNotBackupAttribute(file), 0);
    EXPECT_LT(getxattr(file.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 0);
    // Clearing what is not there, or marking what does not exist, reports the failure.
    EXPECT_NE(ClearDoNotBackupAttribute(file), 0);
    EXPECT_NE(SetDoNotBackupAttribute(folder / "absent"), 0);
    EXPECT_EQ(errno, ENOENT);
}

// Puts a fake opener first on the search path that writes each argument it gets on a line.
class OpenURLTest : public ::testing::Test
{
protected:
    OpenURLTest()
    {
        const char* path = std::getenv("PATH");
        m_SavedPath = path != nullptr ? path : "";
        // The recorded list and the recording switch outlive a test, so both are reset before and
        // after each one.
        ClearRecordedOpenURLs();
        SetOpenURLRecording(false);
    }
    ~OpenURLTest() override
    {
        setenv("PATH", m_SavedPath.c_str(), 1);
        SetOpenURLRecording(false);
        ClearRecordedOpenURLs();
    }

    void InstallOpener()
    {
        const std::string opener = folder / "xdg-open";
        // The script writes to args.tmp and then renames it to args, so a reader that finds args
        // sees the whole output. One line per argument makes a split URL visible as extra lines.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder / "args.tmp")
                              << "\"\nmv \"" << (folder / "args.tmp") << "\" \"" << (folder / "args") << "\"\n";
        chmod(opener.c_str(), 0755);
        // The fake opener's folder comes first so that it is found before an installed one. The
        // system folders stay on the path because the script runs mv.
        setenv("PATH", (folder.Path() + ":/usr/bin:/bin").c_str(), 1);
    }

    // What the opener received, once it has run; empty after two seconds.
    std::string ReceivedArguments()
    {
        // The opener is a separate process that may finish after OpenURL returns, so its output is
        // polled for. The steady clock keeps the limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::ifstream in(folder / "args");
            if (in)
            {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::string();
    }

    TemporaryFolder folder;
    std::string m_SavedPath;
};

TEST_F(OpenURLTest, TheURLReachesTheOpenerAsOneUninterpretedArgument)
{
    InstallOpener();
    // A shell would split this at the space, run touch after the semicolon and expand both forms
    // of id. Passed as one plain argument, it arrives unchanged and shell-ran is not created.
    const std::string url = "http://example.invalid/a b?x=1;touch " + (folder / "shell-ran") + "&y=$(id)`id`";
    OpenURL(url);
    EXPECT_EQ(ReceivedArguments(), url + "\n");
    struct stat info;
    EXPECT_NE(stat((folder / "shell-ran").c_str(), &info), 0);
    EXPECT_TRUE(GetRecordedOpenURLs().empty());
}

TEST_F(OpenURLTest, OptionLikeAndEmptyTextsAreNotOpened)
{
    InstallOpener();
    OpenURL("--help");
    OpenURL("");
    // Nothing signals that an opener was not started, so the test gives one time to leave its file
    // before checking that there is none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    struct stat info;
    EXPECT_NE(stat((folder / "args").c_str(), &info), 0);
    // These texts are dropped altogether, unlike URLs with other schemes, which are recorded.
    EXPECT_TRUE(GetRecordedOpenURLs().empty());
}

TEST_F(OpenURLTest, RequestsAreRecordedWhenAskedOrWithoutAnOpener)
{
    SetOpenURLRecording(true);
    InstallOpener();
    OpenURL("http://recorded.invalid/");
    SetOpenURLRecording(false);
    // InstallOpener left /usr/bin on the path, where a real opener may exist. Narrowing the path
    // to the temporary folder and deleting the fake leaves none to find, so the request is
    // recorded.
    setenv("PATH", folder.Path().c_str(), 1);
    std::remove((folder / "xdg-open").c_str());
    OpenURL("http://no-opener.invalid/");
    EXPECT_EQ(GetRecordedOpenURLs(), (std::vector<std::string>{"http://recorded.invalid/", "http://no-opener.invalid/"}));
}

TEST_F(OpenURLTest, OnlyWebURLsReachTheOpener)
{
    InstallOpener();
    const std::vector<std::string> others = {"file:///etc/passwd", "varav://room", "javascript:alert(1)", "httpx://a",
                                             "http:/one-slash"};
    for (const std::string& url : others)
        OpenURL(url);
    EXPECT_EQ(GetRecordedOpenURLs(), others);
    // The scheme matches in any case, and the text is handed over without being lowercased.
    OpenURL("HTTPS://Example.invalid/");
    EXPECT_EQ(ReceivedArguments(), "HTTPS://Example.invalid/\n");
    EXPECT_EQ(GetRecordedOpenURLs().size(), others.size());
}
}

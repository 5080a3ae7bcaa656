#pragma once
// What the whole-client runs on plans of their own share: the plan's JSON text edited in place,
// the served file and its run, and what a plan refused before install leaves.

#include "HomeClientRun.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Tools/HomeServer/Md5.h"

namespace home_client_plan_files
{
using namespace homeclient;

inline const std::string kRefused = "configuration refused: ";

inline std::string Digest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Md5Hex(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// The text with `what` after the first `mark`; as it was without one.
inline std::string InsertAfter(std::string text, const std::string& mark, const std::string& what)
{
    const size_t at = text.find(mark);
    if (at != std::string::npos && !what.empty())
        text.insert(at + mark.size(), what);
    return text;
}

// The text with its first `from` made `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Past the end of the JSON object or list that opens at `open`; npos when it does not end.
inline size_t PastClosing(const std::string& text, size_t open)
{
    int depth = 0;
    bool quoted = false;
    for (size_t i = open; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quoted)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        }
        else if (c == '"')
            quoted = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return i + 1;
    }
    return std::string::npos;
}

// An empty file of its own under /tmp, its name starting with `prefix`.
inline std::string TemporaryFile(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

// The client's only profile saved naming a server that is not there, as a start without a server
// finds it; false when the console client failed.
inline bool SaveProfileWithoutServer(const std::string& root)
{
    const std::string save = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=demo mono " +
                             Quote(Build() + "/Data/Managed/varav-client-console.exe") +
                             " --save-only --host 127.0.0.1:1 --user demo --data " + Quote(Documents(root)) + " --keys " +
                             Quote(root + "/config/varav-keys") + " >/dev/null 2>&1";
    return std::system(save.c_str()) == 0;
}

// A run of that many frames, killed after `playerSeconds`, that logs every line, for the status
// label's last words.
inline RunOptions PlanRunOptions(int frames, int playerSeconds)
{
    RunOptions options;
    options.input = Ticks(frames);
    options.frames = frames;
    options.playerSeconds = playerSeconds;
    options.everyLine = true;
    return options;
}

// A plan served in a file of its own, over the demo installed before (its digest then).
struct Served
{
    RunResults* run = nullptr;
    std::string served, installedBefore;
};

inline void End(Served& s)
{
    RemoveRun(s.run);
    std::error_code error;
    fs::remove(s.served, error);
}

// The served plan is refused for the reason (with `wholeLine`, the whole rest of its log line), the
// demo installed before stays shown and on disk; the label shows at least `labelAtLeast` of it.
inline void ExpectRefusedBeforeInstall(const Served& s, const std::string& reason, const std::string& labelAtLeast, bool wholeLine = false)
{
    ASSERT_NE(nullptr, s.run);
    ASSERT_FALSE(s.installedBefore.empty()) << "the earlier installation was made";
    EXPECT_EQ(0, s.run->playerStatus) << s.run->playerOutput;
    EXPECT_NE(std::string::npos, s.run->playerOutput.find(kRefused + reason + (wholeLine ? "\n" : ""))) << s.run->playerOutput;
    // The label shows as much of the reason as its lines hold, shortened at a word, or within a
    // word no line holds (a long name), which ends in an ellipsis.
    const std::string full = "out of date: " + kRefused + reason;
    std::string label = LastStatusLabel(*s.run);
    for (const std::string& end : {std::string("..."), std::string("\xE2\x80\xA6")})
        if (label.size() > end.size() && label.compare(label.size() - end.size(), end.size(), end) == 0)
            label.resize(label.size() - end.size());
    EXPECT_EQ(0u, full.find(label)) << label;
    EXPECT_GE(label.size(), labelAtLeast.size()) << label;
    EXPECT_EQ(s.installedBefore, Digest(Installed(s.run->root))) << "the installed configuration is byte for byte the one before";
    EXPECT_NE(std::string::npos, s.run->playerOutput.find(kPlanReadyLog)) << s.run->playerOutput;
}

// The served plan is installed and shown, refused for nothing.
inline void ExpectInstalled(const Served& s)
{
    ASSERT_NE(nullptr, s.run);
    EXPECT_EQ(std::string::npos, s.run->playerOutput.find(kRefused)) << s.run->playerOutput;
    EXPECT_EQ(Digest(s.served), Digest(Installed(s.run->root))) << "the served plan is installed";
    EXPECT_NE(std::string::npos, s.run->playerOutput.find(kPlanReadyLog)) << s.run->playerOutput;
}
} // namespace home_client_plan_files

/*
 * Checks the parser of scripted input text and the loader that reads it from a path. Good text
 * becomes a list of ticks, each holding its time, its events, the texts it waits for and whether
 * it ends the run. Bad text must return false with a message that starts with the line number, and
 * must leave no ticks behind. The loader's own errors describe the path and carry no line number.
 */
#include <gtest/gtest.h>

#include "Classes/Host/ScriptedInputFile.h"

namespace
{
TEST(ScriptedInputFileTest, TicksGatherTheirEvents)
{
    std::vector<ScriptedInputTick> ticks;
    std::string error;
    // The script also covers the layout the parser has to put up with: a comment, a CRLF ending,
    // leading spaces, a blank line, two ticks with the same time and a last line without a
    // newline.
    ASSERT_TRUE(ParseScriptedInput("# a tap and some typing\n"
                                   "tick 0.5\r\n"
                                   "  touch 3 began 10.5 -2 1\n"
                                   "touch 3 ended 10.5 -2 1\n"
                                   "\n"
                                   "tick 0.5\n"
                                   "accel 0 -1 0.25\n"
                                   "text Living room  lamp\n"
                                   "done\n"
                                   "tick 1\n"
                                   "wait Home: plan ready\n"
                                   "lifecycle background\n"
                                   "wait Home: plan ready\n"
                                   "cancel\n"
                                   "quit",
                                   ticks, error))
        << error;
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].time, 0.5);
    ASSERT_EQ(ticks[0].events.size(), 2u);
    EXPECT_EQ(ticks[0].events[0].finger, 3);
    // Phases are stored as numbers: began is 0 here and ended is 3 below.
    EXPECT_EQ(ticks[0].events[0].phase, 0);
    EXPECT_EQ(ticks[0].events[0].x, 10.5f);
    EXPECT_EQ(ticks[0].events[0].y, -2.0f);
    EXPECT_EQ(ticks[0].events[1].phase, 3);
    ASSERT_EQ(ticks[1].events.size(), 3u);
    EXPECT_EQ(ticks[1].events[0].kind, ScriptedInputEvent::kAcceleration);
    EXPECT_EQ(ticks[1].events[0].z, 0.25f);
    // The text runs to the end of its line, so the double space inside it has to survive.
    EXPECT_EQ(ticks[1].events[1].text, "Living room  lamp");
    EXPECT_EQ(ticks[1].events[2].kind, ScriptedInputEvent::kDone);
    EXPECT_EQ(ticks[2].events[0].lifecycle, ScriptedInputEvent::kEnterBackground);
    EXPECT_EQ(ticks[2].events[1].kind, ScriptedInputEvent::kCancel);
    // Waits and the end belong to their tick, not to its events.
    EXPECT_TRUE(ticks[0].waits.empty());
    EXPECT_FALSE(ticks[1].quit);
    // Both waits are kept although they are equal and a lifecycle event stands between them:
    // repeats are not merged.
    EXPECT_EQ(ticks[2].waits, (std::vector<std::string>{"Home: plan ready", "Home: plan ready"}));
    EXPECT_TRUE(ticks[2].quit);
}

TEST(ScriptedInputFileTest, ABadLineRejectsTheFileWithItsNumber)
{
    // One byte over the limit of 256 that text and wait share.
    const std::string longText(257, 'a');
    // Limits are probed just outside their range: finger 32 and -1, 256 taps, 101 g, a line of
    // 1025 bytes. The NUL case passes its length, 16, because a string built from the bare literal
    // would end at the NUL and lose the byte under test.
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"touch 0 began 1 1 1\n", "line 1: an event before the first tick"},
        {"tick 2\ntick 1.5\n", "line 2: the time stamp goes backwards"},
        {"tick -1\n", "line 1: a tick takes one time stamp in seconds, 0 or more"},
        {"tick nan\n", "line 1: a tick takes one time stamp in seconds, 0 or more"},
        {"tick 1\ntouch 32 began 1 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch -1 began 1 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 lifted 1 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 began 1e6 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 began inf 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 began 1 1 256\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 began 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\ntouch 0 began 1x 1 1\n", "line 2: touch <finger 0-31> <phase> <x> <y> <taps 0-255>"},
        {"tick 1\naccel 0 0 101\n", "line 2: accel <x> <y> <z>, each within 100 g"},
        {"tick 1\ntext " + longText + "\n", "line 2: text takes 1 to 256 bytes of printable text"},
        {"tick 1\ntext a\x1b[2Jb\n", "line 2: text takes 1 to 256 bytes of printable text"},
        {"tick 1\ntext\n", "line 2: text takes 1 to 256 bytes of printable text"},
        {"tick 1\ndone now\n", "line 2: done takes nothing"},
        {"wait Home\n", "line 1: an event before the first tick"},
        {"tick 1\nwait\n", "line 2: wait takes 1 to 256 bytes of printable text"},
        {"tick 1\nwait " + longText + "\n", "line 2: wait takes 1 to 256 bytes of printable text"},
        {"tick 1\nquit now\n", "line 2: quit takes nothing"},
        {"tick 1\nlifecycle sleep\n", "line 2: lifecycle resign|active|background|foreground|memory"},
        {"tick 1\nswipe 1 2\n", "line 2: unknown item"},
        {"tick 1\n" + std::string(1025, ' ') + "\n", "line 2: the line is longer than 1024 bytes"},
        {std::string("tick 1\ntext a\0b\n", 16), "line 2: a NUL byte"},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptedInputTick> ticks;
        std::string error;
        EXPECT_FALSE(ParseScriptedInput(c.text, ticks, error)) << c.error;
        EXPECT_EQ(error, c.error);
        // The ticks read before the bad line must go too: "tick 1" parses well in most cases, yet
        // nothing of it may remain.
        EXPECT_TRUE(ticks.empty()) << c.error;
    }
    std::vector<ScriptedInputTick> ticks;
    std::string error;
    EXPECT_FALSE(LoadScriptedInputFile("/nonexistent/varav-input", ticks, error));
    EXPECT_EQ(error, "is not there");
    EXPECT_FALSE(LoadScriptedInputFile("/tmp", ticks, error));
    EXPECT_EQ(error, "is a folder");
}
}

/*
 * Checks how a log entry's mode bits become a type and a console level, how its text is laid out,
 * and which of the callback, the hook, stdout and stderr receive it. ConsoleCapture stands on the
 * console side, while the recording callbacks append to a global list. Hooks and callbacks are
 * process-wide, so the fixture removes them after each test to keep one test from affecting the
 * next. The later tests call the console functions directly, without the fixture.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps its own copy of the message, so a record stays readable after the callback's pointer has
// gone.
struct CallbackRecord
{
    std::string message;
    LogType type;
};
std::vector<CallbackRecord> g_Callbacks;

void RecordCallback(const char* message, const char* stackTrace, LogType type)
{
    g_Callbacks.push_back(CallbackRecord{message, type});
}

// Logs from inside the callback, which would recurse without end if the logger did not drop
// entries made while a callback runs.
void NestingCallback(const char* message, const char* stackTrace, LogType type)
{
    g_Callbacks.push_back(CallbackRecord{message, type});
    LogMessage("nested entry", 0, "", 1, kLogModeError);
}

class LogMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Callbacks.clear(); }
    void TearDown() override
    {
        SetLogMessageCallback(nullptr);
        SetLogPreprocessHook(nullptr);
        g_Callbacks.clear();
    }
    // As a member it hooks the console before SetUp runs and lets go after TearDown, so entries of
    // the whole test body are captured.
    ConsoleCapture console;
};
}

TEST(LogTypeFromModeTest, ClassifiesEveryBitInTestOrder)
{
    // Type and level are expected separately because they rank the bits differently. Mode 0x3 has
    // the bits of 1 (error, level 0) and 2 (assert, level 1): the type comes out as error but the
    // level as 1. Likewise 0x804 is an error by type, yet takes level 3 from its bit 4. An
    // exception bit outranks an error bit, as 0x20001 shows.
    struct Case
    {
        int mode;
        LogType type;
        int level;
    } cases[] = {
        {1, LogType_Error, 0},        {0x200, LogType_Warning, 2},   {4, LogType_Log, 3},
        {2, LogType_Assert, 1},       {0x11, LogType_Error, 0},      {0x40001, LogType_Error, 0},
        {0x8011, LogType_Error, 0},   {0x804, LogType_Error, 3},     {0x44, LogType_Error, 3},
        {0x4200, LogType_Warning, 2}, {0x20000, LogType_Exception, 0}, {0x20001, LogType_Exception, 0},
        {0x10, LogType_Error, 0},     {0x40, LogType_Error, 0},      {0x100, LogType_Error, 0},
        {0x800, LogType_Error, 0},    {0x2000, LogType_Error, 0},    {0x100000, LogType_Error, 0},
        {0x80, LogType_Warning, 2},   {0x1000, LogType_Warning, 0},  {0x3, LogType_Error, 1},
        {0x82, LogType_Assert, 2},    {0x400, LogType_Log, 3},       {0, LogType_Log, 0},
        {0x8, LogType_Log, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.level, ConsoleLevelFromMode(c.mode)) << std::hex << c.mode;
    }
}

TEST_F(LogMessageTest, ConsoleFormsWithAndWithoutErrorNumber)
{
    struct Case
    {
        int errorNum;
        const char* file;
        int line;
        const char* expected;
    } cases[] = {
        {0, "", 12, "Boom\n \n(Filename:  Line: 12)\n\n"},
        {5, "", 12, "Boom\n \n(Error: 5 Filename:  Line: 12)\n\n"},
        {-3, "a.cpp", 12, "Boom\n \n(Error: -3 Filename: a.cpp Line: 12)\n\n"},
        // Neither a place nor a stack: the text alone, without a trailer or padding lines.
        {0, "", 0, "Boom\n"},
        {5, "", 0, "Boom\n \n(Error: 5 Filename:  Line: 0)\n\n"},
    };
    for (const Case& c : cases)
    {
        // Drops the previous case's entry, so that exactly one line is expected each time.
        console.Clear();
        LogMessage("Boom", c.errorNum, c.file, c.line, kLogModeError);
        auto lines = console.Lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.expected, lines[0].text);
        EXPECT_EQ(0, lines[0].level);
    }
}

// Without a hook, failures (errors, asserts, exceptions, warnings) go to stderr in the console
// form and the rest to stdout, so a run's failures can be told from its chatter by stream alone.
TEST_F(LogMessageTest, ReachesStderrForFailuresAndStdoutForTheRestWhenNoHookTakesIt)
{
    // The fixture's capture has installed its hook by now, so it must be removed for the entries
    // to reach the real streams.
    SetConsoleOutputHook(nullptr);
    struct Case
    {
        int mode;
        bool toStderr;
    } cases[] = {
        {kLogModeError, true}, {0x2, true}, {0x20000, true}, {0x200, true}, {0x4, false}, {0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        LogMessage("Boom", 0, "", 12, c.mode);
        // A console print after an entry is back on stdout.
        ConsolePrintf("after\n");
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const std::string output = ::testing::internal::GetCapturedStdout();
        // For mode 0x4 stdout holds this entry followed by "after\n", which also checks the order;
        // for an error stdout holds "after\n" alone.
        const std::string entry = "Boom\n \n(Filename:  Line: 12)\n\n";
        EXPECT_EQ(c.toStderr ? entry : std::string(), errors);
        EXPECT_EQ(c.toStderr ? std::string("after\n") : entry + "after\n", output);
    }
}

TEST_F(LogMessageTest, ConvenienceMacrosUseTheirModes)
{
    SetLogMessageCallback(&RecordCallback, true);
    ErrorString("e");
    WarningString(std::string("w"));
    LogString("l");
    AssertString("a");
    ErrorStringObject("o", 42);
    ASSERT_EQ(5u, g_Callbacks.size());
    EXPECT_EQ(LogType_Error, g_Callbacks[0].type);
    EXPECT_EQ(LogType_Warning, g_Callbacks[1].type);
    EXPECT_EQ(LogType_Log, g_Callbacks[2].type);
    EXPECT_EQ(LogType_Assert, g_Callbacks[3].type);
    EXPECT_EQ(LogType_Error, g_Callbacks[4].type);
    // The same five calls are checked on the console side, where warning, log and assert carry
    // levels 2, 3 and 1.
    auto lines = console.Lines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(2, lines[1].level);
    EXPECT_EQ(3, lines[2].level);
    EXPECT_EQ(1, lines[3].level);
}

TEST_F(LogMessageTest, ManagedCallbackGetsTypeAndNestedEntryIsDropped)
{
    SetLogMessageCallback(&NestingCallback, false);
    LogMessage("Boom", 0, "", 12, kLogModeError);
    // One record and no nested text on the console show that the inner entry is dropped for both
    // receivers, not just kept from the callback.
    ASSERT_EQ(1u, g_Callbacks.size());
    EXPECT_EQ("Boom", g_Callbacks[0].message);
    EXPECT_EQ(LogType_Error, g_Callbacks[0].type);
    EXPECT_FALSE(console.Contains("nested entry"));
    EXPECT_EQ(1, console.Count("Boom"));

    // The flag is cleared afterwards: the next entry is logged again.
    SetLogMessageCallback(&RecordCallback, false);
    LogMessage("again", 0, "", 1, kLogModeWarning);
    EXPECT_TRUE(console.Contains("again"));
}

TEST_F(LogMessageTest, WorkerEntriesSkipMainThreadOnlyCallback)
{
    // With false the callback is limited to the main thread: the worker's entry is missing from
    // the list but still reaches the console. With true it arrives from any thread.
    SetLogMessageCallback(&RecordCallback, false);
    std::thread worker([] { LogMessage("from worker", 0, "", 3, kLogModeError); });
    // The list has no lock, so it is read after the worker has been joined.
    worker.join();
    EXPECT_TRUE(g_Callbacks.empty());
    EXPECT_TRUE(console.Contains("from worker"));

    SetLogMessageCallback(&RecordCallback, true);
    std::thread anyThread([] { LogMessage("from worker", 0, "", 3, kLogModeError); });
    anyThread.join();
    EXPECT_EQ(1u, g_Callbacks.size());
}

TEST_F(LogMessageTest, PreprocessHookChangesFileAndLineButNotMessage)
{
    // The message arrives as a const reference while the stacks, file and line can be written, so
    // the hook can alter where an entry points but not what it says.
    SetLogPreprocessHook([](const std::string& message, std::string& stack, std::string& fullStack, int, std::string& file,
                            int* line, int, int) {
        file = "hooked.cpp";
        *line = 99;
        // This text is what the console prints between the message and the trailer.
        fullStack = "frame 1";
    });
    LogMessage("Boom", 0, "", 12, kLogModeError);
    EXPECT_EQ("Boom\nframe 1 \n(Filename: hooked.cpp Line: 99)\n\n", console.Text());
}

TEST(ConsoleHookTest, ResultDecidesWhetherStandardOutputGetsTheLine)
{
    // Result 1 lets the line through to stdout, while 0 and also 2 hold it back, so the result is
    // not a plain zero or nonzero flag. The hook sees the line in all three cases.
    struct Case
    {
        int hookResult;
        bool reachesStdout;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const Case& c : cases)
    {
        ConsoleCapture capture(c.hookResult);
        ::testing::internal::CaptureStdout();
        ConsolePrintf("line %d\n", 7);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.reachesStdout ? "line 7\n" : "", out) << c.hookResult;
        auto lines = capture.Lines();
        ASSERT_EQ(1u, lines.size());
        // A plain console print carries a level of its own, apart from the 0 to 3 of the log
        // entries above.
        EXPECT_EQ(5, lines[0].level);
    }
}

TEST(PrintLongTextInLinesTest, SplitsAtBreaksAndCutsLongRuns)
{
    // The maximum counts characters without the newline added to each piece, so "abc\n" is a full
    // line for 3. Empty lines produce no output, and a break right at the limit adds none. With
    // 10, "GL_A GL_BB" fits exactly; with 9 the cut moves back to the space after "GL_A". In "ab
    // cdefghij" with 4, "cdefghij" has no space to cut at and is split into "cdef" and "ghij".
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\n\r\nb", -1, {"a\n", "b\n"}},
        {"\n\r\nfirst\nsecond\n", -1, {"first\n", "second\n"}},
        {"abcdefg", 3, {"abc\n", "def\n", "g\n"}},
        {"abc\ndef", 3, {"abc\n", "def\n"}},
        {"", -1, {}},
        // A long run is cut at its last space that fits, which is dropped; no word is split.
        {"GL_A GL_BB GL_CCC", 10, {"GL_A GL_BB\n", "GL_CCC\n"}},
        {"GL_A GL_BB GL_CCC", 9, {"GL_A\n", "GL_BB\n", "GL_CCC\n"}},
        {"ab cdefghij", 4, {"ab\n", "cdef\n", "ghij\n"}},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        PrintLongTextInLines(c.text.c_str(), c.maximum);
        auto lines = capture.Lines();
        ASSERT_EQ(c.lines.size(), lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(c.lines[i], lines[i].text);
    }
}

TEST(PrintLongTextInLinesTest, DefaultMaximumIs1023)
{
    ConsoleCapture capture;
    const std::string text(3000, 'x');
    PrintLongTextInLines(text.c_str(), -1);
    auto lines = capture.Lines();
    // 3000 characters split into 1023, 1023 and 954, and the newline makes each piece one longer.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(1024u, lines[0].text.size());
    EXPECT_EQ(1024u, lines[1].text.size());
    EXPECT_EQ(955u, lines[2].text.size());
}

TEST(ConsoleLogPathTest, IsEmptyOnThisPlatform)
{
    EXPECT_EQ("", GetConsoleLogPath());
}

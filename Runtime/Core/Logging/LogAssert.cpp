/*
 * Takes each log entry through an optional preprocess hook, then the registered callback, the
 * listeners and at last the console. The mode bits choose both the type given to callback and
 * listeners and the level given to the console hook. Two thread-local values accompany an entry:
 * one drops entries logged from within another, the other tells PrintConsoleMessage which stream
 * the entry belongs to. The hooks, the callback and the listener list are shared by all threads
 * without a lock, so set them while no other thread logs.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/ConsoleEntryStream.h"
#include "Runtime/Core/Logging/DebugLines.h"

#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
LogMessageCallback g_LogCallback = nullptr;
bool g_LogCallbackThreadSafe = false;
LogPreprocessHook g_PreprocessHook = nullptr;
ConsoleOutputHook g_ConsoleHook = nullptr;
// Kept per thread, so an entry in progress on one thread does not silence the others.
thread_local bool t_InsideLogOutput = false;
// While an entry prints: errors, asserts, exceptions and warnings go to stderr, so that a run's
// failures stand apart from its ordinary output; everything else goes to the console stream.
thread_local FILE* t_EntryStream = nullptr;

struct LogListenerNode
{
    LogListener listener;
    LogListenerNode* next;
};
LogListenerNode* g_LogListeners = nullptr;

FILE* ConsoleStream()
{
    static FILE* stream = stdout;
    return stream;
}

void PrintAtLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleMessage(level, format, args);
    va_end(args);
}
}

bool IsConsoleEntryForStderr()
{
    // True only on the printing thread, and not yet while the callback and the listeners run.
    return t_EntryStream == stderr;
}

LogType LogTypeFromMode(int mode)
{
    // The first match wins, so an entry with several bits gets one type: mode 3 (error and assert)
    // is an error.
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x2)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

int ConsoleLevelFromMode(int mode)
{
    // Log bits are tested first here, unlike in LogTypeFromMode: mode 5 (error and log) has type
    // Error but level 3. A mode with none of the tested bits, such as a plain error, gets level 0.
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void SetLogMessageCallback(LogMessageCallback callback, bool threadSafe)
{
    g_LogCallback = callback;
    g_LogCallbackThreadSafe = threadSafe;
}

void SetLogPreprocessHook(LogPreprocessHook hook)
{
    g_PreprocessHook = hook;
}

void SetConsoleOutputHook(ConsoleOutputHook hook)
{
    g_ConsoleHook = hook;
}

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int context, int identifier)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (g_PreprocessHook == nullptr)
    {
        LogMessageOutput(message, "", "", errorNum, file, line, mode, context, identifier);
        return;
    }
    // These strings must outlive the output call, which receives pointers into them.
    std::string fileCopy(file), stackTrace, fullStack;
    g_PreprocessHook(std::string(message), stackTrace, fullStack, errorNum, fileCopy, &line, mode, context);
    LogMessageOutput(message, stackTrace.c_str(), fullStack.c_str(), errorNum, fileCopy.c_str(), line, mode, context,
                     identifier);
}

void LogMessageOutput(const char* message, const char* stackTrace, const char* fullStack, int errorNum, const char* file,
                      int line, int mode, int context, int identifier)
{
    const LogType type = LogTypeFromMode(mode);
    // A callback, listener or console hook that logs again on this thread would recurse without
    // end; its entry is dropped before it reaches any output.
    if (t_InsideLogOutput)
        return;
    t_InsideLogOutput = true;

    LogMessageCallback callback = g_LogCallback;
    // A callback not registered as thread-safe misses entries from other threads; listeners and
    // console still get them.
    if (callback != nullptr && (g_LogCallbackThreadSafe || CurrentThread::IsMainThread()))
        callback(message, stackTrace, type);

    // The console text always carries the line break and the (possibly empty) stack text.
    std::string text(message);
    text += '\n';
    text += fullStack;
    const bool hasLineFeed = text.find('\n') != std::string::npos;

    if (errorNum != 0)
        CallLogListeners(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        CallLogListeners(type, "%s\n\n", message);

    const int level = ConsoleLevelFromMode(mode);
    // Set only after the callback and listeners have run, so what they print with ConsolePrintf
    // goes to the console stream even during an error.
    t_EntryStream = type == LogType_Log ? nullptr : stderr;
    const long errorLong = errorNum, lineLong = line;
    // An entry that knows neither its source nor a stack (a script's line whose caller is not
    // known) is its text alone: a trailer naming no place and its padding lines tell a user nothing.
    if (errorNum == 0 && *file == '\0' && line <= 0 && *fullStack == '\0')
        PrintAtLevel(level, "%s\n", message);
    else if (errorNum != 0 && hasLineFeed)
        PrintAtLevel(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), errorLong, file, lineLong);
    else if (errorNum != 0)
        PrintAtLevel(level, "%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), errorLong, file, lineLong);
    else if (hasLineFeed)
        PrintAtLevel(level, "%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, lineLong);
    else
        PrintAtLevel(level, "%s (Filename: %s Line: %li)\n", text.c_str(), file, lineLong);

    t_EntryStream = nullptr;
    t_InsideLogOutput = false;
}

void PrintConsoleMessage(int level, const char* format, va_list args)
{
    if (g_ConsoleHook != nullptr)
    {
        va_list copy;
        // The hook may use up its argument list, and the original is still needed below when it
        // returns 1.
        va_copy(copy, args);
        int result = g_ConsoleHook(level, format, copy);
        va_end(copy);
        if (result != 1)
            return;
    }
    FILE* stream = t_EntryStream != nullptr ? t_EntryStream : ConsoleStream();
    if (stream == nullptr)
        return;
    // What went to the other stream before comes out first where both are one terminal or file.
    std::fflush(stream == stderr ? stdout : stderr);
    std::vfprintf(stream, format, args);
    std::fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // ConsoleLevelFromMode returns 0 to 3, so level 5 lets a console hook tell plain prints from
    // log entries.
    PrintConsoleMessage(5, format, args);
    va_end(args);
}

void PrintLongTextInLines(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // A maximum of 0 or less, other than -1, becomes 1, so that each cut moves forward by at least
    // one character.
    const size_t maximum = maxLineLength == -1 ? 1023 : size_t(maxLineLength > 0 ? maxLineLength : 1);
    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;
    std::string run;
    while (*p)
    {
        size_t length = std::strcspn(p, "\r\n");
        bool cut = length > maximum;
        // A long run is cut at its last space that fits, so that no word (an extension's name,
        // a shader's identifier) is split over two lines; a run without one is cut at the maximum.
        size_t skip = 0;
        if (cut)
        {
            length = maximum;
            // Starts at p[maximum], the first character that no longer fits, because a space there
            // still gives a full line. For "hello world" and maximum 8 it steps back from the 'r'
            // to the space at 5, giving "hello" and "world". Index 0 is not tried, as a cut there
            // would print an empty line.
            for (size_t at = maximum; at > 0; --at)
            {
                if (p[at] == ' ')
                {
                    length = at;
                    skip = 1;
                    break;
                }
            }
        }
        run.assign(p, length);
        ConsolePrintf("%s\n", run.c_str());
        p += length + skip;
        // A row of line breaks is skipped as one, so blank lines in the text are dropped.
        if (!cut)
            while (*p == '\r' || *p == '\n')
                ++p;
    }
}

void CallLogListeners(LogType type, const char* format, ...)
{
    // The next pointer is read after the listener returns, so a listener must not remove itself
    // from within the call.
    for (LogListenerNode* node = g_LogListeners; node != nullptr; node = node->next)
    {
        va_list args;
        // Restarted for each listener, since reading the arguments uses the list up.
        va_start(args, format);
        node->listener(type, format, args);
        va_end(args);
    }
}

void AddLogListener(LogListener listener)
{
    // New listeners go to the front and are called first. Duplicates are not checked: a listener
    // added twice is called twice and needs two removals.
    g_LogListeners = new LogListenerNode{listener, g_LogListeners};
}

void RemoveLogListener(LogListener listener)
{
    // The link is the pointer that leads to the node, so removing the head needs no special case.
    // An unknown listener changes nothing.
    for (LogListenerNode** link = &g_LogListeners; *link != nullptr; link = &(*link)->next)
        if ((*link)->listener == listener)
        {
            LogListenerNode* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
}

void ClearLogListeners()
{
    while (g_LogListeners != nullptr)
    {
        // Read before the delete, as the node's memory is gone afterwards.
        LogListenerNode* next = g_LogListeners->next;
        delete g_LogListeners;
        g_LogListeners = next;
    }
}

std::string GetConsoleLogPath()
{
    return std::string();
}

bool DebugLinesWanted()
{
    return GetEnvironmentSettingFlag("VARAV_DEBUG_LOG");
}

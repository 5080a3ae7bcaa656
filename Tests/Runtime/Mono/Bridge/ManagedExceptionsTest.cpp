/*
 * Checks exceptions in both directions: native code raising managed exceptions, and managed
 * exceptions caught and logged by native code. For the first, a managed method calls back into
 * RaiseFromNative, catches what is raised and returns it as text. For the second, script methods
 * throw, InvokeStatic hands the exception over, and LogManagedException turns it into a callback
 * entry and console lines that a BridgeCapture collects. The parsing of file and line from a trace
 * is also tested alone, without loading assemblies.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
// Kept outside the internal call: the runtime unwinds past its frame without running destructors.
char gRaiseText[8192];

// Does the conversion in a frame of its own, so the std::string is destroyed on return, before
// anything is raised.
void CopyRaiseText(MonoString* text)
{
    const std::string converted = ConvertManagedStringToUtf8(text);
    std::snprintf(gRaiseText, sizeof(gRaiseText), "%s", converted.c_str());
}

// The raisers do not return to this frame, which is why most cases have no break. RaiseIfNull has
// one because it raises only for null. An unknown number raises nothing and returns normally.
VARAV_RAISES_MANAGED_EXCEPTION void RaiseFromNative(int raiser, MonoString* text)
{
    CopyRaiseText(text);
    switch (raiser)
    {
    // The text goes through "%s", so a percent sign in it is not read as a format specifier.
    case 0: RaiseVaravException("%s", gRaiseText);
    case 1: RaiseNullReferenceException("%s", gRaiseText);
    case 2: RaiseArgumentException("%s", gRaiseText);
    case 3: RaiseIndexOutOfRangeException("%s", gRaiseText);
    case 4: RaiseSecurityException("%s", gRaiseText);
    case 5: RaiseIfNull(nullptr); break;
    case 6: RaiseNullException(nullptr, nullptr);
    case 7: RaiseSystemException("InvalidOperationException", "%s", gRaiseText);
    case 8: RaiseManagedException("System.IO", "IOException", "%s", gRaiseText);
    default: break;
    }
}

struct Registered
{
    Registered()
    {
        // The key has the form Namespace.Class::Method and must match the managed declaration. It
        // has to be registered before managed code first calls the method.
        mono_add_internal_call("Scripts.Callbacks::RaiseFromNative", reinterpret_cast<const void*>(&RaiseFromNative));
    }
};

// Returns the exception thrown with the given trace text, or null if nothing was thrown.
MonoObject* ThrowTraced(MonoManager& manager, const std::string& trace)
{
    // A string argument is the object pointer itself, unlike value types, which are passed by
    // address.
    void* args[] = {NewManagedString(trace.c_str())};
    MonoObject* exception = nullptr;
    InvokeStatic(ScriptClass(manager, "Callbacks"), "ThrowTraced", args, &exception);
    return exception;
}
} // namespace

TEST(ManagedExceptions, RaisersThrowTheirClassWithTheFormattedMessage)
{
    // A function-local static is constructed once, so repeating the test in the same process does
    // not register the call again.
    static Registered registered;
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* callbacks = ScriptClass(*manager, "Callbacks");
    struct Case
    {
        int raiser;
        std::string text;
        std::string expected;
    };
    // Cases 5 and 6 both pass null but differ in message: "(null)" against an empty one. Of 6000
    // characters 5119 arrive; gRaiseText has room for all of them, so the cut happens in the
    // raiser. Number 99 reaches the default branch and raises nothing.
    const Case cases[] = {
        {0, "engine says no", "VaravEngine.VaravException|engine says no"},
        {1, "gone", "System.NullReferenceException|gone"},
        {2, "bad argument", "System.ArgumentException|bad argument"},
        {3, "index 9", "System.IndexOutOfRangeException|index 9"},
        {4, "denied", "System.Security.SecurityException|denied"},
        {5, "", "System.NullReferenceException|(null)"},
        {6, "", "System.NullReferenceException|"},
        {7, "state", "System.InvalidOperationException|state"},
        {8, "disk", "System.IO.IOException|disk"},
        {0, std::string(6000, 'x'), "VaravEngine.VaravException|" + std::string(5119, 'x')},
        {99, "", "no exception"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raiser);
        int raiser = c.raiser;
        void* args[] = {&raiser, NewManagedString(c.text.c_str())};
        // No exception pointer is passed, because CallRaiser is expected to catch the exception
        // itself; one that escapes becomes a test failure.
        MonoObject* result = InvokeStatic(callbacks, "CallRaiser", args);
        EXPECT_EQ(c.expected, Utf8(reinterpret_cast<MonoString*>(result)));
    }
}

TEST(ManagedExceptions, FileAndLineComeFromTheFirstUsableFrame)
{
    // Sets the prefix that makes an absolute path usable: /data/app/Scripts/A.cs counts as a
    // project file, /usr/src/X.cs does not.
    SetBaseDirectory("/data/app");
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    };
    // A relative path or one under the base directory is taken at once. Other absolute paths are
    // passed over, but the first of them is the fallback: X.cs:1 and Y.cs:2 give way to
    // Assets/Z.cs:3, and without that frame X.cs:1 is the answer. A frame cut off before its line
    // number does not count. Backslashes become slashes.
    const Case cases[] = {
        {"Game:Update () (at Assets/Game.cs:12)\n", "Assets/Game.cs", 12},
        {"Game:Update () (at Assets\\Sub\\Game.cs:5)\n", "Assets/Sub/Game.cs", 5},
        {"A:B () (at /data/app/Scripts/A.cs:4)\nC:D () (at B.cs:9)\n", "/data/app/Scripts/A.cs", 4},
        {"A:B () (at /usr/src/X.cs:1)\nC:D () (at /usr/src/Y.cs:2)\nE:F () (at Assets/Z.cs:3)\n", "Assets/Z.cs", 3},
        {"A:B () (at /usr/src/X.cs:1)\nC:D () (at /usr/src/Y.cs:2)\n", "/usr/src/X.cs", 1},
        {"A:B () (at /usr/src/X.cs:1)\nC:D () (at Assets/Z.cs", "/usr/src/X.cs", 1},
        {"A:B ()\nC:D ()\n", "", -1},
        {"A:B () (at nowhere", "", -1},
        {"", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        std::string file;
        int line = -1;
        ExtractFileAndLineFromStackTrace(c.trace, line, file);
        EXPECT_EQ(c.file, file);
        EXPECT_EQ(c.line, line);
    }
    // The base directory is global state, and here no DataFolder clears it at the end.
    ClearBaseDirectory();
}

TEST(ManagedExceptions, CaughtExceptionsAreLoggedWithTraceFileAndLine)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    const std::string trace = "Lib:Run () (at /opt/lib/Lib.cs:3)\nGame:Update () (at Assets/Game.cs:7)\n";
    MonoObject* exception = ThrowTraced(*manager, trace);
    ASSERT_NE(nullptr, exception);

    struct Case
    {
        const char* name;
        std::string prefix;
        std::string expectedMessage;
    };
    const Case cases[] = {
        {"no prefix", "", "TracedException: traced failure"},
        {"with prefix", "Error Invoking VaravEvent", "Error Invoking VaravEventTracedException: traced failure"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Constructed anew for each case, which empties the shared vectors, so the count of one
        // holds every time.
        BridgeCapture capture;
        LogManagedException(exception, 1234, c.prefix);
        ASSERT_EQ(1u, capture.callbacks().size());
        EXPECT_EQ(LogType_Exception, capture.callbacks()[0].type);
        EXPECT_EQ(c.expectedMessage, capture.callbacks()[0].message);
        EXPECT_EQ(trace, capture.callbacks()[0].stackTrace);
        EXPECT_TRUE(capture.ConsoleContains("(Filename: Assets/Game.cs Line: 7)"));
    }

    BridgeCapture capture;
    LogManagedException(ThrowTraced(*manager, "Game:Update ()\n"), 0);
    // The only frame names no file, so the file stays empty and the line is -1.
    EXPECT_TRUE(capture.ConsoleContains("(Filename:  Line: -1)"));
}

TEST(ManagedExceptions, FailuresWhileFormattingTheExceptionAreReportedToo)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* utility = manager->GetVaravEngineClass("StackTraceUtility", true);
    MonoObject* exception = ThrowTraced(*manager, "Game:Update () (at Assets/Game.cs:7)\n");
    ASSERT_NE(nullptr, exception);

    {
        SetStaticBool(utility, "ThrowWhileExtracting", true);
        BridgeCapture capture;
        LogManagedException(exception, 0);
        // The switch is a static in the process-wide runtime. It is set back before the checks
        // because a failing ASSERT leaves the function at once and would leave it on for later
        // tests.
        SetStaticBool(utility, "ThrowWhileExtracting", false);
        // Two entries in order: an error naming the second exception's class, then the original
        // exception, whose message is empty because its text could not be extracted.
        ASSERT_EQ(2u, capture.callbacks().size());
        EXPECT_EQ("Couldn't extract exception string from exception (another exception of class 'FormatException' was "
                  "thrown while processing the stack trace)",
                  capture.callbacks()[0].message);
        EXPECT_EQ(LogType_Error, capture.callbacks()[0].type);
        EXPECT_EQ("", capture.callbacks()[1].message);
        EXPECT_EQ(LogType_Exception, capture.callbacks()[1].type);
    }
    {
        SetStaticBool(utility, "ThrowWhilePostprocessing", true);
        BridgeCapture capture;
        LogManagedException(exception, 0);
        SetStaticBool(utility, "ThrowWhilePostprocessing", false);
        EXPECT_TRUE(capture.ConsoleContains("Failed to postprocess stacktrace\n"));
        // A failure in postprocessing costs only the trace: the message survives, and the notice
        // goes to the console without a callback entry of its own.
        ASSERT_EQ(1u, capture.callbacks().size());
        EXPECT_EQ("TracedException: traced failure", capture.callbacks()[0].message);
        // Without a postprocessed trace there is no frame to point at.
        EXPECT_TRUE(capture.ConsoleContains("(Filename:  Line: -1)"));
    }
}

TEST(ManagedExceptions, ExceptionFromACallbackIsLoggedAndTheEngineGoesOn)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* callbacks = ScriptClass(*manager, "Callbacks");
    // A static of the runtime's, which other cases and a repeat of this one move on too.
    const int calls = ReadStaticInt(callbacks, "Calls");
    BridgeCapture capture;
    for (int frame = 0; frame < 3; ++frame)
    {
        MonoObject* exception = nullptr;
        // An invocation that throws has no result, so null is returned and the exception comes
        // through the pointer.
        EXPECT_EQ(nullptr, InvokeStatic(callbacks, "Throw", nullptr, &exception));
        ASSERT_NE(nullptr, exception);
        LogManagedException(exception, 0);
        int a = frame, b = 40;
        void* args[] = {&a, &b};
        MonoObject* sum = InvokeStatic(callbacks, "Add", args);
        ASSERT_NE(nullptr, sum);
        // A normal call right after the logged exception must still work: the sums are 40, 41 and
        // 42.
        EXPECT_EQ(frame + 40, *static_cast<int*>(mono_object_unbox(sum)));
    }
    ASSERT_EQ(3u, capture.callbacks().size());
    for (const CapturedCallback& entry : capture.callbacks())
    {
        EXPECT_EQ(LogType_Exception, entry.type);
        EXPECT_EQ("InvalidOperationException: callback failed", entry.message);
        // Only the method name is looked for, as this trace comes from a real throw and not from a
        // prepared text.
        EXPECT_NE(std::string::npos, entry.stackTrace.find("Callbacks.Throw")) << entry.stackTrace;
    }
    // Each of the three rounds moves the counter by two, once in Throw and once in Add, which
    // makes 6.
    EXPECT_EQ(calls + 6, ReadStaticInt(callbacks, "Calls"));
}

TEST(ManagedExceptions, UncaughtExceptionOnARuntimeThreadEndsOnlyThatThread)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* callbacks = ScriptClass(*manager, "Callbacks");
    BridgeCapture capture;
    MonoObject* exception = nullptr;
    InvokeStatic(callbacks, "ThrowOnThread", nullptr, &exception);
    // The exception belongs to the other thread, so the invoking thread sees none; it shows up
    // only as a log callback.
    EXPECT_EQ(nullptr, exception);
    // Read straight after the call, so this relies on the thread's exception having been logged
    // before ThrowOnThread returns.
    ASSERT_EQ(1u, capture.callbacks().size());
    EXPECT_EQ(LogType_Exception, capture.callbacks()[0].type);
    EXPECT_EQ("InvalidOperationException: thread failed", capture.callbacks()[0].message);
    int a = 1, b = 2;
    void* args[] = {&a, &b};
    // The calling thread can still run managed code afterwards: 1 + 2 gives 3.
    MonoObject* sum = InvokeStatic(callbacks, "Add", args);
    ASSERT_NE(nullptr, sum);
    EXPECT_EQ(3, *static_cast<int*>(mono_object_unbox(sum)));
}

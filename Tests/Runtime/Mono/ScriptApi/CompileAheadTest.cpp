/*
 * Runs script methods in a live Mono runtime and checks the text record of what got compiled, then
 * checks that a worker fed such a record compiles the methods it names. StartCompileRecord opens a
 * recording window, the methods invoked inside it are compiled by their first call, and
 * FinishCompileRecord writes the file that Read loads and the cases search for the text built by
 * Line. A method can be seen compiling once per process, so the cases use different script
 * methods. The CompileAheadMarks getters tell whether a class was made ready although no test
 * called its method.
 */
#include "Runtime/Mono/CompileAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <thread>

#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/ScriptApi/ScriptApiTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
class CompileAheadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptApiRuntimeStarted());
        // The runtime compiles a method once per process and never again: a repeat of a case in
        // the same process (--gtest_repeat) finds its methods compiled, and has nothing to see.
        static std::set<std::string> ran;
        // The set outlives the fixture, and insert reports false for a name it already holds, so a
        // second run skips before it makes a folder.
        if (!ran.insert(::testing::UnitTest::GetInstance()->current_test_info()->name()).second)
            GTEST_SKIP() << "its methods were compiled by its first run in this process";
        folder = NextScriptingCaseFolder() + "-records";
        std::filesystem::create_directories(folder);
        // The world member is constructed before SetUp runs, so the script assembly can be looked
        // up here.
        scripts = GetMonoManager().GetAssemblyImage(MonoManager::kFirstScriptAssemblyIndex);
        ASSERT_NE(nullptr, scripts);
    }

    // The overload is picked by parameter count. A missing class or method is reported but does
    // not stop the test, and the result is then null.
    MonoMethod* Method(const char* className, const char* name, int arguments = 0)
    {
        MonoClass* klass = mono_class_from_name(scripts, "ScriptApiScripts", className);
        EXPECT_NE(nullptr, klass) << className;
        MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
        EXPECT_NE(nullptr, method) << className << "." << name;
        return method;
    }

    // The line a record holds for a method: its module's version id and its token.
    std::string Line(MonoImage* image, uint32_t token)
    {
        // The version id takes 36 characters, the space one and the token eight, so 46 bytes with
        // the terminator fit. Token 0x06ffffff prints as 06ffffff; the padding keeps the leading
        // zero that a plain %x would lose.
        char line[96];
        std::snprintf(line, sizeof line, "%s %08x", mono_image_get_guid(image), token);
        return line;
    }
    std::string Line(MonoMethod* method) { return Line(scripts, mono_method_get_token(method)); }

    // Passes no target object, so it suits static methods. An escaping managed exception fails the
    // test through the expectation instead of being thrown on.
    MonoObject* Invoke(MonoMethod* method, void** args = nullptr)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, args, &exception);
        EXPECT_EQ(nullptr, exception);
        return result;
    }
    // The getter returns a boxed bool, and unboxing gives a pointer to the value inside the
    // object, which is copied out at once.
    bool Marked(const char* getter) { return *static_cast<bool*>(mono_object_unbox(Invoke(Method("CompileAheadMarks", getter)))); }

    // A file that can't be opened reads as empty text, so a check that a line is absent needs a
    // separate check that the file exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScriptApiWorld world;
    std::string folder;
    MonoImage* scripts = nullptr;
};

TEST_F(CompileAheadTest, TheRecordNamesTheMethodsCompiledWhileItRecordedAndIsWrittenOnce)
{
    const std::string path = folder + "/record";
    // A window of 60 seconds outlasts the case, so the record is closed by the explicit finish and
    // not by time.
    StartCompileRecord(path, 60.0);
    Invoke(Method("RecordedCases", "WhileRecording"));
    FinishCompileRecord();
    const std::string record = Read(path);
    // A result of 0 means the header is the very start of the file, not merely somewhere in it.
    EXPECT_EQ(0u, record.find("varav compile record 1\n"));
    EXPECT_NE(std::string::npos, record.find(Line(Method("RecordedCases", "WhileRecording")) + "\n"));

    Invoke(Method("RecordedCases", "AfterFinishing"));
    FinishCompileRecord();
    EXPECT_EQ(record, Read(path)) << "a compile after the record was written changes nothing";

    // Once its seconds have passed, the next compile writes the record, without that compile.
    const std::string timed = folder + "/timed";
    StartCompileRecord(timed, 0.0);
    EXPECT_FALSE(std::filesystem::exists(timed));
    Invoke(Method("RecordedCases", "ClosesTheWindow"));
    // Asserted first because an absent file would read as empty and let the next check pass for
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(timed));
    EXPECT_EQ(std::string::npos, Read(timed).find(Line(Method("RecordedCases", "ClosesTheWindow"))));
}

TEST_F(CompileAheadTest, TheWorkerCompilesTheRecordsMethodsOfLoadedModulesAndSkipsEveryOtherLine)
{
    // The managed Run method is invoked directly on this thread, so its result can be read and no
    // waiting is needed.
    MonoClass* worker = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "CompileAhead");
    ASSERT_NE(nullptr, worker);
    MonoMethod* run = mono_class_get_method_from_name(worker, "Run", 1);
    ASSERT_NE(nullptr, run);
    // A worker stopped by an earlier case leaves its stop asked for; a new start clears it, as the
    // case does here for the worker's loop it runs on this thread.
    MonoClassField* stopping = mono_class_get_field_from_name(worker, "stopping");
    ASSERT_NE(nullptr, stopping);
    MonoBoolean no = 0;
    // Static fields live in the class's vtable for a domain, and a value type is written through a
    // pointer to it.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), worker), stopping, &no);
    MonoMethod* generic = Method("RecordedCases", "Generic", 1);
    MonoMethod* abstractMethod = Method("AbstractCase", "Value");
    // Without this starting point the later check could not tell the worker's effect from an
    // earlier one.
    ASSERT_FALSE(Marked("AheadMarked"));

    // Seven lines, of which one can be compiled: the others are malformed, of an unknown module,
    // of an unknown token, generic, abstract and empty. The good line comes last, so a worker that
    // gave up at a bad line would never reach it.
    const std::string record = "not a line\n"
                               "00000000-0000-0000-0000-000000000000 06000001\n" +  // a module of another build
                               Line(scripts, 0x06ffffff) + "\n" +                  // no such method
                               Line(generic) + "\n" + Line(abstractMethod) + "\n" + "\n" +
                               Line(Method("CompiledAhead", "Value")) + "\n";
    const std::string path = folder + "/after";
    StartCompileRecord(path, 60.0);
    // A reference argument is passed as the object pointer itself, not as a pointer to it.
    void* args[1] = {mono_string_new(mono_domain_get(), record.c_str())};
    MonoObject* compiled = Invoke(run, args);
    FinishCompileRecord();
    ASSERT_NE(nullptr, compiled);
    // Run returns its count as a boxed int: 1 for the seven lines above.
    EXPECT_EQ(1, *static_cast<int*>(mono_object_unbox(compiled)));
    EXPECT_TRUE(Marked("AheadMarked")) << "compiled, and its class made ready, though nothing called it";
    const std::string written = Read(path);
    EXPECT_NE(std::string::npos, written.find(Line(Method("CompiledAhead", "Value"))));
    EXPECT_EQ(std::string::npos, written.find(Line(generic)));
}

TEST_F(CompileAheadTest, TheEarlierRecordGoesToAWorkerWhoseCompilesStayInTheNextRecord)
{
    // One path serves as input and output. StartCompileAhead is given no path, so the earlier
    // lines have to be taken in before the new record replaces them.
    const std::string path = folder + "/shared";
    {
        // The block closes the stream, which puts the text on disk before StartCompileRecord looks
        // at the path.
        std::ofstream earlier(path, std::ios::binary);
        earlier << "varav compile record 1\n" << Line(Method("CompiledOnWorker", "Value")) << "\n";
    }
    StartCompileRecord(path, 60.0);
    ASSERT_FALSE(Marked("OnWorkerMarked"));
    StartCompileAhead(GetMonoManager().GetEngineImage());
    // The mark is set from another thread, so the case polls every 5 milliseconds and gives up
    // after 20 seconds instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Marked("OnWorkerMarked") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The worker is stopped before the record is finished, so its compiles fall inside the
    // recording window.
    StopCompileAhead();
    EXPECT_TRUE(Marked("OnWorkerMarked"));
    FinishCompileRecord();
    EXPECT_NE(std::string::npos, Read(path).find(Line(Method("CompiledOnWorker", "Value"))))
        << "a method of the earlier record compiled off the main thread stays in the record";
}
} // namespace

#include "Runtime/Mono/CompileAhead.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mono/metadata/profiler.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace compile_ahead
{
constexpr char kRecordHeader[] = "varav compile record 1";

struct CompileRecord
{
    std::mutex mutex;
    MonoProfilerHandle profiler = nullptr;
    bool recording = false;
    std::string path;
    std::string earlier;
    // The lines of the earlier record, and the thread whose compiles are recorded: the main
    // thread's, and those of the earlier record's methods on any thread, so that a method the
    // worker compiled for the main thread stays in the record, while the framework's own
    // workers' compiles stay out of it.
    std::unordered_set<std::string> earlierLines;
    std::thread::id recordedThread;
    std::chrono::steady_clock::time_point end;
    // In the order the compiles ended, which is near the order the main thread needs them.
    std::vector<std::pair<MonoImage*, uint32_t>> methods;
    std::set<std::pair<MonoImage*, uint32_t>> seen;
};

CompileRecord& Record()
{
    static CompileRecord record;
    return record;
}

MonoMethod* gStopMethod = nullptr;

std::string ReadEarlier(const std::string& path)
{
    std::string text;
    const std::string header = std::string(kRecordHeader) + '\n';
    if (!ReadFileToString(text, path) || text.compare(0, header.size(), header) != 0)
        return std::string();
    return text.substr(header.size());
}

std::string RecordLine(MonoImage* image, uint32_t token)
{
    const char* version = mono_image_get_guid(image);
    if (version == nullptr || *version == '\0')
        return std::string();
    char line[96];
    std::snprintf(line, sizeof line, "%s %08x", version, token);
    return line;
}

void WriteLocked(CompileRecord& record)
{
    record.recording = false;
    mono_profiler_set_jit_done_callback(record.profiler, nullptr);
    std::string text = kRecordHeader;
    text += '\n';
    for (const auto& [image, token] : record.methods)
    {
        const std::string line = RecordLine(image, token);
        if (!line.empty())
            text += line + '\n';
    }
    record.methods.clear();
    record.seen.clear();
    record.earlierLines.clear();
    // Two players sharing the cache folder each write a file of their own and rename it into place,
    // so a reader always sees one whole record. Written without the engine's file calls, which log
    // a failure: this runs inside a compile, where the log's managed listeners must not be called.
    const std::string partial = record.path + "." + std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
        {
            std::remove(partial.c_str());
            return;
        }
    }
    if (std::rename(partial.c_str(), record.path.c_str()) != 0)
        std::remove(partial.c_str());
}

// The worker only takes what the main thread and the rasteriser leave: its compiles are worth
// something only while it stays ahead of the main thread, never by slowing a frame.
void YieldToOtherThreads()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

void OnCompiled(MonoProfiler*, MonoMethod* method, MonoJitInfo*)
{
    // Wrappers have no token; an internal or platform call is reported under its own method,
    // whose compile makes the wrapper.
    const uint32_t token = mono_method_get_token(method);
    if (token == 0)
        return;
    MonoImage* image = mono_class_get_image(mono_method_get_class(method));
    if (image == nullptr)
        return;
    CompileRecord& record = Record();
    std::lock_guard<std::mutex> lock(record.mutex);
    if (!record.recording)
        return;
    if (std::chrono::steady_clock::now() >= record.end)
    {
        WriteLocked(record);
        return;
    }
    if (record.seen.count({image, token}) != 0)
        return;
    if (std::this_thread::get_id() != record.recordedThread && record.earlierLines.count(RecordLine(image, token)) == 0)
        return;
    record.seen.emplace(image, token);
    record.methods.emplace_back(image, token);
}
} // namespace compile_ahead

void StartCompileRecord(const std::string& path, double seconds)
{
    compile_ahead::CompileRecord& record = compile_ahead::Record();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.earlier = compile_ahead::ReadEarlier(path);
    record.earlierLines.clear();
    std::istringstream lines(record.earlier);
    for (std::string line; std::getline(lines, line);)
        record.earlierLines.insert(line);
    record.recordedThread = std::this_thread::get_id();
    record.path = path;
    record.methods.clear();
    record.seen.clear();
    record.end = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    record.recording = true;
    if (record.profiler == nullptr)
        record.profiler = mono_profiler_create(nullptr);
    mono_profiler_set_jit_done_callback(record.profiler, &compile_ahead::OnCompiled);
}

void FinishCompileRecord()
{
    compile_ahead::CompileRecord& record = compile_ahead::Record();
    std::lock_guard<std::mutex> lock(record.mutex);
    if (record.recording)
        compile_ahead::WriteLocked(record);
}

void StartCompileAhead(MonoImage* engineImage)
{
    std::string earlier;
    {
        compile_ahead::CompileRecord& record = compile_ahead::Record();
        std::lock_guard<std::mutex> lock(record.mutex);
        earlier.swap(record.earlier);
    }
    if (earlier.empty() || engineImage == nullptr)
        return;
    MonoClass* worker = mono_class_from_name(engineImage, "VaravEngine", "CompileAhead");
    MonoMethod* start = worker != nullptr ? mono_class_get_method_from_name(worker, "Start", 1) : nullptr;
    if (start == nullptr)
        return;
    compile_ahead::gStopMethod = mono_class_get_method_from_name(worker, "Stop", 0);
    void* args[1] = {mono_string_new_len(mono_domain_get(), earlier.data(), static_cast<unsigned>(earlier.size()))};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(start, nullptr, args, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

void StopCompileAhead()
{
    MonoMethod* stop = compile_ahead::gStopMethod;
    compile_ahead::gStopMethod = nullptr;
    if (stop == nullptr || mono_domain_get() == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(stop, nullptr, nullptr, &exception);
}

void RegisterCompileAheadBindings()
{
    mono_add_internal_call("VaravEngine.CompileAhead::YieldToOtherThreads",
                           reinterpret_cast<const void*>(&compile_ahead::YieldToOtherThreads));
}

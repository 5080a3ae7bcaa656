// Crash reports as scripts see them, over a report folder made for the test under its own
// application-data root.
#include "Platform/CrashReporter/CrashReporter.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Null gets a text of its own so that it cannot be confused with an empty string; the report list
// test relies on this for a report without text.
std::string Text(MonoString* s)
{
    if (s == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(s);
    // Copied first, because the buffer belongs to the caller and is freed on the next line.
    std::string text = utf8;
    mono_free(utf8);
    return text;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and no
// reports in it. The class handles are looked up again each time as well.
class CrashReportBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any managed call, so that the report folder is looked for under this test's
        // root.
        setenv(kAppDataRootVariable, root.Path().c_str(), 1);
        MonoImage* engine = OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // class handles without checking them again.
        ASSERT_NE(engine, nullptr);
        crashReport = mono_class_from_name(engine, "VaravEngine", "CrashReport");
        ASSERT_NE(crashReport, nullptr);
        MonoImage* tests = OpenTestImage(TestEnvOr("VARAV_TEST_MANAGED_DIR", ".") + "/VaravEngineTests.dll");
        ASSERT_NE(tests, nullptr);
        console = mono_class_from_name(tests, "VaravTests", "ConsoleCapture");
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override { unsetenv(kAppDataRootVariable); }

    MonoObject* Invoke(MonoClass* klass, const char* method, int argCount, void** args = nullptr)
    {
        return CallStatic(klass, method, args, argCount);
    }

    // The names are sorted so that the tests do not depend on the order of the listing. A null
    // array and an empty one both give an empty vector, so a test that must tell them apart has to
    // look at the array itself.
    std::vector<std::string> Reports()
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(Invoke(crashReport, "GetReports", 0));
        std::vector<std::string> names;
        if (array == nullptr)
            return names;
        for (uintptr_t i = 0; i < mono_array_length(array); ++i)
            names.push_back(Text(mono_array_get(array, MonoString*, i)));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Remove(const std::string& id)
    {
        void* args[] = {mono_string_new(GetTestDomain(), id.c_str())};
        // A managed bool takes up one byte while mono_bool is wider; the mask keeps only the byte
        // that holds the answer.
        return *static_cast<mono_bool*>(mono_object_unbox(Invoke(crashReport, "RemoveReport", 1, args))) & 0xFF;
    }

    // Creates the missing parent folders, so the first call also makes the report folder. The
    // content does not decode as a report, which is enough for listing and removing by name.
    void Write(const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(root / relative).parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next call looks at it.
        std::ofstream(root / relative) << "not a report";
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(root / "Caches/CrashReports");
        std::ofstream(root / ("Caches/CrashReports/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteRecord(const std::string& name, const CrashReportRecord& record) { WriteBytes(name, EncodeCrashReport(record)); }

    // The field is looked up on the crash report class, so the object must be an instance of it.
    // Value fields such as the time come back boxed; a null reference field comes back as null.
    MonoObject* FieldObject(MonoObject* object, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(crashReport, name);
        EXPECT_NE(field, nullptr) << name;
        return field != nullptr ? mono_field_get_value_object(GetTestDomain(), field, object) : nullptr;
    }
    int64_t Ticks(MonoObject* report)
    {
        MonoObject* time = FieldObject(report, "time");
        if (time == nullptr)
            return 0;
        MonoClass* dateTime = mono_object_get_class(time);
        MonoMethod* getTicks = mono_class_get_method_from_name(dateTime, "get_Ticks", 0);
        EXPECT_NE(getTicks, nullptr);
        // A method of a value type takes a pointer to the raw value as its target, hence the
        // unboxing; passing the boxed object would be wrong.
        MonoObject* ticks = mono_runtime_invoke(getTicks, mono_object_unbox(time), nullptr, nullptr);
        return *static_cast<int64_t*>(mono_object_unbox(ticks));
    }
    // DateTime counts ticks of 100 nanoseconds from the start of year 1. Subtracting this leaves
    // the time since 1970, at 10000000 ticks a second.
    static constexpr int64_t kTicksAt1970 = 621355968000000000;

    TemporaryFolder root;
    MonoClass* crashReport = nullptr;
    MonoClass* console = nullptr;
};

TEST_F(CrashReportBindingsTest, MissingFolderGivesAnEmptyArray)
{
    MonoArray* array = reinterpret_cast<MonoArray*>(Invoke(crashReport, "GetReports", 0));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(mono_array_length(array), 0u);
    // The element type is checked too, since an empty array of some other type would have the
    // right length and still not be a string array.
    EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array))),
              mono_get_string_class());
}

TEST_F(CrashReportBindingsTest, ReportsAreListedAndRemovedByName)
{
    Write("Caches/CrashReports/one.crash");
    Write("Caches/CrashReports/two.crash");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"one.crash", "two.crash"}));
    EXPECT_TRUE(Remove("one.crash"));
    // The file is gone after the first call, so removing it again reports false.
    EXPECT_FALSE(Remove("one.crash"));
    EXPECT_EQ(Reports(), std::vector<std::string>{"two.crash"});
}

TEST_F(CrashReportBindingsTest, IdsThatLeaveTheFolderDeleteNothing)
{
    Write("Caches/CrashReports/kept.crash");
    Write("Caches/victim");
    // Four ways out: a sibling of the folder, a path that leaves and comes back to a real report,
    // a full path, and the parent itself. The second must be refused although it ends at an
    // existing report. A full path matters because std::filesystem drops the left side when an
    // absolute path is joined to it.
    for (const std::string& id : std::vector<std::string>{"../victim", "../CrashReports/kept.crash", root / "Caches/victim", ".."})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Remove(id));
    }
    EXPECT_TRUE(std::filesystem::exists(root / "Caches/victim"));
    EXPECT_TRUE(std::filesystem::exists(root / "Caches/CrashReports/kept.crash"));
}

TEST_F(CrashReportBindingsTest, UnreadableReportLeavesTheOutputsAndSaysSo)
{
    Write("Caches/CrashReports/bad.crash");
    // Emptied first, because the last check compares the whole captured text and not just a part
    // of it.
    Invoke(console, "Clear", 0);
    // Recognisable starting values: if the failed call wrote to either output, even a zero or a
    // null, the checks below would notice.
    double time = 42.0;
    MonoString* text = mono_string_new(GetTestDomain(), "before");
    // Parameters passed by reference take the address of the caller's variable, so the call could
    // change time and text in place.
    void* args[] = {mono_string_new(GetTestDomain(), "bad.crash"), &time, &text};
    Invoke(crashReport, "GetReportData", 3, args);
    EXPECT_EQ(time, 42.0);
    EXPECT_EQ(Text(text), "before");
    EXPECT_EQ(Text(reinterpret_cast<MonoString*>(Invoke(console, "Text", 0))), "CrashReporter: failed to init crash report\n");
}
// The managed list is read once per run, so this is the only test that reaches it; its static is
// emptied first, which a repeat of the case in the same process has filled.
TEST_F(CrashReportBindingsTest, ScriptListHoldsEveryReportOldestFirstUntilRemoved)
{
    MonoClassField* cached = mono_class_get_field_from_name(crashReport, "internalReports");
    ASSERT_NE(cached, nullptr);
    mono_field_static_set_value(mono_class_vtable(GetTestDomain(), crashReport), cached, nullptr);
    CrashReportRecord record;
    record.processName = "VaravPlayer";
    record.signalName = "SIGSEGV";
    record.signal = 11;
    record.hasTimestamp = true;
    record.timestamp = 1.5;
    WriteRecord("z.crash", record);
    CrashReportRecord later = record;
    later.timestamp = 1000.25;
    // The later report has the earlier name, so a list sorted by file name would fail the order
    // check.
    WriteRecord("a.crash", later);
    std::vector<uint8_t> truncated = EncodeCrashReport(later);
    // One missing byte is enough to make decoding fail. The bytes still carry the timestamp
    // 1000.25, but the list must show 0 for this report.
    truncated.pop_back();
    WriteBytes("t.crash", truncated);

    Invoke(console, "Clear", 0);
    MonoArray* reports = reinterpret_cast<MonoArray*>(Invoke(crashReport, "get_reports", 0));
    ASSERT_NE(reports, nullptr);
    // Exactly one message for three files: the two whole records decode, and the truncated one is
    // reported once.
    EXPECT_EQ(Text(reinterpret_cast<MonoString*>(Invoke(console, "Text", 0))), "CrashReporter: failed to init crash report\n");
    ASSERT_EQ(mono_array_length(reports), 3u);
    // The record that does not decode keeps the time and text the call left: the start of 1970
    // and none, so it sorts first.
    const struct
    {
        const char* id;
        int64_t seconds;
        std::string text;
    } expected[] = {{"t.crash", 0, "<null>"},
                    {"z.crash", 1, FormatCrashReportText(record)},
                    {"a.crash", 1000, FormatCrashReportText(later)}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].id);
        MonoObject* report = mono_array_get(reports, MonoObject*, i);
        EXPECT_EQ(Text(reinterpret_cast<MonoString*>(FieldObject(report, "id"))), expected[i].id);
        EXPECT_EQ(Text(reinterpret_cast<MonoString*>(FieldObject(report, "text"))), expected[i].text);
        // Only whole seconds survive: 1.5 becomes 1 and 1000.25 becomes 1000, so the difference is
        // 10000000 and 10000000000 ticks.
        EXPECT_EQ(Ticks(report) - kTicksAt1970, expected[i].seconds * 10000000);
    }
    // Compares object identity: the last report is the same object as the final, newest element,
    // not a copy of it.
    EXPECT_EQ(Invoke(crashReport, "get_lastReport", 0), mono_array_get(reports, MonoObject*, 2));

    Invoke(crashReport, "RemoveAll", 0);
    // Fetched again after the removal, so that the check sees the list as scripts now get it.
    reports = reinterpret_cast<MonoArray*>(Invoke(crashReport, "get_reports", 0));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(mono_array_length(reports), 0u);
    EXPECT_EQ(Invoke(crashReport, "get_lastReport", 0), nullptr);
    // Asks for the names in the folder rather than the managed list, which shows that the files
    // were deleted as well.
    EXPECT_TRUE(Reports().empty());
}
} // namespace

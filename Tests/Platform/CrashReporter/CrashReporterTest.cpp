#include "Platform/CrashReporter/CrashReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
CrashReportRecord SampleRecord()
{
    CrashReportRecord record;
    record.hasTimestamp = true;
    record.timestamp = 1.5;
    record.processName = "VaravPlayer";
    record.processId = 412;
    record.applicationIdentifier = "net.varav.home";
    record.applicationVersion = "2.1";
    record.systemVersion = "6.1.3";
    record.signal = 11;
    record.signalName = "SIGSEGV";
    record.faultAddress = 0x10;
    record.crashedThread = 1;
    record.threads.resize(2);
    record.threads[0].frames = {{0x1000, "libsystem", "mach_msg_trap"}};
    record.threads[1].frames = {{0x2a40, "VaravPlayer", "Transform::GetPosition"}, {0x2b00, "VaravPlayer", "main"}};
    return record;
}

// With every string empty and one thread without frames the fields sit at fixed offsets.
CrashReportRecord BareRecord()
{
    CrashReportRecord record;
    record.threads.resize(1);
    return record;
}
const size_t kProcessNameLengthAt = 15;
const size_t kCrashedThreadAt = 51;
const size_t kThreadCountAt = 55;
const size_t kFrameCountAt = 59;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(CrashReporterTest, EncodedRecordDecodesToTheSameReport)
{
    const CrashReportRecord record = SampleRecord();
    const std::optional<CrashReportRecord> decoded = DecodeCrashReport(EncodeCrashReport(record));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->hasTimestamp);
    EXPECT_EQ(decoded->timestamp, 1.5);
    EXPECT_EQ(decoded->processName, "VaravPlayer");
    EXPECT_EQ(decoded->processId, 412u);
    EXPECT_EQ(decoded->signal, 11);
    EXPECT_EQ(decoded->faultAddress, 0x10u);
    EXPECT_EQ(decoded->crashedThread, 1u);
    ASSERT_EQ(decoded->threads.size(), 2u);
    ASSERT_EQ(decoded->threads[1].frames.size(), 2u);
    EXPECT_EQ(decoded->threads[1].frames[0].address, 0x2a40u);
    EXPECT_EQ(decoded->threads[1].frames[0].image, "VaravPlayer");
    EXPECT_EQ(decoded->threads[1].frames[0].symbol, "Transform::GetPosition");
    EXPECT_EQ(FormatCrashReportText(*decoded), FormatCrashReportText(record));
}

TEST(CrashReporterTest, TextNamesTheProcessTheSignalAndEveryFrame)
{
    EXPECT_EQ(FormatCrashReportText(SampleRecord()),
              "Process:         VaravPlayer [412]\n"
              "Identifier:      net.varav.home\n"
              "Version:         2.1\n"
              "OS Version:      6.1.3\n"
              "Date/Time:       1970-01-01 00:00:01 UTC\n"
              "\n"
              "Exception Type:  SIGSEGV (11)\n"
              "Exception Address: 0x0000000000000010\n"
              "Crashed Thread:  1\n"
              "\n"
              "Thread 0:\n"
              "0   libsystem                      0x0000000000001000 mach_msg_trap\n"
              "\n"
              "Thread 1 Crashed:\n"
              "0   VaravPlayer                    0x0000000000002a40 Transform::GetPosition\n"
              "1   VaravPlayer                    0x0000000000002b00 main\n");
    CrashReportRecord undated = SampleRecord();
    undated.hasTimestamp = false;
    EXPECT_NE(FormatCrashReportText(undated).find("Date/Time:       unknown\n"), std::string::npos);
}

TEST(CrashReporterTest, EveryShortenedRecordIsRefused)
{
    const std::vector<uint8_t> whole = EncodeCrashReport(SampleRecord());
    for (size_t size = 0; size < whole.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(DecodeCrashReport(std::vector<uint8_t>(whole.begin(), whole.begin() + size)));
    }
}

TEST(CrashReporterTest, CountsLengthsAndFieldsThatDoNotFitAreRefused)
{
    ASSERT_TRUE(DecodeCrashReport(EncodeCrashReport(BareRecord())));
    struct Case
    {
        const char* name;
        void (*tamper)(std::vector<uint8_t>&);
    } cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"later version", [](std::vector<uint8_t>& b) { b[4] = 2; }},
        {"timestamp flag neither 0 nor 1", [](std::vector<uint8_t>& b) { b[6] = 2; }},
        {"string longer than the record", [](std::vector<uint8_t>& b) { Put32(b, kProcessNameLengthAt, 0xFFFFFFFFu); }},
        {"string one byte too long", [](std::vector<uint8_t>& b) { Put32(b, kProcessNameLengthAt, uint32_t(b.size() - kProcessNameLengthAt - 3)); }},
        {"thread count beyond the bytes", [](std::vector<uint8_t>& b) { Put32(b, kThreadCountAt, 0x40000000u); }},
        {"two threads in the room of one", [](std::vector<uint8_t>& b) { Put32(b, kThreadCountAt, 2); }},
        {"frame count beyond the bytes", [](std::vector<uint8_t>& b) { Put32(b, kFrameCountAt, 0xFFFFFFFFu); }},
        {"crashed thread that is not there", [](std::vector<uint8_t>& b) { Put32(b, kCrashedThreadAt, 1); }},
        {"bytes after the end", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = EncodeCrashReport(BareRecord());
        c.tamper(bytes);
        EXPECT_FALSE(DecodeCrashReport(bytes));
    }
}

// Scripts turn the time into a calendar date, which a time outside its years would break.
TEST(CrashReporterTest, TimestampsOutsideTheCalendarAreRefused)
{
    const struct
    {
        double timestamp;
        bool accepted;
    } cases[] = {{0.0, true},
                 {-62135596800.0, true},
                 {253402300799.0, true},
                 {-62135596801.0, false},
                 {253402300800.0, false},
                 {1e300, false},
                 {std::numeric_limits<double>::infinity(), false},
                 {std::nan(""), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timestamp);
        CrashReportRecord record = BareRecord();
        record.hasTimestamp = true;
        record.timestamp = c.timestamp;
        EXPECT_EQ(DecodeCrashReport(EncodeCrashReport(record)).has_value(), c.accepted);
        record.hasTimestamp = false;
        EXPECT_TRUE(DecodeCrashReport(EncodeCrashReport(record)));
    }
}
} // namespace

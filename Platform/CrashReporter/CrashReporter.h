#pragma once
// Our own stored form of a crash report, and the crash-log text a script reads for it. Nothing in
// the player records crashes: reports reach the report folder from outside, so the reader trusts
// nothing in the bytes. Every count and length is checked against the bytes left before anything
// is allocated for it, and a record with bytes after its end does not decode.
//
// The record, all integers little-endian, strings as a 32-bit byte length then the bytes:
//   "VCRR", version (u16, 1),
//   has timestamp (u8, 0 or 1), timestamp (f64, seconds since 1970),
//   process name, process id (u32), application identifier, application version, system version,
//   signal number (i32), signal name, fault address (u64), crashed thread (u32),
//   thread count (u32), per thread: frame count (u32), per frame: address (u64), image, symbol.
// A crashed thread index must name one of the threads when there are any.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CrashReportFrame
{
    uint64_t address = 0;
    std::string image;
    std::string symbol;
};

struct CrashReportThread
{
    std::vector<CrashReportFrame> frames;
};

struct CrashReportRecord
{
    bool hasTimestamp = false;
    double timestamp = 0.0; // seconds since 1970
    std::string processName;
    uint32_t processId = 0;
    std::string applicationIdentifier;
    std::string applicationVersion;
    std::string systemVersion;
    int32_t signal = 0;
    std::string signalName;
    uint64_t faultAddress = 0;
    uint32_t crashedThread = 0;
    std::vector<CrashReportThread> threads;
};

const uint16_t kCrashReportRecordVersion = 1;

// Nothing when the bytes are not a whole record of a version this reader knows.
std::optional<CrashReportRecord> DecodeCrashReport(const std::vector<uint8_t>& bytes);
// The stored form of a record; tests and tools use it to make reports.
std::vector<uint8_t> EncodeCrashReport(const CrashReportRecord& record);
// The platform's standard crash-log text of a report.
std::string FormatCrashReportText(const CrashReportRecord& record);

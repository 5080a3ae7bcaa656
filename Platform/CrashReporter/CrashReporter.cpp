/*
 * Turns a crash report record into little-endian bytes, turns such bytes back into a record, and
 * prints a record as crash-log text. Decoding runs through the fields with a reader whose first
 * failure sticks, then judges the result as a whole, so a caller gets a complete record or
 * nothing. Encoding writes the same fields in the same order, so a field added to one side must be
 * added to the other at the same place. Formatting works on a record alone, wherever it came from.
 */
#include "Platform/CrashReporter/CrashReporter.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
const char kMagic[4] = {'V', 'C', 'R', 'R'};
const size_t kStringMinimumSize = 4;
const size_t kThreadMinimumSize = 4;
// A frame with two empty strings still takes 8 + 4 + 4 = 16 bytes, and a thread without frames
// takes its 4-byte count.
const size_t kFrameMinimumSize = 8 + kStringMinimumSize + kStringMinimumSize;
// Scripts turn the time into a calendar date, which holds only the years 1 to 9999.
const double kEarliestTimestamp = -62135596800.0;
const double kLatestTimestamp = 253402300799.0;

// Keeps only a reference, so the bytes must outlive it. After a failure the offset stays put and
// later reads give 0 or an empty string, which lets the decoder test once at the end.
class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    // The offset only moves after a size check, so it never passes the end and this cannot wrap.
    size_t Left() const { return m_Bytes.size() - m_Offset; }
    bool Failed() const { return m_Failed; }

    bool Take(void* out, size_t size)
    {
        if (m_Failed || size > Left())
            return Fail();
        std::memcpy(out, m_Bytes.data() + m_Offset, size);
        m_Offset += size;
        return true;
    }

    uint64_t Unsigned(size_t size)
    {
        uint8_t raw[8] = {};
        if (!Take(raw, size))
            return 0;
        uint64_t value = 0;
        // Goes from the last byte down because the lowest byte is stored first: 34 12 gives 0x12,
        // then 0x1234.
        for (size_t i = size; i-- > 0;)
            value = (value << 8) | raw[i];
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    double F64()
    {
        const uint64_t bits = U64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::string String()
    {
        const uint32_t length = U32();
        if (m_Failed || length > Left())
        {
            Fail();
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Offset), length);
        m_Offset += length;
        return text;
    }

    // A count of elements that each take at least the given size must fit in the bytes left.
    uint32_t Count(size_t elementMinimumSize)
    {
        // Dividing the bytes left avoids a product that could overflow: with 40 left and 16 per
        // frame, 2 frames pass and 3 fail.
        const uint32_t count = U32();
        if (m_Failed || count > Left() / elementMinimumSize)
        {
            Fail();
            return 0;
        }
        return count;
    }

    bool Fail()
    {
        m_Failed = true;
        return false;
    }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Offset = 0;
    bool m_Failed = false;
};

class Writer
{
public:
    void Unsigned(uint64_t value, size_t size)
    {
        // Lowest byte first, and bits above the given size are dropped: 0x1234 in 2 bytes becomes
        // 34 12.
        for (size_t i = 0; i < size; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Unsigned(bits, 8);
    }
    void String(const std::string& text)
    {
        Unsigned(text.size(), 4);
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

std::string DateText(const CrashReportRecord& record)
{
    if (!record.hasTimestamp)
        return "unknown";
    // Rounds down rather than toward zero, so -0.5 becomes -1 and prints 23:59:59 on the last day
    // of 1969, not the first second of 1970.
    const time_t seconds = static_cast<time_t>(std::floor(record.timestamp));
    struct tm parts;
    if (gmtime_r(&seconds, &parts) == nullptr)
        return "unknown";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass the
    // original.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size > 0)
    {
        const size_t start = text.size();
        // One byte more than the text, because vsnprintf ends it with a zero; the second resize
        // cuts that zero off.
        text.resize(start + static_cast<size_t>(size) + 1);
        std::vsnprintf(text.data() + start, static_cast<size_t>(size) + 1, format, args);
        text.resize(start + static_cast<size_t>(size));
    }
    va_end(args);
    text += '\n';
}
} // namespace

std::optional<CrashReportRecord> DecodeCrashReport(const std::vector<uint8_t>& bytes)
{
    Reader reader(bytes);
    char magic[4];
    if (!reader.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return std::nullopt;
    if (reader.U16() != kCrashReportRecordVersion)
        return std::nullopt;

    CrashReportRecord record;
    // Kept as the raw byte so that a value such as 2, which is neither yes nor no, can be rejected
    // below.
    const uint8_t hasTimestamp = reader.U8();
    record.hasTimestamp = hasTimestamp == 1;
    record.timestamp = reader.F64();
    record.processName = reader.String();
    record.processId = reader.U32();
    record.applicationIdentifier = reader.String();
    record.applicationVersion = reader.String();
    record.systemVersion = reader.String();
    record.signal = static_cast<int32_t>(reader.U32());
    record.signalName = reader.String();
    record.faultAddress = reader.U64();
    record.crashedThread = reader.U32();
    const uint32_t threadCount = reader.Count(kThreadMinimumSize);
    record.threads.resize(threadCount);
    for (CrashReportThread& thread : record.threads)
    {
        const uint32_t frameCount = reader.Count(kFrameMinimumSize);
        thread.frames.resize(frameCount);
        for (CrashReportFrame& frame : thread.frames)
        {
            frame.address = reader.U64();
            frame.image = reader.String();
            frame.symbol = reader.String();
        }
    }
    if (reader.Failed() || reader.Left() != 0 || hasTimestamp > 1)
        return std::nullopt;
    // Written as a negated range so that a NaN, for which both comparisons are false, is rejected
    // too. Without a timestamp the number is not looked at.
    if (record.hasTimestamp && !(record.timestamp >= kEarliestTimestamp && record.timestamp <= kLatestTimestamp))
        return std::nullopt;
    // Indexes count from 0, so with 3 threads the highest is 2; with no threads any index passes.
    if (!record.threads.empty() && record.crashedThread >= record.threads.size())
        return std::nullopt;
    return record;
}

std::vector<uint8_t> EncodeCrashReport(const CrashReportRecord& record)
{
    Writer writer;
    for (char c : kMagic)
        writer.Unsigned(static_cast<uint8_t>(c), 1);
    writer.Unsigned(kCrashReportRecordVersion, 2);
    writer.Unsigned(record.hasTimestamp ? 1 : 0, 1);
    writer.F64(record.timestamp);
    writer.String(record.processName);
    writer.Unsigned(record.processId, 4);
    writer.String(record.applicationIdentifier);
    writer.String(record.applicationVersion);
    writer.String(record.systemVersion);
    // Keeps the bit pattern of a negative number: -1 is stored as FF FF FF FF, and the decoder's
    // cast brings back -1.
    writer.Unsigned(static_cast<uint32_t>(record.signal), 4);
    writer.String(record.signalName);
    writer.Unsigned(record.faultAddress, 8);
    writer.Unsigned(record.crashedThread, 4);
    writer.Unsigned(record.threads.size(), 4);
    for (const CrashReportThread& thread : record.threads)
    {
        writer.Unsigned(thread.frames.size(), 4);
        for (const CrashReportFrame& frame : thread.frames)
        {
            writer.Unsigned(frame.address, 8);
            writer.String(frame.image);
            writer.String(frame.symbol);
        }
    }
    // Bytes() returns a reference to the writer's member, so without the move the whole buffer
    // would be copied.
    return std::move(writer.Bytes());
}

std::string FormatCrashReportText(const CrashReportRecord& record)
{
    std::string text;
    AppendLine(text, "Process:         %s [%" PRIu32 "]", record.processName.c_str(), record.processId);
    AppendLine(text, "Identifier:      %s", record.applicationIdentifier.c_str());
    AppendLine(text, "Version:         %s", record.applicationVersion.c_str());
    AppendLine(text, "OS Version:      %s", record.systemVersion.c_str());
    AppendLine(text, "Date/Time:       %s", DateText(record).c_str());
    // An empty text still gets its newline, which makes the blank line.
    AppendLine(text, "%s", "");
    AppendLine(text, "Exception Type:  %s (%" PRId32 ")", record.signalName.c_str(), record.signal);
    AppendLine(text, "Exception Address: 0x%016" PRIx64, record.faultAddress);
    if (!record.threads.empty())
        AppendLine(text, "Crashed Thread:  %" PRIu32, record.crashedThread);
    for (size_t t = 0; t < record.threads.size(); ++t)
    {
        AppendLine(text, "%s", "");
        AppendLine(text, "Thread %zu%s:", t, t == record.crashedThread ? " Crashed" : "");
        const std::vector<CrashReportFrame>& frames = record.threads[t].frames;
        for (size_t f = 0; f < frames.size(); ++f)
            AppendLine(text, "%-3zu %-30s 0x%016" PRIx64 " %s", f, frames[f].image.c_str(), frames[f].address,
                       frames[f].symbol.c_str());
    }
    return text;
}

/*
 * Limits how many error lines the refusals of peers' input can cause in a minute. Refuse asks Take
 * whether a line may be written now; what Take holds back goes to Count, which adds it to the
 * minute's total. Update prints that total and starts a new minute once the old one has passed. No
 * timer runs here: a minute is closed only when Take or an outside caller gets to Update.
 */
#include "Runtime/Network/NetworkRefusalLog.h"

#include "Runtime/Core/Logging/LogAssert.h"

void NetworkRefusalLog::Refuse(const std::string& kind, const NetworkKit::Address& from, const std::string& text, size_t count, int context)
{
    if (Take(kind, from, count))
        ErrorStringObject(text, context);
}

bool NetworkRefusalLog::Take(const std::string& kind, const NetworkKit::Address& from, size_t count)
{
    if (count == 0)
        return false;
    if (!m_Started)
    {
        m_Started = true;
        m_MinuteStart = NetworkKit::GetTimeMs();
    }
    // A minute that ended before this refusal gets its line first.
    Update();
    auto key = std::make_pair(kind, from.ip);
    // Past its few, a source takes more only from the first half of the minute's lines: the second
    // half stays for other sources.
    const auto lines = m_SourceLines.find(from.ip);
    const bool share = lines == m_SourceLines.end() || lines->second < kFirstLinesPerSource || m_FirstLines < kFirstLinesPerMinute / 2;
    if (m_Seen.find(key) == m_Seen.end() && m_Seen.size() < kMaximumEntries && m_FirstLines < kFirstLinesPerMinute && share)
    {
        m_Seen.emplace(std::move(key), true);
        ++m_FirstLines;
        ++m_SourceLines[from.ip];
        // The line being written stands for one refusal, so only the others are counted: a first
        // call with count 5 writes one line and counts 4.
        Count(from.ip, count - 1);
        return true;
    }
    Count(from.ip, count);
    return false;
}

void NetworkRefusalLog::Count(uint32_t ip, size_t count)
{
    if (count == 0)
        return;
    m_Counted += count;
    if (m_MinuteAddresses.size() < kMaximumMinuteAddresses)
        m_MinuteAddresses.insert(ip);
}

void NetworkRefusalLog::Update()
{
    if (!m_Started)
        return;
    const uint64_t now = NetworkKit::GetTimeMs();
    if (now - m_MinuteStart < kRepeatIntervalMs)
        return;
    if (m_Counted > 0)
    {
        const size_t addresses = m_MinuteAddresses.size();
        ErrorString("... and " + std::to_string(m_Counted) + " more refusals from " + std::to_string(addresses) +
                    (addresses == 1 ? " address" : " addresses") + " in the last minute");
    }
    // The new minute starts at this call, not at a multiple of 60000 ms, so ten quiet minutes end
    // in one summary at most.
    m_MinuteStart = now;
    m_FirstLines = 0;
    m_SourceLines.clear();
    m_Counted = 0;
    m_MinuteAddresses.clear();
    m_Seen.clear();
}

void NetworkRefusalLog::Clear()
{
    m_Seen.clear();
    m_Started = false;
    m_FirstLines = 0;
    m_SourceLines.clear();
    m_Counted = 0;
    m_MinuteAddresses.clear();
}

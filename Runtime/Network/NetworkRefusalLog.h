#pragma once
// Lines about what peers sent that was refused or dropped. A hostile peer sends as many bad
// packets as it likes, from as many addresses and ports as it likes; the log gets each kind of
// refusal once a minute per source address (a peer reconnecting from a new port is the same
// source), at most kFirstLinesPerMinute such lines a minute from all sources (one source takes
// more than kFirstLinesPerSource only while less than half of them are spent), and one line a
// minute for the rest
// from every source together ("... and 11900 more refusals from 412 addresses in the last minute"). Minutes
// run on the kit's clock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Platform/NetworkKit/NetworkKit.h"

class NetworkRefusalLog
{
public:
    enum
    {
        kRepeatIntervalMs = 60000,
        kFirstLinesPerMinute = 48,
        // One source's share of the minute's second half, so that a peer with many kinds leaves
        // lines for the others.
        kFirstLinesPerSource = 4,
        // Kinds and addresses remembered in a minute; past this many, new ones are only counted.
        kMaximumEntries = 4096,
        // Addresses told apart in a minute's count.
        kMaximumMinuteAddresses = 65536,
    };

    // Logs the line (as an error, of the object with the instance id context when not 0) the first
    // time this kind comes from this address, and counts it after.
    void Refuse(const std::string& kind, const NetworkKit::Address& from, const std::string& text, size_t count = 1, int context = 0);
    // The same for a line the caller writes itself (a script's exception with its stack): true when
    // it is to be written now, false when it was counted.
    bool Take(const std::string& kind, const NetworkKit::Address& from, size_t count = 1);
    // Logs the minute's count once the minute has passed.
    void Update();
    void Clear();

private:
    void Count(uint32_t ip, size_t count);

    std::map<std::pair<std::string, uint32_t>, bool> m_Seen;
    uint64_t m_MinuteStart = 0;
    bool m_Started = false;
    size_t m_FirstLines = 0;
    // This minute's first lines by source.
    std::unordered_map<uint32_t, size_t> m_SourceLines;
    size_t m_Counted = 0;
    std::unordered_set<uint32_t> m_MinuteAddresses;
};

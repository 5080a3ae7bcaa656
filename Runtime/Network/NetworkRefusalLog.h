#pragma once
// Lines about what peers sent that was refused or dropped. A hostile peer sends as many bad
// packets as it likes; the log gets each kind of refusal once per peer, then at most one line a
// minute with the count since ("... and 10000 more from 127.0.0.1:40123"). Minutes run on the
// kit's clock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Platform/NetworkKit/NetworkKit.h"

class NetworkRefusalLog
{
public:
    enum
    {
        kRepeatIntervalMs = 60000,
        // Peers beyond this many kinds and addresses push the oldest out.
        kMaximumEntries = 4096,
    };

    // Logs the line the first time this kind comes from this address, and counts it after.
    void Refuse(const std::string& kind, const NetworkKit::Address& from, const std::string& text, size_t count = 1);
    // Logs the counts of the kinds whose minute has passed.
    void Update();
    void Forget(const NetworkKit::Address& from);
    void Clear() { m_Entries.clear(); }

private:
    struct Entry
    {
        std::string text;
        uint64_t loggedAt = 0;
        size_t since = 0;
    };
    void LogCount(const NetworkKit::Address& from, Entry& entry, uint64_t now);

    std::map<std::pair<std::string, NetworkKit::Address>, Entry> m_Entries;
    uint64_t m_LastUpdate = 0;
};

#include "Runtime/Network/NetworkRefusalLog.h"

#include "Runtime/Core/Logging/LogAssert.h"

void NetworkRefusalLog::Refuse(const std::string& kind, const NetworkKit::Address& from, const std::string& text, size_t count)
{
    const uint64_t now = NetworkKit::GetTimeMs();
    auto key = std::make_pair(kind, from);
    auto it = m_Entries.find(key);
    if (it == m_Entries.end())
    {
        if (m_Entries.size() >= kMaximumEntries)
        {
            auto oldest = m_Entries.begin();
            for (auto e = m_Entries.begin(); e != m_Entries.end(); ++e)
                if (e->second.loggedAt < oldest->second.loggedAt)
                    oldest = e;
            m_Entries.erase(oldest);
        }
        Entry& entry = m_Entries[key];
        entry.text = text;
        entry.loggedAt = now;
        entry.since = count - 1;
        ErrorString(text);
        return;
    }
    it->second.since += count;
    it->second.text = text;
    if (now - it->second.loggedAt >= kRepeatIntervalMs)
        LogCount(from, it->second, now);
}

void NetworkRefusalLog::LogCount(const NetworkKit::Address& from, Entry& entry, uint64_t now)
{
    const std::string where = from.port == 0 ? from.ToString(false) : from.ToString();
    ErrorString(entry.text + " ... and " + std::to_string(entry.since) + " more from " + where);
    entry.since = 0;
    entry.loggedAt = now;
}

void NetworkRefusalLog::Update()
{
    const uint64_t now = NetworkKit::GetTimeMs();
    if (now - m_LastUpdate < 1000)
        return;
    m_LastUpdate = now;
    for (auto& [key, entry] : m_Entries)
        if (entry.since > 0 && now - entry.loggedAt >= kRepeatIntervalMs)
            LogCount(key.second, entry, now);
}

void NetworkRefusalLog::Forget(const NetworkKit::Address& from)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        if (it->first.second == from)
        {
            if (it->second.since > 0)
                LogCount(from, it->second, NetworkKit::GetTimeMs());
            it = m_Entries.erase(it);
        }
        else
            ++it;
}

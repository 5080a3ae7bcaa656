#include "Runtime/Core/Startup/StartupCallbacks.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstdlib>

void StartupCallbackTable::Register(StartupCallback startup, ShutdownCallback shutdown, int order)
{
    if (m_Count >= kMaxEntries)
    {
        LogMessage("Too many start-up callbacks registered", 0, "", __LINE__, kLogModeFatalError);
        std::abort();
    }
    m_Entries[m_Count].order = order;
    m_Entries[m_Count].startup = startup;
    m_Entries[m_Count].shutdown = shutdown;
    ++m_Count;
}

void StartupCallbackTable::RunStartup()
{
    if (m_Count == 0)
        return;
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // A start-up function may register further entries; they run after the sorted ones.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].startup != nullptr)
            m_Entries[i].startup();
    }
}

void StartupCallbackTable::RunShutdown()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].shutdown != nullptr)
            m_Entries[i].shutdown();
    }
}

namespace
{
// Made on first use, so that a registration never finds it missing, whoever registers first.
StartupCallbackTable& GetStartupCallbackTable()
{
    static StartupCallbackTable table;
    return table;
}
}

void RegisterStartupCallbacks(StartupCallback startup, ShutdownCallback shutdown, int order)
{
    GetStartupCallbackTable().Register(startup, shutdown, order);
}

void RunStartupCallbacks()
{
    GetStartupCallbackTable().RunStartup();
}

void RunShutdownCallbacks()
{
    GetStartupCallbackTable().RunShutdown();
}

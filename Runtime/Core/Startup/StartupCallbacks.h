#pragma once
// Start-up and shutdown callbacks that modules register from their Initialize function, before the
// player starts. The player runs the start-up functions once, in ascending order number, and at the
// end the shutdown functions in the reverse of that order. Entries of equal order have no defined
// relative order.

typedef void (*StartupCallback)();
typedef void (*ShutdownCallback)();

class StartupCallbackTable
{
public:
    enum { kMaxEntries = 40 };

    StartupCallbackTable() : m_Count(0) {}

    // A full table is a build mistake that would otherwise lose a module's set-up: it stops the
    // process with a fatal error.
    void Register(StartupCallback startup, ShutdownCallback shutdown, int order);
    void RunStartup();
    void RunShutdown();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        StartupCallback startup;
        ShutdownCallback shutdown;
    };

    Entry m_Entries[kMaxEntries];
    int m_Count;
};

// Either function may be null.
void RegisterStartupCallbacks(StartupCallback startup, ShutdownCallback shutdown, int order);
void RunStartupCallbacks();
void RunShutdownCallbacks();

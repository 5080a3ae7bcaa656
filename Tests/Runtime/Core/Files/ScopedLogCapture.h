/*
 * Two static functions are hooked into the logger: one finds the current capture through a static
 * pointer and appends to its list, the other discards console output. The pointer holds one
 * capture, and the destructor removes the hooks instead of restoring earlier ones, so captures
 * must not nest or overlap.
 */
#pragma once
// Collects the engine's log entries (from any thread) while in scope and keeps them off the
// console, so a test can check exactly what was reported.

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

class ScopedLogCapture
{
public:
    struct Entry
    {
        std::string message;
        LogType type;
    };

    ScopedLogCapture()
    {
        // Set before the callback is installed, so the first message already finds its capture;
        // the destructor undoes this in reverse.
        Active() = this;
        SetLogMessageCallback(&ScopedLogCapture::Record, true);
        SetConsoleOutputHook(&ScopedLogCapture::Swallow);
    }
    ~ScopedLogCapture()
    {
        SetLogMessageCallback(nullptr, false);
        SetConsoleOutputHook(nullptr);
        Active() = nullptr;
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    // Returns a copy, so the lock is not held while a test looks through the entries.
    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        // Entries takes the lock; locking here as well would deadlock, since std::mutex is not
        // recursive.
        for (const Entry& entry : Entries())
            messages.push_back(entry.message);
        return messages;
    }
    int Count(const std::string& message) const
    {
        std::vector<std::string> messages = Messages();
        return int(std::count(messages.begin(), messages.end(), message));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.clear();
    }

private:
    static ScopedLogCapture*& Active()
    {
        static ScopedLogCapture* active = nullptr;
        return active;
    }
    static void Record(const char* message, const char*, LogType type)
    {
        ScopedLogCapture* capture = Active();
        if (capture == nullptr)
            return;
        std::lock_guard<std::mutex> lock(capture->m_Mutex);
        capture->m_Entries.push_back({message, type});
    }
    static int Swallow(int, const char*, va_list) { return 0; }

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};

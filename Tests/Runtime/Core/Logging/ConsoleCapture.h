/*
 * Registers itself as the console output hook for its lifetime and stores each formatted entry
 * with its level, so a test can read back what was printed. The static hook reaches the live
 * object through one static pointer, which allows for one capture at a time. Entries may come from
 * several threads, so the list is guarded by a mutex and the readers return copies.
 */
#pragma once
// Collects what reaches the console while alive, instead of letting it through to stdout.

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ConsoleCapture
{
public:
    struct Line
    {
        int level;
        std::string text;
    };

    explicit ConsoleCapture(int hookResult = 0)
    {
        // The hook reads this pointer and the result, so both are set before it is installed; the
        // destructor unhooks before clearing the pointer.
        Instance() = this;
        s_HookResult = hookResult;
        SetConsoleOutputHook(&Hook);
    }
    ~ConsoleCapture()
    {
        SetConsoleOutputHook(nullptr);
        Instance() = nullptr;
    }

    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::string all;
        for (const Line& l : m_Lines)
            all += l.text;
        return all;
    }
    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.clear();
    }
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    int Count(const std::string& piece) const
    {
        const std::string all = Text();
        int n = 0;
        for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + piece.size()))
            ++n;
        return n;
    }

private:
    static ConsoleCapture*& Instance()
    {
        static ConsoleCapture* instance = nullptr;
        return instance;
    }
    static int Hook(int level, const char* format, va_list args)
    {
        ConsoleCapture* self = Instance();
        if (self != nullptr)
        {
            // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the write
            // below.
            va_list copy;
            va_copy(copy, args);
            int length = std::vsnprintf(nullptr, 0, format, copy);
            va_end(copy);
            std::string text(length > 0 ? size_t(length) : 0, '\0');
            if (length > 0)
                std::vsnprintf(&text[0], size_t(length) + 1, format, args);
            std::lock_guard<std::mutex> lock(self->m_Mutex);
            self->m_Lines.push_back(Line{level, text});
        }
        return s_HookResult;
    }

    mutable std::mutex m_Mutex;
    std::vector<Line> m_Lines;
    static inline int s_HookResult = 0;
};

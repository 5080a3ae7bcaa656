/*
 * Hooks the log callback to a static list that all captures share: a new capture empties it, and
 * the first one destroyed unhooks the callback for any other still alive.
 */
#pragma once
// Collects the messages logged while it lives.

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

class LogCapture
{
public:
    LogCapture()
    {
        Messages().clear();
        SetLogMessageCallback(&Collect);
    }
    ~LogCapture() { SetLogMessageCallback(nullptr); }
    const std::vector<std::string>& Get() const { return Messages(); }
    // Counts messages that contain the text, so part of a message is enough.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : Messages())
            n += m.find(text) != std::string::npos;
        return n;
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Collect(const char* message, const char*, LogType) { Messages().push_back(message); }
};

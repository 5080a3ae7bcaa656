#pragma once
// Collects the messages logged while it is alive (main thread).

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

class TestLogCapture
{
public:
    TestLogCapture()
    {
        Messages().clear();
        SetLogMessageCallback(&TestLogCapture::Collect);
    }
    ~TestLogCapture() { SetLogMessageCallback(nullptr); }

    const std::vector<std::string>& messages() const { return Messages(); }
    size_t size() const { return Messages().size(); }
    void clear() { Messages().clear(); }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Collect(const char* message, const char*, LogType) { Messages().push_back(message); }
};

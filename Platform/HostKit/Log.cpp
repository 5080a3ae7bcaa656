#include "Platform/HostKit/Log.h"

#include <cstdio>
#include <cstring>
#include <string>

void HostLogv(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    std::string line(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(length));
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void HostLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HostLogv(format, args);
    va_end(args);
}

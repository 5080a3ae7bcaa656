#pragma once
// The host's system log: one line per call on standard error, with a newline added when the
// text has none.

#include <cstdarg>

void HostLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void HostLogv(const char* format, va_list args);

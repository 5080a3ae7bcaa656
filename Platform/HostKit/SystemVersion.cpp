/*
 * Passes the host's version through to the device facts' setting, and compares version texts in
 * one walk over both, where the first difference decides.
 */
#include "Platform/HostKit/SystemVersion.h"

#include <cctype>

#include "Platform/Shell/DeviceFacts.h"

namespace
{
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}

// One setting for the host and the device facts the graphics start-up reads.
const std::string& GetHostSystemVersion() { return GetSystemVersion(); }
void SetHostSystemVersion(const std::string& version) { SetSystemVersion(version); }

int CompareVersionTexts(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            // Leading zeros do not count; then the longer run is the larger number.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA]))
                ++endA;
            while (endB < b.size() && IsDigit(b[endB]))
                ++endB;
            // Lengths and digits are compared without converting, so no run is too long to hold:
            // "10" has two digits against one in "9" and is larger.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            // Both indexes are now past equal runs, so "7.01" and "7.1" compare as the same.
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // "7.0" against "7" ends here with ".0" left over, so it is the later one.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

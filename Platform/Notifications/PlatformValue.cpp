/*
 * Looks up string keys in platform dictionaries and builds numbers that carry a type code with
 * both an integer and a real reading.
 */
#include "Platform/Notifications/PlatformValue.h"

// Scans in order, so the first of several equal keys wins. The result points into this dictionary
// and may dangle once that changes.
const PlatformValue* PlatformValue::Find(const std::string& key) const
{
    if (const PlatformDictionary* dictionary = As<PlatformDictionary>())
        for (const auto& [k, v] : *dictionary)
            if (const std::string* name = k.As<std::string>(); name != nullptr && *name == key)
                return &v;
    return nullptr;
}

namespace
{
// The integer a real number reads as; values beyond the 64-bit range and NaN read as 0.
int64_t IntegerOf(double value)
{
    // The bounds lie just inside the 64-bit limit of about 9.22e18, beyond which the cast is
    // undefined. The fraction is dropped: -2.9 gives -2.
    return value > -9.2e18 && value < 9.2e18 ? static_cast<int64_t>(value) : 0;
}
} // namespace

PlatformNumber PlatformBool(bool value) { return {"c", value ? 1 : 0, value ? 1.0 : 0.0}; }
PlatformNumber PlatformInt32(int32_t value) { return {"i", value, static_cast<double>(value)}; }
PlatformNumber PlatformInt64(int64_t value) { return {"q", value, static_cast<double>(value)}; }
PlatformNumber PlatformFloat(float value) { return {"f", IntegerOf(value), value}; }
PlatformNumber PlatformDouble(double value) { return {"d", IntegerOf(value), value}; }

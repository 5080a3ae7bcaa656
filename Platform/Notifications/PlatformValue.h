#pragma once
// The values a notification's user information holds on the platform side: dictionaries, arrays,
// strings, data, dates and numbers that keep the type code they were made with. Payloads come
// from outside, so a dictionary may hold keys that are not strings and values of kinds the
// engine cannot hand to scripts (`Other`); the conversions refuse those.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Ticks of 1 January 2001, 00:00 UTC, the platform's reference date, in the managed calendar.
const int64_t kTicksAtPlatformReferenceDate = 631139040000000000;
const int64_t kTicksPerSecond = 10000000;

struct PlatformValue;

struct PlatformDate
{
    double secondsSince2001 = 0.0;
};

// A number as the platform keeps it: one of the single-letter type codes 'c' (boolean), 'i'
// (32-bit), 'q' (64-bit), 'f' (single), 'd' (double), or another code scripts cannot read.
struct PlatformNumber
{
    std::string typeCode;
    int64_t integer = 0;
    double real = 0.0;
};

struct PlatformOther
{
};

using PlatformArray = std::vector<PlatformValue>;
using PlatformDictionary = std::vector<std::pair<PlatformValue, PlatformValue>>;
using PlatformData = std::vector<uint8_t>;

struct PlatformValue
{
    std::variant<PlatformDictionary, PlatformArray, std::string, PlatformData, PlatformDate, PlatformNumber, PlatformOther> value;

    PlatformValue() : value(PlatformOther{}) {}
    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, PlatformValue> && std::is_constructible_v<decltype(value), T>)
    PlatformValue(T&& v) : value(std::forward<T>(v)) {}
    PlatformValue(const char* text) : value(std::string(text)) {}

    template <typename T>
    const T* As() const { return std::get_if<T>(&value); }

    // The value of a string key of a dictionary; null when this is no dictionary or has no such key.
    const PlatformValue* Find(const std::string& key) const;
};

PlatformNumber PlatformBool(bool value);
PlatformNumber PlatformInt32(int32_t value);
PlatformNumber PlatformInt64(int64_t value);
PlatformNumber PlatformFloat(float value);
PlatformNumber PlatformDouble(double value);

#pragma once
// A small UTF-16 string standing in for the platform's system string type, with its own
// conversions to and from UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UTF16String
{
public:
    UTF16String() {}
    UTF16String(const uint16_t* units, size_t length) : m_Units(units, units + length) {}
    // Invalid UTF-8 gives an empty string.
    static UTF16String FromUTF8(const std::string& text);

    size_t GetLength() const { return m_Units.size(); }
    const uint16_t* GetUnits() const { return m_Units.data(); }

    // Longest UTF-8 form of a string of this length: 3 bytes per unit (a surrogate pair, two
    // units, needs only 4).
    size_t GetMaximumUTF8Size() const { return m_Units.size() * 3; }
    // Writes at most `capacity` bytes including the terminating NUL; false when the string holds
    // an unpaired surrogate or does not fit.
    bool ToUTF8(char* buffer, size_t capacity, size_t* written) const;

private:
    std::vector<uint16_t> m_Units;
};

// The UTF-8 text of a system string; null or unconvertible strings give an empty text.
std::string CFStringToString(const UTF16String* string);

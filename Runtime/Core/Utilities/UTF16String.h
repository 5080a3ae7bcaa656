#pragma once
// The engine's small 16-bit text: code units (not NUL-terminated), their count and whether the
// buffer belongs to the string. 3D text, GUI text and the immediate-mode GUI share it. An empty
// string holds no buffer at all; owned buffers come from the UTF16String label, aligned to 16.
// A string may also borrow units it does not own (a managed string's characters, within one
// internal call): it then never frees them. Not thread-safe; a string belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <string>

class UTF16String
{
public:
    UTF16String() : m_Text(nullptr), m_Length(0), m_Owns(false) {}
    // From UTF-8 text; empty text and invalid UTF-8 give the empty string.
    explicit UTF16String(const char* utf8);
    UTF16String(const char* utf8, size_t byteCount);
    explicit UTF16String(const std::string& utf8) : UTF16String(utf8.data(), utf8.size()) {}
    // An owned copy of the units.
    UTF16String(const uint16_t* units, size_t length);
    UTF16String(const UTF16String& other);
    UTF16String(UTF16String&& other) noexcept;
    UTF16String& operator=(const UTF16String& other);
    UTF16String& operator=(UTF16String&& other) noexcept;
    ~UTF16String() { Release(); }

    // Invalid UTF-8 gives an empty string.
    static UTF16String FromUTF8(const std::string& text) { return UTF16String(text); }

    // Frees the own buffer, then holds an owned copy of the other's units (nothing when it is empty).
    void Assign(const UTF16String& other);
    // Frees the own buffer, then points at units it does not own; null or no units give the empty
    // string. The units must outlive every use of the string.
    void Borrow(const uint16_t* units, size_t length);
    // Frees the own buffer and leaves the string empty.
    void Clear();

    size_t GetLength() const { return size_t(m_Length); }
    const uint16_t* GetUnits() const { return m_Text; }
    bool OwnsBuffer() const { return m_Owns; }
    bool IsEmpty() const { return m_Length == 0; }

    // Longest UTF-8 form of a string of this length: 3 bytes per unit (a surrogate pair, two
    // units, needs only 4).
    size_t GetMaximumUTF8Size() const { return size_t(m_Length) * 3; }
    // Writes at most `capacity` bytes including the terminating NUL; false when the string holds
    // an unpaired surrogate or does not fit.
    bool ToUTF8(char* buffer, size_t capacity, size_t* written) const;

private:
    void Release();
    void CopyUnits(const uint16_t* units, size_t length);

    uint16_t* m_Text;
    int32_t m_Length;
    bool m_Owns;
};

// The UTF-8 text of a system string; null or unconvertible strings give an empty text.
std::string CFStringToString(const UTF16String* string);

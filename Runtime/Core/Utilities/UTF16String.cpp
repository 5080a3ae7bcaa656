/*
 * Holds 16-bit text in one buffer that a string either owns or merely points at, and converts it
 * from and to UTF-8. The constructors that copy or decode delegate to the default one, so every
 * early return leaves a valid empty string. Three fields move together: the pointer, the count,
 * and the flag that decides whether Release frees the buffer. Copying ends in CopyUnits, which
 * yields an owned buffer even from a borrowed source, while moving hands over pointer and flag
 * unchanged.
 */
#include "Runtime/Core/Utilities/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/UTF8Conversion.h"

namespace
{
const size_t kStackBufferLimit = 2000;
const size_t kBufferSlack = 16;
}

UTF16String::UTF16String(const char* utf8) : UTF16String(utf8, utf8 != nullptr ? std::strlen(utf8) : 0)
{
}

UTF16String::UTF16String(const char* utf8, size_t byteCount) : UTF16String()
{
    // A length the count field cannot hold is refused like any other text it cannot take.
    if (utf8 == nullptr || byteCount == 0 || byteCount > size_t(INT32_MAX))
        return;
    // No UTF-8 sequence yields more code units than it has bytes.
    uint16_t* buffer = static_cast<uint16_t*>(VARAV_MALLOC_ALIGNED(kMemUTF16String, byteCount * sizeof(uint16_t), 16));
    size_t units = 0;
    // Success with no units is possible: the single byte C3 is a sequence cut short, which the
    // converter accepts with a count of 0. The buffer is freed then too, because an empty string
    // must hold none.
    if (!ConvertUtf8ToUtf16(utf8, byteCount, buffer, &units) || units == 0)
    {
        VARAV_FREE(kMemUTF16String, buffer);
        return;
    }
    m_Text = buffer;
    m_Length = int32_t(units);
    m_Owns = true;
}

UTF16String::UTF16String(const uint16_t* units, size_t length) : UTF16String()
{
    CopyUnits(units, length);
}

UTF16String::UTF16String(const UTF16String& other) : UTF16String()
{
    CopyUnits(other.m_Text, other.GetLength());
}

UTF16String::UTF16String(UTF16String&& other) noexcept : m_Text(other.m_Text), m_Length(other.m_Length), m_Owns(other.m_Owns)
{
    // The source is emptied so that its destructor does not free the buffer this string has just
    // taken over.
    other.m_Text = nullptr;
    other.m_Length = 0;
    other.m_Owns = false;
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    Assign(other);
    return *this;
}

UTF16String& UTF16String::operator=(UTF16String&& other) noexcept
{
    // Without this test a self-move would release the buffer and then take back a pointer that is
    // already cleared.
    if (this == &other)
        return *this;
    Release();
    m_Text = other.m_Text;
    m_Length = other.m_Length;
    m_Owns = other.m_Owns;
    other.m_Text = nullptr;
    other.m_Length = 0;
    other.m_Owns = false;
    return *this;
}

void UTF16String::Assign(const UTF16String& other)
{
    if (this == &other)
    {
        // A borrowed view assigned to itself becomes an owned copy, as any other assignment does.
        if (!m_Owns && m_Text != nullptr)
        {
            // CopyUnits clears m_Text and m_Length before it reads the units, so the pointer is
            // kept in a local and the length is passed by value.
            const uint16_t* units = m_Text;
            m_Text = nullptr;
            CopyUnits(units, GetLength());
        }
        return;
    }
    Release();
    CopyUnits(other.m_Text, other.GetLength());
}

void UTF16String::Borrow(const uint16_t* units, size_t length)
{
    Release();
    if (units == nullptr || length == 0 || length > size_t(INT32_MAX))
        return;
    m_Text = const_cast<uint16_t*>(units);
    m_Length = int32_t(length);
    m_Owns = false;
}

void UTF16String::Clear()
{
    Release();
}

void UTF16String::Release()
{
    if (m_Owns && m_Text != nullptr)
        VARAV_FREE(kMemUTF16String, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

// Overwrites the fields without freeing anything, so an owned buffer must have gone through
// Release first. Null, empty or oversized input leaves the string empty.
void UTF16String::CopyUnits(const uint16_t* units, size_t length)
{
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
    if (units == nullptr || length == 0 || length > size_t(INT32_MAX))
        return;
    m_Text = static_cast<uint16_t*>(VARAV_MALLOC_ALIGNED(kMemUTF16String, length * sizeof(uint16_t), 16));
    std::memcpy(m_Text, units, length * sizeof(uint16_t));
    m_Length = int32_t(length);
    m_Owns = true;
}

bool UTF16String::ToUTF8(char* buffer, size_t capacity, size_t* written) const
{
    size_t n = 0;
    auto put = [&](uint32_t byte) {
        // Keeps one byte back for the NUL: a capacity of 4 takes three bytes and refuses the
        // fourth.
        if (n + 1 >= capacity)
            return false;
        buffer[n++] = char(byte);
        return true;
    };
    for (size_t i = 0; i < size_t(m_Length); ++i)
    {
        uint32_t c = m_Text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 >= size_t(m_Length) || m_Text[i + 1] < 0xDC00 || m_Text[i + 1] > 0xDFFF)
                return false;
            // Joins a pair and steps over its second unit: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (m_Text[++i] - 0xDC00);
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return false;

        bool ok;
        if (c < 0x80)
            ok = put(c);
        else if (c < 0x800)
            ok = put(0xC0 | (c >> 6)) && put(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            ok = put(0xE0 | (c >> 12)) && put(0x80 | ((c >> 6) & 0x3F)) && put(0x80 | (c & 0x3F));
        else
            ok = put(0xF0 | (c >> 18)) && put(0x80 | ((c >> 12) & 0x3F)) && put(0x80 | ((c >> 6) & 0x3F)) &&
                 put(0x80 | (c & 0x3F));
        if (!ok)
            return false;
    }
    // An empty string never calls put, so a zero capacity has to be caught here before the NUL is
    // written.
    if (capacity == 0)
        return false;
    buffer[n] = '\0';
    if (written)
        *written = n;
    return true;
}

std::string CFStringToString(const UTF16String* string)
{
    if (string == nullptr)
        return std::string();
    const size_t size = string->GetMaximumUTF8Size();
    char stackBuffer[kStackBufferLimit];
    char* buffer = stackBuffer;
    // 661 units need at most 1983 bytes, 1999 with the slack, and stay on the stack; 662 units
    // reach 2002 and go to the heap.
    if (size + kBufferSlack >= kStackBufferLimit)
        buffer = static_cast<char*>(VARAV_MALLOC_ALIGNED(kMemTempAlloc, size + kBufferSlack, 16));
    size_t written = 0;
    std::string result;
    if (string->ToUTF8(buffer, size + 1, &written))
        result.assign(buffer, written);
    if (buffer != stackBuffer)
        VARAV_FREE(kMemTempAlloc, buffer);
    return result;
}

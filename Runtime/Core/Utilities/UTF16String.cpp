#include "Runtime/Core/Utilities/UTF16String.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
const size_t kStackBufferLimit = 2000;
const size_t kBufferSlack = 16;
}

UTF16String UTF16String::FromUTF8(const std::string& text)
{
    UTF16String result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        uint32_t c = *p++;
        int extra;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0)
            extra = 1, c &= 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, c &= 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, c &= 0x07;
        else
            return UTF16String();
        if (end - p < extra)
            return UTF16String();
        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return UTF16String();
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += extra;
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return UTF16String();
        if (c >= 0x10000)
        {
            c -= 0x10000;
            result.m_Units.push_back(uint16_t(0xD800 | (c >> 10)));
            result.m_Units.push_back(uint16_t(0xDC00 | (c & 0x3FF)));
        }
        else
            result.m_Units.push_back(uint16_t(c));
    }
    return result;
}

bool UTF16String::ToUTF8(char* buffer, size_t capacity, size_t* written) const
{
    size_t n = 0;
    auto put = [&](uint32_t byte) {
        if (n + 1 >= capacity)
            return false;
        buffer[n++] = char(byte);
        return true;
    };
    for (size_t i = 0; i < m_Units.size(); ++i)
    {
        uint32_t c = m_Units[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 >= m_Units.size() || m_Units[i + 1] < 0xDC00 || m_Units[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (m_Units[++i] - 0xDC00);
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

#pragma once
// SHA-1 digests; the cache names its entries by the hexadecimal text of one.

#include <cstddef>
#include <cstdint>
#include <string>

class SHA1
{
public:
    SHA1();
    void Update(const void* bytes, size_t length);
    void Final(uint8_t digest[20]);

private:
    void ProcessBlock(const uint8_t* block);

    uint32_t m_State[5];
    uint64_t m_Length;
    uint8_t m_Buffer[64];
    size_t m_Buffered;
};

// 40 lower-case hexadecimal digits.
void SHA1HexOfString(std::string& out, const void* bytes, size_t length);

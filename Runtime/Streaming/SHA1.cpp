/*
 * Computes SHA-1 incrementally: Update gathers input into 64-byte blocks, ProcessBlock mixes each
 * full block into the five state words, and Final pads the message and writes the state out
 * big-endian. Final feeds its padding through Update and resets nothing, so an object serves for
 * one digest.
 */
#include "Runtime/Streaming/SHA1.h"

#include <cstdio>
#include <cstring>

namespace
{
inline uint32_t Rotate(uint32_t value, int bits)
{
    // Valid for 1 to 31 bits; a count of 0 would shift by 32, which is undefined.
    return (value << bits) | (value >> (32 - bits));
}
}

SHA1::SHA1() : m_State{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u}, m_Length(0), m_Buffer{}, m_Buffered(0)
{
}

void SHA1::ProcessBlock(const uint8_t* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 | uint32_t(block[i * 4 + 2]) << 8 | block[i * 4 + 3];
    for (int i = 16; i < 80; ++i)
        w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
            f = (b & c) | (~b & d), k = 0x5A827999u;
        else if (i < 40)
            f = b ^ c ^ d, k = 0x6ED9EBA1u;
        else if (i < 60)
            f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDCu;
        else
            f = b ^ c ^ d, k = 0xCA62C1D6u;
        uint32_t t = Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = t;
    }
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
    m_State[4] += e;
}

void SHA1::Update(const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_Length += length;
    while (length > 0)
    {
        // Takes what fits into the block: with 10 bytes buffered and 100 given, first 54, then 46.
        size_t n = 64 - m_Buffered < length ? 64 - m_Buffered : length;
        memcpy(m_Buffer + m_Buffered, p, n);
        m_Buffered += n;
        p += n;
        length -= n;
        if (m_Buffered == 64)
        {
            ProcessBlock(m_Buffer);
            m_Buffered = 0;
        }
    }
}

void SHA1::Final(uint8_t digest[20])
{
    // Taken before the padding, because Update adds the padding to m_Length too.
    uint64_t bits = m_Length * 8;
    uint8_t pad = 0x80;
    Update(&pad, 1);
    uint8_t zero = 0;
    // Stops with 8 bytes left for the length. A 3-byte message gets 0x80 and 52 zeros; a 60-byte
    // one runs over into a second block.
    while (m_Buffered != 56)
        Update(&zero, 1);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uint8_t(bits >> (56 - 8 * i));
    Update(lengthBytes, 8);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = uint8_t(m_State[i] >> (24 - 8 * j));
}

void SHA1HexOfString(std::string& out, const void* bytes, size_t length)
{
    SHA1 sha;
    sha.Update(bytes, length);
    uint8_t digest[20];
    sha.Final(digest);
    // One more than the 40 digits, for the terminator of the last snprintf.
    char text[41];
    for (int i = 0; i < 20; ++i)
        snprintf(text + i * 2, 3, "%02x", digest[i]);
    out.assign(text, 40);
}

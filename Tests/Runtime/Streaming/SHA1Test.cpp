#include "Runtime/Streaming/SHA1.h"

#include <gtest/gtest.h>

#include <string>

TEST(SHA1Test, StandardVectorsAndCacheNames)
{
    struct Case
    {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits in the first block's padding.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"scene.bundle@3", "a80073a848517a187690757d976ddee6c2fe8b4f"},
    };
    for (const Case& c : cases)
    {
        std::string hex;
        SHA1HexOfString(hex, c.text.data(), c.text.size());
        EXPECT_EQ(c.hex, hex) << "length " << c.text.size();
    }
}

TEST(SHA1Test, PiecesGiveTheSameDigestAsOneUpdate)
{
    std::string text(200, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(i * 7);
    std::string whole;
    SHA1HexOfString(whole, text.data(), text.size());
    for (size_t piece : {1u, 3u, 63u, 64u, 65u})
    {
        SHA1 sha;
        for (size_t at = 0; at < text.size(); at += piece)
            sha.Update(text.data() + at, std::min(piece, text.size() - at));
        uint8_t digest[20];
        sha.Final(digest);
        char hex[41];
        for (int i = 0; i < 20; ++i)
            snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_EQ(whole, std::string(hex, 40)) << "pieces of " << piece;
    }
}

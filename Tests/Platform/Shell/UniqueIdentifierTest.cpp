/*
 * Checks how sixteen identifier bytes become hex text, and that new identifiers differ and carry
 * their fixed bits.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Shell/UniqueIdentifier.h"

namespace
{
TEST(UniqueIdentifierTest, HexReadsFourWordsInMemoryOrder)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i == 0 ? 0xAB : i);
    uint32_t first;
    std::memcpy(&first, bytes, sizeof(first));
    char expected[9];
    std::snprintf(expected, sizeof(expected), "%08x", first);
    const std::string hex = UniqueIdentifierToHex(bytes);
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.substr(0, 8), expected);
    // On this little-endian host the last byte of each word comes first.
    EXPECT_EQ(hex, "030201ab070605040b0a09080f0e0d0c");
    // The first word becomes 0x03020100, whose leading zero must be printed to keep 32 characters.
    bytes[0] = 0;
    EXPECT_EQ(UniqueIdentifierToHex(bytes), "03020100070605040b0a09080f0e0d0c");
}

TEST(UniqueIdentifierTest, NewIdentifiersAreRandomVersionFour)
{
    uint8_t a[16];
    uint8_t b[16];
    CreateUniqueIdentifier(a);
    CreateUniqueIdentifier(b);
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
    EXPECT_EQ(a[6] >> 4, 4);
    // Byte 8 holds the variant in its top two bits, binary 10, so 0x80 to 0xBF pass.
    EXPECT_EQ(a[8] & 0xC0, 0x80);
}
}

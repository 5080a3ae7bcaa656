#include "Runtime/Core/Hash/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
uint32_t CRCOf(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size()));
}
}

TEST(CRC32Test, KnownChecksums)
{
    struct Case
    {
        std::string text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crc, CRCOf(c.text)) << "'" << c.text << "'";
}

TEST(CRC32Test, RunningValueContinuesAcrossPieces)
{
    const std::string text = "123456789";
    for (size_t cut = 0; cut <= text.size(); ++cut)
    {
        uint32_t crc = CRC32Begin();
        crc = CRC32Update(crc, text.data(), cut);
        crc = CRC32Update(crc, text.data() + cut, text.size() - cut);
        EXPECT_EQ(0xCBF43926u, CRC32Finish(crc)) << "cut at " << cut;
    }
}

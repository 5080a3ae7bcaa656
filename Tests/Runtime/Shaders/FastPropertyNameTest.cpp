/*
 * Checks how property names map to integer handles and back, by string, by handle and by hash.
 * Ordinary names are numbered from zero in the order they are first interned, while built-in names
 * have fixed handles marked by their top bits. The interned names are shared by the whole process,
 * so the test of exact ordinary numbers is disabled in a normal run and launched by another test
 * in a child process. The remaining tests compare ordinary handles only with each other, which
 * keeps them independent of test order.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace
{
// The link is resolved here, in the test process, because a shell given /proc/self/exe would find
// itself there. readlink writes no terminator, so the string is built from the returned length; a
// failure gives an empty string.
std::string SelfPath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Runs one disabled test of this program in a process of its own, where no name is interned yet.
int RunInFreshProcess(const char* test)
{
    // The child's output is discarded, which leaves the exit status as its only report. The extra
    // flag is needed because gtest otherwise skips tests with the DISABLED_ prefix.
    const std::string command = SelfPath() + " --gtest_also_run_disabled_tests --gtest_filter=" + test + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(FastPropertyNameFreshProcess, DISABLED_OrdinaryNamesCountFromZero)
{
    // Looking up a hash must not intern anything: if it did, "_A" would take number 0 and
    // "_FirstName" below would get 1.
    EXPECT_EQ(FastPropertyName::FromHash(PropertyNameHash("_A")), -1);
    EXPECT_STREQ(FastPropertyName::GetName(0), "<noninit>");
    FastPropertyName a, b, again;
    EXPECT_EQ(a.FromString("_FirstName"), 0);
    EXPECT_EQ(b.FromString("_SecondName"), 1);
    EXPECT_EQ(again.FromString("_FirstName"), 0);
    EXPECT_STREQ(a.GetName(), "_FirstName");
    EXPECT_STREQ(b.GetName(), "_SecondName");
    // Built-in names do not take ordinary numbers.
    FastPropertyName builtin, third;
    EXPECT_EQ(uint32_t(builtin.FromString("white")), 0xC0000000u);
    EXPECT_EQ(third.FromString("_ThirdName"), 2);
    // Turns a failed expectation into a nonzero exit status, which the parent test compares with
    // 0.
    if (::testing::Test::HasFailure())
        std::exit(1);
}

TEST(FastPropertyName, FirstOrdinaryNamesOfAFreshProcessAreZeroAndOne)
{
    // This string has to follow the suite and test name above if either is renamed.
    EXPECT_EQ(RunInFreshProcess("FastPropertyNameFreshProcess.DISABLED_OrdinaryNamesCountFromZero"), 0);
}

TEST(FastPropertyName, NamesReadBackAndUnknownHandlesAreNoninit)
{
    FastPropertyName n;
    EXPECT_EQ(n.index, -1);
    EXPECT_STREQ(n.GetName(), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    // The top two bits of this value are clear, so it is read as an ordinary number, one far
    // beyond the names interned here.
    EXPECT_STREQ(FastPropertyName::GetName(0x3FFFFFF0), "<noninit>");
    const int first = n.FromString("_NamesReadBack");
    EXPECT_EQ(MakePropertyName("_NamesReadBack").index, first);
    EXPECT_NE(MakePropertyName("_namesreadback").index, first);
    EXPECT_STREQ(FastPropertyName::GetName(first), "_NamesReadBack");
}

// The top two bits give the class: 11 for textures, 10 for matrices, 01 for vectors. The low bits
// are the index, so 0xC000000D is texture 13 and 0x4000003F is vector 63. Held in an int, texture
// and matrix handles are negative, so a negative index alone does not mean an unset name.
TEST(FastPropertyName, BuiltinNamesCarryTheirDeviceClassAndIndex)
{
    const struct
    {
        const char* name;
        uint32_t handle;
    } cases[] = {
        {"white", 0xC0000000u},         {"varav_RandomRotation16", 0xC000000Du}, {"varav_MatrixV", 0x80000000u},
        {"_LightMatrix0", 0x8000000Eu}, {"varav_World2Shadow0", 0x80000005u},    {"_Time", 0x4000003Fu},
        {"varav_LightColor0", 0x40000000u}, {"glstate_light2_position", 0x4000000Au},
    };
    for (const auto& c : cases)
    {
        FastPropertyName n;
        EXPECT_EQ(uint32_t(n.FromString(c.name)), c.handle) << c.name;
        EXPECT_TRUE(n.IsBuiltin()) << c.name;
    }
    EXPECT_STREQ(FastPropertyName::GetName(int(0xC0000000u)), "white");
    EXPECT_STREQ(FastPropertyName::GetName(int(0x80000000u)), "varav_MatrixV");
    EXPECT_STREQ(FastPropertyName::GetName(0x4000003F), "_Time");
    // An alias reads back as the entry it stands for.
    EXPECT_STREQ(FastPropertyName::GetName(MakePropertyName("varav_World2Shadow0").index), "_World2Shadow");
    // Outside the device's tables, and names that differ only in case, are not built-in.
    EXPECT_STREQ(FastPropertyName::GetName(int(0xC0000000u | 14)), "<noninit>");
    EXPECT_FALSE(MakePropertyName("White").IsBuiltin());
    EXPECT_TRUE(MakePropertyName("white").IsBuiltinTexture());
    EXPECT_TRUE(MakePropertyName("_Time").IsBuiltinVector());
    EXPECT_TRUE(MakePropertyName("varav_MatrixV").IsBuiltinMatrix());
    EXPECT_EQ(FastPropertyName::FromHash(PropertyNameHash("white")), int(0xC0000000u));
}

TEST(FastPropertyName, HashIsZlibCrcOfTheBytesLow28BitsAndFindsItsName)
{
    const char* const names[] = {"_MainTex", "_Color", "_BumpMap", "a", "", "_A_very_long_property_name_with_digits_0123456789",
                                 "\xC3\xA9t\xC3\xA9"};
    for (const char* name : names)
    {
        // zlib serves as the independent reference. The last name has bytes above 0x7F, which
        // would expose a hash that sign-extends its characters.
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(strlen(name))));
        EXPECT_EQ(PropertyNameHash(name), crc & 0x0FFFFFFFu) << name;
        // The name is interned before the lookup, since FromHash returns -1 for a hash with no
        // known name.
        const int handle = MakePropertyName(name).index;
        EXPECT_EQ(FastPropertyName::FromHash(PropertyNameHash(name)), handle) << name;
    }
    // The standard CRC-32 check value, masked to 28 bits: 0xCBF43926 becomes 0x0BF43926.
    EXPECT_EQ(PropertyNameHash("123456789"), 0xCBF43926u & 0x0FFFFFFFu);
    // A 28-bit value no interned name hashes to.
    uint32_t unused = 1;
    // Probing upwards ends quickly because few of the 2^28 possible values are taken, and the
    // lookups add none.
    while (FastPropertyName::FromHash(unused) != -1)
        ++unused;
    EXPECT_EQ(FastPropertyName::FromHash(unused), -1);
}
}

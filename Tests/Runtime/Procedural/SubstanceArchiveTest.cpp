/*
 * Checks how an archive is written and read back, and how it stores linked binaries under a
 * prototype name. The first binary saved for a name wins, and the archive keeps its own aligned
 * copy.
 */
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Tests/Runtime/Procedural/ProceduralFixture.h"

using namespace ProceduralTest;

namespace
{
class SubstanceArchiveTest : public ProceduralFixture
{
protected:
    SubstanceArchive* NewArchive()
    {
        return static_cast<SubstanceArchive*>(Object::CreateByClassID(SubstanceArchive::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

// Both parts are padded to four bytes: 4 + 3 + 1 for the name and 4 + 5 + 3 for the package, 20
// bytes in total. The padding is not counted as data, so five bytes are read back.
TEST_F(SubstanceArchiveTest, IsANamedObjectWhosePackageBytesFollowTheNameAligned)
{
    EXPECT_EQ("SubstanceArchive", Object::ClassIDToName(184));
    SubstanceArchive* archive = NewArchive();
    ASSERT_NE(nullptr, archive);
    EXPECT_TRUE(archive->IsDerivedFrom(130));
    archive->SetName("pkg");
    archive->SetPackageData({1, 2, 3, 4, 5});
    const std::vector<uint8_t> bytes = WriteBytes(*archive);
    // name: length 3, "pkg", pad; bytes: count 5, 1..5, pad to 4.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'p', 'k', 'g', 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(expected, bytes);

    SubstanceArchive* copy = NewArchive();
    ReadBytes(*copy, bytes);
    EXPECT_STREQ("pkg", copy->GetName());
    ASSERT_EQ(5u, copy->GetPackageSize());
    EXPECT_EQ(5, copy->GetPackageData()[4]);
}

TEST_F(SubstanceArchiveTest, LinkedBinariesAreKeptOncePerPrototypeName)
{
    SubstanceArchive* archive = NewArchive();
    const char first[] = "first", second[] = "other";
    EXPECT_FALSE(archive->IsPackageLinked("mat"));
    EXPECT_EQ(nullptr, archive->GetLinkedBinaryData("mat"));
    EXPECT_EQ(1, archive->SaveLinkedBinaryData("mat", first, sizeof(first)));
    EXPECT_TRUE(Messages().empty());
    // A second save under the same name returns 0, logs a message and leaves the first binary in
    // place.
    EXPECT_EQ(0, archive->SaveLinkedBinaryData("mat", second, sizeof(second)));
    EXPECT_EQ(1, CountLogged("Trying to save linked substance data to a package that already has it"));
    ASSERT_TRUE(archive->IsPackageLinked("mat"));
    const void* stored = archive->GetLinkedBinaryData("mat");
    // The saved size included the terminating zero, so the stored bytes can be compared as a
    // string.
    EXPECT_STREQ("first", static_cast<const char*>(stored));
    EXPECT_NE(static_cast<const void*>(first), stored);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(stored) % 32);
}
} // namespace

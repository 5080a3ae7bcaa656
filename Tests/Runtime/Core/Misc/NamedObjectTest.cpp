/*
 * Covers the name an object carries: how it is stored in binary form, when a new copy is made, and
 * how the class appears in the class table and the type tree. Objects are written to a byte vector
 * and read back into a second object. The fixture's scope is set up before each test creates its
 * objects.
 */
#include "Runtime/Core/NamedObject/NamedObject.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> Write(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    // Writing goes through a cache, so it has to be ended before the bytes are handed back.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

class NamedObjectTest : public testing::Test
{
protected:
    ServicesTestScope scope;
};

TEST_F(NamedObjectTest, TheNameIsALengthTheBytesAndPadding)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> prefix;
    };
    // The name takes a four-byte length, little end first, then its characters, then zeros up to a
    // multiple of four. "Stone" needs 4 + 5 + 3 = 12 bytes, while "Tree" fills 4 + 4 = 8 and gets
    // no padding.
    const Case cases[] = {
        {"Stone", {5, 0, 0, 0, 'S', 't', 'o', 'n', 'e', 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"Tree", {4, 0, 0, 0, 'T', 'r', 'e', 'e'}},
    };
    for (const Case& c : cases)
    {
        ServicesAsset* asset = NewServicesObject<ServicesAsset>();
        asset->SetName(c.name);
        asset->value = 0x0A0B0C0D;
        const std::vector<uint8_t> bytes = Write(*asset);
        // The extra four bytes are the value field. This has to be an ASSERT, because the range
        // taken below would run past the end of a shorter vector.
        ASSERT_EQ(bytes.size(), c.prefix.size() + 4) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.name;

        ServicesAsset* copy = NewServicesObject<ServicesAsset>();
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer read(0);
        read.GetCachedReader().InitRead(provider, 0, bytes.size());
        copy->SerializeRead(read);
        read.GetCachedReader().EndRead();
        EXPECT_STREQ(copy->GetName(), c.name);
        // The value follows the name, so it only comes back right if the reader skipped the
        // padding as well.
        EXPECT_EQ(copy->value, 0x0A0B0C0D);
    }
}

TEST_F(NamedObjectTest, SettingTheSameNameKeepsTheStoredCopy)
{
    ServicesAsset* asset = NewServicesObject<ServicesAsset>();
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Rock");
    const char* stored = asset->GetName();
    asset->SetName("Rock");
    // Compares the addresses, not the text: setting an equal name must leave the pointer handed
    // out earlier unchanged.
    EXPECT_EQ(asset->GetName(), stored);
    asset->SetName("Rocks");
    EXPECT_STREQ(asset->GetName(), "Rocks");
    asset->SetName("");
    EXPECT_STREQ(asset->GetName(), "");
}

TEST_F(NamedObjectTest, TheClassIsAnAbstractBaseUnderEditorExtension)
{
    EXPECT_EQ(Object::CreateByClassID(130, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::GetBaseClassID(130), 18);
    EXPECT_EQ(Object::ClassIDToName(130), "NamedObject");

    ServicesAsset* asset = NewServicesObject<ServicesAsset>();
    TypeTree tree;
    TypeTree::CopyFrom(*asset, tree, 0);
    ASSERT_FALSE(tree.m_Children.empty());
    // The name is the first field of the tree, ahead of the fields the derived class adds.
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_Name");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "string");
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag & 0x1u, 0x1u);
}
}

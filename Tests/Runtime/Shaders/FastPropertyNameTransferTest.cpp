/*
 * Checks how a property name travels through the serializer: described in a type tree, written as
 * bytes and read back. The three steps use separate transfer objects and share only the table of
 * interned names. The written and the read name differ, so the reading half can't succeed just
 * because the writing half has interned its text.
 */
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(FastPropertyNameTransfer, IsOneStringFieldAndReadingInternsIt)
{
    TypeTree root;
    TypeTreeTransfer layout(0, root, nullptr, 0);
    FastPropertyName described;
    layout.Transfer(described, "m_Name");
    const TypeTree& node = root;
    EXPECT_EQ(node.m_Name, "m_Name");
    EXPECT_EQ(node.m_Type, "FastPropertyName");
    ASSERT_EQ(node.m_Children.size(), 1u);
    EXPECT_EQ(node.m_Children[0]->m_Name, "name");
    EXPECT_EQ(node.m_Children[0]->m_Type, "string");

    FastPropertyName written = MakePropertyName("_SerializedName");
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    writer.Transfer(written, "m_Name");
    ASSERT_TRUE(writer.GetCachedWriter().EndWrite());
    // Four bytes of length and 15 characters come to 19; the lower bound leaves room for padding
    // after the text.
    ASSERT_GE(bytes.size(), 4u + 15u);
    int32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(length, 15);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 4, 15), "_SerializedName");

    // Reading a name never seen interns it.
    const char text[] = "_ReadOnlyName";
    std::vector<uint8_t> input(4);
    const int32_t n = int32_t(std::strlen(text));
    std::memcpy(input.data(), &n, 4);
    input.insert(input.end(), text, text + n);
    // Pads with zeros to a multiple of four: 4 + 13 = 17 bytes become 20.
    input.resize((input.size() + 3) & ~size_t(3));
    MemoryCacheReader provider(input);
    BinaryReadTransfer reader(0);
    reader.GetCachedReader().InitRead(provider, 0, input.size());
    FastPropertyName read;
    reader.Transfer(read, "m_Name");
    reader.GetCachedReader().EndRead();
    ASSERT_NE(read.index, -1);
    EXPECT_STREQ(read.GetName(), "_ReadOnlyName");
    // Must come after the read, because MakePropertyName interns the text itself.
    EXPECT_EQ(MakePropertyName("_ReadOnlyName").index, read.index);
}
}

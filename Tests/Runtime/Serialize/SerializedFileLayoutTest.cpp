// The stored layout byte for byte: a file assembled by hand is what the writer produces and what
// the reader takes, so a mistake made the same way on both sides still shows.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

void Append(Bytes& bytes, std::initializer_list<uint8_t> values)
{
    bytes.insert(bytes.end(), values);
}

void AppendText(Bytes& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

// Version 9: one 4-byte object (path ID 3, class 230, type 0) and one external.
Bytes HandMadeFile()
{
    Bytes metadata;
    AppendText(metadata, "4.5.0f6");
    Append(metadata, {9, 0, 0, 0});       // build target
    Append(metadata, {0, 0, 0, 0});       // type trees
    Append(metadata, {0, 0, 0, 0});       // long IDs
    Append(metadata, {1, 0, 0, 0});       // objects
    Append(metadata, {3, 0, 0, 0});       // path ID
    Append(metadata, {0, 0, 0, 0});       // start within the data
    Append(metadata, {4, 0, 0, 0});       // size
    Append(metadata, {0, 0, 0, 0});       // type ID
    Append(metadata, {230, 0, 0, 0});     // class ID, destroyed
    Append(metadata, {1, 0, 0, 0});       // externals
    AppendText(metadata, "");             // skipped string
    metadata.resize(metadata.size() + 16, 0); // GUID
    Append(metadata, {0, 0, 0, 0});       // type
    AppendText(metadata, "shared.assets");
    AppendText(metadata, "");
    EXPECT_EQ(84u, metadata.size());

    Bytes file = {0, 0, 0, 84, 0, 0, 0, 116, 0, 0, 0, 9, 0, 0, 0, 112, 0, 0, 0, 0};
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.resize(112, 0);
    Append(file, {0xDE, 0xAD, 0xBE, 0xEF});
    return file;
}

TEST(SerializedFileLayoutTest, WriterAndReaderAgreeWithTheHandMadeLayout)
{
    PersistenceTestScope scope;
    SerializedFileWriter writer("level0");
    writer.AddExternal("shared.assets");
    writer.AddObjectData(3, 230, {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(HandMadeFile(), writer.Build());

    ASSERT_TRUE(scope.WriteBytes("level0", HandMadeFile()));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFile(scope.PathOf("level0"), ResourceImageFiles(), 7168, 2, 0, 0));
    ASSERT_EQ(1u, file.GetObjects().size());
    const SerializedObjectEntry& entry = file.GetObjects()[0];
    EXPECT_EQ(3, entry.pathID);
    EXPECT_EQ(112u, entry.byteStart);
    EXPECT_EQ(4u, entry.byteSize);
    EXPECT_EQ(230, entry.classID);
    ASSERT_EQ(1u, file.GetExternals().size());
    EXPECT_EQ("shared.assets", file.GetExternals()[0].pathName);
    EXPECT_FALSE(file.IsSwapped());
}
}

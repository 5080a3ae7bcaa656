/*
 * Checks how TagManager reads, looks up and writes tags, layers and sorting layers. TagManagerData
 * builds the expected serialized bytes by hand, Read feeds them to a manager, and TagManagerWrite
 * gives back what the manager writes, so the byte layout is checked independently of the writer.
 * Lookups are static calls, so the fixture puts its manager into the scope's manager table and
 * renews the static name tables around each test.
 */
#include "Runtime/Core/TagManager/TagManager.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The serialized form of a TagManager, built field by field.
class TagManagerBytes
{
public:
    // Appends the four bytes as they lie in memory, so the data has the byte order of the machine
    // running the test.
    TagManagerBytes& Int(int32_t value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), p, p + 4);
        return *this;
    }
    // Writes the length, the characters and then zeros up to a multiple of four. "Enemy" takes 4 +
    // 5 + 3 = 12 bytes, an empty string only the 4 of its length. Padding by the size of the whole
    // buffer works because each earlier piece also ended on such a boundary.
    TagManagerBytes& String(const std::string& text)
    {
        Int(int32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    TagManagerBytes& Strings(const std::vector<std::string>& texts)
    {
        Int(int32_t(texts.size()));
        for (const std::string& text : texts)
            String(text);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

struct SortingLayer
{
    std::string name;
    uint32_t userID;
    uint32_t uniqueID;
};

// Tags and sorting layers carry a count in front, but layers do not: exactly 32 names are written,
// with empty ones for those not given and any past the 32nd left out.
std::vector<uint8_t> TagManagerData(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                                    const std::vector<SortingLayer>& sorting)
{
    TagManagerBytes bytes;
    bytes.Strings(tags);
    for (int i = 0; i < 32; ++i)
        bytes.String(i < int(layers.size()) ? layers[size_t(i)] : std::string());
    bytes.Int(int32_t(sorting.size()));
    for (const SortingLayer& entry : sorting)
        bytes.String(entry.name).Int(int32_t(entry.userID)).Int(int32_t(entry.uniqueID));
    return bytes.Bytes();
}

// The reader works on the caller's bytes through provider, so both must live until EndRead.
void Read(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer read(0);
    read.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(read);
    read.GetCachedReader().EndRead();
}

// bytes is returned only after EndWrite has closed the cached writing into it.
std::vector<uint8_t> TagManagerWrite(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

class TagManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The name tables are static and outlive the manager, so they are renewed here to hide
        // names an earlier test read, and again in TearDown to leave none behind. The scope is a
        // member, so the classes are already registered when the manager is made.
        TagManager::StaticDestroy();
        TagManager::StaticInitialize();
        manager = NewServicesObject<TagManager>();
        scope.slots[kTagManagerSlot] = manager;
    }
    void TearDown() override
    {
        TagManager::StaticDestroy();
        TagManager::StaticInitialize();
    }

    ServicesTestScope scope;
    TagManager* manager = nullptr;
};

TEST_F(TagManagerTest, NamesExistOnlyOnceATagManagerIsRead)
{
    EXPECT_EQ(TagManager::StringToTag("Player"), -1);
    EXPECT_EQ(TagManager::StringToLayer("Water"), -1);
    EXPECT_TRUE(manager->GetSortingLayers().empty()) << "a manager made from code has no sorting layers";

    // Layers 0 and 3 are given names here, but neither is taken: 0 stays "Default" and 3 stays
    // empty. The first tag from the data gets number 20000.
    Read(*manager, TagManagerData({"Enemy"}, {"Ignored", "", "", "Not built in"}, {}));
    struct Case
    {
        const char* name;
        int tag;
    };
    const Case tags[] = {{"Untagged", 0}, {"Respawn", 1}, {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5},
                         {"Player", 6}, {"GameController", 7}, {"Enemy", 20000}, {"Nothing", -1}};
    for (const Case& c : tags)
    {
        EXPECT_EQ(TagManager::StringToTag(c.name), c.tag) << c.name;
        if (c.tag >= 0)
        {
            EXPECT_EQ(TagManager::TagToString(c.tag), c.name);
        }
    }
    // Number 4 is a gap between EditorOnly at 3 and MainCamera at 5, and gives an empty name
    // rather than a neighbour's.
    EXPECT_EQ(TagManager::TagToString(4), "");
    const Case layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                           {"Ignored", -1}, {"Not built in", -1}};
    for (const Case& c : layers)
        EXPECT_EQ(TagManager::StringToLayer(c.name), c.tag) << c.name;
    EXPECT_EQ(TagManager::LayerToString(0), "Default") << "built-in layer names stay whatever the file says";
    EXPECT_EQ(TagManager::LayerToString(3), "");
}

TEST_F(TagManagerTest, DuplicateNamesAreLoggedAndTheFirstRegistrationWins)
{
    ScopedLogCapture log;
    std::vector<std::string> layers(32);
    layers[9] = "Water";
    layers[10] = "Extra";
    layers[11] = "Extra";
    // The two directions differ for a duplicate. "Water" still leads to built-in layer 4, yet
    // layer 9 also answers "Water"; likewise "Player" leads to tag 6 while tag 20000 is named
    // "Player".
    Read(*manager, TagManagerData({"Player"}, layers, {}));
    EXPECT_EQ(log.Count("Default GameObject BitMask: Water already registered"), 1);
    EXPECT_EQ(log.Count("Default GameObject BitMask: Extra already registered"), 1);
    EXPECT_EQ(log.Count("Default GameObject Tag: Player already registered"), 1);
    EXPECT_EQ(TagManager::StringToLayer("Water"), 4);
    EXPECT_EQ(TagManager::LayerToString(9), "Water");
    EXPECT_EQ(TagManager::StringToLayer("Extra"), 10);
    EXPECT_EQ(TagManager::LayerToString(11), "Extra");
    EXPECT_EQ(TagManager::StringToTag("Player"), 6);
    EXPECT_EQ(TagManager::TagToString(20000), "Player");

    // Cleared so that the count below covers just the two indices outside 0 to 31.
    log.Clear();
    EXPECT_EQ(TagManager::LayerToString(32), "");
    EXPECT_EQ(TagManager::LayerToString(-1), "");
    EXPECT_EQ(log.Count("Layer index out of bounds"), 2);
}

TEST_F(TagManagerTest, TheTagListIsWrittenWithOneTrailingEmptyName)
{
    struct Case
    {
        std::vector<std::string> read;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {{"Enemy", ""}, {"Enemy", ""}},
        {{}, {""}},
        {{"A", "B"}, {"A", "B", ""}},
    };
    for (const Case& c : cases)
    {
        // One manager is read again for each case, so every read must replace the tags of the one
        // before. The data includes a Default sorting layer, because otherwise one would be
        // inserted and the written bytes would differ.
        Read(*manager, TagManagerData(c.read, {}, {{"Default", 0, 0}}));
        // The last tag read sits at 20000 + size - 1: "B" of {"A", "B"} is 20001. For the empty
        // list this asks for 19999, which has no name.
        EXPECT_EQ(TagManager::TagToString(20000 + int(c.read.size()) - 1), c.read.empty() ? "" : c.read.back());
        // The data named no layers, but the built-in names are written all the same, so the
        // expected layers are taken from the manager.
        std::vector<std::string> layers(32);
        for (int i = 0; i < 32; ++i)
            layers[size_t(i)] = TagManager::LayerToString(i);
        EXPECT_EQ(TagManagerWrite(*manager), TagManagerData(c.written, layers, {{"Default", 0, 0}}));
    }
}

TEST_F(TagManagerTest, SortingLayerIndicesCountFromTheDefaultLayer)
{
    // An index is the position in the list minus that of Default. Default is at position 1 here,
    // so "A" at 0 becomes -1 and "B" at 2 becomes 1.
    Read(*manager, TagManagerData({}, {}, {{"A", 5, 50}, {"Default", 0, 0}, {"B", 7, 70}}));
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 1);
    struct NameCase
    {
        int index;
        const char* name;
        uint32_t userID;
    };
    // Indices 2 and -2 fall on positions 3 and -1, just outside the three entries, and give an
    // empty name and ID 0.
    const NameCase names[] = {{-1, "A", 5}, {0, "Default", 0}, {1, "B", 7}, {2, "", 0}, {-2, "", 0}};
    for (const NameCase& c : names)
    {
        EXPECT_EQ(TagManager::GetSortingLayerName(c.index), c.name) << c.index;
        EXPECT_EQ(TagManager::GetSortingLayerUserID(c.index), c.userID) << c.index;
    }
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromUniqueID(70), 1);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromUniqueID(50), -1);
    // An unknown ID or name gives index 0, the default layer, so the result alone does not tell a
    // miss from a hit on Default. Names match by case, which is why "a" below misses "A".
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromUniqueID(99), 0);
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(7), 70u);
    EXPECT_EQ(TagManager::GetSortingLayerUniqueIDFromUserID(8), 0u);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromName("A"), -1);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromName("a"), 0);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromName(""), 0);
}

TEST_F(TagManagerTest, WithoutADefaultSortingLayerOneIsInsertedFirst)
{
    // The inserted entry makes three of the two given and moves them back by one, so "Front" ends
    // at index 2.
    Read(*manager, TagManagerData({}, {}, {{"Back", 3, 30}, {"Front", 4, 40}}));
    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(TagManager::GetSortingLayerName(2), "Front");
}

TEST_F(TagManagerTest, TypeTreeNamesTheLayersAndTheSortingLayers)
{
    TypeTree tree;
    TypeTree::CopyFrom(*manager, tree, 0);
    EXPECT_EQ(tree.m_Type, "TagManager");
    // One child for the tags, 32 for the layers and one for the sorting layers make 34. Layer n is
    // child n + 1, so child 9 is layer 8 and child 32 is layer 31.
    ASSERT_EQ(tree.m_Children.size(), 34u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "tags");
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(tree.m_Children[1]->m_Name, "Builtin Layer 0");
    EXPECT_EQ(tree.m_Children[1]->m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(tree.m_Children[9]->m_Name, "User Layer 8");
    EXPECT_EQ(tree.m_Children[32]->m_Name, "User Layer 31");
    EXPECT_EQ(tree.m_Children[33]->m_Name, "m_SortingLayers");
    EXPECT_NE(FindChildByDottedPath(tree, "m_SortingLayers.Array.data.uniqueID"), nullptr);
    EXPECT_TRUE(manager->ShouldSkipReferenceTracing());
}
}

/*
 * Builds type trees from a live panel or by hand and checks names, types, sizes, indices, flags
 * and offsets. CopyFrom turns the same Transfer templates that move the data into a tree of named
 * nodes, which FindChildByDottedPath then searches. The TypeTreeTest fixture makes a fresh panel
 * and its tree for a test, while the TypeTreeTransfer tests drive BeginField, Transfer and
 * EndField directly. The last test covers the rename tables, which are shared state and are
 * cleared at its start and end.
 */
#include "Runtime/Core/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Core/Transfer/TestPanel.h"

namespace
{
class TypeTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::StaticInitialize();
        TestPanel::RegisterClass();
        Object::InitializeClasses();
        m_Panel = static_cast<TestPanel*>(
            Object::CreateByClassID(TestPanel::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The tree is taken from the live m_Panel, whose address the offset and pointer checks
        // need, so the panel stays alive until TearDown.
        TypeTree::CopyFrom(*m_Panel, m_Tree, 0);
    }
    void TearDown() override
    {
        DeleteObject(m_Panel);
        Object::StaticDestroy();
    }
    int32_t OffsetOf(const void* field) const
    {
        return static_cast<int32_t>(static_cast<const uint8_t*>(field) - reinterpret_cast<const uint8_t*>(m_Panel));
    }
    // Meant for paths that exist, since the node is dereferenced; tests that probe for absent
    // paths call FindChildByDottedPath themselves.
    const TypeTree& Child(const char* path) const
    {
        const TypeTree* node = FindChildByDottedPath(m_Tree, path);
        EXPECT_NE(nullptr, node) << path;
        return *node;
    }

    TestPanel* m_Panel = nullptr;
    TypeTree m_Tree;
};

std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree* child : node.m_Children)
        names.emplace_back(child->m_Name.data(), child->m_Name.size());
    return names;
}
}

TEST_F(TypeTreeTest, RootDescribesTheClassAndItsFieldsInTransferOrder)
{
    EXPECT_EQ("Base", m_Tree.m_Name);
    EXPECT_EQ("TestPanel", m_Tree.m_Type);
    EXPECT_EQ(nullptr, m_Tree.m_Father);
    EXPECT_EQ(0, m_Tree.m_Index);
    // -1 marks a size that is not fixed: the strings and vectors in the panel make the root
    // variable too.
    EXPECT_EQ(-1, m_Tree.m_ByteSize);
    EXPECT_EQ(0, m_Tree.m_ByteOffset);
    EXPECT_TRUE(m_Tree.m_MetaFlag & kAnyChildAlignsMetaFlag);
    EXPECT_EQ(std::vector<std::string>({"m_Count", "m_Title", "m_Visible", "m_Tint", "m_Slots", "m_Owner", "m_Values"}),
              ChildNames(m_Tree));

    // Indices count nodes depth first, parent before children. m_Title is 2, its Array, size and
    // data are 3 to 5, and m_Visible follows with 6. Sizes come from the children: four floats
    // give m_Tint 16, while the string in TestSlot makes that element -1.
    const struct
    {
        const char* path;
        const char* type;
        int32_t byteSize;
        int32_t index;
    } leaves[] = {
        {"m_Count", "int", 4, 1},         {"m_Title", "string", -1, 2}, {"m_Title.Array", "Array", -1, 3},
        {"m_Title.Array.size", "int", 4, 4}, {"m_Title.Array.data", "char", 1, 5}, {"m_Visible", "UInt8", 1, 6},
        {"m_Tint", "TestTint", 16, 7},    {"m_Tint.a", "float", 4, 11}, {"m_Slots", "vector", -1, 12},
        {"m_Slots.Array.data", "TestSlot", -1, 15}, {"m_Slots.Array.data.target", "PPtr<Object>", 8, 20},
        {"m_Slots.Array.data.target.m_PathID", "int", 4, 22}, {"m_Owner", "PPtr<Object>", 8, 24},
    };
    for (const auto& leaf : leaves)
    {
        const TypeTree& node = Child(leaf.path);
        EXPECT_EQ(leaf.type, node.m_Type) << leaf.path;
        EXPECT_EQ(leaf.byteSize, node.m_ByteSize) << leaf.path;
        EXPECT_EQ(leaf.index, node.m_Index) << leaf.path;
    }
}

TEST_F(TypeTreeTest, StringNodeAlignsAfterItsArrayAndMarksEveryAncestor)
{
    const TypeTree& title = Child("m_Title");
    // The 1 comes from the Transfer call for m_Title and is passed down to Array and size. Array
    // carries the align bit itself, and title is marked as having a child that aligns.
    EXPECT_EQ(1u | kAnyChildAlignsMetaFlag, title.m_MetaFlag);
    const TypeTree& array = Child("m_Title.Array");
    EXPECT_EQ(1, array.m_IsArray);
    EXPECT_EQ(1u | kAlignBytesMetaFlag, array.m_MetaFlag);
    EXPECT_EQ(std::vector<std::string>({"size", "data"}), ChildNames(array));
    EXPECT_EQ(1u, Child("m_Title.Array.size").m_MetaFlag);
    // The explicit Align after m_Visible marks that field.
    EXPECT_EQ(kAlignBytesMetaFlag, Child("m_Visible").m_MetaFlag);
    EXPECT_EQ(0u, Child("m_Count").m_MetaFlag);
    // The strong flag set on m_Slots reaches the target three levels down, where the slot's own
    // 0x1 is added.
    EXPECT_EQ(kStrongReferenceMetaFlag | 0x1u, Child("m_Slots.Array.data.target").m_MetaFlag);
}

TEST_F(TypeTreeTest, ByteOffsetsLocateFieldsInsideTheObjectOnly)
{
    EXPECT_EQ(OffsetOf(&m_Panel->m_Count), Child("m_Count").m_ByteOffset);
    // For a nested field the offset counts from the start of the object, not from m_Tint.
    EXPECT_EQ(OffsetOf(&m_Panel->m_Tint.b), Child("m_Tint.b").m_ByteOffset);
    EXPECT_EQ(OffsetOf(&m_Panel->m_Owner), Child("m_Owner").m_ByteOffset);
    EXPECT_EQ(&m_Panel->m_Count, Child("m_Count").m_DirectPtr);
    // Array nodes, counts and the sample element lie outside the object.
    EXPECT_EQ(-1, Child("m_Values.Array").m_ByteOffset);
    EXPECT_EQ(-1, Child("m_Values.Array.size").m_ByteOffset);
    EXPECT_EQ(-1, Child("m_Slots.Array.data.weight").m_ByteOffset);
}

TEST_F(TypeTreeTest, AClassWithoutOwnFieldsStillHasItsBaseNode)
{
    TestPanelBase* base = static_cast<TestPanelBase*>(
        Object::CreateByClassID(TestPanelBase::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree;
    TypeTree::CopyFrom(*base, tree, 0);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TestPanelBase", tree.m_Type);
    EXPECT_TRUE(tree.m_Children.empty());
    EXPECT_EQ(0, tree.m_ByteSize);
    // This object is separate from m_Panel, so TearDown does not delete it.
    DeleteObject(base);
}

TEST(TypeTreeTransfer, FlaggedFieldsGetNoIndexOnlyWhenAsked)
{
    // With the flag set, b gets -1 and uses up no number, so d moves from 3 to 2.
    const struct
    {
        TransferFlags flags;
        std::vector<int32_t> indices;
    } cases[] = {{0, {0, 1, 2, 3}}, {kTransferSkipFlaggedFieldIndices, {0, 1, -1, 2}}};
    for (const auto& c : cases)
    {
        TypeTree root;
        TypeTreeTransfer transfer(c.flags, root, nullptr, 0);
        int32_t a = 0, b = 0, d = 0;
        transfer.BeginField("Base", "Thing", nullptr, 0);
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b", kNoFieldIndexMetaFlag);
        transfer.Transfer(d, "d");
        transfer.EndField();
        std::vector<int32_t> indices = {root.m_Index};
        for (const TypeTree* child : root.m_Children)
            indices.push_back(child->m_Index);
        EXPECT_EQ(c.indices, indices);
        EXPECT_EQ(12, root.m_ByteSize);
    }
}

TEST(TypeTreeTransfer, TypelessDataIsAnAlignedByteArray)
{
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginField("Base", "Blob", nullptr, 0);
    transfer.AddTypelessData("image data", 0);
    // The typeless mark outlasts the call that set it and stays until it is cleared explicitly.
    EXPECT_TRUE(transfer.HasTypelessData());
    transfer.ClearTypelessFlag();
    EXPECT_FALSE(transfer.HasTypelessData());
    transfer.EndField();

    ASSERT_EQ(1u, root.m_Children.size());
    const TypeTree& blob = *root.m_Children[0];
    EXPECT_EQ("TypelessData", blob.m_Type);
    EXPECT_EQ("image data", blob.m_Name);
    EXPECT_EQ(1, blob.m_IsArray);
    EXPECT_EQ(kAlignBytesMetaFlag, blob.m_MetaFlag);
    EXPECT_EQ(-1, blob.m_ByteSize);
    // Size and data hang directly under this node, unlike a string, which has an Array node in
    // between.
    EXPECT_EQ(std::vector<std::string>({"size", "data"}), ChildNames(blob));
    EXPECT_EQ("UInt8", blob.m_Children[1]->m_Type);
    EXPECT_EQ(1, blob.m_Children[1]->m_ByteSize);
    EXPECT_EQ(kAnyChildAlignsMetaFlag, root.m_MetaFlag);
    EXPECT_EQ(-1, root.m_ByteSize);
}

TEST_F(TypeTreeTest, EqualityIgnoresIndexOffsetsAndMetaBitsOtherThanAlignment)
{
    // Children are numbered as in TestPanel: 0 is m_Count, 1 m_Title, 2 m_Visible with its align
    // flag, 3 m_Tint and 5 m_Owner.
    const struct
    {
        const char* what;
        std::function<void(TypeTree&)> change;
        bool equal;
    } cases[] = {
        {"index", [](TypeTree& t) { t.m_Children[0]->m_Index = 99; }, true},
        {"strong flag", [](TypeTree& t) { t.m_Children[0]->m_MetaFlag |= kStrongReferenceMetaFlag; }, true},
        {"child-aligns flag", [](TypeTree& t) { t.m_Children[0]->m_MetaFlag |= kAnyChildAlignsMetaFlag; }, true},
        {"offset and pointer", [](TypeTree& t) { t.m_Children[1]->m_ByteOffset = 3; t.m_Children[1]->m_DirectPtr = &t; }, true},
        {"align flag", [](TypeTree& t) { t.m_Children[0]->m_MetaFlag |= kAlignBytesMetaFlag; }, false},
        {"nested align flag", [](TypeTree& t) { t.m_Children[2]->m_MetaFlag &= ~kAlignBytesMetaFlag; }, false},
        {"type name", [](TypeTree& t) { t.m_Children[3]->m_Children[0]->m_Type = "double"; }, false},
        {"field name", [](TypeTree& t) { t.m_Children[0]->m_Name = "m_Counter"; }, false},
        {"byte size", [](TypeTree& t) { t.m_Children[0]->m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.m_Children[5]->m_Version = 2; }, false},
        {"extra child", [](TypeTree& t) { t.m_Children[0]->AddChild(); }, false},
    };
    for (const auto& c : cases)
    {
        // A fresh copy per case keeps one change from leaking into the next, and leaves m_Tree as
        // the reference.
        TypeTree changed(m_Tree);
        c.change(changed);
        EXPECT_EQ(c.equal, changed == m_Tree) << c.what;
        // Checked from both sides, since a comparison that walks the left tree's children could
        // miss an extra child on the right.
        EXPECT_EQ(c.equal, m_Tree == changed) << c.what;
    }
}

TEST_F(TypeTreeTest, CopiesAreDeepAndAssignmentKeepsTheTargetsPlace)
{
    TypeTree copy(m_Tree);
    EXPECT_TRUE(copy == m_Tree);
    const TypeTree* tint = FindChildByDottedPath(copy, "m_Tint");
    ASSERT_NE(nullptr, tint);
    // A different address shows a copied node; the father links below must lead within the copy,
    // not back to m_Tree.
    EXPECT_NE(&Child("m_Tint"), tint);
    EXPECT_EQ(&copy, tint->m_Father);
    EXPECT_EQ(tint, tint->m_Children[0]->m_Father);

    TypeTree holder;
    TypeTree& target = holder.AddChild();
    // Father, offset and pointer belong to the target's place and survive the assignment. Name,
    // size and children come from the source, and the new children point to target as their
    // father.
    target.m_ByteOffset = 12;
    int marker = 0;
    target.m_DirectPtr = &marker;
    target = Child("m_Tint");
    EXPECT_EQ(&holder, target.m_Father);
    EXPECT_EQ(12, target.m_ByteOffset);
    EXPECT_EQ(&marker, target.m_DirectPtr);
    EXPECT_EQ("m_Tint", target.m_Name);
    EXPECT_EQ(16, target.m_ByteSize);
    ASSERT_EQ(4u, target.m_Children.size());
    EXPECT_EQ(&target, target.m_Children[0]->m_Father);
}

TEST_F(TypeTreeTest, DottedPathsMatchWholeNamesOnly)
{
    // A segment must match a full name: m_Tin is a mere prefix and rr goes too far. The trailing
    // dot in "m_Tint." asks for a child with an empty name, which m_Tint lacks.
    const struct
    {
        const char* path;
        bool found;
    } cases[] = {
        {"m_Tint.r", true}, {"m_Tint.rr", false}, {"m_Tin", false}, {"m_Tint", true},
        {"m_Slots.Array.data.label.Array.size", true}, {"m_Tint.", false}, {"", false}, {"m_Count.x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindChildByDottedPath(m_Tree, c.path) != nullptr) << "'" << c.path << "'";

    // An empty segment matches a child whose field name is empty.
    TypeTree tree;
    // AddChild leaves the name empty, so the path ".x" reads as an empty segment followed by x.
    TypeTree& unnamed = tree.AddChild();
    unnamed.AddChild().m_Name = "x";
    EXPECT_EQ(&unnamed, FindChildByDottedPath(tree, ""));
    EXPECT_EQ(unnamed.m_Children[0], FindChildByDottedPath(tree, ".x"));
}

TEST(TypeTreeRenames, TypeRenamesKeepOrderAndFieldRenamesAreUnique)
{
    ClearAllowedRenames();
    RegisterSerializationTypeRenames();
    const std::vector<std::string> fileTexture = {"PPtr<Texture2D>", "PPtr<Texture>"};
    std::vector<std::string> found;
    for (const char* name : GetAllowedTypeRenames("PPtr<FileTexture>"))
        found.push_back(name);
    EXPECT_EQ(fileTexture, found);
    EXPECT_EQ(3u, GetAllowedTypeRenames("Generic Mono").size());
    EXPECT_TRUE(GetAllowedTypeRenames("vector").empty());

    RegisterAllowedTypeRename("Vector3f", "Vector2f");
    EXPECT_EQ(3u, GetAllowedTypeRenames("Vector3f").size());

    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterAllowedFieldRename("Camera", "ortho", "orthographic");
    // The repeated registration is dropped, so two old names remain, in the order they were added.
    const std::vector<const char*> old = GetAllowedFieldRenames("Camera", "orthographic");
    ASSERT_EQ(2u, old.size());
    EXPECT_STREQ("is ortho graphic", old[0]);
    EXPECT_STREQ("ortho", old[1]);
    // Field renames are kept per class, so Light sees none of Camera's.
    EXPECT_TRUE(GetAllowedFieldRenames("Light", "orthographic").empty());

    ClearAllowedRenames();
    EXPECT_TRUE(GetAllowedTypeRenames("PPtr<FileTexture>").empty());
    EXPECT_TRUE(GetAllowedFieldRenames("Camera", "orthographic").empty());
}

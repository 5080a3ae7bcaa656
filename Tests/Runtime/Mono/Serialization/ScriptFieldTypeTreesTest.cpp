/*
 * Runs type-tree operations on single fields and compares the resulting nodes with expected
 * shapes, versions and alignment flags. Command describes a field of a live object, Build calls
 * the operations under one root node, and Shape flattens a subtree to text so that a whole layout
 * can be compared as one string. The operation is picked by value kind, by hand, so no command
 * builder is involved and a failure points at the operation itself.
 */
#include "Runtime/Mono/Serialization/ScriptFieldTypeTrees.h"

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Tested on nodes to see where padding follows: after a value or after a whole array.
const TransferMetaFlags kAlignFlag = 0x4000;

// Looks the field up in the object's own class. The fieldName member stays null, so the names
// expected in the trees can't come from it.
ScriptFieldCommandData Command(MonoObject* holder, const char* name, TransferMetaFlags flags = 0x800)
{
    ScriptFieldCommandData data = {};
    data.field = mono_class_get_field_from_name(mono_object_get_class(holder), name);
    EXPECT_NE(nullptr, data.field) << name;
    data.fieldOffset = int(mono_field_get_offset(data.field));
    data.metaFlags = flags;
    return data;
}

// Runs the operations under one root node, as the behaviour's own transfer would.
void Build(TypeTree& root, MonoObject* holder,
           const std::vector<std::pair<ScriptFieldOperation, ScriptFieldCommandData>>& commands)
{
    TypeTreeTransfer transfer(0, root, holder, 0);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(holder), nullptr, &transfer};
    transfer.BeginField("Base", "MonoBehaviour", holder, 0);
    // Calls the operations directly in the given order, which is also the order of the nodes under
    // the root.
    for (const auto& c : commands)
        c.first(c.second, context);
    transfer.EndField();
}

// "name:type" for the node and its subtree, depth-first, children in brackets.
std::string Shape(const TypeTree& node)
{
    // The text is the node's own "name:type", followed by its children's texts in brackets if it
    // has any, such as "v3:Vector3f[x:float y:float z:float]".
    std::string s = std::string(node.m_Name.c_str()) + ":" + node.m_Type.c_str();
    if (!node.m_Children.empty())
    {
        s += "[";
        for (size_t i = 0; i < node.m_Children.size(); ++i)
            s += (i ? " " : "") + Shape(*node.m_Children[i]);
        s += "]";
    }
    return s;
}

// The kind passed in decides the shape, not the managed type of the field: "number" gives a plain
// int in one case and a BitField in another.
TEST(ScriptFieldTypeTrees, SingleFieldShapes)
{
    MonoObject* h = NewFixtureObject("FieldHolder");
    struct Case
    {
        const char* field;
        ScriptFieldValueKind kind;
        std::string shape;
        int version;
    } cases[] = {
        {"number", kScriptFieldInt32, "number:int", 1},
        {"wide", kScriptFieldDouble, "wide:double", 1},
        {"text", kScriptFieldString, "text:string[Array:Array[size:int data:char]]", 1},
        {"v3", kScriptFieldVector3, "v3:Vector3f[x:float y:float z:float]", 1},
        {"rect", kScriptFieldRect, "rect:Rectf[x:float y:float width:float height:float]", 2},
        {"bounds", kScriptFieldBounds,
         "bounds:AABB[m_Center:Vector3f[x:float y:float z:float] m_Extent:Vector3f[x:float y:float z:float]]", 1},
        {"color", kScriptFieldColor, "color:ColorRGBA[r:float g:float b:float a:float]", 1},
        {"color32", kScriptFieldColor32, "color32:ColorRGBA[rgba:unsigned int]", 2},
        {"number", kScriptFieldLayerMask, "number:BitField[m_Bits:unsigned int]", 2},
    };
    // Each case gets a fresh root, so the node to check is always child 0.
    for (const Case& c : cases)
    {
        TypeTree root;
        Build(root, h, {{GetScriptFieldValueTypeTreeOperation(c.kind), Command(h, c.field)}});
        ASSERT_EQ(1u, root.m_Children.size()) << c.field;
        EXPECT_EQ(c.shape, Shape(*root.m_Children[0]));
        EXPECT_EQ(c.version, root.m_Children[0]->m_Version) << c.shape;
        // The 0x800 that Command passes by default must arrive on the node.
        EXPECT_EQ(0x800u, root.m_Children[0]->m_MetaFlag & 0x800u) << c.shape;
    }

    // Checked by sample, not by full shape. The sixteen elements run row by row with the column
    // changing fastest: index 1 is e01 and index 4 = 1 * 4 + 0 is e10.
    TypeTree matrix;
    Build(matrix, h, {{GetScriptFieldValueTypeTreeOperation(kScriptFieldMatrix4x4), Command(h, "matrix")}});
    const TypeTree& m = *matrix.m_Children[0];
    ASSERT_EQ(16u, m.m_Children.size());
    EXPECT_EQ("e01", std::string(m.m_Children[1]->m_Name.c_str()));
    EXPECT_EQ("e10", std::string(m.m_Children[4]->m_Name.c_str()));
}

// Two flags in a row must each carry the alignment flag. This fits the binary form, where a
// one-byte value is padded to four before the next field.
TEST(ScriptFieldTypeTrees, BooleansAreBytesThatEachAlign)
{
    MonoObject* h = NewFixtureObject("FieldHolder");
    const ScriptFieldOperation op = GetScriptFieldValueTypeTreeOperation(kScriptFieldUInt8);
    TypeTree root;
    Build(root, h, {{op, Command(h, "flagA", 0x900)}, {op, Command(h, "flagB", 0x900)}});
    ASSERT_EQ(2u, root.m_Children.size());
    for (const TypeTree* node : root.m_Children)
    {
        EXPECT_EQ("UInt8", std::string(node->m_Type.c_str()));
        EXPECT_EQ(1, node->m_ByteSize);
        // Both bits of 0x900 must survive; comparing against the full mask fails if either is
        // lost.
        EXPECT_EQ(0x900u, node->m_MetaFlag & 0x900u);
        EXPECT_NE(0u, node->m_MetaFlag & kAlignFlag) << node->m_Name.c_str();
    }
}

// A managed array and a List give the same nodes: a vector holding an Array, which holds a size
// and one data node describing the element. Strings nest the same pattern again inside data.
TEST(ScriptFieldTypeTrees, ArraysAndListsShareTheVectorShape)
{
    MonoObject* h = NewFixtureObject("ArrayHolder");
    struct Case
    {
        const char* field;
        ScriptFieldValueKind kind;
        std::string shape;
    } cases[] = {
        {"names", kScriptFieldString,
         "names:vector[Array:Array[size:int data:string[Array:Array[size:int data:char]]]]"},
        {"points", kScriptFieldVector3, "points:vector[Array:Array[size:int data:Vector3f[x:float y:float z:float]]]"},
        {"list", kScriptFieldInt32, "list:vector[Array:Array[size:int data:int]]"},
        {"flags", kScriptFieldUInt8, "flags:vector[Array:Array[size:int data:UInt8]]"},
    };
    for (const Case& c : cases)
    {
        TypeTree root;
        Build(root, h, {{GetScriptArrayFieldTypeTreeOperation(c.kind), Command(h, c.field)}});
        ASSERT_EQ(1u, root.m_Children.size());
        EXPECT_EQ(c.shape, Shape(*root.m_Children[0]));
    }
    // A byte array aligns once after the array, not after each element.
    TypeTree root;
    // The field's first child is the Array node, and that node's second child, after size, is
    // data. The alignment flag belongs on the former and must be absent from the latter, so bytes
    // stay packed inside the array.
    Build(root, h, {{GetScriptArrayFieldTypeTreeOperation(kScriptFieldUInt8), Command(h, "flags", 0x900)}});
    const TypeTree& array = *root.m_Children[0]->m_Children[0];
    EXPECT_NE(0u, array.m_MetaFlag & kAlignFlag);
    EXPECT_EQ(0u, array.m_Children[1]->m_MetaFlag & kAlignFlag);
}

// The node type carries the class name, as in PPtr<$Enemy>, both for a single reference and for
// array and list elements.
TEST(ScriptFieldTypeTrees, ReferencesNameTheirClass)
{
    MonoObject* h = NewFixtureObject("ReferenceHolder");
    TypeTree root;
    Build(root, h,
          {{&ScriptReferenceFieldTypeTree, Command(h, "target")},
           {&ScriptReferenceArrayFieldTypeTree, Command(h, "targets")},
           {&ScriptReferenceArrayFieldTypeTree, Command(h, "targetList")}});
    ASSERT_EQ(3u, root.m_Children.size());
    EXPECT_EQ("target:PPtr<$Enemy>[m_FileID:int m_PathID:int]", Shape(*root.m_Children[0]));
    EXPECT_EQ("targets:vector[Array:Array[size:int data:PPtr<$Enemy>[m_FileID:int m_PathID:int]]]",
              Shape(*root.m_Children[1]));
    // Cuts off the field names, 7 letters for "targets" and 10 for "targetList", so the rest must
    // match from the colon on.
    EXPECT_EQ(Shape(*root.m_Children[1]).substr(7), Shape(*root.m_Children[2]).substr(10));
}
}  // namespace

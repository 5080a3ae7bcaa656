/*
 * Checks how the PreloadData class is registered and which layout it serializes. Each test opens a
 * PlayerTestScope first, because creating an object by class ID needs the registry that the scope
 * fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Player/Preload/PreloadData.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Keeps the order of the children, which is the order in which the fields are transferred.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree* child : node.m_Children)
        names.emplace_back(child->m_Name.c_str());
    return names;
}

TEST(PreloadData, IsRegisteredUnderItsNameAndSkipsReferenceTracing)
{
    PlayerTestScope scope;
    EXPECT_EQ(Object::ClassNameToID("PreloadData"), 150);
    Object* object = Object::CreateByClassID(150, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetDynamicClassID(), 150);
    EXPECT_TRUE(object->ShouldSkipReferenceTracing());
    EXPECT_TRUE(object->IsDerivedFrom(130));
    DeleteObject(object);
}

TEST(PreloadData, StoresItsNameThenAVectorOfReferences)
{
    PlayerTestScope scope;
    PreloadData& data = *static_cast<PreloadData*>(Object::CreateByClassID(150, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &data, 0);
    // The tree is produced by the object's own transfer code, so a field that is added, renamed or
    // moved there shows up in the checks below.
    data.SerializeTypeTree(transfer);
    // The transfer fills the root itself as the "Base" node.
    const TypeTree& base = root;
    EXPECT_EQ(std::string(base.m_Type.c_str()), "PreloadData");
    ASSERT_EQ(ChildNames(base), (std::vector<std::string>{"m_Name", "m_Assets"}));
    // A vector is nested: it holds one Array node, whose children are the size and a single data
    // node. That data node describes the element type, whatever the number of elements.
    const TypeTree& assets = *base.m_Children[1];
    EXPECT_EQ(std::string(assets.m_Type.c_str()), "vector");
    ASSERT_EQ(ChildNames(assets), std::vector<std::string>{"Array"});
    const TypeTree& array = *assets.m_Children[0];
    ASSERT_EQ(ChildNames(array), (std::vector<std::string>{"size", "data"}));
    const TypeTree& element = *array.m_Children[1];
    EXPECT_EQ(std::string(element.m_Type.c_str()), "PPtr<Object>");
    EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"m_FileID", "m_PathID"}));
    DeleteObject(&data);
}
}

/*
 * Checks the field names and types under which a transform and a value entry are described when
 * they are transferred. Describe builds a type tree for a value, Flatten turns the tree into a
 * list of strings, and the test compares that list with the expected one, so a renamed, retyped,
 * reordered or missing field shows up as a difference.
 */
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/ValueConstant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

namespace rezizuv_stored_form_test
{
using namespace rezizuv;

// "name:type" of a node and, depth first, of everything below it.
void Flatten(const TypeTree& node, std::vector<std::string>& out)
{
    out.push_back(std::string(node.m_Name.c_str()) + ":" + node.m_Type.c_str());
    for (const TypeTree* child : node.m_Children)
        Flatten(*child, out);
}

template <class T>
std::vector<std::string> Describe(T& value)
{
    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &value, int(sizeof(T)));
        transfer.Transfer(value, "value");
    }
    // The value's node can be the root itself or the root's first child; both shapes give the same
    // list.
    const TypeTree& node = std::string(root.m_Name.c_str()) == "value" ? root : *root.m_Children.at(0);
    std::vector<std::string> out;
    Flatten(node, out);
    return out;
}

TEST(RezizuvStoredFormTest, TransformsAndValueEntriesAreDescribedByTheirStoredNames)
{
    xform transform;
    const std::vector<std::string> lanes = {":float4", "x:float", "y:float", "z:float", "w:float"};
    std::vector<std::string> expected = {"value:xform"};
    for (const char* part : {"t", "q", "s"})
    {
        // The first lane string starts at the colon, so "t" gives "t:float4". One line for the
        // transform and three parts of five make 16 strings.
        expected.push_back(part + lanes[0]);
        expected.insert(expected.end(), lanes.begin() + 1, lanes.end());
    }
    EXPECT_EQ(Describe(transform), expected);

    ValueConstant entry;
    EXPECT_EQ(Describe(entry), (std::vector<std::string>{"value:ValueConstant", "m_ID:unsigned int", "m_TypeID:unsigned int",
                                                          "m_Type:unsigned int", "m_Index:unsigned int"}));
}
} // namespace rezizuv_stored_form_test

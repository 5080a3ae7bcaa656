/*
 * Checks that name paths resolve to the right transform, both from a given transform and over the
 * whole scene, and that a path built from an ancestor leads back to its start. Each test builds a
 * small hierarchy with Node and compares pointers, not names, so same-named siblings are told
 * apart.
 */
#include "Runtime/Core/Transform/TransformNamePaths.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class TransformNamePathsTest : public testing::Test
{
protected:
    SceneTestScope scope;
};

Transform& Node(const char* name, Transform* parent = nullptr, bool active = true)
{
    return TransformOf(MakeGameObject(name, active, parent));
}
}

TEST_F(TransformNamePathsTest, RelativePaths)
{
    Transform& root = Node("root");
    Transform& firstA = Node("A", &root);
    Transform& secondA = Node("A", &root);
    Transform& b = Node("B", &secondA);
    Transform& ab = Node("Ab", &root);
    // The name starts with two dots but is no step up: only a segment that is exactly ".." means
    // the parent.
    Transform& dotted = Node("..x", &root);
    // Only the first A holds a C and only the second a B, so A/C and A/B must each settle on a
    // different twin.
    Node("C", &firstA);

    const struct
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {&root, "", &root},
        {&b, "..", &secondA},
        {&root, "..", nullptr},
        {&root, "../A", nullptr},
        {&b, "../../Ab", &ab},
        {&root, "A/B", &b},       // the first A has no B; the second is tried
        {&root, "A", &firstA},
        {&root, "Ab", &ab},
        {&root, "A/C", &firstA.GetChildPtr(0)[0]},
        {&root, "Abc", nullptr},
        {&firstA, "Ab", nullptr},
        {&root, "A/", &firstA},  // an empty rest names the child itself
        {&root, "..x", &dotted},
        {&root, "B", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.from->FindChild(c.path)) << c.from->GetName() << " / " << c.path;
}

TEST_F(TransformNamePathsTest, SceneSearchesFindOnlyActiveObjects)
{
    Transform& world = Node("World");
    Transform& house = Node("House", &world);
    Transform& door = Node("Door", &house);
    Transform& shed = Node("Shed", &world, false);
    // This Door is active itself, but its parent is not, so World/Shed/Door must find nothing.
    Node("Door", &shed);
    // Shares its name with the active Garden below, so Garden/Gate must end at the gate of the
    // active one.
    Transform& hiddenGarden = Node("Garden", nullptr, false);
    Node("Gate", &hiddenGarden);
    Transform& garden = Node("Garden");
    Transform& gate = Node("Gate", &garden);
    TransformOf(*garden.GetGameObjectPtr()).GetGameObjectPtr()->SetTag(4);

    const struct
    {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"World/House/Door", &door},
        {"/World/House/Door", &door},
        {"House/Door", &door},     // the first segment may name any depth
        {"/House/Door", nullptr},  // but not for an absolute path
        {"House", &house},
        {"Shed", nullptr},
        {"World/Shed/Door", nullptr},
        {"Garden/Gate", &gate},
        {"/", nullptr},
        {"", nullptr},
        {"Nowhere", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, FindGameObjectByPath(c.path)) << c.path;
    // A leading slash makes FindChild search the scene and not the subtree: house has no World
    // beneath it, yet the door is found.
    EXPECT_EQ(&door, house.FindChild("/World/House/Door"));
}

TEST_F(TransformNamePathsTest, AnInactiveFindMovesOnToTheNextCandidate)
{
    Transform& first = Node("Room");
    Transform& second = Node("Room");
    Node("Lamp", &first, false);
    Transform& lamp = Node("Lamp", &second);
    EXPECT_EQ(&lamp, FindGameObjectByPath("Room/Lamp"));
}

TEST_F(TransformNamePathsTest, DeepLookupsStopAtTheNestingLimit)
{
    Transform* parent = &Node("n");
    Transform& top = *parent;
    std::string path;
    for (int i = 0; i < kMaxPathLookupNesting + 5; ++i)
    {
        Transform* child = NewSceneObject<Transform>();
        child->ResetToDefaults();
        GameObject& g = *GameObject::Allocate(0);
        g.SetName("n");
        g.AddComponentInternal(child);
        child->SetParent(parent, kLinksOnly);
        parent = child;
        path += i == 0 ? "n" : "/n";
    }
    EXPECT_EQ(nullptr, top.FindChild(path.c_str()));
    // 100 names and 99 slashes make 199 characters, so the cut ends on a name and not on a slash.
    std::string shorter = path.substr(0, 2 * 100 - 1);
    // Runs after the refused lookup, so nesting that was not unwound there would make this one
    // fail too.
    EXPECT_NE(nullptr, top.FindChild(shorter.c_str()));
    EXPECT_NE(nullptr, top.FindChild(shorter.c_str())) << "the counter is back to zero after a lookup";
}

TEST_F(TransformNamePathsTest, PathsFromAnAncestor)
{
    Transform& grandparent = Node("G");
    Transform& parent = Node("P", &grandparent);
    Transform& child = Node("C", &parent);
    Transform& stranger = Node("S");
    EXPECT_EQ("P/C", child.BuildPathFromAncestor(&grandparent));
    EXPECT_EQ("", child.BuildPathFromAncestor(&child));
    EXPECT_EQ("C", child.BuildPathFromAncestor(&parent));
    // With no ancestor, or with one that is not above the child, the path runs from the root and
    // includes its name.
    EXPECT_EQ("G/P/C", child.BuildPathFromAncestor(nullptr));
    EXPECT_EQ("G/P/C", child.BuildPathFromAncestor(&stranger));
    EXPECT_EQ(&child, grandparent.FindChild(child.BuildPathFromAncestor(&grandparent).c_str()));

    // The separator goes in only when the path already holds something, so the first part gets no
    // leading slash.
    EngineString path;
    AppendPathComponent(path, "Hips");
    EXPECT_EQ("Hips", std::string(path.c_str()));
    AppendPathComponent(path, "Spine");
    EXPECT_EQ("Hips/Spine", std::string(path.c_str()));
}

// The tree database without a device: validation of the instances, adding trees on the ground and
// removing them around a point, and the notifications each change sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
TreeInstance Tree(float x, float z, int index, float y = 0.0f)
{
    TreeInstance tree;
    tree.position = Vector3f(x, y, z);
    tree.index = index;
    return tree;
}

// A 33 x 33 terrain 32 x 10 x 32 whose heights rise along x from 0 to 1, with two prototypes and
// one user.
struct Fixture
{
    // Needs a live TerrainTestScope, declared before the fixture: both objects are made in its
    // registry and deleted by it, as the fixture holds only references.
    Fixture()
        : data(MakeTerrainData(33)), user(MakeUser())
    {
        Heightmap& map = data.GetHeightmap();
        map.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        // Sample x of 32 has height x / 32, so a tree's normalised x is also its expected
        // normalised height: x = 0.25 falls on sample 8, with height 0.25, or 2.5 in world units.
        std::vector<float> heights(33 * 33);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                heights[size_t(z) * 33 + x] = float(x) / 32.0f;
        map.SetHeights(0, 0, 33, 33, heights.data(), false);
        // The list is resized in place, which bypasses the validation and refresh of
        // SetTreePrototypes. Indices 0 and 1 are valid from here on, and 2 is the first invalid
        // one.
        trees().GetTreePrototypes().resize(2);
        // Deliveries are recorded on a user's transform, so without a user the tests would see no
        // notifications.
        data.AddUser(&user);
        // Cleared last, so that nothing the setup above logged or sent counts in a test.
        TerrainTestScope::Log().clear();
        TerrainTestScope::Deliveries().clear();
    }
    TreeDatabase& trees() { return data.GetTreeDatabase(); }

    TerrainData& data;
    Varav::GameObject& user;
};

std::vector<int> DeliveredFlags()
{
    std::vector<int> flags;
    for (const TerrainTestScope::Delivery& d : TerrainTestScope::Deliveries())
        flags.push_back(d.flags);
    return flags;
}
} // namespace

TEST(TreeDatabaseTest, InstanceRecordsHaveTheManagedLayout)
{
    // The last field starts at 32 and takes 4 bytes, so 36 leaves no padding at the end; code that
    // shares arrays of these records depends on the stride as well as the offsets.
    EXPECT_EQ(sizeof(TreeInstance), 36u);
    EXPECT_EQ(offsetof(TreeInstance, index), 28u);
    EXPECT_EQ(offsetof(TreeInstance, cameraDistanceSqr), 32u);
}

TEST(TreeDatabaseTest, WithoutPrototypesEveryTreeGoesWithOneErrorPerIndexSmallestFirst)
{
    TerrainTestScope scope;
    Fixture f;
    f.trees().GetTreePrototypes().clear();
    f.trees().GetInstances() = {Tree(0.1f, 0.1f, 3), Tree(0.2f, 0.2f, 0), Tree(0.3f, 0.3f, 3), Tree(0.4f, 0.4f, -2),
                                Tree(0.5f, 0.5f, 0)};
    // The indices 3, 0, 3, -2, 0 must give three messages, for -2, 0 and 3: repeats are merged and
    // the order is by value, not by first appearance.
    f.trees().ValidateTrees();
    EXPECT_TRUE(f.trees().GetInstances().empty());
    EXPECT_EQ(TerrainTestScope::Log(),
              (std::vector<std::string>{"Tree removed: invalid prototype index -2", "Tree removed: invalid prototype index 0",
                                        "Tree removed: invalid prototype index 3"}));
    // Validation alone sends nothing, even when it removes trees; notifying is left to the
    // operations that call it.
    EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
}

TEST(TreeDatabaseTest, PositionsOutsideTheTerrainAreClampedAndTheTreesKeptInOrder)
{
    TerrainTestScope scope;
    Fixture f;
    // The first tree leaves the range in x and y and the third in z, while the second has an index
    // equal to the prototype count. Only the bad index costs a tree its place; a bad position is
    // clamped to 0..1.
    f.trees().GetInstances() = {Tree(-0.2f, 0.5f, 0, 1.5f), Tree(0.5f, 0.5f, 2), Tree(0.7f, 1.3f, 1)};
    f.trees().ValidateTrees();
    const std::vector<TreeInstance>& kept = f.trees().GetInstances();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].position.x, 0.0f);
    EXPECT_EQ(kept[0].position.y, 1.0f);
    EXPECT_EQ(kept[0].position.z, 0.5f);
    // This was the third tree: it moves up into the gap and keeps its place after the first.
    EXPECT_EQ(kept[1].index, 1);
    EXPECT_EQ(kept[1].position.z, 1.0f);
    EXPECT_EQ(TerrainTestScope::Log(), (std::vector<std::string>{"Tree removed: invalid prototype index 2"}));
}

TEST(TreeDatabaseTest, AddingTrees)
{
    struct Case
    {
        const char* what;
        TreeInstance tree;
        float heightRange;
        bool added;
        float y;
        const char* error;
    };
    const Case cases[] = {
        {"index equal to the count", Tree(0.5f, 0.5f, 2), 10.0f, false, 0.0f,
         "Cannot add tree instance: invalid prototype index 2"},
        {"negative index", Tree(0.5f, 0.5f, -1), 10.0f, false, 0.0f, "Cannot add tree instance: invalid prototype index -1"},
        // Interpolated height 2.5 of a range of 10.
        {"on the slope", Tree(0.25f, 0.8f, 1, 0.9f), 10.0f, true, 0.25f, nullptr},
        {"flat terrain", Tree(0.75f, 0.5f, 0, 0.9f), 0.0f, true, 0.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainTestScope scope;
        Fixture f;
        // The range must be set before the tree is added, because AddTree replaces the given y
        // with the ground height divided by this range. A range of 0 must give 0 and not the NaN
        // of 0 / 0.
        f.data.GetHeightmap().SetSize(Vector3f(32.0f, c.heightRange, 32.0f));
        f.trees().GetInstances() = {Tree(0.1f, 0.1f, 0)};
        // Cleared again so that a notification from the resize is not mistaken for one from
        // AddTree.
        TerrainTestScope::Deliveries().clear();
        EXPECT_EQ(f.trees().AddTree(c.tree), c.added);
        const std::vector<TreeInstance>& trees = f.trees().GetInstances();
        if (!c.added)
        {
            // A refused tree leaves the list as it was, logs one error and notifies nobody.
            EXPECT_EQ(trees.size(), 1u);
            EXPECT_EQ(TerrainTestScope::Log(), (std::vector<std::string>{c.error}));
            EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
            continue;
        }
        ASSERT_EQ(trees.size(), 2u);
        EXPECT_FALSE(std::isnan(trees[1].position.y));
        EXPECT_NEAR(trees[1].position.y, c.y, 1e-4f);
        EXPECT_EQ(trees[1].position.x, c.tree.position.x);
        EXPECT_TRUE(TerrainTestScope::Log().empty());
        EXPECT_EQ(DeliveredFlags(), (std::vector<int>{kTerrainTreesChanged}));
    }
}

TEST(TreeDatabaseTest, RemovingTreesAroundAPoint)
{
    struct Case
    {
        const char* what;
        float x, z, radius;
        int prototype;
        std::vector<int> keptIndices;
    };
    // Prototype indices tell the trees apart: 0 and 1 stand on (0.5, 0.5), 1 stands 0.25 away
    // along x (exactly representable), 0 stands far off.
    const Case cases[] = {
        {"any prototype, radius 0", 0.5f, 0.5f, 0.0f, -1, {1, 0}},
        {"tree at exactly the radius", 0.5f, 0.5f, 0.25f, -1, {0}},
        {"one prototype only", 0.5f, 0.5f, 0.25f, 1, {0, 0}},
        {"nothing there", 0.1f, 0.9f, 0.05f, -1, {0, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainTestScope scope;
        Fixture f;
        f.trees().GetInstances() = {Tree(0.5f, 0.5f, 0), Tree(0.5f, 0.5f, 1), Tree(0.75f, 0.5f, 1), Tree(0.9f, 0.1f, 0)};
        // A prototype of -1 matches any tree, and the radius is inclusive: at 0.25 the tree
        // exactly 0.25 away goes too, leaving just the far one, and at 0 the two trees on the
        // point itself still go. With prototype 1, the tree of prototype 0 on the same spot stays.
        const int removed = f.trees().RemoveTrees(c.x, c.z, c.radius, c.prototype);
        std::vector<int> kept;
        for (const TreeInstance& tree : f.trees().GetInstances())
            kept.push_back(tree.index);
        // The first case keeps the near tree (1) and the far one (0).
        EXPECT_EQ(kept, c.keptIndices);
        EXPECT_EQ(removed, 4 - int(kept.size()));
        // A call that removes nothing must stay silent, as users would otherwise refresh for no
        // change; several removals share a single notification.
        if (removed == 0)
            EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
        else
            EXPECT_EQ(DeliveredFlags(), (std::vector<int>{kTerrainTreesChanged}));
    }
}

TEST(TreeDatabaseTest, RecalculatingPutsTreesOnTheGroundAndAFlatTerrainAtTheBottom)
{
    TerrainTestScope scope;
    Fixture f;
    // Both y values are deliberately off the ground. The second tree stands on the last height
    // sample, the upper end of the interpolation.
    f.trees().GetInstances() = {Tree(0.5f, 0.2f, 0, 0.9f), Tree(1.0f, 0.2f, 1, 0.1f)};
    f.trees().RecalculateTreePositions();
    EXPECT_NEAR(f.trees().GetInstances()[0].position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(f.trees().GetInstances()[1].position.y, 1.0f, 1e-4f);
    // One notification covers the whole pass, not one for each tree.
    EXPECT_EQ(DeliveredFlags(), (std::vector<int>{kTerrainTreesChanged}));

    // The heights are still a slope here; only the range is 0, so both trees must drop from 0.5
    // and 1.0 to 0.
    f.data.GetHeightmap().SetSize(Vector3f(32.0f, 0.0f, 32.0f));
    f.trees().RecalculateTreePositions();
    for (const TreeInstance& tree : f.trees().GetInstances())
        EXPECT_EQ(tree.position.y, 0.0f);
}

TEST(TreeDatabaseTest, ReplacedInstancesAndPrototypesAreValidated)
{
    TerrainTestScope scope;
    Fixture f;
    f.trees().GetInstances() = {Tree(0.5f, 0.5f, 0), Tree(0.5f, 0.5f, 1)};
    // Both indices are valid, so nothing is removed, yet the users are still told that the
    // instances were replaced.
    f.trees().UpdateTreeInstances();
    EXPECT_EQ(DeliveredFlags(), (std::vector<int>{kTerrainTreesChanged}));

    TerrainTestScope::Deliveries().clear();
    // One prototype without a prefab: the tree of prototype 1 goes, and the refresh reports the
    // missing prefab and asks for a full rebuild.
    f.trees().SetTreePrototypes(std::vector<TreePrototype>(1));
    ASSERT_EQ(f.trees().GetInstances().size(), 1u);
    ASSERT_EQ(f.trees().GetPrototypeData().size(), 1u);
    // A prototype without a prefab still gets its data entry, with a height of 1, so the data
    // stays parallel to the prototype list.
    EXPECT_EQ(f.trees().GetPrototypeData()[0].treeHeight, 1.0f);
    EXPECT_EQ(TerrainTestScope::Log(),
              (std::vector<std::string>{"Tree removed: invalid prototype index 1",
                                        "A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                        "instance of the terrain asset in a scene and make it reference only tree "
                                        "prefabs that exist."}));
    // The rebuild is the only notification: the tree removed on the way does not add a
    // trees-changed one.
    EXPECT_EQ(DeliveredFlags(), (std::vector<int>{kTerrainRebuildAll}));

    TerrainTestScope::Log().clear();
    TerrainTestScope::Deliveries().clear();
    // Here the call only logs: the prototype stays and no user is notified.
    f.trees().RemoveTreePrototype(0);
    EXPECT_EQ(TerrainTestScope::Log(), (std::vector<std::string>{"only implemented in editor"}));
    EXPECT_EQ(f.trees().GetTreePrototypes().size(), 1u);
    EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
}

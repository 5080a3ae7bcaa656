// The culling tree of the tree renderer: where it splits, where it refuses to, and how far a leaf
// grows by insertions before the renderer must build it again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Terrain/Rendering/TreeBinaryTree.h"
#include "Runtime/Terrain/Rendering/TreeRenderer.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
const Vector3f kOrigin(0, 0, 0);
const Vector3f kSize(1000, 100, 1000);

TreeInstance TreeAt(float x, float z)
{
    TreeInstance tree;
    tree.position = Vector3f(x, 0, z);
    return tree;
}

void ForEachLeaf(const TreeBinaryTree& node, const std::function<void(const TreeBinaryTree&)>& visit)
{
    if (node.IsLeaf())
        visit(node);
    else
    {
        ForEachLeaf(*node.left, visit);
        ForEachLeaf(*node.right, visit);
    }
}

class TreeBinaryTreeTest : public ::testing::Test
{
protected:
    TerrainTestScope m_Scope;
    TreeDatabase m_Database{nullptr};
};
} // namespace

TEST_F(TreeBinaryTreeTest, TreesAlongXSplitInHalvesDownToTheLimit)
{
    for (int i = 0; i < 1200; ++i)
        m_Database.GetInstances().push_back(TreeAt((i + 0.5f) / 1200.0f, 0.5f));
    auto root = TreeBinaryTree::Build(m_Database, kOrigin, kSize, 500);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->plane.normal, Vector3f(1, 0, 0));
    EXPECT_TRUE(root->indices.empty());
    // The positive side holds the larger x.
    size_t total = 0;
    int leaves = 0;
    ForEachLeaf(*root, [&](const TreeBinaryTree& leaf) {
        EXPECT_LE(leaf.indices.size(), 500u);
        EXPECT_GT(leaf.indices.size(), 0u);
        total += leaf.indices.size();
        ++leaves;
    });
    EXPECT_EQ(total, 1200u);
    EXPECT_EQ(leaves, 4);
    std::vector<size_t> halves;
    for (const TreeBinaryTree* half : {root->left.get(), root->right.get()})
    {
        size_t count = 0;
        ForEachLeaf(*half, [&](const TreeBinaryTree& leaf) { count += leaf.indices.size(); });
        halves.push_back(count);
    }
    EXPECT_NEAR(double(halves[0]), 600.0, 1.0);
    EXPECT_NEAR(double(halves[1]), 600.0, 1.0);
    ForEachLeaf(*root->left, [&](const TreeBinaryTree& leaf) {
        for (uint32_t i : leaf.indices)
            EXPECT_GT(m_Database.GetInstances()[i].position.x, 0.5f);
    });
    // A node's bounds hold the roots of all its trees.
    EXPECT_NEAR(root->bounds.GetMin().x, 0.5f / 1200.0f * 1000.0f, 1e-3f);
    EXPECT_NEAR(root->bounds.GetMax().x, 1199.5f / 1200.0f * 1000.0f, 1e-3f);
}

TEST_F(TreeBinaryTreeTest, NodesThatNoPlaneSeparatesStayLeaves)
{
    struct Case
    {
        const char* what;
        std::function<float(int)> x;
    } cases[] = {
        {"600 trees on one vertical line", [](int) { return 0.25f; }},
        // Two neighbouring floats: the box centre rounds onto the larger, so no root lies on its
        // positive side.
        {"a plane with every tree on one side",
         [](int i) {
             const float a = std::nextafter(0.5f, 1.0f);
             return i % 2 == 0 ? a : std::nextafter(a, 1.0f);
         }},
    };
    for (const Case& c : cases)
    {
        m_Database.GetInstances().clear();
        for (int i = 0; i < 600; ++i)
            m_Database.GetInstances().push_back(TreeAt(c.x(i), 0.75f));
        auto root = TreeBinaryTree::Build(m_Database, kOrigin, Vector3f(1, 1, 1), 500);
        EXPECT_TRUE(root->IsLeaf()) << c.what;
        EXPECT_EQ(root->indices.size(), 600u) << c.what;
    }
}

TEST_F(TreeBinaryTreeTest, ALeafTakesInsertionsUpToTwiceTheLimit)
{
    std::vector<TreeInstance>& trees = m_Database.GetInstances();
    for (int i = 0; i < 999; ++i)
        trees.push_back(TreeAt(0.5f, 0.5f));
    auto root = TreeBinaryTree::Build(m_Database, kOrigin, kSize, 500);
    ASSERT_TRUE(root->IsLeaf());
    trees.push_back(TreeAt(0.5f, 0.5f));
    EXPECT_TRUE(TreeBinaryTree::InsertLastTree(*root, kOrigin, kSize, 500));
    EXPECT_EQ(root->indices.size(), 1000u);
    trees.push_back(TreeAt(0.5f, 0.5f));
    EXPECT_FALSE(TreeBinaryTree::InsertLastTree(*root, kOrigin, kSize, 500)) << "the 1001st tree";
    EXPECT_EQ(root->indices.size(), 1000u);

    // An insertion follows the split plane and grows the bounds on its way.
    trees.clear();
    for (int i = 0; i < 1200; ++i)
        trees.push_back(TreeAt((i + 0.5f) / 1200.0f, 0.5f));
    root = TreeBinaryTree::Build(m_Database, kOrigin, kSize, 500);
    trees.push_back(TreeAt(1.0f, 0.9f));
    EXPECT_TRUE(TreeBinaryTree::InsertLastTree(*root, kOrigin, kSize, 500));
    EXPECT_FLOAT_EQ(root->bounds.GetMax().z, 900.0f);
    bool found = false;
    ForEachLeaf(*root->left, [&](const TreeBinaryTree& leaf) {
        for (uint32_t i : leaf.indices)
            found = found || i == 1200u;
    });
    EXPECT_TRUE(found);
}

TEST(TreeCameraSectorTest, NineSectorsAroundABox)
{
    const AABB box(Vector3f(10, 0, 10), Vector3f(5, 5, 5));
    struct Case
    {
        float x, z;
        int sector;
    } cases[] = {
        {0, 20, 0}, {10, 20, 1}, {20, 20, 2}, {0, 10, 3}, {10, 10, 4}, {20, 10, 5}, {0, 0, 6}, {10, 0, 7}, {20, 0, 8},
        // On the box's far faces the camera is still inside.
        {15, 15, 4}, {5, 5, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeRenderer::CameraSector(box, Vector3f(c.x, 3, c.z)), c.sector) << c.x << ", " << c.z;
}

TEST(TreeCameraSectorTest, FarthestTreesComeFirstButInsideTheLeaf)
{
    std::vector<TreeInstance> trees = {TreeAt(0.2f, 0.5f), TreeAt(0.9f, 0.1f), TreeAt(0.5f, 0.8f)};
    const std::vector<uint32_t> leaf = {0, 1, 2};
    // Sector 3: the camera is on the small-x side, so the largest x is farthest.
    EXPECT_EQ(TreeRenderer::LeafDrawOrder(3, trees, leaf), (std::vector<uint32_t>{1, 2, 0}));
    // Sector 1: the camera is on the large-z side.
    EXPECT_EQ(TreeRenderer::LeafDrawOrder(1, trees, leaf), (std::vector<uint32_t>{1, 0, 2}));
    EXPECT_EQ(TreeRenderer::LeafDrawOrder(4, trees, leaf), (std::vector<uint32_t>{0, 1, 2}));
}

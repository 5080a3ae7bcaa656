/*
 * Sorts a terrain's trees into a binary tree of vertical planes whose leaves list indices into the
 * database's instance array. Build starts with all trees in the root, and Split halves each node
 * until it is within the limit or cannot be separated. InsertLastTree later adds one appended tree
 * without splitting anything. The nodes store indices and no tree data, so removing or reordering
 * instances in the database makes the whole tree stale.
 */
#include "Runtime/Terrain/Rendering/TreeBinaryTree.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
// Starting at the midpoint and encapsulating both corners gives a valid box whichever corner is
// the larger on an axis.
AABB TreeBoxOfCorners(const Vector3f& a, const Vector3f& b)
{
    AABB box((a + b) * 0.5f, Vector3f(0, 0, 0));
    box.Encapsulate(a);
    box.Encapsulate(b);
    return box;
}

void GrowTreeBox(AABB& box, const AABB& other)
{
    box.Encapsulate(other.GetMin());
    box.Encapsulate(other.GetMax());
}
} // namespace

TreeBinaryTree::~TreeBinaryTree() { DestroyMesh(); }

void TreeBinaryTree::DestroyMesh()
{
    if (Mesh* owned = mesh.Deref())
        DeleteObject(owned);
    mesh = PPtr<Mesh>();
}

// Tree positions are fractions of the terrain size: 0.5 along x on a terrain 1000 wide placed at
// 200 gives 700.
Vector3f TreeBinaryTree::TreeRoot(const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    return Vector3f(position.x + tree.position.x * size.x, position.y + tree.position.y * size.y,
                    position.z + tree.position.z * size.z);
}

AABB TreeBinaryTree::TreeBounds(const TreeDatabase& database, const TreeInstance& tree, const Vector3f& position,
                                const Vector3f& size)
{
    const Vector3f root = TreeRoot(tree, position, size);
    const std::vector<TreePrototypeData>& prototypes = database.GetPrototypeData();
    // An unknown prototype has no box to scale, so the tree counts as a point at its root.
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return AABB(root, Vector3f(0, 0, 0));
    const AABB& local = prototypes[size_t(tree.index)].bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    const Vector3f c = local.m_Center;
    const Vector3f e = local.m_Extent;
    return TreeBoxOfCorners(root + Scale(scale, c - e), root + Scale(scale, c + e));
}

// Starts from the first tree's root and not from a default box, so that the world origin is not
// drawn into the bounds. Without indices the bounds stay as they are.
void TreeBinaryTree::ComputeBounds(const Vector3f& position, const Vector3f& size)
{
    const std::vector<TreeInstance>& trees = database->GetInstances();
    if (indices.empty())
        return;
    bounds = AABB(TreeRoot(trees[indices[0]], position, size), Vector3f(0, 0, 0));
    for (uint32_t index : indices)
        GrowTreeBox(bounds, TreeBounds(*database, trees[index], position, size));
}

std::unique_ptr<TreeBinaryTree> TreeBinaryTree::Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                                      int limit)
{
    auto root = std::make_unique<TreeBinaryTree>(&database);
    const size_t count = database.GetInstances().size();
    if (count == 0)
        return root;
    root->indices.resize(count);
    for (size_t i = 0; i < count; ++i)
        root->indices[i] = uint32_t(i);
    Split(*root, position, size, limit);
    return root;
}

void TreeBinaryTree::Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int limit)
{
    // Has to come before the indices move to the children, since an inner node keeps its bounds
    // but no indices.
    node.ComputeBounds(position, size);
    if (node.indices.size() <= size_t(limit))
        return;
    const std::vector<TreeInstance>& trees = node.database->GetInstances();
    AABB roots(TreeRoot(trees[node.indices[0]], position, size), Vector3f(0, 0, 0));
    for (uint32_t index : node.indices)
        roots.Encapsulate(TreeRoot(trees[index], position, size));
    // Every tree on one vertical line: no plane separates them.
    if (std::fabs(roots.m_Extent.x) < 1e-6f && std::fabs(roots.m_Extent.z) < 1e-6f)
        return;
    // Cuts across the longer horizontal side; height plays no part. For roots from x = 0 to 10 the
    // plane lies at 5: a tree at 7 has distance 2 and goes left, one exactly at 5 has distance 0
    // and goes right.
    const Vector3f normal = roots.m_Extent.x > roots.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    node.plane = Plane(normal, -Dot(normal, roots.m_Center));

    std::vector<uint32_t> positive, rest;
    for (uint32_t index : node.indices)
        (node.plane.GetDistanceToPoint(TreeRoot(trees[index], position, size)) > 0.0f ? positive : rest).push_back(index);
    // With one side empty the other would get the same list again and the recursion would not end,
    // so the node stays a leaf, even above the limit.
    if (positive.empty() || rest.empty())
        return;
    node.indices.clear();
    node.indices.shrink_to_fit();
    node.left = std::make_unique<TreeBinaryTree>(node.database);
    node.left->indices = std::move(positive);
    node.right = std::make_unique<TreeBinaryTree>(node.database);
    node.right->indices = std::move(rest);
    Split(*node.left, position, size, limit);
    Split(*node.right, position, size, limit);
}

// Adds the last instance of the database, so it must run after each single append. False means
// that no leaf took the tree, though the bounds on the way down have grown already.
bool TreeBinaryTree::InsertLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int limit)
{
    const std::vector<TreeInstance>& trees = node.database->GetInstances();
    if (trees.empty())
        return false;
    const uint32_t last = uint32_t(trees.size() - 1);
    const TreeInstance& tree = trees[last];
    const AABB box = TreeBounds(*node.database, tree, position, size);
    GrowTreeBox(node.bounds, box);
    if (!node.IsLeaf())
    {
        // Must use the same test as Split, or the tree would land on the wrong side of the plane.
        TreeBinaryTree* next = node.plane.GetDistanceToPoint(TreeRoot(tree, position, size)) > 0.0f ? node.left.get()
                                                                                                   : node.right.get();
        return next != nullptr && InsertLastTree(*next, position, size, limit);
    }
    // The leaf's contents are about to change, so its sort code and the mesh made for the old list
    // are dropped.
    node.lastSortCode = -1;
    if (node.meshState != 0)
    {
        node.meshState = 0;
        node.DestroyMesh();
    }
    // The box was grown from whatever an empty leaf held, so it is computed anew from this tree
    // alone.
    if (node.indices.empty())
    {
        node.indices.push_back(last);
        node.ComputeBounds(position, size);
        return true;
    }
    // Leaves may fill to twice the limit they were split at: with a limit of 10 the 20th tree is
    // accepted and the 21st refused.
    if (node.indices.size() >= size_t(2 * limit))
        return false;
    node.indices.push_back(last);
    return true;
}

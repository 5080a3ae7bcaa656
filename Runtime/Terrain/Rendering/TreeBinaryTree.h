#pragma once
// The trees of one terrain in a binary space partition split along x or z: leaves hold at most a
// limit of trees (the renderer builds with 500) and may grow to twice that by insertions before
// the renderer builds the whole tree again. Each leaf can keep the billboard mesh of all its trees,
// which the renderer draws for leaves lying wholly beyond the billboard distance.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"

class Mesh;
class TreeDatabase;
struct TreeInstance;

struct TreeBinaryTree
{
    explicit TreeBinaryTree(TreeDatabase* owner) : database(owner) {}
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    // A root holding every instance of the database, split down to the limit; an empty database
    // gives an empty root that is not split.
    static std::unique_ptr<TreeBinaryTree> Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                                 int limit);
    // Places the database's last instance; false when its leaf already holds twice the limit, and
    // the caller builds the tree again.
    static bool InsertLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int limit);

    // The world box of one tree: its prototype's mesh bounds scaled by the tree at its root.
    static AABB TreeBounds(const TreeDatabase& database, const TreeInstance& tree, const Vector3f& position,
                           const Vector3f& size);
    static Vector3f TreeRoot(const TreeInstance& tree, const Vector3f& position, const Vector3f& size);

    bool IsLeaf() const { return left == nullptr && right == nullptr; }
    void DestroyMesh();

    TreeDatabase* database;
    std::vector<uint32_t> indices;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Held by ID: the engine may destroy every object before the renderer goes.
    PPtr<Mesh> mesh;
    // The camera sector the leaf mesh's triangles were last ordered for; -1 for none.
    int lastSortCode = -1;
    int sortCode = -1;
    // 0 no mesh; 1 drawn this frame; -1 kept from the last frame, not drawn yet in this one.
    int meshState = 0;
    // A root on the positive side (normal . p + d > 0) belongs to left.
    Plane plane;
    std::unique_ptr<TreeBinaryTree> left;
    std::unique_ptr<TreeBinaryTree> right;

private:
    static void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int limit);
    void ComputeBounds(const Vector3f& position, const Vector3f& size);
};

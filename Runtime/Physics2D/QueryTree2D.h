#pragma once
// A tree of the 2D world's fixture boxes of the scene queries' own, beside Box2D's broad phase,
// which the world builds incrementally as fixtures come and does not let the engine rebuild: on
// a level's hundreds of colliders without a body its walk visits about twice the nodes of a tree
// built over the whole set. The fixtures of static bodies (the ground body's among them) sit in a
// tree built top-down over all of them at once; those of moving bodies in a Box2D dynamic tree
// whose boxes follow the bodies after every step or move. Box2D's contact tree is not touched.
//
// The tree is a cache of what the world holds: Box2DGuard tells it of every fixture that joins or
// leaves, and its counts say whether the tree missed one. A joining fixture goes into the dynamic
// tree, a leaving one is struck out where it is; when those changes pass a quarter of the leaves,
// the tree is built again. A query sees the tree only through Prepare, which answers false (the
// caller then asks the world as before) while the world steps, and before a build while the set of
// fixtures keeps changing: the tree is built only after the set stayed the same through a number of
// queries that grows with its size. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>

#include "Runtime/Physics2D/Box2DGuard.h"

class b2Fixture;
class b2World;

struct QueryLeaf2D
{
    b2AABB box;
    // Null once the fixture left.
    b2Fixture* fixture;
    int child;
    bool severalChildren;
};

// Called for every leaf whose box the query's segment or box meets; the visitor decides.
class QueryLeafVisitor2D
{
public:
    virtual void Visit(const QueryLeaf2D& leaf) = 0;

protected:
    ~QueryLeafVisitor2D() = default;
};

class QueryTree2D : public Box2DGuard::FixtureWatcher2D
{
public:
    enum { kNeverBuild = -1, kDelayBySize = -2 };

    QueryTree2D();
    virtual ~QueryTree2D();
    QueryTree2D(const QueryTree2D&) = delete;
    QueryTree2D& operator=(const QueryTree2D&) = delete;

    // True when the tree holds the world's fixtures as they are now, after building or following
    // it if it may; false when the caller asks the world itself.
    bool Prepare(b2World& world);
    void FixtureJoined(b2Fixture& fixture, uint64_t structureRevision) override;
    void FixtureLeaving(b2Fixture& fixture, uint64_t structureRevision) override;

    // Leaves whose boxes the segment from input.p1 to input.p2 may cross (input.maxFraction is
    // kept as given).
    void RayCast(const b2RayCastInput& input, QueryLeafVisitor2D& visitor) const;
    // Leaves whose boxes overlap the box.
    void Query(const b2AABB& box, QueryLeafVisitor2D& visitor) const;

    // Test tool: the stable queries before a build, kDelayBySize (the default) for the count that
    // grows with the tree, kNeverBuild to keep every query on the world.
    void SetBuildDelay(int queries) { m_Delay = queries; }
    // The leaves of the last build and those that joined since, the left ones among them.
    size_t GetLeafCount() const { return m_StaticLeaves.size() + m_MovingLeaves.size(); }
    bool IsBuilt() const { return m_Built; }

private:
    struct Node
    {
        b2AABB box;
        // A leaf node: its leaves are [first, first + count). An inner node (count 0): its first
        // child follows it, its second is at first.
        int32_t first;
        int32_t count;
    };

    void Build(b2World& world);
    void FollowMovingBodies();
    int32_t BuildNodes(int32_t begin, int32_t end);
    void ClearMovingTree();
    void AddMovingLeaf(b2Fixture& fixture, int child);
    bool StrikeOut(b2Fixture& fixture, int child);
    template <class Meets, class Visit>
    bool WalkStaticNodes(Meets&& meets, Visit&& visit) const;
    // Whether the tree was in step with the world up to this change; it then is with it.
    bool KeepsStep(uint64_t structureRevision);
    void CountChange();

    std::vector<QueryLeaf2D> m_StaticLeaves;
    std::vector<Node> m_Nodes;
    std::vector<QueryLeaf2D> m_MovingLeaves;
    std::vector<int32_t> m_MovingProxies;
    b2DynamicTree m_MovingTree;

    bool m_Built;
    uint64_t m_BuiltStructure;
    uint64_t m_BuiltPose;
    uint64_t m_SeenStructure;
    int m_StableQueries;
    int m_Delay;
    size_t m_ChangesSinceBuild;
};

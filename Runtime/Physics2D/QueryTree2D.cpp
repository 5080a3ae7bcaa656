#include "Runtime/Physics2D/QueryTree2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Physics2D/Box2DGuard.h"

namespace
{
const int32_t kLeavesPerNode2D = 4;
// Walks deeper than this cannot happen: the build halves every range of more than four leaves.
const int kMaxTreeDepth2D = 64;
// Stable queries before a build: a few, and one more for every 32 leaves the last build held (a
// build costs about as much as that many queries save on a tree of that size).
const int kBuildDelayBase2D = 4;
const int kLeavesPerDelayQuery2D = 32;
// Changes since the last build that make the next one due: a quarter of the leaves, or this many.
const size_t kFewestChangesBeforeBuild2D = 32;

// A fixture child's box grown by a margin, so that a ray grazing the shape, which the shape's own
// test may count as a hit, never fails the box test by a rounding.
b2AABB LeafBox2D(const b2Fixture& fixture, int child)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), child);
    const float largest = std::max(std::max(std::fabs(box.lowerBound.x), std::fabs(box.lowerBound.y)),
                                   std::max(std::fabs(box.upperBound.x), std::fabs(box.upperBound.y)));
    const float margin = b2_linearSlop + largest * 1e-5f;
    box.lowerBound -= b2Vec2(margin, margin);
    box.upperBound += b2Vec2(margin, margin);
    return box;
}

// The segment's box and the separating axis across it, as Box2D's own tree walk tests them.
struct SegmentTest2D
{
    explicit SegmentTest2D(const b2RayCastInput& input) : p1(input.p1)
    {
        b2Vec2 r = input.p2 - input.p1;
        r.Normalize();
        v = b2Cross(1.0f, r);
        absV = b2Abs(v);
        const b2Vec2 t = input.p1 + input.maxFraction * (input.p2 - input.p1);
        segment.lowerBound = b2Min(input.p1, t);
        segment.upperBound = b2Max(input.p1, t);
    }

    bool Meets(const b2AABB& box) const
    {
        if (!b2TestOverlap(box, segment))
            return false;
        const b2Vec2 c = box.GetCenter();
        const b2Vec2 h = box.GetExtents();
        return !(b2Abs(b2Dot(v, p1 - c)) - b2Dot(absV, h) > 0.0f);
    }

    b2Vec2 p1;
    b2Vec2 v;
    b2Vec2 absV;
    b2AABB segment;
};

struct MovingRayWalk2D
{
    const std::vector<QueryLeaf2D>* leaves;
    const b2DynamicTree* tree;
    QueryLeafVisitor2D* visitor;

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId)
    {
        visitor->Visit((*leaves)[size_t(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)))]);
        return input.maxFraction;
    }
};

struct MovingBoxWalk2D
{
    const std::vector<QueryLeaf2D>* leaves;
    const b2DynamicTree* tree;
    QueryLeafVisitor2D* visitor;

    bool QueryCallback(int32 proxyId)
    {
        visitor->Visit((*leaves)[size_t(reinterpret_cast<intptr_t>(tree->GetUserData(proxyId)))]);
        return true;
    }
};
}

QueryTree2D::QueryTree2D()
    : m_Built(false), m_BuiltStructure(0), m_BuiltPose(0), m_SeenStructure(0), m_StableQueries(0),
      m_Delay(kDelayBySize), m_ChangesSinceBuild(0)
{
}

QueryTree2D::~QueryTree2D() = default;

bool QueryTree2D::Prepare(b2World& world)
{
    if (world.IsLocked() || m_Delay == kNeverBuild)
        return false;
    const uint64_t structure = Box2DGuard::GetStructureRevision();
    if (m_Built && structure == m_BuiltStructure)
    {
        const uint64_t pose = Box2DGuard::GetPoseRevision();
        if (pose != m_BuiltPose)
        {
            FollowMovingBodies();
            m_BuiltPose = pose;
        }
        return true;
    }
    // Until the build, the leaves still count what the last build held; no fixture is touched.
    m_Built = false;
    if (structure != m_SeenStructure)
    {
        m_SeenStructure = structure;
        m_StableQueries = 0;
    }
    const int delay =
        m_Delay >= 0 ? m_Delay : kBuildDelayBase2D + int(GetLeafCount() / size_t(kLeavesPerDelayQuery2D));
    if (m_StableQueries < delay)
    {
        ++m_StableQueries;
        return false;
    }
    Build(world);
    m_Built = true;
    m_ChangesSinceBuild = 0;
    m_BuiltStructure = structure;
    m_BuiltPose = Box2DGuard::GetPoseRevision();
    return true;
}

void QueryTree2D::ClearMovingTree()
{
    for (int32_t proxy : m_MovingProxies)
        if (proxy != b2_nullNode)
            m_MovingTree.DestroyProxy(proxy);
    m_MovingProxies.clear();
    m_MovingLeaves.clear();
}

void QueryTree2D::Build(b2World& world)
{
    ClearMovingTree();
    m_StaticLeaves.clear();
    m_Nodes.clear();
    // Disabled bodies have no boxes in the broad phase either: the world's own queries skip them.
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (!body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            const int children = fixture->GetShape()->GetChildCount();
            for (int child = 0; child < children; ++child)
            {
                if (body->GetType() == b2_staticBody)
                    m_StaticLeaves.push_back(QueryLeaf2D{LeafBox2D(*fixture, child), fixture, child, children > 1});
                else
                    AddMovingLeaf(*fixture, child);
            }
        }
    }
    if (!m_StaticLeaves.empty())
    {
        m_Nodes.reserve(m_StaticLeaves.size() / 2 + 1);
        BuildNodes(0, int32_t(m_StaticLeaves.size()));
    }
}

void QueryTree2D::AddMovingLeaf(b2Fixture& fixture, int child)
{
    const int children = fixture.GetShape()->GetChildCount();
    m_MovingLeaves.push_back(QueryLeaf2D{LeafBox2D(fixture, child), &fixture, child, children > 1});
    m_MovingProxies.push_back(m_MovingTree.CreateProxy(
        m_MovingLeaves.back().box, reinterpret_cast<void*>(static_cast<intptr_t>(m_MovingLeaves.size() - 1))));
}

bool QueryTree2D::KeepsStep(uint64_t structureRevision)
{
    if (!m_Built || m_BuiltStructure + 1 != structureRevision)
        return false;
    m_BuiltStructure = structureRevision;
    return true;
}

void QueryTree2D::CountChange()
{
    ++m_ChangesSinceBuild;
    if (m_ChangesSinceBuild > std::max(kFewestChangesBeforeBuild2D, GetLeafCount() / 4))
        m_Built = false;
}

// Fixtures of a static body join the dynamic tree as well: the static one is built only whole.
void QueryTree2D::FixtureJoined(b2Fixture& fixture, uint64_t structureRevision)
{
    if (!KeepsStep(structureRevision) || !fixture.GetBody()->IsEnabled())
        return;
    for (int child = 0; child < fixture.GetShape()->GetChildCount(); ++child)
        AddMovingLeaf(fixture, child);
    CountChange();
}

void QueryTree2D::FixtureLeaving(b2Fixture& fixture, uint64_t structureRevision)
{
    if (!KeepsStep(structureRevision) || !fixture.GetBody()->IsEnabled())
        return;
    for (int child = 0; child < fixture.GetShape()->GetChildCount(); ++child)
        if (!StrikeOut(fixture, child))
        {
            m_Built = false;
            return;
        }
    CountChange();
}

// Hands `visit` the index of every static leaf in the leaf nodes whose boxes, and whose parents'
// boxes, `meets` accepts, until it answers true; answers whether it did.
template <class Meets, class Visit>
bool QueryTree2D::WalkStaticNodes(Meets&& meets, Visit&& visit) const
{
    if (m_Nodes.empty())
        return false;
    int32_t stack[kMaxTreeDepth2D];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0)
    {
        const Node& node = m_Nodes[size_t(stack[--depth])];
        if (!meets(node.box))
            continue;
        if (node.count == 0)
        {
            stack[depth++] = node.first;
            stack[depth++] = int32_t(&node - m_Nodes.data()) + 1;
            continue;
        }
        for (int32_t i = node.first; i < node.first + node.count; ++i)
            if (visit(size_t(i)))
                return true;
    }
    return false;
}

// A static body has not moved since its leaves were made (a move is a leave and a join), so the
// static tree is searched by the box the leaf was made with.
bool QueryTree2D::StrikeOut(b2Fixture& fixture, int child)
{
    if (fixture.GetBody()->GetType() == b2_staticBody &&
        WalkStaticNodes([box = LeafBox2D(fixture, child)](const b2AABB& nodeBox) { return b2TestOverlap(nodeBox, box); }, [&](size_t i) {
            QueryLeaf2D& leaf = m_StaticLeaves[i];
            if (leaf.fixture != &fixture || leaf.child != child)
                return false;
            leaf.fixture = nullptr;
            return true;
        }))
        return true;
    for (size_t i = 0; i < m_MovingLeaves.size(); ++i)
    {
        QueryLeaf2D& leaf = m_MovingLeaves[i];
        if (leaf.fixture == &fixture && leaf.child == child)
        {
            leaf.fixture = nullptr;
            m_MovingTree.DestroyProxy(m_MovingProxies[i]);
            m_MovingProxies[i] = b2_nullNode;
            return true;
        }
    }
    return false;
}

// Splits the leaves at the median of their centres along the longer side of the centres' box.
int32_t QueryTree2D::BuildNodes(int32_t begin, int32_t end)
{
    const int32_t index = int32_t(m_Nodes.size());
    m_Nodes.push_back(Node{m_StaticLeaves[size_t(begin)].box, begin, end - begin});
    b2AABB box = m_StaticLeaves[size_t(begin)].box;
    b2AABB centres;
    centres.lowerBound = centres.upperBound = box.GetCenter();
    for (int32_t i = begin + 1; i < end; ++i)
    {
        const b2AABB& leaf = m_StaticLeaves[size_t(i)].box;
        box.Combine(leaf);
        const b2Vec2 c = leaf.GetCenter();
        centres.lowerBound = b2Min(centres.lowerBound, c);
        centres.upperBound = b2Max(centres.upperBound, c);
    }
    m_Nodes[size_t(index)].box = box;
    if (end - begin <= kLeavesPerNode2D)
        return index;

    const b2Vec2 extent = centres.upperBound - centres.lowerBound;
    const bool alongX = extent.x >= extent.y;
    const int32_t middle = begin + (end - begin) / 2;
    std::nth_element(m_StaticLeaves.begin() + begin, m_StaticLeaves.begin() + middle, m_StaticLeaves.begin() + end,
                     [alongX](const QueryLeaf2D& a, const QueryLeaf2D& b) {
                         const float ca = alongX ? a.box.lowerBound.x + a.box.upperBound.x
                                                 : a.box.lowerBound.y + a.box.upperBound.y;
                         const float cb = alongX ? b.box.lowerBound.x + b.box.upperBound.x
                                                 : b.box.lowerBound.y + b.box.upperBound.y;
                         return ca < cb;
                     });
    m_Nodes[size_t(index)].count = 0;
    BuildNodes(begin, middle);
    const int32_t second = BuildNodes(middle, end);
    m_Nodes[size_t(index)].first = second;
    return index;
}

void QueryTree2D::FollowMovingBodies()
{
    for (size_t i = 0; i < m_MovingLeaves.size(); ++i)
    {
        QueryLeaf2D& leaf = m_MovingLeaves[i];
        if (leaf.fixture == nullptr)
            continue;
        leaf.box = LeafBox2D(*leaf.fixture, leaf.child);
        m_MovingTree.MoveProxy(m_MovingProxies[i], leaf.box, b2Vec2(0, 0));
    }
}

void QueryTree2D::RayCast(const b2RayCastInput& input, QueryLeafVisitor2D& visitor) const
{
    const SegmentTest2D test(input);
    WalkStaticNodes([&](const b2AABB& nodeBox) { return test.Meets(nodeBox); },
                    [&](size_t i) {
                        const QueryLeaf2D& leaf = m_StaticLeaves[i];
                        if (leaf.fixture != nullptr && test.Meets(leaf.box))
                            visitor.Visit(leaf);
                        return false;
                    });
    if (!m_MovingLeaves.empty())
    {
        MovingRayWalk2D walk{&m_MovingLeaves, &m_MovingTree, &visitor};
        m_MovingTree.RayCast(&walk, input);
    }
}

void QueryTree2D::Query(const b2AABB& box, QueryLeafVisitor2D& visitor) const
{
    WalkStaticNodes([&](const b2AABB& nodeBox) { return b2TestOverlap(nodeBox, box); }, [&](size_t i) {
        const QueryLeaf2D& leaf = m_StaticLeaves[i];
        if (leaf.fixture != nullptr && b2TestOverlap(leaf.box, box))
            visitor.Visit(leaf);
        return false;
    });
    if (!m_MovingLeaves.empty())
    {
        MovingBoxWalk2D walk{&m_MovingLeaves, &m_MovingTree, &visitor};
        m_MovingTree.Query(&walk, box);
    }
}

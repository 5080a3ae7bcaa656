// Cloths over Bullet soft bodies. A cloth is a soft body made from the cooked cloth mesh, its
// links as stretching constraints and, with bending on, the second-neighbour links as bending
// ones. Attachments pin the nodes that lie inside the shape's bounds to the shape: they follow
// it every step. Bullet cloth does not tear: no vertices are ever added, and the parent of every
// vertex is itself.
//
// Constrained cloth (a skinned one) is ours as well: after each step every vertex that has
// coefficients and a constrained position is pulled back into its sphere around that position,
// before the shapes and the cloth itself are met.
//
// The cloth meets the scene's shapes through our own pass after each step, not through Bullet's
// soft-rigid contacts: those build a distance-field cache whose cells come from the C library's
// heap in the middle of a step, outside the kit's memory. Our pass keeps every free node at least
// the cloth's thickness outside each solid shape the scene's filter pairs the cloth with, takes
// away the node's speed into the shape and slows it along the surface by the cloth's friction.
// Self collision is ours too (Bullet's builds a face tree through the C++ heap every step): nodes
// closer than the self-collision thickness are pushed apart, unless they lay that close at rest.

#include "Platform/PhysicsKit/PhysicsKitBulletCloth.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsKit
{
namespace
{
// Shorthand for handing the kit's vectors to Bullet; the fourth component of a btVector3 built
// this way is zero.
btVector3 ToBtVector(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The matrix is passed row by row, so m[r][c] stays row r, column c. The rotation must carry no
// scale: btTransform::inverse(), used when nodes are attached, transposes the basis instead of
// truly inverting it.
btTransform PoseToBt(const Pose& pose)
{
    const auto& m = pose.m;
    return btTransform(btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
                       ToBtVector(pose.t));
}

// The point of triangle (a, b, c) nearest to p.
btVector3 NearestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    // The plane around the triangle is split into regions belonging to the three corners, the
    // three edges and the face. Dot products with the two edges from a tell which region holds p,
    // and the tests run in an order that lets each one rely on those before it having failed.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc, and below it vb and va, are the unscaled barycentric weights of c, b and a. A weight
    // that is zero or negative puts p on the far side of the opposite edge. With a=(0,0,0),
    // b=(1,0,0), c=(0,1,0) and p=(0.5,-1,0), d1=0.5, d3=-0.5 and vc=-1, so the answer is a + ab *
    // 0.5 = (0.5,0,0).
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Here p projects inside the face. For the same triangle and p=(0.25,0.25,3), va=0.5 and
    // vb=vc=0.25, which gives (0.25,0.25,0).
    const btScalar denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Collects the nearest point over the triangles a concave shape reports. The point has to be in
// the shape's own space, because the triangles are reported there.
struct NearestTriangleSearch final : btTriangleCallback
{
    btVector3 point;
    // Starts at the square of the reach and shrinks with each better triangle. The comparison is
    // strict, so a triangle exactly at the reach does not count, and of two equally near triangles
    // the first one reported wins.
    btScalar bestSquared;
    // Holds a value only once found is true.
    btVector3 nearest;
    bool found = false;
    NearestTriangleSearch(const btVector3& p, btScalar reach) : point(p), bestSquared(reach * reach) {}
    void processTriangle(btVector3* triangle, int, int) override
    {
        const btVector3 q = NearestOnTriangle(point, triangle[0], triangle[1], triangle[2]);
        const btScalar squared = (point - q).length2();
        if (squared < bestSquared)
        {
            bestSquared = squared;
            nearest = q;
            found = true;
        }
    }
};

// Where a point at x (world space) within `margin` of the shape, or inside it, goes so that it
// lies `margin` outside, with the outward normal there. False when the point is clear of it.
// `previous` is where the point was before the step: a point found deep inside a shape whose
// inside we cannot measure goes back there.
bool ClothSurfaceContact(const btCollisionShape& shape, const btTransform& placement, const btVector3& x,
                         const btVector3& previous, btScalar margin, btVector3& out, btVector3& normal)
{
    // Most cases work in the shape's space, where its centre and axes are simple, and leave
    // localOut and localNormal to be turned back into world space at the end. The compound and
    // general convex cases fill out and normal in world space themselves and return early.
    // Distances agree in both spaces because the placement is a rotation and a shift.
    const btVector3 p = placement.invXform(x);
    btVector3 localOut, localNormal;
    switch (shape.getShapeType())
    {
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
        {
            btVector3 centre(0, 0, 0);
            btScalar radius;
            if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            {
                const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(shape);
                const int axis = capsule.getUpAxis();
                // The nearest point on the capsule's inner segment acts as the centre of a sphere,
                // so the rest is shared with the sphere case. With half height 1 and p at 1.5
                // along the axis, the centre sits at 1, in the end cap.
                centre[axis] = btClamped(p[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
                radius = capsule.getRadius();
            }
            else
                radius = static_cast<const btSphereShape&>(shape).getRadius();
            const btVector3 d = p - centre;
            const btScalar length = d.length();
            if (length >= radius + margin)
                return false;
            // A point on the centre itself has no direction to leave by and dividing by its length
            // would give NaN, so local +y stands in. Otherwise a node 0.5 from the centre of a
            // sphere of radius 1, with a margin of 0.1, ends 1.1 from it on the same side.
            localNormal = length > SIMD_EPSILON ? d / length : btVector3(0, 1, 0);
            localOut = centre + localNormal * (radius + margin);
            break;
        }
        case BOX_SHAPE_PROXYTYPE:
        {
            // The half extents include Bullet's collision margin, so they reach the box's real
            // faces. Clamping p to them gives the nearest point of the box, which is p itself when
            // p is inside; that is why a zero distance below means inside or on a face.
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
            const btVector3 d = p - q;
            const btScalar length = d.length();
            if (length > SIMD_EPSILON)
            {
                if (length >= margin)
                    return false;
                localNormal = d / length;
                localOut = q + localNormal * margin;
            }
            else
            {
                // Inside: out through the nearest face.
                int axis = 0;
                // The smallest gap to a face picks the way out. For half extents (1,2,3) and
                // p=(0.9,0,0) the gaps are 0.1, 2 and 3, so the node leaves through +x and lands
                // at x = 1 + margin. Equal gaps go to the lower axis.
                btScalar least = SIMD_INFINITY;
                for (int i = 0; i < 3; ++i)
                    if (h[i] - btFabs(p[i]) < least)
                    {
                        least = h[i] - btFabs(p[i]);
                        axis = i;
                    }
                localNormal.setZero();
                localNormal[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
                localOut = p;
                localOut[axis] = localNormal[axis] * (h[axis] + margin);
            }
            break;
        }
        case STATIC_PLANE_PROXYTYPE:
        {
            const btStaticPlaneShape& plane = static_cast<const btStaticPlaneShape&>(shape);
            // Negative behind the plane. The space behind it counts as solid at any depth: at
            // distance -0.5 with a margin of 0.01 the node moves 0.51 along the normal.
            const btScalar distance = plane.getPlaneNormal().dot(p) - plane.getPlaneConstant();
            if (distance >= margin)
                return false;
            localNormal = plane.getPlaneNormal();
            localOut = p + localNormal * (margin - distance);
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
        case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE:
        case TERRAIN_SHAPE_PROXYTYPE:
        {
            // Two-sided: a node leaves a triangle on the side it is on.
            NearestTriangleSearch search(p, margin);
            const btVector3 reach(margin, margin, margin);
            // The box around p limits the triangles that are visited; the search then drops those
            // whose true distance is not under the margin, since the box's corners reach further
            // than that.
            static_cast<const btConcaveShape&>(shape).processAllTriangles(&search, p - reach, p + reach);
            if (!search.found)
                return false;
            const btVector3 d = p - search.nearest;
            const btScalar length = d.length();
            // Exactly on the triangle there is no side to choose and no direction to normalise, so
            // the node is left where it is for this step.
            if (length <= SIMD_EPSILON)
                return false;
            localNormal = d / length;
            localOut = search.nearest + localNormal * margin;
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE:
        {
            const btCompoundShape& compound = static_cast<const btCompoundShape&>(shape);
            // The children are met one after another, each seeing the point where the previous
            // ones left it. The normal handed back is that of the last child that moved it, while
            // out carries the sum of the moves. Nested compounds work through the recursion.
            btVector3 at = x;
            bool touched = false;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
            {
                btVector3 moved, n;
                if (ClothSurfaceContact(*compound.getChildShape(i), placement * compound.getChildTransform(i), at, previous,
                                        margin, moved, n))
                {
                    at = moved;
                    normal = n;
                    touched = true;
                }
            }
            out = at;
            return touched;
        }
        default:
        {
            // Concave types without a case of their own end here, since the GJK solver below needs
            // a convex shape.
            if (!shape.isConvex())
                return false;
            btGjkEpaSolver2::sResults result;
            // A point is given to the solver as a sphere of radius zero. The solver answers
            // SIMD_INFINITY when it fails, which takes the same exit as a point that is clear of
            // the shape.
            const btScalar distance =
                btGjkEpaSolver2::SignedDistance(x, 0, static_cast<const btConvexShape*>(&shape), placement, result);
            if (distance >= margin)
                return false;
            if (distance > SIMD_EPSILON)
            {
                // The solver's normal points from the shape to the node and witness 0 is the
                // nearest point on the shape. Both are in world space already, so the shared
                // transform at the end must not be applied to them.
                normal = result.normal;
                out = result.witnesses[0] + normal * margin;
                return true;
            }
            // Touching or inside, so the surface point is looked up from where the node stood
            // before the step. That puts it back on the side it came from.
            btGjkEpaSolver2::sResults before;
            const btScalar previousDistance =
                btGjkEpaSolver2::SignedDistance(previous, 0, static_cast<const btConvexShape*>(&shape), placement, before);
            // Written as a negated comparison so that NaN is refused too. If the earlier place was
            // also inside, or the solver failed there, no way out is known and the node is not
            // moved.
            if (!(previousDistance > SIMD_EPSILON) || previousDistance == SIMD_INFINITY)
                return false;
            normal = before.normal;
            out = before.witnesses[0] + normal * margin;
            return true;
        }
    }
    out = placement * localOut;
    normal = placement.getBasis() * localNormal;
    return true;
}

// Holds its own copy of the cooked vertices and triangles, so the data read from the stream can go
// once this is built. A cloth copies the geometry into its soft body when it is created and
// afterwards just hands the mesh pointer back.
class BulletClothMesh final : public ClothMesh
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    explicit BulletClothMesh(const CookedClothMeshData& data) : m_Tearable(data.tearable)
    {
        for (const Vec3& v : data.vertices)
            m_Vertices.push_back(v);
        for (uint16_t i : data.triangles)
            m_Triangles.push_back(i);
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Vertices.size()); }
    uint32_t getNbTriangles() const override { return uint32_t(m_Triangles.size() / 3); }
    // The address of element zero is taken without a check, so a caller has to know the mesh is
    // not empty; CreateBulletCloth tests both counts before it reads through these pointers.
    const Vec3* getVertices() const override { return &m_Vertices[0]; }
    const uint16_t* getTriangles() const override { return &m_Triangles[0]; }
    bool isTearable() const override { return m_Tearable; }

private:
    btAlignedObjectArray<Vec3> m_Vertices;
    btAlignedObjectArray<uint16_t> m_Triangles;
    bool m_Tearable;
};

// One node pinned to one shape. The shape is not owned, and BeforeStep asks it for its pose on
// each step, so the anchor has to be dropped through ForgetShape before the shape goes away.
struct Anchor
{
    const Shape* shape;
    int node;
    // The node's place in the shape's space at the moment of attaching; multiplied by the shape's
    // current pose, it gives the place to follow.
    btVector3 local;
    // What the node had before pinning set it to zero, so that detaching can make it move freely
    // again.
    float inverseMass;
};

// Takes ownership of the soft body and keeps its own copy of the description, which is the source
// for every setting. The body belongs to the soft world's lists as well, so it must be taken out
// of the world before this object is destroyed. A step is BeforeStep, the world's own step,
// AfterStep, then WriteResults.
class BulletCloth final : public ClothActor
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    BulletCloth(btSoftRigidDynamicsWorld& world, const btCollisionWorld& bodyShapes, const ClothDesc& desc, btSoftBody* body)
        : m_World(world), m_BodyShapes(bodyShapes), m_Desc(desc), m_Body(body)
    {
        userData = desc.userData;
        const btVector3 gravity = world.getGravity();
        (void)gravity;
        // Runs while m_BendingMaterial is still null, so the bending stiffness is not set here.
        // CreateBulletCloth calls setFlags once that material exists, which applies the settings
        // again.
        ApplySettings();
        ApplyMass();
    }
    ~BulletCloth() override { delete m_Body; }

    btSoftBody& Body() { return *m_Body; }

// Each setter stores the value as given, and ApplySettings limits it on the way to Bullet where a
// limit is needed. After setFriction(1.5) the getter still answers 1.5, while Bullet and the
// collision pass work with 1.
#define BULLET_CLOTH_VALUE(Name, field)                                                                                  \
    void set##Name(float value) override                                                                                 \
    {                                                                                                                    \
        m_Desc.field = value;                                                                                            \
        ApplySettings();                                                                                                 \
    }                                                                                                                    \
    float get##Name() const override { return m_Desc.field; }
    BULLET_CLOTH_VALUE(BendingStiffness, bendingStiffness)
    BULLET_CLOTH_VALUE(StretchingStiffness, stretchingStiffness)
    BULLET_CLOTH_VALUE(DampingCoefficient, dampingCoefficient)
    BULLET_CLOTH_VALUE(Thickness, thickness)
    BULLET_CLOTH_VALUE(SelfCollisionThickness, selfCollisionThickness)
    BULLET_CLOTH_VALUE(Friction, friction)
    BULLET_CLOTH_VALUE(Pressure, pressure)
    BULLET_CLOTH_VALUE(TearFactor, tearFactor)
    BULLET_CLOTH_VALUE(CollisionResponseCoefficient, collisionResponseCoefficient)
    BULLET_CLOTH_VALUE(AttachmentResponseCoefficient, attachmentResponseCoefficient)
    BULLET_CLOTH_VALUE(AttachmentTearFactor, attachmentTearFactor)
#undef BULLET_CLOTH_VALUE
    float getDensity() const override { return m_Desc.density; }
    // The switches for gravity, collision and self collision are read from the description on each
    // step; damping, pressure and bending have to be carried into Bullet's settings, hence the
    // call.
    void setFlags(uint32_t flags) override
    {
        m_Desc.flags = flags;
        ApplySettings();
    }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setExternalAcceleration(const Vec3& acceleration) override { m_Desc.externalAcceleration = acceleration; }
    Vec3 getExternalAcceleration() const override { return m_Desc.externalAcceleration; }
    void wakeUp(float) override { m_Sleeping = false; }
    // From the next BeforeStep on, the nodes are held in place. Nothing in this class wakes the
    // cloth by itself: it stays asleep until wakeUp.
    void putToSleep() override { m_Sleeping = true; }
    bool isSleeping() const override { return m_Sleeping; }
    void attachToShape(const Shape* shape, uint32_t) override
    {
        if (shape == nullptr)
            return;
        Bounds3 bounds;
        shape->getWorldBounds(bounds);
        const float margin = m_Desc.thickness;
        // One pose is used for the whole pass, so the pinned nodes keep their positions relative
        // to each other as well as to the shape.
        const btTransform inverse = PoseToBt(shape->getGlobalPose()).inverse();
        for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        {
            const btVector3& x = m_Body->m_nodes[i].m_x;
            // The test is against the world-aligned bounds grown by the thickness, not against the
            // shape's surface. A node near the corner of the bounds of a sphere is therefore
            // pinned although it lies outside the sphere.
            if (x.x() < bounds.min.x - margin || x.x() > bounds.max.x + margin || x.y() < bounds.min.y - margin ||
                x.y() > bounds.max.y + margin || x.z() < bounds.min.z - margin || x.z() > bounds.max.z + margin)
                continue;
            m_Anchors.push_back(Anchor{shape, i, inverse * x, m_Body->m_nodes[i].m_im});
            // In Bullet an inverse mass of zero means an immovable node: forces and constraints do
            // not shift it, and our own passes use the same test to leave it to its anchor. The
            // old value has to be saved first, as the line above does.
            m_Body->m_nodes[i].m_im = 0;
        }
    }
    void detachFromShape(const Shape* shape) override
    {
        // Backwards, because btAlignedObjectArray fills the hole with its last element. Going
        // down, that element has already been looked at; going up, it would be skipped.
        for (int i = m_Anchors.size() - 1; i >= 0; --i)
            if (m_Anchors[i].shape == shape)
            {
                m_Body->m_nodes[m_Anchors[i].node].m_im = m_Anchors[i].inverseMass;
                m_Anchors.removeAtIndex(i);
            }
    }
    void addDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius, int) override
    {
        // Refuses zero, negative and NaN radii, and so guards the division by the radius below.
        if (!(radius > 0))
            return;
        const btVector3 p = ToBtVector(position), f = ToBtVector(force);
        for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        {
            const btScalar d = (m_Body->m_nodes[i].m_x - p).length();
            // The force fades linearly to nothing at the radius. With a radius of 2, a node 0.5
            // away receives three quarters of it. Each node gets its own full share; the force is
            // not divided among them.
            if (d < radius)
                m_Body->addForce(f * (1 - d / radius), i);
        }
    }
    ClothMesh* getClothMesh() const override { return m_Desc.clothMesh; }
    uint32_t getNbParticles() const override { return uint32_t(m_Body->m_nodes.size()); }
    // Copies one entry per node, so the caller's array must hold that many at the given stride and
    // may be freed afterwards. The values are not checked here; HoldToConstraints skips a vertex
    // whose numbers are not finite.
    void setConstrainCoefficients(const void* coefficients, uint32_t byteStride) override
    {
        if (coefficients == nullptr || byteStride < sizeof(ClothConstrainCoefficient))
            return;
        const int count = m_Body->m_nodes.size();
        m_Coefficients.resize(count);
        for (int i = 0; i < count; ++i)
            std::memcpy(&m_Coefficients[i], static_cast<const uint8_t*>(coefficients) + size_t(i) * byteStride,
                        sizeof(ClothConstrainCoefficient));
    }
    void setConstrainPositions(const void* positions, uint32_t byteStride) override
    {
        ReadVectors(positions, byteStride, m_ConstrainPositions);
    }
    void setConstrainNormals(const void* normals, uint32_t byteStride) override
    {
        ReadVectors(normals, byteStride, m_ConstrainNormals);
    }
    void setPositions(const void* positions, uint32_t byteStride) override
    {
        // Starts empty, so a vertex that is not finite falls back to its node's current position.
        // If the source is refused the array stays empty and the cloth is left untouched.
        btAlignedObjectArray<btVector3> read;
        ReadVectors(positions, byteStride, read);
        for (int i = 0; i < read.size(); ++i)
        {
            btSoftBody::Node& n = m_Body->m_nodes[i];
            // The previous position moves along with the current one and speed and pending force
            // are cleared, so the jump is not taken for motion. A pinned node moves as well, but
            // the next BeforeStep puts it back on its shape.
            n.m_x = n.m_q = read[i];
            n.m_v.setZero();
            n.m_f.setZero();
        }
        // A cloth held still keeps the new place, not the one it was frozen at.
        if (m_Held.size() == read.size())
            for (int i = 0; i < read.size(); ++i)
                m_Held[i] = read[i];
    }

    void BeforeStep(float dt)
    {
        // Anchors go before the frozen check, so the pinned nodes of a sleeping or static cloth
        // still follow their shapes and are then held at the new place. Setting m_q as well keeps
        // the jump from turning into speed.
        for (int i = 0; i < m_Anchors.size(); ++i)
        {
            const Anchor& a = m_Anchors[i];
            btSoftBody::Node& n = m_Body->m_nodes[a.node];
            n.m_x = PoseToBt(a.shape->getGlobalPose()) * a.local;
            n.m_q = n.m_x;
            n.m_v.setZero();
        }
        if (Frozen())
        {
            // Bullet steps a frozen body like any other, so the positions are saved here for
            // AfterStep to restore. Leaving early also keeps the accelerations below from being
            // added to a cloth that must not move.
            m_Held.resize(m_Body->m_nodes.size());
            for (int i = 0; i < m_Body->m_nodes.size(); ++i)
                m_Held[i] = m_Body->m_nodes[i].m_x;
            return;
        }
        btVector3 acceleration = ToBtVector(m_Desc.externalAcceleration);
        // Bullet adds the soft world's gravity to the body in the step. Without the flag the
        // opposite is added here so that the two cancel: for gravity (0,-9.81,0) and dt 0.02 each
        // free node gains 0.1962 upwards. This needs dt to be the time the step will really cover.
        if ((m_Desc.flags & kClothGravity) == 0)
            acceleration -= m_World.getWorldInfo().m_gravity;
        if (!acceleration.isZero())
            for (int i = 0; i < m_Body->m_nodes.size(); ++i)
                if (m_Body->m_nodes[i].m_im > 0)
                    m_Body->m_nodes[i].m_v += acceleration * dt;
    }
    void AfterStep()
    {
        if (!Frozen())
        {
            // The order matters, since a later pass has the last word. A node pulled into its
            // sphere may be pushed out again by a shape, so staying out of shapes wins over
            // staying inside the sphere.
            HoldToConstraints();
            if ((m_Desc.flags & kClothDisableCollision) == 0)
                CollideWithShapes();
            if ((m_Desc.flags & kClothSelfCollision) != 0)
                SeparateOwnNodes();
            return;
        }
        // The second bound covers a cloth that became frozen after BeforeStep ran, when m_Held may
        // still be empty.
        for (int i = 0; i < m_Body->m_nodes.size() && i < m_Held.size(); ++i)
        {
            m_Body->m_nodes[i].m_x = m_Held[i];
            m_Body->m_nodes[i].m_v.setZero();
        }
    }
    void WriteResults() const
    {
        const MeshData& d = m_Desc.meshData;
        // A buffer smaller than the cloth gets the first vertices rather than an overrun. The
        // position and index pointers are not tested here because CreateBulletCloth refuses a
        // description without them; normals, parents and the three counters are optional.
        const uint32_t vertices = std::min<uint32_t>(uint32_t(m_Body->m_nodes.size()), d.maxVertices);
        for (uint32_t i = 0; i < vertices; ++i)
        {
            const btSoftBody::Node& n = m_Body->m_nodes[int(i)];
            // Converted to float before copying, as btScalar can be double. memcpy lets the caller
            // use any stride without regard to alignment.
            const float x[3] = {float(n.m_x.x()), float(n.m_x.y()), float(n.m_x.z())};
            std::memcpy(static_cast<uint8_t*>(d.verticesPosBegin) + size_t(i) * d.verticesPosByteStride, x, 12);
            if (d.verticesNormalBegin != nullptr)
            {
                const float nn[3] = {float(n.m_n.x()), float(n.m_n.y()), float(n.m_n.z())};
                std::memcpy(static_cast<uint8_t*>(d.verticesNormalBegin) + size_t(i) * d.verticesNormalByteStride, nn, 12);
            }
            if (d.parentIndicesBegin != nullptr && i < d.maxParentIndices)
            {
                const uint16_t self = uint16_t(i);
                std::memcpy(static_cast<uint8_t*>(d.parentIndicesBegin) + size_t(i) * d.parentIndicesByteStride, &self, 2);
            }
        }
        if (d.numVerticesPtr != nullptr)
            *d.numVerticesPtr = vertices;
        if (d.numParentIndicesPtr != nullptr)
            *d.numParentIndicesPtr = std::min(vertices, d.maxParentIndices);
        uint32_t written = 0;
        // Stops at maxIndices even in the middle of a triangle: with room for 4 indices and two
        // triangles, 4 are written and reported.
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
            for (int k = 0; k < 3 && written < d.maxIndices; ++k, ++written)
            {
                // A face points at its nodes, so the vertex index is the distance from the first
                // node in the array.
                const uint16_t index = uint16_t(m_Body->m_faces[f].m_n[k] - &m_Body->m_nodes[0]);
                std::memcpy(static_cast<uint8_t*>(d.indicesBegin) + size_t(written) * d.indicesByteStride, &index, 2);
            }
        if (d.numIndicesPtr != nullptr)
            *d.numIndicesPtr = written;
    }
    void ForgetShape(const Shape& shape) { detachFromShape(&shape); }

private:
    // Finite values only: a vertex given NaN or infinity keeps what it had.
    void ReadVectors(const void* source, uint32_t byteStride, btAlignedObjectArray<btVector3>& out) const
    {
        if (source == nullptr || byteStride < 12)
            return;
        const int count = m_Body->m_nodes.size();
        // True when the array did not yet hold one value per node, so there is nothing earlier for
        // a bad vertex to keep and the node's current position is used.
        const bool fresh = out.size() != count;
        out.resize(count);
        for (int i = 0; i < count; ++i)
        {
            float v[3];
            std::memcpy(v, static_cast<const uint8_t*>(source) + size_t(i) * byteStride, 12);
            if (std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))
                out[i] = btVector3(v[0], v[1], v[2]);
            else if (fresh)
                out[i] = m_Body->m_nodes[i].m_x;
        }
    }
    // Every held vertex back inside its sphere: the constrained position moved by the bias along
    // the constrained normal, of radius maxDistance; its speed out of the sphere goes.
    void HoldToConstraints()
    {
        const int count = m_Body->m_nodes.size();
        // Both the coefficients and the positions must have been given for this cloth; until then
        // its vertices are free. Normals are optional, and without them the bias is ignored.
        if (m_Coefficients.size() != count || m_ConstrainPositions.size() != count)
            return;
        const bool normals = m_ConstrainNormals.size() == count;
        for (int i = 0; i < count; ++i)
        {
            const ClothConstrainCoefficient& c = m_Coefficients[i];
            if (!std::isfinite(c.maxDistance) || !std::isfinite(c.maxDistanceBias))
                continue;
            btSoftBody::Node& n = m_Body->m_nodes[i];
            btVector3 centre = m_ConstrainPositions[i];
            if (normals && c.maxDistanceBias != 0)
                centre += m_ConstrainNormals[i] * btScalar(c.maxDistanceBias);
            // A negative distance counts as zero, and zero puts the vertex exactly on its centre
            // with no speed.
            const btScalar radius = btMax(btScalar(c.maxDistance), btScalar(0));
            const btVector3 d = n.m_x - centre;
            const btScalar length = d.length();
            if (length <= radius)
                continue;
            if (radius <= 0 || length <= SIMD_EPSILON)
            {
                n.m_x = centre;
                n.m_v.setZero();
                continue;
            }
            // Only the outward part of the speed goes, so the vertex can still slide along the
            // sphere or fall back inwards. With the centre at the origin and radius 0.1, a vertex
            // at (0.3,0,0) moving at (2,1,0) ends at (0.1,0,0) moving at (0,1,0).
            const btVector3 outward = d / length;
            n.m_x = centre + outward * radius;
            const btScalar away = n.m_v.dot(outward);
            if (away > 0)
                n.m_v -= outward * away;
        }
    }
    void SeparateOwnNodes()
    {
        const btScalar reach = btMax(btScalar(m_Desc.selfCollisionThickness), btScalar(1e-3));
        const int count = m_Body->m_nodes.size();
        // The rest layout is taken from where the nodes are when this pass first runs. The node
        // count does not change, so it is taken once and kept.
        if (m_Rest.size() != count)
        {
            m_Rest.resize(count);
            for (int i = 0; i < count; ++i)
                m_Rest[i] = m_Body->m_nodes[i].m_x;
        }
        // A sweep along x: only nodes within reach in x are compared.
        m_Order.resize(count);
        for (int i = 0; i < count; ++i)
            m_Order[i] = i;
        btSoftBody::Node* nodes = &m_Body->m_nodes[0];
        // std::sort works in place and m_Order keeps its storage between steps, so the sweep
        // settles into running without allocations. Taking element zero relies on there being
        // nodes, which CreateBulletCloth ensures by refusing empty meshes.
        std::sort(&m_Order[0], &m_Order[0] + count, [nodes](int a, int b) { return nodes[a].m_x.x() < nodes[b].m_x.x(); });
        for (int a = 0; a < count; ++a)
        {
            btSoftBody::Node& first = nodes[m_Order[a]];
            for (int b = a + 1; b < count; ++b)
            {
                btSoftBody::Node& second = nodes[m_Order[b]];
                // The nodes are in order of x, so once one is too far along x the ones after it
                // are taken to be too far as well.
                if (second.m_x.x() - first.m_x.x() >= reach)
                    break;
                const btScalar inverseMasses = first.m_im + second.m_im;
                // Two pinned nodes cannot be moved, and dividing by their summed inverse mass
                // would be a division by zero. Pairs that lay within reach at rest, such as
                // neighbours in a fine mesh, are left alone; pushing them apart would fight the
                // links that hold them together.
                if (inverseMasses <= 0 || (m_Rest[m_Order[a]] - m_Rest[m_Order[b]]).length2() < reach * reach)
                    continue;
                const btVector3 d = second.m_x - first.m_x;
                const btScalar length = d.length();
                if (length >= reach || length <= SIMD_EPSILON)
                    continue;
                // The missing distance is split by inverse mass, so the lighter node moves further
                // and a pinned one stays put. With reach 1, length 0.6 and inverse masses 1 and 3,
                // the nodes move 0.1 and 0.3, which makes the distance exactly 1.
                const btVector3 push = d * ((reach - length) / (length * inverseMasses));
                first.m_x -= push * first.m_im;
                second.m_x += push * second.m_im;
                // Their speed towards each other goes, shared as their masses share it.
                const btVector3 normal = d / length;
                // Negative when the nodes approach each other. At -4 with inverse masses 1 and 3,
                // the first changes by 1 away from the second and the second by 3 away from the
                // first, leaving no relative speed along the line between them. Nodes already
                // parting are not touched.
                const btScalar closing = (second.m_v - first.m_v).dot(normal);
                if (closing < 0)
                {
                    const btVector3 change = normal * (closing / inverseMasses);
                    first.m_v += change * first.m_im;
                    second.m_v -= change * second.m_im;
                }
            }
        }
    }
    void CollideWithShapes()
    {
        // A cloth with zero thickness still needs some gap, or a node resting on a surface would
        // have no distance from which to take a direction.
        const btScalar margin = btMax(btScalar(m_Desc.thickness), btScalar(1e-3));
        const btScalar friction = btClamped(btScalar(m_Desc.friction), btScalar(0), btScalar(1));
        btVector3 clothMin, clothMax;
        m_Body->getAabb(clothMin, clothMax);
        const btVector3 reach(margin, margin, margin);
        clothMin -= reach;
        clothMax += reach;
        const btOverlapFilterCallback* filter = m_World.getPairCache()->getOverlapFilterCallback();
        // Objects come from two collision worlds, the soft body world and the one holding the body
        // shapes, and both are met under the soft world's filter.
        const btCollisionObjectArray* const worlds[] = {&m_World.getCollisionObjectArray(),
                                                        &m_BodyShapes.getCollisionObjectArray()};
        for (const btCollisionObjectArray* objects : worlds)
            for (int o = 0; o < objects->size(); ++o)
                CollideWithObject(*(*objects)[o], filter, clothMin, clothMax, reach, margin, friction);
    }
    void CollideWithObject(const btCollisionObject& shapeObject, const btOverlapFilterCallback* filter,
                           const btVector3& clothMin, const btVector3& clothMax, const btVector3& reach, btScalar margin,
                           btScalar friction)
    {
        const btCollisionObject* object = &shapeObject;
        // Skips the cloth itself, other soft bodies and objects without contact response, which
        // are meant to report overlaps and not to push. The filter works on broadphase proxies, so
        // a pair lacking one on either side cannot be judged and is skipped too.
        if (object == m_Body || btSoftBody::upcast(object) != nullptr || !object->hasContactResponse() ||
            object->getBroadphaseHandle() == nullptr || m_Body->getBroadphaseHandle() == nullptr)
            return;
        if (filter != nullptr && !filter->needBroadphaseCollision(m_Body->getBroadphaseHandle(),
                                                                  const_cast<btBroadphaseProxy*>(object->getBroadphaseHandle())))
            return;
        const btTransform& placement = object->getWorldTransform();
        btVector3 objectMin, objectMax;
        object->getCollisionShape()->getAabb(placement, objectMin, objectMax);
        // The cloth's bounds were already grown by the margin, so the object's bounds are compared
        // as they are. They are grown afterwards for the test of single nodes, which have no
        // margin of their own.
        if (!TestAabbAgainstAabb2(clothMin, clothMax, objectMin, objectMax))
            return;
        objectMin -= reach;
        objectMax += reach;
        for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        {
            btSoftBody::Node& n = m_Body->m_nodes[i];
            if (n.m_im <= 0 || !TestPointAgainstAabb2(objectMin, objectMax, n.m_x))
                continue;
            btVector3 out, normal;
            // m_q is where Bullet keeps the node's position from before the step, which is what
            // the contact test falls back on for a node deep inside a convex shape.
            if (!ClothSurfaceContact(*object->getCollisionShape(), placement, n.m_x, n.m_q, margin, out, normal))
                continue;
            n.m_x = out;
            const btScalar into = n.m_v.dot(normal);
            const btVector3 along = n.m_v - normal * into;
            // Speed into the shape is dropped, speed away from it is kept, and sliding is scaled
            // down once per contact and step. With normal (0,1,0), friction 0.5 and speed (3,-2,0)
            // the result is (1.5,0,0); with friction 1 sliding stops completely.
            n.m_v = along * (1 - friction) + normal * btMax(into, btScalar(0));
        }
    }
    bool Frozen() const { return m_Sleeping || (m_Desc.flags & kClothStatic) != 0; }
    void ApplySettings()
    {
        // Material 0 is the one the soft body is born with, and the links made from the mesh edges
        // use it. Bullet expects its linear stiffness between 0 and 1, hence the limits.
        btSoftBody::Material& material = *m_Body->m_materials[0];
        material.m_kLST = btScalar(std::min(1.0f, std::max(0.0f, m_Desc.stretchingStiffness)));
        // Switching bending off keeps the extra links and sets their material's stiffness to zero,
        // so the flag can be changed later without rebuilding the body.
        if (m_BendingMaterial != nullptr)
            m_BendingMaterial->m_kLST = (m_Desc.flags & kClothBending) ? btScalar(m_Desc.bendingStiffness) : btScalar(0);
        btSoftBody::Config& cfg = m_Body->m_cfg;
        cfg.kDP = (m_Desc.flags & kClothDamping) ? btScalar(std::min(1.0f, m_Desc.dampingCoefficient)) : btScalar(0);
        cfg.kDF = btScalar(std::min(1.0f, std::max(0.0f, m_Desc.friction)));
        cfg.kPR = (m_Desc.flags & kClothPressure) ? btScalar(m_Desc.pressure) : btScalar(0);
        // Shapes and the cloth itself are met by our own passes, never by Bullet's.
        cfg.collisions = 0;
        // Bullet grows the soft body's bounds by this margin, and CollideWithShapes starts from
        // those bounds. A thickness of zero or less leaves the margin as it was.
        if (m_Body->getCollisionShape() != nullptr && m_Desc.thickness > 0)
            m_Body->getCollisionShape()->setMargin(m_Desc.thickness);
    }
    // Mass is surface area times density: a 1 by 1 sheet of two triangles with density 0.2 weighs
    // 0.2. It runs in the constructor, before anything can be attached, because setTotalMass
    // rewrites the inverse masses and would unpin anchored nodes.
    void ApplyMass()
    {
        btScalar area = 0;
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
        {
            const btSoftBody::Face& face = m_Body->m_faces[f];
            area += btCross(face.m_n[1]->m_x - face.m_n[0]->m_x, face.m_n[2]->m_x - face.m_n[0]->m_x).length() / 2;
        }
        const btScalar density = m_Desc.density > 0 ? btScalar(m_Desc.density) : btScalar(1);
        // The small floor keeps the mass above zero for a cloth whose triangles have no area. The
        // last argument spreads the mass by face area, so nodes among larger triangles become
        // heavier.
        m_Body->setTotalMass(std::max(area * density, btScalar(1e-4)), true);
    }

public:
    // Owned by the soft body. CreateBulletCloth sets it after construction, and ApplySettings
    // leaves bending alone while it is null.
    btSoftBody::Material* m_BendingMaterial = nullptr;

private:
    btSoftRigidDynamicsWorld& m_World;
    // Held by reference, like the soft world, so both must outlive the cloth.
    const btCollisionWorld& m_BodyShapes;
    ClothDesc m_Desc;
    btSoftBody* m_Body;
    bool m_Sleeping = false;
    btAlignedObjectArray<Anchor> m_Anchors;
    // Positions to restore after a step while frozen; BeforeStep refills it on each frozen step.
    btAlignedObjectArray<btVector3> m_Held;
    btAlignedObjectArray<btVector3> m_Rest;
    // Scratch for the self-collision sweep, kept as a member so that its storage is reused.
    btAlignedObjectArray<int> m_Order;
    btAlignedObjectArray<ClothConstrainCoefficient> m_Coefficients;
    btAlignedObjectArray<btVector3> m_ConstrainPositions;
    btAlignedObjectArray<btVector3> m_ConstrainNormals;
};
}

ClothActor* CreateBulletCloth(btSoftRigidDynamicsWorld& world, const btCollisionWorld& bodyShapes, const ClothDesc& desc)
{
    const ClothMesh* mesh = desc.clothMesh;
    const MeshData& d = desc.meshData;
    // The strides must hold at least three floats and one 16-bit index, or entries written by
    // WriteResults would overlap. Passing these checks is what lets the rest of the cloth use the
    // buffers and element zero of its arrays untested.
    if (mesh == nullptr || mesh->getNbVertices() == 0 || mesh->getNbTriangles() == 0 || d.verticesPosBegin == nullptr ||
        d.indicesBegin == nullptr || d.verticesPosByteStride < 12 || d.indicesByteStride < 2)
        return nullptr;
    btAlignedObjectArray<btScalar> points;
    for (uint32_t i = 0; i < mesh->getNbVertices(); ++i)
    {
        points.push_back(mesh->getVertices()[i].x);
        points.push_back(mesh->getVertices()[i].y);
        points.push_back(mesh->getVertices()[i].z);
    }
    btAlignedObjectArray<int> triangles;
    for (uint32_t i = 0; i < 3 * mesh->getNbTriangles(); ++i)
        triangles.push_back(mesh->getTriangles()[i]);
    // Bullet makes one node per vertex in the mesh's order, so node i is vertex i in the results
    // and the constraint arrays, and one link per distinct edge. The false keeps the constraints
    // in their built order instead of shuffling them.
    btSoftBody* body = btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), &points[0], &triangles[0],
                                                           int(mesh->getNbTriangles()), false);
    BulletCloth* cloth = new BulletCloth(world, bodyShapes, desc, body);
    // A separate material lets bending have a stiffness of its own. Bullet starts an appended
    // material as a copy of the first, so its stiffness is cleared until the settings are applied.
    btSoftBody::Material* bending = body->appendMaterial();
    bending->m_kLST = 0;
    // Links nodes that are two edges apart, which it finds by walking the existing links; the mesh
    // links must therefore be in place already.
    body->generateBendingConstraints(2, bending);
    cloth->m_BendingMaterial = bending;
    cloth->setFlags(desc.flags);
    // The group number is folded into 16 bits, so group 17 shares bit 1 with group 1. The full
    // mask accepts every group and leaves the choice to the world's filter callback. Adding also
    // gives the body the broadphase handle the collision pass needs.
    world.addSoftBody(body, short(1 << (desc.collisionGroup & 15)), short(-1));
    return cloth;
}

// The body leaves the world first, because deleting the cloth deletes the body and the world would
// be left with a dangling pointer. The reference is dead afterwards.
void ReleaseBulletCloth(btSoftRigidDynamicsWorld& world, ClothActor& cloth)
{
    world.removeSoftBody(&static_cast<BulletCloth&>(cloth).Body());
    delete &static_cast<BulletCloth&>(cloth);
}

// Must come before the world's step, with the same time. The cast, here and in the functions
// below, is unchecked, so the actor has to be one made by CreateBulletCloth.
void BeforeBulletClothStep(ClothActor& cloth, float elapsedTime)
{
    static_cast<BulletCloth&>(cloth).BeforeStep(elapsedTime);
}

// Must follow the world's step and precede WriteBulletClothResults, or the buffers receive
// positions without the constraint and collision passes.
void AfterBulletClothStep(ClothActor& cloth)
{
    static_cast<BulletCloth&>(cloth).AfterStep();
}

void WriteBulletClothResults(ClothActor& cloth)
{
    static_cast<BulletCloth&>(cloth).WriteResults();
}

// To be called while the shape still exists, for each cloth that may be attached to it. Nodes
// pinned to it get their mass back and hang free; a cloth without such anchors is unchanged.
void ForgetBulletClothShape(ClothActor& cloth, const Shape& shape)
{
    static_cast<BulletCloth&>(cloth).ForgetShape(shape);
}

// Returns null when the stream does not hold a readable cooked mesh. Otherwise the caller owns the
// result and gives it back through ReleaseBulletClothMesh.
ClothMesh* CreateBulletClothMesh(const Stream& stream)
{
    CookedClothMeshData data;
    if (!ReadCookedClothMesh(stream, data))
        return nullptr;
    return new BulletClothMesh(data);
}

void ReleaseBulletClothMesh(ClothMesh& mesh)
{
    // Deleted as its own type, so that the memory goes back through the aligned allocator it came
    // from.
    delete &static_cast<BulletClothMesh&>(mesh);
}
}

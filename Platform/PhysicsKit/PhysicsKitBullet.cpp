// The physics kit over Bullet. Every shape is a collision object of its own in the scene's world,
// placed at its actor's pose times its local pose, so that group filtering, ignored pairs and
// materials work per shape. The parameter table, the material index table with its combine
// modes, the 32x32 group matrix and the continuous-collision skeletons are ours; Bullet supplies
// the broadphase, the narrow phase and the ray tests.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/CookedMeshFormat.h"
#include "Platform/PhysicsKit/PhysicsKitBulletCloth.h"
#include "Platform/PhysicsKit/PhysicsKitMemory.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace PhysicsKit
{
namespace
{
bool IsFinite(float v)
{
    return std::isfinite(v);
}

bool IsFiniteVector(const Vec3& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

bool IsFinitePose(const Pose& pose)
{
    for (const auto& row : pose.m)
        for (float v : row)
            if (!IsFinite(v))
                return false;
    return IsFinite(pose.t.x) && IsFinite(pose.t.y) && IsFinite(pose.t.z);
}

btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}

btTransform ToBt(const Pose& pose)
{
    const auto& m = pose.m;
    return btTransform(btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
                       ToBt(pose.t));
}

Pose FromBt(const btTransform& transform)
{
    Pose pose;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.m[r][c] = basis[r][c];
    pose.t = FromBt(transform.getOrigin());
    return pose;
}

Mat33 FromBt(const btMatrix3x3& basis)
{
    Mat33 rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] = basis[r][c];
    return rotation;
}

class BulletScene;
class BulletActor;
class ShapeCore;
class JointCore;
// Called whenever a shape of the actor changes in a way its body must see.
void NotifyShapesChanged(BulletActor& actor);
// A shape that goes leaves the scene's trigger pairs and pending reports.
void ForgetShape(BulletScene& scene, const ShapeCore& core);

class BulletMaterial final : public Material, public KitAllocated
{
public:
    BulletMaterial(uint16_t index, const MaterialDesc& desc) : m_Index(index), m_Desc(desc) {}
    uint16_t getMaterialIndex() override { return m_Index; }
    void loadFromDesc(const MaterialDesc& desc) override { m_Desc = desc; }
    void saveToDesc(MaterialDesc& desc) const override { desc = m_Desc; }
    void setDynamicFriction(float value) override { m_Desc.dynamicFriction = value; }
    void setStaticFriction(float value) override { m_Desc.staticFriction = value; }
    void setRestitution(float value) override { m_Desc.restitution = value; }
    void setDynamicFrictionV(float value) override { m_Desc.dynamicFrictionV = value; }
    void setStaticFrictionV(float value) override { m_Desc.staticFrictionV = value; }
    void setDirOfAnisotropy(const Vec3& direction) override { m_Desc.dirOfAnisotropy = direction; }
    void setFlags(uint32_t flags) override { m_Desc.flags = flags; }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setFrictionCombineMode(int mode) override { m_Desc.frictionCombineMode = mode; }
    void setRestitutionCombineMode(int mode) override { m_Desc.restitutionCombineMode = mode; }
    const MaterialDesc& Desc() const { return m_Desc; }

private:
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

class BulletSkeleton final : public CCDSkeleton, public KitAllocated
{
public:
    explicit BulletSkeleton(const SimpleTriangleMesh& mesh)
    {
        const uint8_t* points = static_cast<const uint8_t*>(mesh.points);
        for (uint32_t i = 0; i < mesh.numVertices; ++i)
        {
            float v[3];
            std::memcpy(v, points + static_cast<size_t>(i) * mesh.pointStrideBytes, sizeof v);
            m_Vertices.emplace_back(v[0], v[1], v[2]);
        }
        const uint8_t* triangles = static_cast<const uint8_t*>(mesh.triangles);
        for (uint32_t i = 0; i < mesh.numTriangles; ++i)
        {
            uint32_t t[3];
            std::memcpy(t, triangles + static_cast<size_t>(i) * mesh.triangleStrideBytes, sizeof t);
            m_Triangles.insert(m_Triangles.end(), t, t + 3);
        }
    }
};

// Shared by the three shape kinds: the collision object, its Bullet shape and our settings.
class ShapeCore
{
public:
    ShapeCore(BulletActor& actor, const ShapeDesc& desc, Shape& owner);
    ~ShapeCore();
    void ReplaceBulletShape(std::unique_ptr<btCollisionShape> shape);
    // A Bullet shape that a cooked mesh owns and several shapes share.
    void UseSharedBulletShape(btCollisionShape* shared);
    void UpdateWorldTransform();
    bool Raycast(const Ray& ray, double maxDistance, RaycastHit& hit) const;
    bool OverlapsConvex(const btConvexShape& query, const btTransform& placement) const;
    bool Passes(uint32_t shapesType, uint32_t activeGroups) const;

    BulletActor& actor;
    Shape& owner;
    ShapeType type;
    Pose localPose;
    uint32_t flags;
    uint16_t group;
    uint16_t material;
    CCDSkeleton* skeleton;
    btCollisionObject object;
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCollisionShape> ownedShape;
};

template <class Base>
class BulletShape : public Base, public KitAllocated
{
public:
    BulletShape(BulletActor& actor, const ShapeDesc& desc) : m_Core(actor, desc, *this) { this->userData = desc.userData; }
    Actor& getActor() const override;
    ShapeType getType() const override { return m_Core.type; }
    void setGroup(uint16_t group) override { m_Core.group = group; }
    uint16_t getGroup() const override { return m_Core.group; }
    void setFlag(uint32_t flag, bool value) override
    {
        m_Core.flags = value ? (m_Core.flags | flag) : (m_Core.flags & ~flag);
        UpdateResponse();
        NotifyShapesChanged(m_Core.actor);
    }
    bool getFlag(uint32_t flag) const override { return (m_Core.flags & flag) != 0; }
    void setLocalPose(const Pose& pose) override
    {
        // A body's children push their unchanged poses whenever the body moves.
        if (std::memcmp(&pose, &m_Core.localPose, sizeof pose) == 0)
            return;
        m_Core.localPose = pose;
        m_Core.UpdateWorldTransform();
        NotifyShapesChanged(m_Core.actor);
    }
    Pose getLocalPose() const override { return m_Core.localPose; }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override { return FromBt(m_Core.object.getWorldTransform()); }
    void setMaterial(uint16_t index) override { m_Core.material = index; }
    uint16_t getMaterial() const override { return m_Core.material; }
    void getWorldBounds(Bounds3& bounds) const override
    {
        btVector3 min, max;
        m_Core.shape->getAabb(m_Core.object.getWorldTransform(), min, max);
        bounds.min = FromBt(min);
        bounds.max = FromBt(max);
    }
    bool raycast(const Ray& ray, float maxDistance, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const override
    {
        (void)hintFlags;
        (void)firstHit;
        return m_Core.Raycast(ray, maxDistance, hit);
    }
    bool checkOverlapSphere(const Sphere& sphere) const override
    {
        btSphereShape query(sphere.radius);
        return m_Core.OverlapsConvex(query, btTransform(btMatrix3x3::getIdentity(), ToBt(sphere.center)));
    }
    void setCCDSkeleton(CCDSkeleton* skeleton) override
    {
        m_Core.skeleton = skeleton;
        NotifyShapesChanged(m_Core.actor);
    }
    CCDSkeleton* getCCDSkeleton() const override { return m_Core.skeleton; }
    ShapeCore& Core() { return m_Core; }

protected:
    void UpdateResponse()
    {
        int collisionFlags = m_Core.object.getCollisionFlags();
        if (m_Core.flags & kShapeTriggerEnable)
            collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else
            collisionFlags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        m_Core.object.setCollisionFlags(collisionFlags);
    }
    ShapeCore m_Core;
};

class BulletBoxShape final : public BulletShape<BoxShape>
{
public:
    BulletBoxShape(BulletActor& actor, const BoxShapeDesc& desc) : BulletShape(actor, desc)
    {
        setDimensions(desc.dimensions);
        UpdateResponse();
    }
    void setDimensions(const Vec3& halfExtents) override
    {
        m_Dimensions = halfExtents;
        std::unique_ptr<btBoxShape> box(new btBoxShape(ToBt(halfExtents)));
        // A box is exactly its extents: no rounding margin.
        box->setMargin(0);
        m_Core.ReplaceBulletShape(std::move(box));
    }
    Vec3 getDimensions() const override { return m_Dimensions; }

private:
    Vec3 m_Dimensions;
};

class BulletSphereShape final : public BulletShape<SphereShape>
{
public:
    BulletSphereShape(BulletActor& actor, const SphereShapeDesc& desc) : BulletShape(actor, desc)
    {
        setRadius(desc.radius);
        UpdateResponse();
    }
    void setRadius(float radius) override
    {
        m_Radius = radius;
        m_Core.ReplaceBulletShape(std::unique_ptr<btCollisionShape>(new btSphereShape(radius)));
    }
    float getRadius() const override { return m_Radius; }

private:
    float m_Radius = 0;
};

class BulletCapsuleShape final : public BulletShape<CapsuleShape>
{
public:
    BulletCapsuleShape(BulletActor& actor, const CapsuleShapeDesc& desc) : BulletShape(actor, desc)
    {
        m_Radius = desc.radius;
        m_Height = desc.height;
        Rebuild();
        UpdateResponse();
    }
    void setRadius(float radius) override
    {
        m_Radius = radius;
        Rebuild();
    }
    float getRadius() const override { return m_Radius; }
    void setHeight(float height) override
    {
        m_Height = height;
        Rebuild();
    }
    float getHeight() const override { return m_Height; }

private:
    // Bullet's capsule lies along Y with the cylinder height between the cap centres, as ours.
    void Rebuild() { m_Core.ReplaceBulletShape(std::unique_ptr<btCollisionShape>(new btCapsuleShape(m_Radius, m_Height))); }
    float m_Radius = 0;
    float m_Height = 0;
};

// A cooked triangle mesh: its points, its triangles and the BVH shape over them, shared by every
// shape made from it.
class BulletTriangleMesh final : public TriangleMesh, public KitAllocated
{
public:
    explicit BulletTriangleMesh(CookedMeshData&& data) : m_Data(std::move(data))
    {
        btIndexedMesh part;
        part.m_numTriangles = int(m_Data.triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Data.triangles.data());
        part.m_triangleIndexStride = 6;
        part.m_numVertices = int(m_Data.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Data.vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        m_Array.addIndexedMesh(part, PHY_SHORT);
        m_Shape.reset(new btBvhTriangleMeshShape(&m_Array, true, true));
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Data.vertices.size()); }
    uint32_t getNbTriangles() const override { return uint32_t(m_Data.triangles.size() / 3); }
    const Vec3* getVertices() const override { return m_Data.vertices.data(); }
    const uint16_t* getTriangles() const override { return m_Data.triangles.data(); }
    uint32_t getReferenceCount() const override { return m_References; }
    btCollisionShape* BulletShape() { return m_Shape.get(); }
    uint32_t m_References = 0;

private:
    CookedMeshData m_Data;
    btTriangleIndexVertexArray m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

class BulletConvexMesh final : public ConvexMesh, public KitAllocated
{
public:
    explicit BulletConvexMesh(CookedMeshData&& data) : m_Data(std::move(data))
    {
        m_Shape.reset(new btConvexHullShape());
        for (const Vec3& v : m_Data.vertices)
            m_Shape->addPoint(ToBt(v), false);
        m_Shape->recalcLocalAabb();
        // The hull is exactly its points: no rounding margin.
        m_Shape->setMargin(0);
        FindFacePlanes();
        // Rays meet the hull through its face planes (see RaycastHull).
        if (m_FacePlanes.size() != 0)
            m_Shape->setUserPointer(&m_FacePlanes);
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Data.vertices.size()); }
    const Vec3* getVertices() const override { return m_Data.vertices.data(); }
    uint32_t getReferenceCount() const override { return m_References; }
    btCollisionShape* BulletShape() { return m_Shape.get(); }
    uint32_t m_References = 0;

private:
    // The hull's faces as planes (outward normal, offset along it), none when the points span no
    // volume.
    void FindFacePlanes()
    {
        btConvexHullComputer hull;
        // Without shrinking the computer answers 0 whatever it found: the faces tell.
        if (m_Data.vertices.size() < 4)
            return;
        hull.compute(&m_Data.vertices[0].x, int(sizeof(Vec3)), int(m_Data.vertices.size()), 0, 0);
        if (hull.faces.size() < 4)
            return;
        btVector3 inside(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i)
            inside += hull.vertices[i];
        inside /= btScalar(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f)
        {
            // Newell's normal over the face's loop, sound for faces of many points.
            const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
            btVector3 normal(0, 0, 0), centre(0, 0, 0);
            int count = 0;
            const btConvexHullComputer::Edge* e = first;
            do
            {
                const btVector3& a = hull.vertices[e->getSourceVertex()];
                const btVector3& b = hull.vertices[e->getTargetVertex()];
                normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
                centre += a;
                ++count;
                e = e->getNextEdgeOfFace();
            } while (e != first && count <= hull.vertices.size());
            if (normal.length2() <= btScalar(0))
                continue;
            normal.normalize();
            centre /= btScalar(count);
            btScalar offset = normal.dot(centre);
            if (normal.dot(inside) > offset)
            {
                normal = -normal;
                offset = -offset;
            }
            m_FacePlanes.push_back(btVector4(normal.x(), normal.y(), normal.z(), offset));
        }
    }

    CookedMeshData m_Data;
    std::unique_ptr<btConvexHullShape> m_Shape;
    btAlignedObjectArray<btVector4> m_FacePlanes;
};

class BulletTriangleMeshShape final : public BulletShape<TriangleMeshShape>
{
public:
    BulletTriangleMeshShape(BulletActor& actor, const TriangleMeshShapeDesc& desc)
        : BulletShape(actor, desc), m_Mesh(*static_cast<BulletTriangleMesh*>(desc.meshData)), m_MeshFlags(desc.meshFlags)
    {
        ++m_Mesh.m_References;
        m_Core.UseSharedBulletShape(m_Mesh.BulletShape());
        UpdateResponse();
    }
    ~BulletTriangleMeshShape() override { --m_Mesh.m_References; }
    TriangleMesh& getTriangleMesh() const override { return m_Mesh; }
    uint32_t getMeshFlags() const override { return m_MeshFlags; }

private:
    BulletTriangleMesh& m_Mesh;
    uint32_t m_MeshFlags;
};

class BulletConvexShape final : public BulletShape<ConvexShape>
{
public:
    BulletConvexShape(BulletActor& actor, const ConvexShapeDesc& desc)
        : BulletShape(actor, desc), m_Mesh(*static_cast<BulletConvexMesh*>(desc.meshData)), m_MeshFlags(desc.meshFlags)
    {
        ++m_Mesh.m_References;
        m_Core.UseSharedBulletShape(m_Mesh.BulletShape());
        UpdateResponse();
    }
    ~BulletConvexShape() override { --m_Mesh.m_References; }
    ConvexMesh& getConvexMesh() const override { return m_Mesh; }
    uint32_t getMeshFlags() const override { return m_MeshFlags; }

private:
    BulletConvexMesh& m_Mesh;
    uint32_t m_MeshFlags;
};


// A wheel has no Bullet shape: it takes part in no contact, query or mass, and acts only through
// the forces of its step (BulletScene::WheelsBeforeStep).
class BulletWheelShape final : public BulletShape<WheelShape>
{
public:
    BulletWheelShape(BulletActor& actor, const WheelShapeDesc& desc) : BulletShape(actor, desc), m_Desc(desc) {}
    void getWorldBounds(Bounds3& bounds) const override
    {
        const btVector3 centre = m_Core.object.getWorldTransform().getOrigin();
        const btVector3 r(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        bounds.min = FromBt(centre - r);
        bounds.max = FromBt(centre + r);
    }
    bool checkOverlapSphere(const Sphere&) const override { return false; }
    void setRadius(float radius) override
    {
        if (std::isfinite(radius) && radius > 0)
            m_Desc.radius = radius;
    }
    float getRadius() const override { return m_Desc.radius; }
    void setSuspensionTravel(float travel) override
    {
        if (std::isfinite(travel) && travel >= 0)
            m_Desc.suspensionTravel = travel;
    }
    float getSuspensionTravel() const override { return m_Desc.suspensionTravel; }
    void setSuspension(const SpringDesc& spring) override { m_Desc.suspension = spring; }
    SpringDesc getSuspension() const override { return m_Desc.suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& curve) override { m_Desc.longitudalTireForceFunction = curve; }
    TireFunctionDesc getLongitudalTireForceFunction() const override { return m_Desc.longitudalTireForceFunction; }
    void setLateralTireForceFunction(const TireFunctionDesc& curve) override { m_Desc.lateralTireForceFunction = curve; }
    TireFunctionDesc getLateralTireForceFunction() const override { return m_Desc.lateralTireForceFunction; }
    void setInverseWheelMass(float inverseMass) override
    {
        if (std::isfinite(inverseMass) && inverseMass > 0)
            m_Desc.inverseWheelMass = inverseMass;
    }
    float getInverseWheelMass() const override { return m_Desc.inverseWheelMass; }
    void setWheelFlags(uint32_t flags) override { m_Desc.wheelFlags = flags; }
    uint32_t getWheelFlags() const override { return m_Desc.wheelFlags; }
    void setMotorTorque(float torque) override
    {
        if (std::isfinite(torque))
            m_Desc.motorTorque = torque;
    }
    float getMotorTorque() const override { return m_Desc.motorTorque; }
    void setBrakeTorque(float torque) override
    {
        if (std::isfinite(torque))
            m_Desc.brakeTorque = torque;
    }
    float getBrakeTorque() const override { return m_Desc.brakeTorque; }
    void setSteerAngle(float angle) override
    {
        if (std::isfinite(angle))
            m_Desc.steerAngle = angle;
    }
    float getSteerAngle() const override { return m_Desc.steerAngle; }
    void setAxleSpeed(float speed) override
    {
        if (std::isfinite(speed))
            m_AxleSpeed = speed;
    }
    float getAxleSpeed() const override { return m_AxleSpeed; }
    Shape* getContact(WheelContactData& contact) const override
    {
        if (m_ContactShape != nullptr)
            contact = m_Contact;
        return m_ContactShape;
    }

    WheelShapeDesc m_Desc;
    float m_AxleSpeed = 0;
    float m_Compression = 0;
    Shape* m_ContactShape = nullptr;
    WheelContactData m_Contact;
};

// Marks the collision object of a dynamic actor's rigid body, so that it is never taken for a
// shape's.
const int kBodyTag = 0x4b42;

class BulletActor;

struct KitBody : btRigidBody
{
    KitBody(const btRigidBodyConstructionInfo& info, BulletActor& a) : btRigidBody(info), actor(a) { setUserIndex(kBodyTag); }
    BulletActor& actor;
};

// A dynamic actor simulates as one Bullet rigid body whose compound shape holds its solid
// primitive and convex shapes, placed relative to the centre of mass; the body's origin is the
// centre of mass. The shapes' own collision objects follow the body after every step and serve
// the queries only.
class BulletActor final : public Actor, public KitAllocated
{
public:
    BulletActor(BulletScene& scene, const ActorDesc& desc);
    ~BulletActor() override;
    Scene& getScene() const override;
    Shape* createShape(const ShapeDesc& desc) override;
    void releaseShape(Shape& shape) override
    {
        auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
        if (found == m_Shapes.end())
            return;
        ForgetShape(m_Scene, *m_Cores[size_t(found - m_Shapes.begin())]);
        m_Cores.erase(m_Cores.begin() + (found - m_Shapes.begin()));
        m_Shapes.erase(found);
        // The compound lets go of the Bullet shape before it goes.
        ShapesChanged();
        delete &shape;
    }
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_Shapes.size()); }
    Shape* const* getShapes() const override { return m_Shapes.data(); }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    bool isDynamic() const override { return m_Dynamic; }
    void wakeUp(float wakeCounterValue) override
    {
        m_WakeCounter = wakeCounterValue;
        if (m_Body != nullptr && !IsKinematic())
            m_Body->activate(true);
    }
    bool updateMassFromShapes(float density, float totalMass) override;
    float getMass() const override { return m_Mass; }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override { return m_Pose; }
    void setGlobalPosition(const Vec3& position) override
    {
        Pose pose = m_Pose;
        pose.t = position;
        setGlobalPose(pose);
    }
    void setGlobalOrientationQuat(const Quat& rotation) override
    {
        Pose pose = FromBt(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w)));
        pose.t = m_Pose.t;
        setGlobalPose(pose);
    }

    bool saveBodyToDesc(BodyDesc& desc) const override;
    void setGlobalOrientation(const Mat33& rotation) override
    {
        Pose pose = m_Pose;
        std::memcpy(pose.m, rotation.m, sizeof pose.m);
        setGlobalPose(pose);
    }
    Vec3 getGlobalPosition() const override { return m_Pose.t; }
    Quat getGlobalOrientationQuat() const override
    {
        btQuaternion q;
        ToBt(m_Pose).getBasis().getRotation(q);
        return Quat(q.x(), q.y(), q.z(), q.w());
    }
    void moveGlobalPose(const Pose& pose) override
    {
        if (!m_Dynamic || !IsFinitePose(pose))
            return;
        m_Target = pose;
        m_HasTarget = true;
    }
    void moveGlobalPosition(const Vec3& position) override
    {
        Pose pose = m_HasTarget ? m_Target : m_Pose;
        pose.t = position;
        moveGlobalPose(pose);
    }
    void moveGlobalOrientation(const Mat33& rotation) override
    {
        Pose pose = m_HasTarget ? m_Target : m_Pose;
        std::memcpy(pose.m, rotation.m, sizeof pose.m);
        moveGlobalPose(pose);
    }
    void moveGlobalOrientationQuat(const Quat& rotation) override
    {
        Mat33 m = FromBt(btMatrix3x3(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w)));
        moveGlobalOrientation(m);
    }
    void raiseBodyFlag(uint32_t flags) override { SetBodyFlags(m_BodyFlags | flags); }
    void clearBodyFlag(uint32_t flags) override { SetBodyFlags(m_BodyFlags & ~flags); }
    bool readBodyFlag(uint32_t flags) const override { return m_Dynamic && (m_BodyFlags & flags) == flags; }
    void raiseActorFlag(uint32_t flags) override { SetActorFlags(m_ActorFlags | flags); }
    void clearActorFlag(uint32_t flags) override { SetActorFlags(m_ActorFlags & ~flags); }
    bool readActorFlag(uint32_t flags) const override { return (m_ActorFlags & flags) == flags; }
    void setMass(float mass) override
    {
        if (!m_Dynamic)
            return;
        m_Mass = mass;
        ApplyMassProperties();
    }
    void setCMassOffsetLocalPosition(const Vec3& position) override
    {
        if (!m_Dynamic || !IsFiniteVector(position))
            return;
        m_MassLocal.t = position;
        MassFrameChanged();
    }
    void setCMassOffsetLocalOrientation(const Mat33& rotation) override
    {
        if (!m_Dynamic)
            return;
        std::memcpy(m_MassLocal.m, rotation.m, sizeof m_MassLocal.m);
        MassFrameChanged();
    }
    void setMassSpaceInertiaTensor(const Vec3& inertia) override
    {
        if (!m_Dynamic || !IsFiniteVector(inertia))
            return;
        m_Inertia = inertia;
        ApplyMassProperties();
    }
    Vec3 getCMassLocalPosition() const override { return m_MassLocal.t; }
    Mat33 getCMassLocalOrientation() const override
    {
        Mat33 rotation;
        std::memcpy(rotation.m, m_MassLocal.m, sizeof rotation.m);
        return rotation;
    }
    Vec3 getCMassGlobalPosition() const override { return FromBt(ToBt(m_Pose) * ToBt(m_MassLocal.t)); }
    Vec3 getMassSpaceInertiaTensor() const override { return m_Inertia; }
    void setLinearDamping(float damping) override
    {
        m_LinearDamping = damping;
        if (m_Body != nullptr)
            m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    }
    float getLinearDamping() const override { return m_LinearDamping; }
    void setAngularDamping(float damping) override
    {
        m_AngularDamping = damping;
        if (m_Body != nullptr)
            m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    }
    float getAngularDamping() const override { return m_AngularDamping; }
    void setLinearVelocity(const Vec3& velocity) override
    {
        if (m_Body == nullptr || IsKinematic() || !IsFiniteVector(velocity))
            return;
        m_Body->setLinearVelocity(ToBt(velocity));
        m_Body->activate();
    }
    Vec3 getLinearVelocity() const override { return m_Body != nullptr ? FromBt(m_Body->getLinearVelocity()) : Vec3(); }
    void setAngularVelocity(const Vec3& velocity) override
    {
        if (m_Body == nullptr || IsKinematic() || !IsFiniteVector(velocity))
            return;
        m_Body->setAngularVelocity(ToBt(velocity));
        m_Body->activate();
    }
    Vec3 getAngularVelocity() const override { return m_Body != nullptr ? FromBt(m_Body->getAngularVelocity()) : Vec3(); }
    void setMaxAngularVelocity(float maximum) override { m_MaxAngularVelocity = maximum; }
    float getMaxAngularVelocity() const override;
    void setSolverIterationCount(uint32_t count) override { m_SolverIterations = count; }
    uint32_t getSolverIterationCount() const override { return m_SolverIterations; }
    void setSleepLinearVelocity(float threshold) override
    {
        m_SleepLinearVelocity = threshold;
        ApplySleepThresholds();
    }
    float getSleepLinearVelocity() const override;
    void setSleepAngularVelocity(float threshold) override
    {
        m_SleepAngularVelocity = threshold;
        ApplySleepThresholds();
    }
    float getSleepAngularVelocity() const override;
    void setCCDMotionThreshold(float threshold) override
    {
        m_CCDMotionThreshold = threshold;
        ApplyContinuousDetection();
    }
    float getCCDMotionThreshold() const override { return m_CCDMotionThreshold; }
    bool isSleeping() const override { return m_Body != nullptr && m_Body->getActivationState() == ISLAND_SLEEPING; }
    void putToSleep() override
    {
        if (m_Body == nullptr || IsKinematic())
            return;
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->setActivationState(ISLAND_SLEEPING);
    }
    void addForce(const Vec3& force, int mode, bool wake) override { ApplyForce(ToBt(force), nullptr, mode, wake); }
    void addLocalForce(const Vec3& force, int mode, bool wake) override
    {
        ApplyForce(ToBt(m_Pose).getBasis() * ToBt(force), nullptr, mode, wake);
    }
    void addTorque(const Vec3& torque, int mode, bool wake) override { ApplyTorque(ToBt(torque), mode, wake); }
    void addLocalTorque(const Vec3& torque, int mode, bool wake) override
    {
        ApplyTorque(ToBt(m_Pose).getBasis() * ToBt(torque), mode, wake);
    }
    void addForceAtPos(const Vec3& force, const Vec3& position, int mode, bool wake) override
    {
        const btVector3 arm = ToBt(position) - ToBt(getCMassGlobalPosition());
        ApplyForce(ToBt(force), &arm, mode, wake);
    }
    Vec3 getPointVelocity(const Vec3& worldPoint) const override
    {
        if (m_Body == nullptr)
            return Vec3();
        const btVector3 arm = ToBt(worldPoint) - ToBt(getCMassGlobalPosition());
        return FromBt(m_Body->getLinearVelocity() + m_Body->getAngularVelocity().cross(arm));
    }
    Vec3 getLocalPointVelocity(const Vec3& localPoint) const override
    {
        return getPointVelocity(FromBt(ToBt(m_Pose) * ToBt(localPoint)));
    }
    uint32_t linearSweep(const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                         SweepQueryHit* shapes) override;

    BulletScene& KitScene() const { return m_Scene; }
    // What a joint holds on to: the body (null on a static actor) and the actor's frame in it.
    btRigidBody* JointBody() const { return m_Body.get(); }
    btTransform ActorInBody() const { return m_Body != nullptr ? ToBt(m_MassLocal).inverse() : ToBt(m_Pose); }
    const KitArray<ShapeCore*>& Cores() const { return m_Cores; }
    // The shape behind a child of the body's compound.
    const ShapeCore* SolidCoreAt(int index) const
    {
        if (m_SolidCores.size() == 1)
            return m_SolidCores[0];
        return index >= 0 && size_t(index) < m_SolidCores.size() ? m_SolidCores[size_t(index)] : nullptr;
    }
    bool CollidesWithShape(const ShapeCore& other) const;
    // Whether a swept body stops at the shape.
    bool StopsAt(const ShapeCore& other) const;
    bool CollidesWithBody(const BulletActor& other) const;
    void ShapesChanged();
    void BeforeStep();
    void AfterStep();

private:
    bool IsKinematic() const { return (m_BodyFlags & kBodyKinematic) != 0; }
    static bool IsSolid(const ShapeCore& core);
    static bool IsIdentity(const btTransform& transform);
    btTransform BodyTransform() const { return ToBt(m_Pose) * ToBt(m_MassLocal); }
    void AddBodyToWorld();
    void RemoveBodyFromWorld();
    void RebuildCompound();
    void MassFrameChanged();
    void ApplyMassProperties();
    void ApplyBodyFlags();
    void ApplySleepThresholds();
    void ApplyContinuousDetection();
    void SetBodyFlags(uint32_t flags);
    void SetActorFlags(uint32_t flags);
    void ApplyForce(const btVector3& force, const btVector3* arm, int mode, bool wake);
    void ApplyTorque(const btVector3& torque, int mode, bool wake);
    void UpdateShapeObjects()
    {
        for (ShapeCore* core : m_Cores)
            core->UpdateWorldTransform();
    }

    BulletScene& m_Scene;
    Pose m_Pose;
    uint16_t m_Group;
    bool m_Dynamic;
    float m_Mass;
    float m_WakeCounter = 0;
    KitArray<Shape*> m_Shapes;
    KitArray<ShapeCore*> m_Cores;
    KitArray<const ShapeCore*> m_SolidCores;
    uint32_t m_BodyFlags = 0;
    uint32_t m_ActorFlags = 0;
    Pose m_MassLocal;
    Vec3 m_Inertia{1, 1, 1};
    float m_LinearDamping = 0;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = -1;
    float m_SleepLinearVelocity = -1;
    float m_SleepAngularVelocity = -1;
    float m_CCDMotionThreshold = 0;
    uint32_t m_SolverIterations = 4;
    Pose m_Target;
    bool m_HasTarget = false;
    bool m_Releasing = false;
    bool m_InWorld = false;
    btVector3 m_StepStart{0, 0, 0};
    float m_SweptRadius = 0;
    float m_SweptThreshold = 0;
    uint32_t m_SweptFlags = 0;
    std::unique_ptr<btEmptyShape> m_Empty;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<KitBody> m_Body;
};

void NotifyShapesChanged(BulletActor& actor)
{
    actor.ShapesChanged();
}

float Combine(int mode, float a, float b)
{
    switch (mode)
    {
        case kCombineMin:
            return std::min(a, b);
        case kCombineMultiply:
            return a * b;
        case kCombineMax:
            return std::max(a, b);
        default:
            return (a + b) * 0.5f;
    }
}

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, built (and every
// page of them written) when a scene is made: about 4.5 MB a scene, and the player keeps two even
// when nothing collides. Pairs beyond the pools are allocated one by one from the same kit
// allocator, so smaller pools change where a pair's memory lies, never what the step does.
const int kScenePoolEntries = 256;

btDefaultCollisionConstructionInfo ScenePools()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kScenePoolEntries;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kScenePoolEntries;
    return info;
}

class BulletScene final : public Scene, public btOverlapFilterCallback, public KitAllocated
{
public:
    BulletScene(const float* parameters, Allocator& allocator)
        : m_Allocator(allocator), m_Parameters(parameters), m_Configuration(ScenePools()), m_Dispatcher(&m_Configuration),
          m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        for (auto& row : m_GroupCollision)
            row = 0xFFFFFFFFu;
        std::memset(m_PairFlags, 0, sizeof m_PairFlags);
        m_World.getPairCache()->setOverlapFilterCallback(this);
        // The shapes' objects are moved by the kit, which updates their bounds itself; the step
        // updates the bounds of the awake bodies only.
        m_World.setForceUpdateAllAabbs(false);
        m_Materials.push_back(new BulletMaterial(0, MaterialDesc()));
    }
    ~BulletScene() override
    {
        KitMemoryScope memory(&m_Allocator);
        while (!m_Joints.empty())
            ReleaseJointCore(*m_Joints.back());
        while (m_Cloths.size() != 0)
            releaseCloth(*m_Cloths[m_Cloths.size() - 1]);
        while (!m_Actors.empty())
            releaseActor(*m_Actors.back());
        for (BulletMaterial* material : m_Materials)
            delete material;
    }

    void setGravity(const Vec3& gravity) override
    {
        m_World.setGravity(ToBt(gravity));
        m_World.getWorldInfo().m_gravity = ToBt(gravity);
    }
    Vec3 getGravity() const override { return FromBt(m_World.getGravity()); }
    void setTiming(float maxTimestep, uint32_t maxIter, uint32_t method) override
    {
        m_MaxTimestep = maxTimestep;
        m_MaxIter = maxIter;
        m_TimeStepMethod = method;
    }
    void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags) override
    {
        if (group1 < kActorGroups && group2 < kActorGroups)
            m_PairFlags[group1][group2] = m_PairFlags[group2][group1] = flags;
    }
    uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const override
    {
        return group1 < kActorGroups && group2 < kActorGroups ? m_PairFlags[group1][group2] : 0;
    }
    void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) override
    {
        if (group1 >= 32 || group2 >= 32)
            return;
        SetBit(group1, group2, enable);
        SetBit(group2, group1, enable);
    }
    bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const override
    {
        return group1 < 32 && group2 < 32 && ((m_GroupCollision[group1] >> group2) & 1u) != 0;
    }
    void setShapePairFlags(Shape& shapeA, Shape& shapeB, uint32_t flags) override
    {
        const auto key = PairKey(&shapeA, &shapeB);
        if (flags & kIgnorePair)
            m_IgnoredPairs.insert(key);
        else
            m_IgnoredPairs.erase(key);
    }
    uint32_t getShapePairFlags(Shape& shapeA, Shape& shapeB) const override
    {
        return m_IgnoredPairs.count(PairKey(&shapeA, &shapeB)) ? kIgnorePair : 0;
    }
    Material* createMaterial(const MaterialDesc& desc) override
    {
        for (size_t i = 1; i < m_Materials.size(); ++i)
            if (m_Materials[i] == nullptr)
                return m_Materials[i] = new BulletMaterial(static_cast<uint16_t>(i), desc);
        if (m_Materials.size() > 0xFFFF)
            return nullptr;
        m_Materials.push_back(new BulletMaterial(static_cast<uint16_t>(m_Materials.size()), desc));
        return m_Materials.back();
    }
    void releaseMaterial(Material& material) override
    {
        const uint16_t index = material.getMaterialIndex();
        // Material 0 belongs to the scene.
        if (index == 0 || index >= m_Materials.size() || m_Materials[index] != &material)
            return;
        delete m_Materials[index];
        m_Materials[index] = nullptr;
    }
    Material* getMaterialFromIndex(uint16_t index) override
    {
        return index < m_Materials.size() ? m_Materials[index] : nullptr;
    }
    Actor* createActor(const ActorDesc& desc) override
    {
        for (const ShapeDesc* shape : desc.shapes)
            if (shape == nullptr || !shape->isValid())
                return nullptr;
        if (!IsFinitePose(desc.globalPose))
            return nullptr;
        KitMemoryScope memory(&m_Allocator);
        BulletActor* actor = new BulletActor(*this, desc);
        for (const ShapeDesc* shape : desc.shapes)
            actor->createShape(*shape);
        m_Actors.push_back(actor);
        return actor;
    }
    void releaseActor(Actor& actor) override
    {
        auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
        if (found == m_Actors.end())
            return;
        m_Actors.erase(found);
        ForgetActor(static_cast<BulletActor&>(actor));
        delete &actor;
    }
    uint32_t getNbActors() const override { return static_cast<uint32_t>(m_Actors.size()); }
    Actor** getActors() override { return m_Actors.data(); }
    uint32_t getNbStaticShapes() const override
    {
        uint32_t count = 0;
        for (Actor* actor : m_Actors)
            if (!actor->isDynamic())
                count += actor->getNbShapes();
        return count;
    }
    Joint* createJoint(const JointDesc& desc) override;
    void releaseJoint(Joint& joint) override;
    uint32_t getNbJoints() const override { return static_cast<uint32_t>(m_Joints.size()); }
    void ReleaseJointCore(JointCore& joint);
    ClothActor* createCloth(const ClothDesc& desc) override
    {
        KitMemoryScope memory(&m_Allocator);
        ClothActor* cloth = CreateBulletCloth(m_World, desc);
        if (cloth != nullptr)
            m_Cloths.push_back(cloth);
        return cloth;
    }
    void releaseCloth(ClothActor& cloth) override
    {
        KitMemoryScope memory(&m_Allocator);
        const int index = m_Cloths.findLinearSearch(&cloth);
        if (index == m_Cloths.size())
            return;
        m_Cloths.removeAtIndex(index);
        ReleaseBulletCloth(m_World, cloth);
    }
    uint32_t getNbCloths() const override { return uint32_t(m_Cloths.size()); }
    ClothActor** getCloths() override { return m_Cloths.size() != 0 ? &m_Cloths[0] : nullptr; }

    void setUserTriggerReport(UserTriggerReport* report) override { m_TriggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const override { return m_TriggerReport; }
    void setUserContactReport(UserContactReport* report) override { m_ContactReport = report; }
    UserContactReport* getUserContactReport() const override { return m_ContactReport; }
    void setUserNotify(UserNotify* notify) override { m_Notify = notify; }
    UserNotify* getUserNotify() const override { return m_Notify; }

    void simulate(float elapsedTime) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (!(elapsedTime >= 0) || !std::isfinite(elapsedTime))
            return;
        if (elapsedTime > 0)
        {
            for (Actor* actor : m_Actors)
                static_cast<BulletActor*>(actor)->BeforeStep();
            JointsBeforeStep(elapsedTime);
            WheelsBeforeStep(elapsedTime);
            for (int i = 0; i < m_Cloths.size(); ++i)
                BeforeBulletClothStep(*m_Cloths[i], elapsedTime);
            // Exactly the time handed over, in one step.
            m_World.stepSimulation(elapsedTime, 0);
            JointsAfterStep(elapsedTime);
            for (Actor* actor : m_Actors)
                static_cast<BulletActor*>(actor)->AfterStep();
            for (int i = 0; i < m_Cloths.size(); ++i)
                AfterBulletClothStep(*m_Cloths[i]);
        }
        else
            // Nothing moves, but what touches is found anew.
            m_World.performDiscreteCollisionDetection();
        ++m_StepNumber;
        GatherContacts(elapsedTime);
        GatherTriggers();
    }
    void flushStream() override {}
    void flushCaches() override {}
    bool fetchResults(uint32_t, bool) override
    {
        KitMemoryScope memory(&m_Allocator);
        for (int i = 0; i < m_Cloths.size(); ++i)
            WriteBulletClothResults(*m_Cloths[i]);
        DeliverReports();
        DeliverJointBreaks();
        return true;
    }
    void ForgetShapeCore(const ShapeCore& core);

    Shape* raycastClosestShape(const Ray& ray, uint32_t shapesType, RaycastHit& hit, uint32_t activeGroups,
                               float maxDistance, uint32_t hintFlags) const override
    {
        (void)hintFlags;
        Shape* closest = nullptr;
        CastRay(ray, shapesType, activeGroups, maxDistance, [&](const RaycastHit& candidate, double& limit) {
            if (closest == nullptr || candidate.distance < hit.distance)
            {
                hit = candidate;
                closest = candidate.shape;
                limit = candidate.distance;
            }
            return true;
        });
        return closest;
    }
    bool raycastAnyShape(const Ray& ray, uint32_t shapesType, uint32_t activeGroups, float maxDistance) const override
    {
        bool found = false;
        CastRay(ray, shapesType, activeGroups, maxDistance, [&](const RaycastHit&, double&) {
            found = true;
            return false;
        });
        return found;
    }
    uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, uint32_t shapesType, uint32_t activeGroups,
                              float maxDistance, uint32_t hintFlags) const override
    {
        (void)hintFlags;
        uint32_t count = 0;
        CastRay(ray, shapesType, activeGroups, maxDistance, [&](const RaycastHit& hit, double&) {
            ++count;
            return report.onHit(hit);
        });
        return count;
    }
    uint32_t linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, uint32_t flags, void* userData,
                                uint32_t nbShapes, SweepQueryHit* shapes, uint32_t activeGroups) const override
    {
        const btVector3 p0 = ToBt(capsule.segment.p0), p1 = ToBt(capsule.segment.p1);
        if (!(capsule.radius >= 0) || !std::isfinite(capsule.radius) || !std::isfinite(p0.length2()) ||
            !std::isfinite(p1.length2()))
            return 0;
        // Bullet's capsule lies along Y: turn Y onto the segment.
        const btVector3 axis = p1 - p0;
        const btScalar height = axis.length();
        btQuaternion turn = btQuaternion::getIdentity();
        if (height > 0)
        {
            btVector3 up(0, 1, 0), along = axis / height;
            turn = shortestArcQuatNormalize2(up, along);
        }
        btCapsuleShape query(capsule.radius, height);
        uint32_t written = 0;
        SweepConvex(query, btTransform(turn, (p0 + p1) * 0.5f), motion, flags, activeGroups, nullptr, nullptr, userData,
                    nbShapes, shapes, written);
        return written;
    }
    // The convex shape at placement moved along motion, against every shape of the kinds in flags
    // except those of exclude; hits are added to the written ones (all of them with kSweepAllHits,
    // else only a nearer first one).
    // With stoppingBody, only the shapes that body would stop at count.
    void SweepConvex(const btConvexShape& query, const btTransform& placement, const Vec3& motion, uint32_t flags,
                     uint32_t activeGroups, const BulletActor* exclude, Shape* sweepShape, void* userData,
                     uint32_t nbShapes, SweepQueryHit* shapes, uint32_t& written,
                     const BulletActor* stoppingBody = nullptr) const
    {
        if (shapes == nullptr || nbShapes == 0)
            return;
        btVector3 direction = ToBt(motion);
        const double length = direction.length();
        const btVector3 centre = placement.getOrigin();
        if (!(length > 0) || !std::isfinite(length) || !std::isfinite(centre.length2()))
            return;
        direction /= btScalar(length);
        btQuaternion turn;
        placement.getBasis().getRotation(turn);
        const btTransform start(turn, btVector3(0, 0, 0));
        btVector3 halfMin, halfMax;
        query.getAabb(start, halfMin, halfMax);

        double enter = 0, leave = length;
        if (m_World.getNumCollisionObjects() == 0 ||
            !ClipToBox(centre, direction, halfMin, halfMax, WorldMin(), WorldMax(), enter, leave))
            return;
        const btVector3 end = centre + direction * btScalar(leave);
        btVector3 sweptMin = centre, sweptMax = centre;
        sweptMin.setMin(end);
        sweptMax.setMax(end);
        sweptMin += halfMin;
        sweptMax += halfMax;

        const bool allHits = (flags & kSweepAllHits) != 0;
        const uint32_t shapesType = flags & kAllShapes;
        VisitBox(sweptMin, sweptMax, [&](const ShapeCore& core) {
            if (&core.actor == exclude || !core.Passes(shapesType, activeGroups) ||
                (stoppingBody != nullptr && !stoppingBody->StopsAt(core)))
                return;
            SweepQueryHit hit;
            if (!SweepAgainst(core, query, turn, centre, direction, leave, hit))
                return;
            hit.t = float(hit.t / length);
            hit.userData = userData;
            hit.sweepShape = sweepShape;
            if (allHits)
            {
                if (written < nbShapes)
                    shapes[written++] = hit;
            }
            else if (written == 0 || hit.t < shapes[0].t)
            {
                shapes[0] = hit;
                written = 1;
            }
        });
    }
    uint32_t overlapSphereShapes(const Sphere& sphere, uint32_t shapesType, uint32_t nbShapes, Shape** shapes,
                                 UserEntityReport* report, uint32_t activeGroups, bool accurate) const override
    {
        const btVector3 centre = ToBt(sphere.center);
        const btVector3 r(sphere.radius, sphere.radius, sphere.radius);
        if (!std::isfinite(centre.length2()) || !(sphere.radius >= 0) || !std::isfinite(sphere.radius))
            return 0;
        return Overlap(centre - r, centre + r, shapesType, nbShapes, shapes, report, activeGroups,
                       [&](Shape& shape) { return !accurate || shape.checkOverlapSphere(sphere); });
    }
    uint32_t overlapAABBShapes(const Bounds3& bounds, uint32_t shapesType, uint32_t nbShapes, Shape** shapes,
                               UserEntityReport* report, uint32_t activeGroups, bool accurate) const override
    {
        (void)accurate;
        const btVector3 min = ToBt(bounds.min), max = ToBt(bounds.max);
        if (!std::isfinite(min.length2()) || !std::isfinite(max.length2()))
            return 0;
        return Overlap(min, max, shapesType, nbShapes, shapes, report, activeGroups, [](Shape&) { return true; });
    }
    bool checkOverlapSphere(const Sphere& sphere, uint32_t shapesType, uint32_t activeGroups) const override
    {
        bool found = false;
        const btVector3 centre = ToBt(sphere.center);
        const btVector3 r(sphere.radius, sphere.radius, sphere.radius);
        if (!std::isfinite(centre.length2()) || !(sphere.radius >= 0) || !std::isfinite(sphere.radius))
            return false;
        btSphereShape query(sphere.radius);
        const btTransform placement(btMatrix3x3::getIdentity(), centre);
        VisitBox(centre - r, centre + r, [&](const ShapeCore& core) {
            if (!found && core.Passes(shapesType, activeGroups))
                found = core.OverlapsConvex(query, placement);
        });
        return found;
    }
    bool checkOverlapCapsule(const Capsule& capsule, uint32_t shapesType, uint32_t activeGroups) const override
    {
        const btVector3 p0 = ToBt(capsule.segment.p0), p1 = ToBt(capsule.segment.p1);
        if (!std::isfinite(p0.length2()) || !std::isfinite(p1.length2()) || !(capsule.radius >= 0) ||
            !std::isfinite(capsule.radius))
            return false;
        const btVector3 axis = p1 - p0;
        const btScalar height = axis.length();
        btQuaternion turn = btQuaternion::getIdentity();
        if (height > 0)
        {
            btVector3 up(0, 1, 0), along = axis / height;
            turn = shortestArcQuatNormalize2(up, along);
        }
        btCapsuleShape query(capsule.radius, height);
        const btTransform placement(turn, (p0 + p1) * 0.5f);
        btVector3 min, max;
        query.getAabb(placement, min, max);
        bool found = false;
        VisitBox(min, max, [&](const ShapeCore& core) {
            if (!found && core.Passes(shapesType, activeGroups))
                found = core.OverlapsConvex(query, placement);
        });
        return found;
    }

    // Broadphase filter: the group matrix and the ignored shape pairs.
    // Only bodies simulate: a body meets the static shapes and the other bodies; the shapes' own
    // objects never pair up.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        // A cloth meets the shapes, never the bodies' own objects (which carry no shape) nor
        // another cloth.
        const bool clothA = btSoftBody::upcast(static_cast<const btCollisionObject*>(proxy0->m_clientObject)) != nullptr;
        const bool clothB = btSoftBody::upcast(static_cast<const btCollisionObject*>(proxy1->m_clientObject)) != nullptr;
        if (clothA || clothB)
            return clothA != clothB && (clothA ? CoreOf(proxy1) : CoreOf(proxy0)) != nullptr;
        const BulletActor* bodyA = BodyOf(proxy0);
        const BulletActor* bodyB = BodyOf(proxy1);
        if (bodyA != nullptr && bodyB != nullptr)
            return bodyA != bodyB && bodyA->CollidesWithBody(*bodyB);
        const ShapeCore* a = CoreOf(proxy0);
        const ShapeCore* b = CoreOf(proxy1);
        if (bodyA != nullptr && b != nullptr)
            return bodyA->CollidesWithShape(*b);
        if (bodyB != nullptr && a != nullptr)
            return bodyB->CollidesWithShape(*a);
        return false;
    }
    bool PairAllowed(const ShapeCore& a, const ShapeCore& b) const
    {
        return getGroupCollisionFlag(a.group, b.group) && m_IgnoredPairs.count(PairKey(&a.owner, &b.owner)) == 0;
    }
    float Parameter(int parameter) const { return m_Parameters[parameter]; }
    btDiscreteDynamicsWorld& DynamicsWorld() { return m_World; }

    // Friction and restitution of a touching pair from the two materials' combine modes; the
    // higher mode of the two wins.
    void CombineMaterials(const ShapeCore& a, const ShapeCore& b, btManifoldPoint& point) const
    {
        const MaterialDesc& ma = MaterialOf(a.material);
        const MaterialDesc& mb = MaterialOf(b.material);
        const int frictionMode = std::max(ma.frictionCombineMode, mb.frictionCombineMode);
        const int restitutionMode = std::max(ma.restitutionCombineMode, mb.restitutionCombineMode);
        point.m_combinedFriction = Combine(frictionMode, ma.dynamicFriction, mb.dynamicFriction);
        point.m_combinedRestitution = Combine(restitutionMode, ma.restitution, mb.restitution);
    }

    btCollisionWorld& World() { return m_World; }

private:
    static constexpr int kActorGroups = 32;

    typedef std::pair<const void*, const void*> PairKeyType;
    struct TouchState
    {
        BulletActor* first;
        BulletActor* second;
        uint64_t seenStep;
        size_t stepIndex;
    };
    struct StepPair
    {
        TouchState* state;
        bool started;
        size_t manifoldCount;
        size_t firstManifold;
    };
    struct PendingContact
    {
        ContactPair pair;
        uint32_t events;
        size_t firstShapePair, firstPatch, firstPoint;
    };
    struct PendingTrigger
    {
        const ShapeCore* trigger;
        const ShapeCore* other;
        uint32_t status;
    };

    static BulletActor* ActorOfObject(const btCollisionObject* object);
    static const ShapeCore* CoreOfContact(const btCollisionObject* object, int index);
    void GatherContacts(float elapsedTime);
    void AppendManifold(const btPersistentManifold& manifold, bool swapped, float inverseTime, PendingContact& pending);
    void GatherTriggers();
    bool TriggerTouches(const ShapeCore& trigger, const ShapeCore& other) const;
    void DeliverReports();
    void ForgetActor(BulletActor& actor);
    void JointsBeforeStep(float elapsedTime);
    void WheelsBeforeStep(float elapsedTime);
    void StepWheel(BulletActor& actor, BulletWheelShape& wheel, float elapsedTime, int sharing);
    bool WheelGround(const BulletActor& actor, const BulletWheelShape& wheel, const btVector3& origin,
                     const btVector3& down, double length, RaycastHit& ground) const;
    void JointsAfterStep(float elapsedTime);
    void DeliverJointBreaks();

    KitArray<JointCore*> m_Joints;
    // Joints that broke in the last step, with the impulse that broke them.
    KitArray<std::pair<JointCore*, float>> m_BrokenJoints;

    UserTriggerReport* m_TriggerReport = nullptr;
    UserContactReport* m_ContactReport = nullptr;
    UserNotify* m_Notify = nullptr;
    uint64_t m_StepNumber = 0;
    KitMap<PairKeyType, TouchState> m_Touching;
    KitMap<std::pair<const ShapeCore*, const ShapeCore*>, uint64_t> m_TriggerPairs;
    KitArray<PendingContact> m_PendingContacts;
    KitArray<PendingTrigger> m_PendingTriggers;
    KitArray<ContactStreamShapePair> m_StreamPairs;
    KitArray<ContactStreamPatch> m_StreamPatches;
    KitArray<ContactStreamPoint> m_StreamPoints;
    KitArray<StepPair> m_StepPairs;
    KitArray<std::pair<size_t, const btPersistentManifold*>> m_StepManifolds;
    KitArray<const btPersistentManifold*> m_GroupedManifolds;
    KitArray<PendingContact> m_DeliveredContacts;
    KitArray<PendingTrigger> m_DeliveredTriggers;
    KitArray<ContactStreamShapePair> m_DeliveredPairs;
    KitArray<ContactStreamPatch> m_DeliveredPatches;
    KitArray<ContactStreamPoint> m_DeliveredPoints;

    btVector3 WorldMin() const
    {
        btVector3 min, max;
        m_Broadphase.getBroadphaseAabb(min, max);
        return min;
    }
    btVector3 WorldMax() const
    {
        btVector3 min, max;
        m_Broadphase.getBroadphaseAabb(min, max);
        return max;
    }

    // The part [enter, leave] of the path origin + t direction along which a box of the given
    // offsets around the path touches the box [min, max]; false when it never does.
    static bool ClipToBox(const btVector3& origin, const btVector3& direction, const btVector3& offsetMin,
                          const btVector3& offsetMax, const btVector3& min, const btVector3& max, double& enter,
                          double& leave)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Float bounds far out are only as exact as their magnitude.
            const double pad = 1e-3 + 1e-5 * (std::fabs(double(max[i])) + std::fabs(double(min[i])));
            const double low = double(min[i]) - double(offsetMax[i]) - pad;
            const double high = double(max[i]) - double(offsetMin[i]) + pad;
            const double o = origin[i], d = direction[i];
            if (std::fabs(d) < 1e-12)
            {
                if (o < low || o > high)
                    return false;
                continue;
            }
            double a = (low - o) / d, b = (high - o) / d;
            if (a > b)
                std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
            if (enter > leave)
                return false;
        }
        return true;
    }

    template <class Visit>
    void VisitBox(const btVector3& min, const btVector3& max, Visit&& visit) const
    {
        struct Callback : btBroadphaseAabbCallback
        {
            explicit Callback(Visit& v) : visit(v) {}
            bool process(const btBroadphaseProxy* proxy) override
            {
                if (const ShapeCore* core = CoreOf(proxy))
                    visit(*core);
                return true;
            }
            Visit& visit;
        } callback(visit);
        const_cast<btDbvtBroadphase&>(m_Broadphase).aabbTest(min, max, callback);
    }

    // onHit(hit, limit) sees every hit nearer than limit, which it may lower; false stops.
    template <class OnHit>
    void CastRay(const Ray& ray, uint32_t shapesType, uint32_t activeGroups, float maxDistance, OnHit&& onHit) const
    {
        btVector3 direction = ToBt(ray.dir);
        const btVector3 origin = ToBt(ray.orig);
        const btScalar length2 = direction.length2();
        if (!(maxDistance > 0) || !(length2 > 0) || !std::isfinite(length2) || !std::isfinite(origin.length2()) ||
            m_World.getNumCollisionObjects() == 0)
            return;
        direction /= std::sqrt(length2);
        double enter = 0, leave = std::isfinite(maxDistance) ? double(maxDistance) : double(3.4028235e38f);
        const btVector3 zero(0, 0, 0);
        if (!ClipToBox(origin, direction, zero, zero, WorldMin(), WorldMax(), enter, leave))
            return;
        struct Callback : btBroadphaseRayCallback
        {
            Callback(const Ray& r, uint32_t t, uint32_t g, double l, OnHit& h) : ray(r), type(t), groups(g), limit(l), onHit(h) {}
            bool process(const btBroadphaseProxy* proxy) override
            {
                const ShapeCore* core = CoreOf(proxy);
                if (done || core == nullptr || !core->Passes(type, groups) || (core->flags & kShapeDisableRaycasting))
                    return true;
                RaycastHit hit;
                if (core->Raycast(ray, limit, hit) && hit.distance <= limit && !onHit(hit, limit))
                    done = true;
                return true;
            }
            const Ray& ray;
            uint32_t type, groups;
            double limit;
            OnHit& onHit;
            bool done = false;
        } callback(ray, shapesType, activeGroups, leave, onHit);
        // The broadphase ray starts at the origin: a start moved to far bounds would round onto them.
        const btVector3 from = origin;
        const btVector3 to = origin + direction * btScalar(leave);
        for (int i = 0; i < 3; ++i)
        {
            callback.m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            callback.m_signs[i] = callback.m_rayDirectionInverse[i] < 0;
        }
        callback.m_lambda_max = direction.dot(to - from);
        const_cast<btDbvtBroadphase&>(m_Broadphase).rayTest(from, to, callback);
    }

    // The capsule's first contact with one shape, swept in coordinates relative to the shape and
    // only across its bounds; hit.t is the distance travelled.
    static bool SweepAgainst(const ShapeCore& core, const btConvexShape& query, const btQuaternion& turn,
                             const btVector3& centre, const btVector3& direction, double length, SweepQueryHit& hit)
    {
        if (core.shape == nullptr)
            return false;
        const btTransform& world = core.object.getWorldTransform();
        const btVector3& shapeCentre = world.getOrigin();
        const btTransform relative(world.getBasis(), btVector3(0, 0, 0));
        btVector3 min, max, halfMin, halfMax;
        core.shape->getAabb(relative, min, max);
        query.getAabb(btTransform(turn, btVector3(0, 0, 0)), halfMin, halfMax);
        const btVector3 start = centre - shapeCentre;
        double enter = 0, leave = length;
        if (!ClipToBox(start, direction, halfMin, halfMax, min, max, enter, leave))
            return false;
        const btTransform from(turn, start + direction * btScalar(enter));
        const btTransform to(turn, start + direction * btScalar(leave));
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionWorld::objectQuerySingle(&query, from, to, const_cast<btCollisionObject*>(&core.object), core.shape,
                                            relative, result, 0);
        if (!result.hasHit())
            return false;
        hit.t = float(enter + double(result.m_closestHitFraction) * (leave - enter));
        hit.hitShape = &core.owner;
        hit.point = Vec3(float(double(result.m_hitPointWorld.x()) + shapeCentre.x()),
                         float(double(result.m_hitPointWorld.y()) + shapeCentre.y()),
                         float(double(result.m_hitPointWorld.z()) + shapeCentre.z()));
        hit.normal = FromBt(result.m_hitNormalWorld);
        hit.faceID = hit.internalFaceID = 0;
        return true;
    }

    template <class Accept>
    uint32_t Overlap(const btVector3& min, const btVector3& max, uint32_t shapesType, uint32_t nbShapes, Shape** shapes,
                     UserEntityReport* report, uint32_t activeGroups, Accept&& accept) const
    {
        KitArray<Shape*> found;
        VisitBox(min, max, [&](const ShapeCore& core) {
            if (core.Passes(shapesType, activeGroups) && accept(core.owner))
                found.push_back(&core.owner);
        });
        if (shapes != nullptr)
        {
            const uint32_t count = std::min<uint32_t>(nbShapes, uint32_t(found.size()));
            std::copy(found.begin(), found.begin() + count, shapes);
            return count;
        }
        if (report != nullptr && !found.empty())
            report->onEvent(uint32_t(found.size()), found.data());
        return uint32_t(found.size());
    }

    static std::pair<const void*, const void*> PairKey(const void* a, const void* b)
    {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    static const ShapeCore* CoreOf(const btBroadphaseProxy* proxy)
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != nullptr && object->getUserIndex() != kBodyTag
                   ? static_cast<const ShapeCore*>(object->getUserPointer())
                   : nullptr;
    }
    static const BulletActor* BodyOf(const btBroadphaseProxy* proxy)
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != nullptr && object->getUserIndex() == kBodyTag ? &static_cast<const KitBody*>(object)->actor
                                                                       : nullptr;
    }
    const MaterialDesc& MaterialOf(uint16_t index) const
    {
        const BulletMaterial* material = index < m_Materials.size() ? m_Materials[index] : nullptr;
        return (material != nullptr ? material : m_Materials[0])->Desc();
    }
    void SetBit(uint16_t row, uint16_t bit, bool value)
    {
        if (value)
            m_GroupCollision[row] |= 1u << bit;
        else
            m_GroupCollision[row] &= ~(1u << bit);
    }

    // The scene's work is charged to its SDK's allocator, whichever thread does it.
    Allocator& m_Allocator;
    const float* m_Parameters;
    btSoftBodyRigidBodyCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btSoftRigidDynamicsWorld m_World;
    btAlignedObjectArray<ClothActor*> m_Cloths;
    uint32_t m_GroupCollision[32];
    uint32_t m_PairFlags[kActorGroups][kActorGroups];
    KitSet<std::pair<const void*, const void*>> m_IgnoredPairs;
    KitArray<BulletMaterial*> m_Materials;
    KitArray<Actor*> m_Actors;
    float m_MaxTimestep = 1.0f / 60.0f;
    uint32_t m_MaxIter = 8;
    uint32_t m_TimeStepMethod = 0;
};

// The shape behind one side of a contact: a shape's own object, or a child of a body's compound.
const ShapeCore* ContactCore(const btCollisionObjectWrapper* wrap, int index)
{
    const btCollisionObject* object = wrap->getCollisionObject();
    if (object->getUserIndex() == kBodyTag)
        return static_cast<const KitBody*>(object)->actor.SolidCoreAt(index);
    return static_cast<const ShapeCore*>(object->getUserPointer());
}

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                  const btCollisionObjectWrapper* wrap1, int, int index1)
{
    const ShapeCore* a = ContactCore(wrap0, index0);
    const ShapeCore* b = ContactCore(wrap1, index1);
    if (a != nullptr && b != nullptr)
        a->actor.KitScene().CombineMaterials(*a, *b, point);
    return true;
}

struct TouchCallback : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override
    {
        if (point.getDistance() <= 0)
            touching = true;
        return 0;
    }
    bool touching = false;
};

BulletActor* BulletScene::ActorOfObject(const btCollisionObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->getUserIndex() == kBodyTag)
        return &static_cast<const KitBody*>(object)->actor;
    const ShapeCore* core = static_cast<const ShapeCore*>(object->getUserPointer());
    return core != nullptr ? &core->actor : nullptr;
}

const ShapeCore* BulletScene::CoreOfContact(const btCollisionObject* object, int index)
{
    if (object->getUserIndex() == kBodyTag)
        return static_cast<const KitBody*>(object)->actor.SolidCoreAt(index);
    return static_cast<const ShapeCore*>(object->getUserPointer());
}

// Every manifold with points is a touching pair of actors; pairs are diffed against the last step
// and reported as their actor groups' pair flags ask. A pair keeps the actor order of the step in
// which it started touching.
void BulletScene::GatherContacts(float elapsedTime)
{
    m_PendingContacts.clear();
    m_StreamPairs.clear();
    m_StreamPatches.clear();
    m_StreamPoints.clear();
    const float inverseTime = elapsedTime > 0 ? 1.0f / elapsedTime : 0.0f;
    // The touching pairs of this step, and their manifolds grouped by pair; every list keeps its
    // memory from step to step.
    m_StepPairs.clear();
    m_StepManifolds.clear();
    const int manifolds = m_Dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        BulletActor* a = ActorOfObject(manifold->getBody0());
        BulletActor* b = ActorOfObject(manifold->getBody1());
        if (a == nullptr || b == nullptr || a == b)
            continue;
        const PairKeyType key = PairKey(a, b);
        auto state = m_Touching.find(key);
        const bool started = state == m_Touching.end();
        if (started)
            state = m_Touching.emplace(key, TouchState{a, b, 0, 0}).first;
        TouchState& touch = state->second;
        if (started || touch.seenStep != m_StepNumber)
        {
            touch.seenStep = m_StepNumber;
            touch.stepIndex = m_StepPairs.size();
            m_StepPairs.push_back(StepPair{&touch, started, 0, 0});
        }
        ++m_StepPairs[touch.stepIndex].manifoldCount;
        m_StepManifolds.push_back(std::make_pair(touch.stepIndex, manifold));
    }
    size_t offset = 0;
    for (StepPair& pair : m_StepPairs)
    {
        pair.firstManifold = offset;
        offset += pair.manifoldCount;
    }
    m_GroupedManifolds.resize(offset);
    for (StepPair& pair : m_StepPairs)
        pair.manifoldCount = 0;
    for (const auto& entry : m_StepManifolds)
    {
        StepPair& pair = m_StepPairs[entry.first];
        m_GroupedManifolds[pair.firstManifold + pair.manifoldCount++] = entry.second;
    }
    for (const StepPair& pair : m_StepPairs)
    {
        BulletActor& first = *pair.state->first;
        BulletActor& second = *pair.state->second;
        const uint32_t flags = getActorGroupPairFlags(first.getGroup(), second.getGroup());
        // A pair at rest on both sides goes on touching without saying so.
        const bool resting = (!first.isDynamic() || first.isSleeping()) && (!second.isDynamic() || second.isSleeping());
        const uint32_t events = pair.started ? (flags & kNotifyOnStartTouch) : resting ? 0 : (flags & kNotifyOnTouch);
        if (events == 0)
            continue;
        PendingContact pending{};
        pending.pair.actors[0] = &first;
        pending.pair.actors[1] = &second;
        pending.events = events;
        pending.firstShapePair = m_StreamPairs.size();
        pending.firstPatch = m_StreamPatches.size();
        pending.firstPoint = m_StreamPoints.size();
        for (size_t i = 0; i < pair.manifoldCount; ++i)
        {
            const btPersistentManifold& manifold = *m_GroupedManifolds[pair.firstManifold + i];
            AppendManifold(manifold, ActorOfObject(manifold.getBody0()) != &first, inverseTime, pending);
        }
        m_PendingContacts.push_back(pending);
    }
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
    {
        if (it->second.seenStep == m_StepNumber)
        {
            ++it;
            continue;
        }
        const uint32_t flags = getActorGroupPairFlags(it->second.first->getGroup(), it->second.second->getGroup());
        if (flags & kNotifyOnEndTouch)
        {
            PendingContact pending{};
            pending.pair.actors[0] = it->second.first;
            pending.pair.actors[1] = it->second.second;
            pending.events = kNotifyOnEndTouch;
            pending.firstShapePair = m_StreamPairs.size();
            pending.firstPatch = m_StreamPatches.size();
            pending.firstPoint = m_StreamPoints.size();
            m_PendingContacts.push_back(pending);
        }
        it = m_Touching.erase(it);
    }
}

// One manifold is one shape pair; its points go into patches of equal normals. Normals point from
// the second actor's shape towards the first's; forces are the points' impulses over the step.
void BulletScene::AppendManifold(const btPersistentManifold& manifold, bool swapped, float inverseTime,
                                 PendingContact& pending)
{
    const int count = manifold.getNumContacts();
    const btManifoldPoint& head = manifold.getContactPoint(0);
    const ShapeCore* core0 = CoreOfContact(manifold.getBody0(), head.m_index0);
    const ShapeCore* core1 = CoreOfContact(manifold.getBody1(), head.m_index1);
    ContactStreamShapePair shapePair;
    shapePair.shapes[0] = swapped ? (core1 != nullptr ? &core1->owner : nullptr) : (core0 != nullptr ? &core0->owner : nullptr);
    shapePair.shapes[1] = swapped ? (core0 != nullptr ? &core0->owner : nullptr) : (core1 != nullptr ? &core1->owner : nullptr);
    const btScalar sign = swapped ? -1 : 1;
    btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        const btVector3 normal = point.m_normalWorldOnB * sign;
        if (shapePair.patchCount == 0 || !(ToBt(m_StreamPatches.back().normal) == normal))
        {
            ContactStreamPatch patch;
            patch.normal = FromBt(normal);
            m_StreamPatches.push_back(patch);
            ++shapePair.patchCount;
        }
        ContactStreamPoint streamPoint;
        streamPoint.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        streamPoint.separation = point.getDistance();
        m_StreamPoints.push_back(streamPoint);
        ++m_StreamPatches.back().pointCount;
        normalForce += normal * point.m_appliedImpulse;
        frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                          point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                         sign;
    }
    m_StreamPairs.push_back(shapePair);
    ++pending.pair.shapePairCount;
    pending.pair.sumNormalForce = FromBt(ToBt(pending.pair.sumNormalForce) + normalForce * inverseTime);
    pending.pair.sumFrictionForce = FromBt(ToBt(pending.pair.sumFrictionForce) + frictionForce * inverseTime);
}

// A trigger shape meets the solid shapes whose bounds it touches, as long as one of the two
// actors is a body; two triggers never meet.
bool BulletScene::TriggerTouches(const ShapeCore& trigger, const ShapeCore& other) const
{
    if (&other.actor == &trigger.actor || (other.flags & kShapeTriggerEnable) != 0 || other.shape == nullptr ||
        (!trigger.actor.isDynamic() && !other.actor.isDynamic()) || !PairAllowed(trigger, other) ||
        trigger.actor.readActorFlag(kActorDisableCollision) || other.actor.readActorFlag(kActorDisableCollision))
        return false;
    TouchCallback touch;
    const_cast<btSoftRigidDynamicsWorld&>(m_World).contactPairTest(const_cast<btCollisionObject*>(&trigger.object),
                                                                  const_cast<btCollisionObject*>(&other.object), touch);
    return touch.touching;
}

void BulletScene::GatherTriggers()
{
    m_PendingTriggers.clear();
    // A trigger meets only what a body carries, its own or the other's: without a body in the
    // scene the triggers of static actors (a GUI's touch boxes) have nothing to look for.
    const bool anyBody = std::any_of(m_Actors.begin(), m_Actors.end(), [](const Actor* actor) { return actor->isDynamic(); });
    for (Actor* actor : m_Actors)
        for (const ShapeCore* trigger : static_cast<BulletActor*>(actor)->Cores())
        {
            if (!anyBody || (trigger->flags & kShapeTriggerEnable) == 0 || trigger->shape == nullptr)
                continue;
            btVector3 min, max;
            trigger->shape->getAabb(trigger->object.getWorldTransform(), min, max);
            VisitBox(min, max, [&](const ShapeCore& other) {
                if (!TriggerTouches(*trigger, other))
                    return;
                auto found = m_TriggerPairs.find({trigger, &other});
                const bool entered = found == m_TriggerPairs.end();
                if (entered)
                    found = m_TriggerPairs.emplace(std::make_pair(trigger, &other), 0).first;
                else if (found->second == m_StepNumber)
                    return;
                found->second = m_StepNumber;
                const uint32_t status = entered ? kTriggerOnEnter : kTriggerOnStay;
                if (trigger->flags & status)
                    m_PendingTriggers.push_back(PendingTrigger{trigger, &other, status});
            });
        }
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
    {
        if (it->second == m_StepNumber)
        {
            ++it;
            continue;
        }
        if (it->first.first->flags & kTriggerOnLeave)
            m_PendingTriggers.push_back(PendingTrigger{it->first.first, it->first.second, kTriggerOnLeave});
        it = m_TriggerPairs.erase(it);
    }
}

// The reports of the last step, once, from lists apart from the ones a step fills.
void BulletScene::DeliverReports()
{
    m_DeliveredTriggers.swap(m_PendingTriggers);
    m_DeliveredContacts.swap(m_PendingContacts);
    m_DeliveredPairs.swap(m_StreamPairs);
    m_DeliveredPatches.swap(m_StreamPatches);
    m_DeliveredPoints.swap(m_StreamPoints);
    m_PendingTriggers.clear();
    m_PendingContacts.clear();
    m_StreamPairs.clear();
    m_StreamPatches.clear();
    m_StreamPoints.clear();
    if (m_TriggerReport != nullptr)
        for (const PendingTrigger& trigger : m_DeliveredTriggers)
            m_TriggerReport->onTrigger(trigger.trigger->owner, trigger.other->owner, trigger.status);
    if (m_ContactReport != nullptr)
        for (PendingContact& contact : m_DeliveredContacts)
        {
            contact.pair.shapePairs = m_DeliveredPairs.data() + contact.firstShapePair;
            contact.pair.patches = m_DeliveredPatches.data() + contact.firstPatch;
            contact.pair.points = m_DeliveredPoints.data() + contact.firstPoint;
            m_ContactReport->onContactNotify(contact.pair, contact.events);
        }
    m_DeliveredTriggers.clear();
    m_DeliveredContacts.clear();
}

void BulletScene::ForgetShapeCore(const ShapeCore& core)
{
    // A wheel standing on the shape stands on nothing from now on.
    for (Actor* actor : m_Actors)
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if (WheelShape* wheel = actor->getShapes()[i]->isWheel())
            {
                BulletWheelShape& kit = static_cast<BulletWheelShape&>(*wheel);
                if (kit.m_ContactShape == &core.owner)
                    kit.m_ContactShape = nullptr;
            }
    for (int i = 0; i < m_Cloths.size(); ++i)
        ForgetBulletClothShape(*m_Cloths[i], core.owner);
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
        it = it->first.first == &core || it->first.second == &core ? m_TriggerPairs.erase(it) : std::next(it);
    m_PendingTriggers.erase(std::remove_if(m_PendingTriggers.begin(), m_PendingTriggers.end(),
                                           [&](const PendingTrigger& t) { return t.trigger == &core || t.other == &core; }),
                            m_PendingTriggers.end());
    for (ContactStreamShapePair& pair : m_StreamPairs)
        for (int i = 0; i < 2; ++i)
            if (pair.shapes[i] == &core.owner)
            {
                pair.shapes[i] = nullptr;
                pair.deletedShapes |= 1u << i;
            }
}

void ForgetJointActor(KitArray<JointCore*>& joints, Actor& actor);

void BulletScene::ForgetActor(BulletActor& actor)
{
    ForgetJointActor(m_Joints, actor);
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
        it = it->second.first == &actor || it->second.second == &actor ? m_Touching.erase(it) : std::next(it);
    m_PendingContacts.erase(std::remove_if(m_PendingContacts.begin(), m_PendingContacts.end(),
                                           [&](const PendingContact& c) {
                                               return c.pair.actors[0] == &actor || c.pair.actors[1] == &actor;
                                           }),
                            m_PendingContacts.end());
}

void ForgetShape(BulletScene& scene, const ShapeCore& core)
{
    scene.ForgetShapeCore(core);
}

ShapeCore::ShapeCore(BulletActor& a, const ShapeDesc& desc, Shape& o)
    : actor(a), owner(o), type(desc.type), localPose(desc.localPose), flags(desc.shapeFlags), group(desc.group),
      material(desc.materialIndex), skeleton(desc.ccdSkeleton)
{
    object.setUserPointer(this);
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                             (a.isDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
}

ShapeCore::~ShapeCore()
{
    if (shape != nullptr)
        actor.KitScene().World().removeCollisionObject(&object);
}

void ShapeCore::ReplaceBulletShape(std::unique_ptr<btCollisionShape> replacement)
{
    UseSharedBulletShape(replacement.get());
    ownedShape = std::move(replacement);
}

void ShapeCore::UseSharedBulletShape(btCollisionShape* replacement)
{
    btCollisionWorld& world = actor.KitScene().World();
    if (shape != nullptr)
        world.removeCollisionObject(&object);
    shape = replacement;
    object.setCollisionShape(shape);
    UpdateWorldTransform();
    world.addCollisionObject(&object);
    object.forceActivationState(ISLAND_SLEEPING);
    // A body's compound takes the new shape before the old one goes.
    NotifyShapesChanged(actor);
}

void ShapeCore::UpdateWorldTransform()
{
    object.setWorldTransform(ToBt(actor.getGlobalPose()) * ToBt(localPose));
    if (shape != nullptr && object.getBroadphaseHandle() != nullptr)
        actor.KitScene().World().updateSingleAabb(&object);
}

bool ShapeCore::Passes(uint32_t shapesType, uint32_t activeGroups) const
{
    const uint32_t kind = actor.isDynamic() ? kDynamicShapes : kStaticShapes;
    return (shapesType & kind) != 0 && group < 32 && ((activeGroups >> group) & 1u) != 0;
}

// Keeps the closest hit and the triangle it lies on.
struct ClosestTriangleRayCallback : btCollisionWorld::ClosestRayResultCallback
{
    ClosestTriangleRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int triangle = -1;
};

// A ray against a box from outside it, exactly, in the box's own axes: Bullet's convex cast
// reports hits several thousandths of a unit beside a box and off its faces, most of all on the
// flat boxes of zero depth that GUI items are. The origin is relative to the box's centre. A ray
// that starts inside the box is left to Bullet (the answer is kNotDecided).
enum class BoxRayAnswer
{
    kMissed,
    kHit,
    kNotDecided
};

BoxRayAnswer RaycastBox(const btBoxShape& box, const btMatrix3x3& basis, const double origin[3], const btVector3& direction,
                        double maxDistance, double& distance, btVector3& normal)
{
    const btVector3 half = box.getHalfExtentsWithMargin();
    double o[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        // The box's axes are the basis's columns.
        const btVector3 axis = basis.getColumn(i);
        o[i] = double(axis.x()) * origin[0] + double(axis.y()) * origin[1] + double(axis.z()) * origin[2];
        d[i] = double(axis.dot(direction));
    }
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    int enterAxis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        const double h = double(half[i]);
        if (o[i] < -h || o[i] > h)
            inside = false;
        if (std::fabs(d[i]) < 1e-12)
        {
            if (o[i] < -h || o[i] > h)
                return BoxRayAnswer::kMissed;
            continue;
        }
        double a = (-h - o[i]) / d[i], b = (h - o[i]) / d[i];
        if (a > b)
            std::swap(a, b);
        if (a > enter)
        {
            enter = a;
            enterAxis = i;
        }
        leave = std::min(leave, b);
    }
    if (inside)
        return BoxRayAnswer::kNotDecided;
    if (enterAxis < 0 || enter > leave || enter < 0 || enter > maxDistance)
        return BoxRayAnswer::kMissed;
    distance = enter;
    normal = basis.getColumn(enterAxis) * btScalar(d[enterAxis] > 0 ? -1 : 1);
    return BoxRayAnswer::kHit;
}

// A ray against a sphere around the origin (the point at the given offset along the capsule's
// axis, for a capsule's end), exactly: the nearer root of |o + t d|^2 = r^2.
bool RaySphereEntry(const double o[3], const double d[3], double radius, double& t)
{
    const double b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0)
        return false;
    t = -b - std::sqrt(discriminant);
    return true;
}

// A ray against a sphere or a capsule (Bullet's, along its y axis) from outside it, exactly, as
// the boxes are met: Bullet's convex cast reports hits up to a hundredth of a unit beside round
// shapes too. The origin is relative to the shape's centre; a ray that starts inside is left to
// Bullet (kNotDecided).
BoxRayAnswer RaycastRound(const btCollisionShape& shape, const btMatrix3x3& basis, const double origin[3], const btVector3& direction,
                          double maxDistance, double& distance, btVector3& normal)
{
    double radius = 0, half = 0;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        radius = double(static_cast<const btSphereShape&>(shape).getRadius());
    else
    {
        const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(shape);
        if (capsule.getUpAxis() != 1)
            return BoxRayAnswer::kNotDecided;
        radius = double(capsule.getRadius());
        half = double(capsule.getHalfHeight());
    }
    // In the shape's own axes, with y along the capsule.
    double o[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        const btVector3 axis = basis.getColumn(i);
        o[i] = double(axis.x()) * origin[0] + double(axis.y()) * origin[1] + double(axis.z()) * origin[2];
        d[i] = double(axis.dot(direction));
    }
    // The point of the axis segment nearest the origin decides whether the ray starts inside.
    const double nearest = std::clamp(o[1], -half, half);
    if (o[0] * o[0] + (o[1] - nearest) * (o[1] - nearest) + o[2] * o[2] <= radius * radius)
        return BoxRayAnswer::kNotDecided;
    double best = std::numeric_limits<double>::infinity();
    double at[3] = {0, 0, 0}; // where the normal starts: the axis point under the hit
    // The side of the cylinder between the two ends.
    const double a = d[0] * d[0] + d[2] * d[2];
    if (half > 0 && a > 1e-24)
    {
        const double b = o[0] * d[0] + o[2] * d[2];
        const double c = o[0] * o[0] + o[2] * o[2] - radius * radius;
        const double discriminant = b * b - a * c;
        if (discriminant >= 0)
        {
            const double t = (-b - std::sqrt(discriminant)) / a;
            const double y = o[1] + t * d[1];
            if (t >= 0 && y >= -half && y <= half)
            {
                best = t;
                at[1] = y;
            }
        }
    }
    // The end spheres (the one sphere of a sphere).
    for (const double end : {-half, half})
    {
        const double shifted[3] = {o[0], o[1] - end, o[2]};
        double t = 0;
        if (RaySphereEntry(shifted, d, radius, t) && t >= 0 && t < best)
        {
            best = t;
            at[1] = end;
        }
        if (half == 0)
            break;
    }
    if (!(best <= maxDistance))
        return BoxRayAnswer::kMissed;
    distance = best;
    const double local[3] = {o[0] + best * d[0] - at[0], o[1] + best * d[1] - at[1], o[2] + best * d[2] - at[2]};
    normal = (basis.getColumn(0) * btScalar(local[0]) + basis.getColumn(1) * btScalar(local[1]) + basis.getColumn(2) * btScalar(local[2])) /
             btScalar(radius);
    return BoxRayAnswer::kHit;
}

// A ray against a convex hull from outside it, exactly, through the hull's face planes (in the
// shape's own axes): Bullet's convex cast reports hits up to a hundredth of a unit beside a flat
// face. The origin is relative to the shape's centre; a ray that starts inside is left to Bullet.
BoxRayAnswer RaycastHull(const btAlignedObjectArray<btVector4>& planes, const btMatrix3x3& basis, const double origin[3],
                         const btVector3& direction, double maxDistance, double& distance, btVector3& normal)
{
    double o[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        const btVector3 axis = basis.getColumn(i);
        o[i] = double(axis.x()) * origin[0] + double(axis.y()) * origin[1] + double(axis.z()) * origin[2];
        d[i] = double(axis.dot(direction));
    }
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    int entering = -1;
    bool inside = true;
    for (int p = 0; p < planes.size(); ++p)
    {
        const btVector4& plane = planes[p];
        const double n[3] = {double(plane.x()), double(plane.y()), double(plane.z())};
        // Distance of the origin inside the plane, and how fast the ray leaves through it.
        const double gap = double(plane.w()) - (n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
        const double rate = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        inside = inside && gap >= 0;
        if (std::fabs(rate) < 1e-15)
        {
            if (gap < 0)
                return BoxRayAnswer::kMissed;
            continue;
        }
        const double t = gap / rate;
        if (rate < 0)
        {
            if (t > enter)
            {
                enter = t;
                entering = p;
            }
        }
        else
            leave = std::min(leave, t);
    }
    if (inside)
        return BoxRayAnswer::kNotDecided;
    if (entering < 0 || enter > leave || enter < 0 || !(enter <= maxDistance))
        return BoxRayAnswer::kMissed;
    distance = enter;
    const btVector4& plane = planes[entering];
    normal = basis.getColumn(0) * plane.x() + basis.getColumn(1) * plane.y() + basis.getColumn(2) * plane.z();
    return BoxRayAnswer::kHit;
}

// The ray is cast in coordinates relative to the object's origin and only across the object's
// bounds, so that a far object, or a ray of the largest float, keeps the precision of a near one.
bool ShapeCore::Raycast(const Ray& ray, double maxDistance, RaycastHit& hit) const
{
    if (shape == nullptr || !(maxDistance > 0))
        return false;
    btVector3 direction = ToBt(ray.dir);
    const btScalar length2 = direction.length2();
    if (!(length2 > 0) || !std::isfinite(length2))
        return false;
    direction /= std::sqrt(length2);
    const btTransform& world = object.getWorldTransform();
    const btVector3& centre = world.getOrigin();
    const btTransform relative(world.getBasis(), btVector3(0, 0, 0));
    btVector3 boundsMin, boundsMax;
    shape->getAabb(relative, boundsMin, boundsMax);
    double origin[3] = {double(ray.orig.x) - centre.x(), double(ray.orig.y) - centre.y(), double(ray.orig.z) - centre.z()};
    const int shapeType = shape->getShapeType();
    const auto* hullPlanes =
        shapeType == CONVEX_HULL_SHAPE_PROXYTYPE ? static_cast<const btAlignedObjectArray<btVector4>*>(shape->getUserPointer()) : nullptr;
    if (shapeType == BOX_SHAPE_PROXYTYPE || shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == CAPSULE_SHAPE_PROXYTYPE || hullPlanes != nullptr)
    {
        double distance = 0;
        btVector3 normal;
        const BoxRayAnswer answer =
            shapeType == BOX_SHAPE_PROXYTYPE
                ? RaycastBox(*static_cast<const btBoxShape*>(shape), world.getBasis(), origin, direction, maxDistance, distance, normal)
            : hullPlanes != nullptr ? RaycastHull(*hullPlanes, world.getBasis(), origin, direction, maxDistance, distance, normal)
                                    : RaycastRound(*shape, world.getBasis(), origin, direction, maxDistance, distance, normal);
        if (answer == BoxRayAnswer::kMissed)
            return false;
        if (answer == BoxRayAnswer::kHit)
        {
            hit.shape = &owner;
            hit.worldImpact = Vec3(float(double(ray.orig.x) + double(direction.x()) * distance),
                                   float(double(ray.orig.y) + double(direction.y()) * distance),
                                   float(double(ray.orig.z) + double(direction.z()) * distance));
            hit.worldNormal = FromBt(normal);
            hit.distance = float(distance);
            hit.faceID = 0;
            hit.u = hit.v = 0;
            return true;
        }
    }
    // Bullet's convex cast misses from a start too close to the surface: the cast begins half the
    // shape's size before its bounds.
    const btVector3 size = boundsMax - boundsMin;
    const double pad = 0.1 + 0.5 * double(std::max(size.x(), std::max(size.y(), size.z())));
    double enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i)
    {
        const double low = double(boundsMin[i]) - pad, high = double(boundsMax[i]) + pad;
        const double d = direction[i];
        if (std::fabs(d) < 1e-12)
        {
            if (origin[i] < low || origin[i] > high)
                return false;
            continue;
        }
        double a = (low - origin[i]) / d, b = (high - origin[i]) / d;
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave)
            return false;
    }
    const btVector3 from(btScalar(origin[0] + direction.x() * enter), btScalar(origin[1] + direction.y() * enter),
                         btScalar(origin[2] + direction.z() * enter));
    const btVector3 to(btScalar(origin[0] + direction.x() * leave), btScalar(origin[1] + direction.y() * leave),
                       btScalar(origin[2] + direction.z() * leave));
    if (from == to)
        return false;
    ClosestTriangleRayCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from), btTransform(btMatrix3x3::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&object), shape, relative, result);
    if (!result.hasHit())
        return false;
    const btVector3 local = result.m_hitPointWorld;
    hit.shape = &owner;
    hit.worldImpact = Vec3(float(double(local.x()) + centre.x()), float(double(local.y()) + centre.y()),
                           float(double(local.z()) + centre.z()));
    hit.worldNormal = FromBt(result.m_hitNormalWorld.normalized());
    hit.distance = float(enter + double(result.m_closestHitFraction) * (leave - enter));
    hit.faceID = 0;
    hit.u = hit.v = 0;
    TriangleMeshShape* meshShape = owner.isTriangleMesh();
    if (meshShape != nullptr && result.triangle >= 0 &&
        uint32_t(result.triangle) < meshShape->getTriangleMesh().getNbTriangles())
    {
        const TriangleMesh& mesh = meshShape->getTriangleMesh();
        const uint16_t* t = mesh.getTriangles() + 3 * result.triangle;
        const btVector3 a = relative * ToBt(mesh.getVertices()[t[0]]);
        const btVector3 b = relative * ToBt(mesh.getVertices()[t[1]]);
        const btVector3 c = relative * ToBt(mesh.getVertices()[t[2]]);
        const btVector3 e0 = b - a, e1 = c - a, e2 = local - a;
        const double d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
        const double denominator = d00 * d11 - d01 * d01;
        hit.faceID = uint32_t(result.triangle);
        if (denominator != 0)
        {
            hit.u = float((d11 * d20 - d01 * d21) / denominator);
            hit.v = float((d00 * d21 - d01 * d20) / denominator);
        }
    }
    return true;
}

bool ShapeCore::OverlapsConvex(const btConvexShape& query, const btTransform& placement) const
{
    if (shape == nullptr)
        return false;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&query));
    probe.setWorldTransform(placement);
    TouchCallback touch;
    actor.KitScene().World().contactPairTest(&probe, const_cast<btCollisionObject*>(&object), touch);
    return touch.touching;
}

template <class Base>
Actor& BulletShape<Base>::getActor() const
{
    return m_Core.actor;
}

template <class Base>
void BulletShape<Base>::setGlobalPose(const Pose& pose)
{
    setLocalPose(FromBt(ToBt(m_Core.actor.getGlobalPose()).inverse() * ToBt(pose)));
}

Scene& BulletActor::getScene() const
{
    return m_Scene;
}

Shape* BulletActor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    Shape* shape = nullptr;
    ShapeCore* core = nullptr;
    auto make = [&](auto* concrete) {
        shape = concrete;
        core = &concrete->Core();
    };
    switch (desc.type)
    {
        case kShapeBox:
            make(new BulletBoxShape(*this, static_cast<const BoxShapeDesc&>(desc)));
            break;
        case kShapeSphere:
            make(new BulletSphereShape(*this, static_cast<const SphereShapeDesc&>(desc)));
            break;
        case kShapeCapsule:
            make(new BulletCapsuleShape(*this, static_cast<const CapsuleShapeDesc&>(desc)));
            break;
        case kShapeMesh:
            make(new BulletTriangleMeshShape(*this, static_cast<const TriangleMeshShapeDesc&>(desc)));
            break;
        case kShapeConvex:
            make(new BulletConvexShape(*this, static_cast<const ConvexShapeDesc&>(desc)));
            break;
        case kShapeWheel:
            make(new BulletWheelShape(*this, static_cast<const WheelShapeDesc&>(desc)));
            break;
        default:
            return nullptr;
    }
    m_Shapes.push_back(shape);
    m_Cores.push_back(core);
    ShapesChanged();
    return shape;
}

BulletActor::BulletActor(BulletScene& scene, const ActorDesc& desc)
    : m_Scene(scene), m_Pose(desc.globalPose), m_Group(desc.group), m_Dynamic(desc.body != nullptr),
      m_Mass(desc.body != nullptr ? desc.body->mass : 0)
{
    userData = desc.userData;
    if (!m_Dynamic)
        return;
    const BodyDesc& body = *desc.body;
    m_MassLocal = body.massLocalPose;
    m_Inertia = body.massSpaceInertia;
    m_WakeCounter = body.wakeUpCounter;
    m_LinearDamping = body.linearDamping;
    m_AngularDamping = body.angularDamping;
    m_MaxAngularVelocity = body.maxAngularVelocity;
    m_SleepLinearVelocity = body.sleepLinearVelocity;
    m_SleepAngularVelocity = body.sleepAngularVelocity;
    m_CCDMotionThreshold = body.CCDMotionThreshold;
    m_SolverIterations = body.solverIterationCount;
    m_BodyFlags = body.flags;
    m_Empty.reset(new btEmptyShape());
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Empty.get());
    m_Body.reset(new KitBody(info, *this));
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_Body->setCenterOfMassTransform(BodyTransform());
    m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    ApplyMassProperties();
    ApplySleepThresholds();
    AddBodyToWorld();
    ApplyBodyFlags();
    if (!IsKinematic())
    {
        m_Body->setLinearVelocity(ToBt(body.linearVelocity));
        m_Body->setAngularVelocity(ToBt(body.angularVelocity));
    }
}

BulletActor::~BulletActor()
{
    m_Releasing = true;
    RemoveBodyFromWorld();
    while (!m_Shapes.empty())
        releaseShape(*m_Shapes.back());
}

bool BulletActor::IsSolid(const ShapeCore& core)
{
    return (core.flags & kShapeTriggerEnable) == 0 && core.shape != nullptr &&
           (core.type == kShapeBox || core.type == kShapeSphere || core.type == kShapeCapsule || core.type == kShapeConvex);
}

void BulletActor::AddBodyToWorld()
{
    if (m_Body == nullptr || m_InWorld)
        return;
    m_Scene.DynamicsWorld().addRigidBody(m_Body.get());
    m_InWorld = true;
}

void BulletActor::RemoveBodyFromWorld()
{
    if (m_Body == nullptr || !m_InWorld)
        return;
    m_Scene.DynamicsWorld().removeRigidBody(m_Body.get());
    m_InWorld = false;
}

void BulletActor::ShapesChanged()
{
    if (!m_Dynamic || m_Releasing)
        return;
    RebuildCompound();
}

// Re-adding the body makes the broadphase pair it up anew under the current shapes and flags.
void BulletActor::RebuildCompound()
{
    RemoveBodyFromWorld();
    std::unique_ptr<btCompoundShape> compound(new btCompoundShape(false));
    const btTransform toMassFrame = ToBt(m_MassLocal).inverse();
    m_SolidCores.clear();
    for (const ShapeCore* core : m_Cores)
        if (IsSolid(*core))
        {
            compound->addChildShape(toMassFrame * ToBt(core->localPose), core->shape);
            m_SolidCores.push_back(core);
        }
    btCollisionShape* shape = m_Empty.get();
    if (compound->getNumChildShapes() == 1 && IsIdentity(compound->getChildTransform(0)))
        // One shape centred on the centre of mass, the usual body: Bullet pairs it up directly,
        // which is cheaper than through a compound.
        shape = compound->getChildShape(0);
    else if (compound->getNumChildShapes() > 0)
        shape = compound.get();
    m_Body->setCollisionShape(shape);
    m_Compound = std::move(compound);
    ApplyContinuousDetection();
    AddBodyToWorld();
}

bool BulletActor::IsIdentity(const btTransform& transform)
{
    const btScalar tolerance = 1e-6f;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(basis[r][c] - (r == c ? 1 : 0)) > tolerance)
                return false;
    return transform.getOrigin().length2() <= tolerance * tolerance;
}

void BulletActor::MassFrameChanged()
{
    const btVector3 linear = m_Body->getLinearVelocity(), angular = m_Body->getAngularVelocity();
    m_Body->setCenterOfMassTransform(BodyTransform());
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    RebuildCompound();
}

void BulletActor::ApplyMassProperties()
{
    if (m_Body == nullptr)
        return;
    // Bullet takes an inverse mass of 0 for a kinematic body, and marks a body of mass 0 static;
    // ours stay dynamic or kinematic whatever their mass.
    if (IsKinematic())
        m_Body->setMassProps(0, btVector3(0, 0, 0));
    else
        m_Body->setMassProps(m_Mass > 0 ? m_Mass : 0, ToBt(m_Inertia));
    int collisionFlags = m_Body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (IsKinematic())
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    m_Body->setCollisionFlags(collisionFlags);
    m_Body->updateInertiaTensor();
}

void BulletActor::ApplyBodyFlags()
{
    if (m_Body == nullptr)
        return;
    const uint32_t f = m_BodyFlags;
    m_Body->setLinearFactor(btVector3(f & kBodyFrozenPosX ? 0 : 1, f & kBodyFrozenPosY ? 0 : 1, f & kBodyFrozenPosZ ? 0 : 1));
    m_Body->setAngularFactor(btVector3(f & kBodyFrozenRotX ? 0 : 1, f & kBodyFrozenRotY ? 0 : 1, f & kBodyFrozenRotZ ? 0 : 1));
    if (f & kBodyDisableGravity)
    {
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(m_Scene.DynamicsWorld().getGravity());
    }
    if (IsKinematic())
    {
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    }
    else if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
        m_Body->forceActivationState(ACTIVE_TAG);
}

void BulletActor::SetBodyFlags(uint32_t flags)
{
    if (!m_Dynamic)
        return;
    const bool kinematicChanged = ((flags ^ m_BodyFlags) & kBodyKinematic) != 0;
    m_BodyFlags = flags;
    if (kinematicChanged)
    {
        RemoveBodyFromWorld();
        m_HasTarget = false;
        ApplyMassProperties();
        AddBodyToWorld();
    }
    ApplyBodyFlags();
}

void BulletActor::SetActorFlags(uint32_t flags)
{
    const bool collisionChanged = ((flags ^ m_ActorFlags) & kActorDisableCollision) != 0;
    m_ActorFlags = flags;
    if (collisionChanged && m_InWorld)
    {
        RemoveBodyFromWorld();
        AddBodyToWorld();
    }
}

float BulletActor::getMaxAngularVelocity() const
{
    return m_MaxAngularVelocity >= 0 ? m_MaxAngularVelocity : m_Scene.Parameter(kParamMaxAngularVelocity);
}

float BulletActor::getSleepLinearVelocity() const
{
    return m_SleepLinearVelocity >= 0 ? m_SleepLinearVelocity
                                      : std::sqrt(m_Scene.Parameter(kParamDefaultSleepLinVelSquared));
}

float BulletActor::getSleepAngularVelocity() const
{
    return m_SleepAngularVelocity >= 0 ? m_SleepAngularVelocity
                                       : std::sqrt(m_Scene.Parameter(kParamDefaultSleepAngVelSquared));
}

void BulletActor::ApplySleepThresholds()
{
    if (m_Body != nullptr)
        m_Body->setSleepingThresholds(getSleepLinearVelocity(), getSleepAngularVelocity());
}

// A shape with a skeleton asks for swept detection with a sphere as thick as its skeleton's
// thinnest side, once the body moves further than that (or its own threshold) in a step; against
// static shapes, and with kShapeDynamicDynamicCCD against the other bodies too. Bullet's own swept
// detection takes convex bodies only, and ours are compounds: the sweep is ours (AfterStep).
void BulletActor::ApplyContinuousDetection()
{
    if (m_Body == nullptr)
        return;
    m_Body->setCcdMotionThreshold(0);
    float radius = 0;
    bool any = false;
    bool againstBodies = false;
    for (const ShapeCore* core : m_Cores)
    {
        if (core->skeleton == nullptr || core->skeleton->getVertices().empty())
            continue;
        if (core->flags & kShapeDynamicDynamicCCD)
            againstBodies = true;
        btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
        for (const Vec3& v : core->skeleton->getVertices())
        {
            min.setMin(ToBt(v));
            max.setMax(ToBt(v));
        }
        const btVector3 size = max - min;
        const float thinnest = 0.5f * std::min(size.x(), std::min(size.y(), size.z()));
        radius = any ? std::min(radius, thinnest) : thinnest;
        any = true;
    }
    m_SweptRadius = any && m_Scene.Parameter(kParamContinuousCD) != 0 ? radius : 0;
    m_SweptThreshold = m_CCDMotionThreshold > 0 ? m_CCDMotionThreshold : radius;
    m_SweptFlags = kSweepStatics | (againstBodies ? kSweepDynamics : 0);
}

bool BulletActor::StopsAt(const ShapeCore& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || (other.flags & kShapeTriggerEnable) != 0 || other.shape == nullptr ||
        &other.actor == this || (other.actor.m_ActorFlags & kActorDisableCollision) != 0)
        return false;
    for (const ShapeCore* core : m_SolidCores)
        if (m_Scene.PairAllowed(*core, other))
            return true;
    return false;
}

namespace
{
double Volume(const ShapeCore& core)
{
    const double pi = 3.14159265358979;
    switch (core.type)
    {
        case kShapeBox:
        {
            const Vec3 e = core.owner.isBox()->getDimensions();
            return 8.0 * e.x * e.y * e.z;
        }
        case kShapeSphere:
        {
            const double r = core.owner.isSphere()->getRadius();
            return 4.0 / 3.0 * pi * r * r * r;
        }
        case kShapeCapsule:
        {
            const double r = core.owner.isCapsule()->getRadius(), h = core.owner.isCapsule()->getHeight();
            return pi * r * r * h + 4.0 / 3.0 * pi * r * r * r;
        }
        case kShapeConvex:
        {
            const ConvexMesh& mesh = core.owner.isConvexMesh()->getConvexMesh();
            btConvexHullComputer hull;
            if (mesh.getNbVertices() < 4)
                return 0;
            // Without shrinking the computer answers 0 whatever it found: the faces tell.
            hull.compute(&mesh.getVertices()[0].x, int(sizeof(Vec3)), int(mesh.getNbVertices()), 0, 0);
            if (hull.faces.size() < 4)
                return 0;
            btVector3 origin(0, 0, 0);
            for (int i = 0; i < hull.vertices.size(); ++i)
                origin += hull.vertices[i];
            origin /= btScalar(hull.vertices.size());
            // The hull's faces as fans of triangles, each the base of a tetrahedron to the centre.
            double volume = 0;
            for (int f = 0; f < hull.faces.size(); ++f)
            {
                const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
                const int v0 = first->getSourceVertex();
                const btVector3 a = hull.vertices[v0] - origin;
                for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != v0;
                     e = e->getNextEdgeOfFace())
                {
                    const btVector3 b = hull.vertices[e->getSourceVertex()] - origin;
                    const btVector3 c = hull.vertices[e->getTargetVertex()] - origin;
                    volume += double(a.dot(b.cross(c))) / 6.0;
                }
            }
            return std::fabs(volume);
        }
        default:
            return 0;
    }
}
}

// The mass goes to the solid shapes in proportion to their volumes (density × volume each when no
// total is given); centre of mass and inertia come from the compound of them.
bool BulletActor::updateMassFromShapes(float density, float totalMass)
{
    if (!m_Dynamic)
        return false;
    KitArray<const ShapeCore*> solid;
    KitArray<double> volumes;
    double totalVolume = 0;
    for (const ShapeCore* core : m_Cores)
        if (IsSolid(*core))
        {
            solid.push_back(core);
            volumes.push_back(Volume(*core));
            totalVolume += volumes.back();
        }
    if (solid.empty() || !(totalVolume > 0) || !(totalMass > 0 || density > 0))
        return false;
    btCompoundShape compound(false);
    btAlignedObjectArray<btScalar> masses;
    double mass = 0;
    for (size_t i = 0; i < solid.size(); ++i)
    {
        const double share = totalMass > 0 ? double(totalMass) * volumes[i] / totalVolume : double(density) * volumes[i];
        masses.push_back(btScalar(share));
        mass += share;
        compound.addChildShape(ToBt(solid[i]->localPose), solid[i]->shape);
    }
    btTransform principal;
    btVector3 inertia;
    compound.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    const Pose massLocal = FromBt(principal);
    const Vec3 massInertia = FromBt(inertia);
    // Moving a body makes its children's colliders ask again; the same answer changes nothing.
    if (float(mass) == m_Mass && std::memcmp(&massLocal, &m_MassLocal, sizeof massLocal) == 0 &&
        std::memcmp(&massInertia, &m_Inertia, sizeof massInertia) == 0)
        return true;
    m_Mass = float(mass);
    m_MassLocal = massLocal;
    m_Inertia = massInertia;
    ApplyMassProperties();
    MassFrameChanged();
    return true;
}

void BulletActor::setGlobalPose(const Pose& pose)
{
    if (!IsFinitePose(pose))
        return;
    m_Pose = pose;
    if (m_Body != nullptr)
    {
        m_HasTarget = false;
        const btVector3 linear = m_Body->getLinearVelocity(), angular = m_Body->getAngularVelocity();
        m_Body->setCenterOfMassTransform(BodyTransform());
        m_Body->setLinearVelocity(linear);
        m_Body->setAngularVelocity(angular);
        if (m_InWorld)
            m_Scene.DynamicsWorld().updateSingleAabb(m_Body.get());
    }
    UpdateShapeObjects();
}

bool BulletActor::saveBodyToDesc(BodyDesc& desc) const
{
    if (!m_Dynamic)
        return false;
    desc.massLocalPose = m_MassLocal;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.wakeUpCounter = m_WakeCounter;
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    desc.sleepLinearVelocity = m_SleepLinearVelocity;
    desc.sleepAngularVelocity = m_SleepAngularVelocity;
    desc.solverIterationCount = m_SolverIterations;
    return true;
}

// Smooth modes spread their push over the next step in the kit they come from; one step of Bullet
// takes it at once.
void BulletActor::ApplyForce(const btVector3& force, const btVector3* arm, int mode, bool wake)
{
    if (m_Body == nullptr || IsKinematic() || !std::isfinite(force.length2()))
        return;
    switch (mode)
    {
        case kForceModeForce:
            arm != nullptr ? m_Body->applyForce(force, *arm) : m_Body->applyCentralForce(force);
            break;
        case kForceModeAcceleration:
            arm != nullptr ? m_Body->applyForce(force * m_Mass, *arm) : m_Body->applyCentralForce(force * m_Mass);
            break;
        case kForceModeImpulse:
        case kForceModeSmoothImpulse:
            arm != nullptr ? m_Body->applyImpulse(force, *arm) : m_Body->applyCentralImpulse(force);
            break;
        case kForceModeVelocityChange:
        case kForceModeSmoothVelocityChange:
            arm != nullptr ? m_Body->applyImpulse(force * m_Mass, *arm) : m_Body->applyCentralImpulse(force * m_Mass);
            break;
        default:
            return;
    }
    if (wake)
        m_Body->activate(true);
}

void BulletActor::ApplyTorque(const btVector3& torque, int mode, bool wake)
{
    if (m_Body == nullptr || IsKinematic() || !std::isfinite(torque.length2()))
        return;
    switch (mode)
    {
        case kForceModeForce:
            m_Body->applyTorque(torque);
            break;
        case kForceModeAcceleration:
        {
            const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
            btVector3 local = basis.transpose() * torque;
            local *= ToBt(m_Inertia);
            m_Body->applyTorque(basis * local);
            break;
        }
        case kForceModeImpulse:
        case kForceModeSmoothImpulse:
            m_Body->applyTorqueImpulse(torque);
            break;
        case kForceModeVelocityChange:
        case kForceModeSmoothVelocityChange:
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() + torque * m_Body->getAngularFactor());
            break;
        default:
            return;
    }
    if (wake)
        m_Body->activate(true);
}

void BulletActor::BeforeStep()
{
    if (m_Body == nullptr)
        return;
    m_StepStart = m_Body->getWorldTransform().getOrigin();
    if (!IsKinematic() || !m_HasTarget)
        return;
    // Bullet derives the kinematic body's velocity from where it was and where it is now.
    Pose target = m_Target;
    m_HasTarget = false;
    m_Pose = target;
    m_Body->setWorldTransform(BodyTransform());
}

void BulletActor::AfterStep()
{
    // A sleeping body did not move: its shapes stay where they are.
    if (m_Body == nullptr || m_Body->getActivationState() == ISLAND_SLEEPING)
        return;
    const btScalar maximum = getMaxAngularVelocity();
    const btVector3 angular = m_Body->getAngularVelocity();
    if (!IsKinematic() && maximum >= 0 && angular.length() > maximum)
        m_Body->setAngularVelocity(angular * (maximum / angular.length()));
    const btVector3 motion = m_Body->getWorldTransform().getOrigin() - m_StepStart;
    if (m_SweptRadius > 0 && !IsKinematic() && motion.length() > m_SweptThreshold)
    {
        // The centre of mass goes back to where the swept sphere first touched; the contacts of
        // the next step take it from there.
        btSphereShape sphere(m_SweptRadius);
        SweepQueryHit hit;
        uint32_t written = 0;
        m_Scene.SweepConvex(sphere, btTransform(btMatrix3x3::getIdentity(), m_StepStart), FromBt(motion), m_SweptFlags,
                            0xFFFFFFFFu, this, nullptr, nullptr, 1, &hit, written, this);
        if (written != 0 && hit.t < 1)
        {
            btTransform clamped = m_Body->getWorldTransform();
            clamped.setOrigin(m_StepStart + motion * hit.t);
            m_Body->setWorldTransform(clamped);
            m_Body->setInterpolationWorldTransform(clamped);
        }
    }
    m_Pose = FromBt(m_Body->getWorldTransform() * ToBt(m_MassLocal).inverse());
    UpdateShapeObjects();
}

bool BulletActor::CollidesWithShape(const ShapeCore& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || other.actor.isDynamic() || (other.flags & kShapeTriggerEnable) != 0 ||
        other.shape == nullptr)
        return false;
    for (const ShapeCore* core : m_SolidCores)
        if (m_Scene.PairAllowed(*core, other))
            return true;
    return false;
}

bool BulletActor::CollidesWithBody(const BulletActor& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || (other.m_ActorFlags & kActorDisableCollision) != 0)
        return false;
    for (const ShapeCore* a : m_SolidCores)
        for (const ShapeCore* b : other.m_SolidCores)
            if (m_Scene.PairAllowed(*a, *b))
                return true;
    return false;
}

uint32_t BulletActor::linearSweep(const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                                  SweepQueryHit* shapes)
{
    uint32_t written = 0;
    for (size_t i = 0; i < m_Cores.size(); ++i)
    {
        const ShapeCore& core = *m_Cores[i];
        if (core.shape == nullptr || !(core.type == kShapeBox || core.type == kShapeSphere || core.type == kShapeCapsule))
            continue;
        m_Scene.SweepConvex(*static_cast<const btConvexShape*>(core.shape), core.object.getWorldTransform(), motion,
                            flags, 0xFFFFFFFFu, this, m_Shapes[i], userData, nbShapes, shapes, written);
    }
    return written;
}

// Joints. Each kit joint keeps its descriptor and one Bullet constraint built from it: a hinge for
// the revolute joint, a six-degree spring constraint for the D6 joint, and a constraint of our own
// for the distance joint, which Bullet lacks. Frames are kept in the actors' frames and rebuilt in
// the bodies' centre-of-mass frames before every step, so a mass frame moved since is followed.
// Springs and motors that Bullet's constraints do not have are applied as forces before the step.

btTransform FrameTransform(const Vec3& anchor, const Vec3& axis, const Vec3& normal, bool axisFirst)
{
    btVector3 a = ToBt(axis), n = ToBt(normal);
    if (a.length2() < 1e-12f)
        a = btVector3(1, 0, 0);
    a.normalize();
    n -= a * a.dot(n);
    if (n.length2() < 1e-12f)
    {
        btVector3 other;
        btPlaneSpace1(a, n, other);
    }
    n.normalize();
    const btVector3 third = a.cross(n);
    btMatrix3x3 basis;
    if (axisFirst)
        // The axis as x, the normal as y.
        basis.setValue(a.x(), n.x(), third.x(), a.y(), n.y(), third.y(), a.z(), n.z(), third.z());
    else
    {
        // The axis as z, the normal as x.
        const btVector3 y = a.cross(n);
        basis.setValue(n.x(), y.x(), a.x(), n.y(), y.y(), a.y(), n.z(), y.z(), a.z());
    }
    return btTransform(basis, ToBt(anchor));
}

class JointCore : public KitAllocated
{
public:
    explicit JointCore(BulletScene& scene) : m_Scene(scene) {}
    virtual ~JointCore() { Detach(); }
    virtual Joint& KitJoint() = 0;

    void SetCommon(const JointDesc& desc)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_Actor[i] = desc.actor[i];
            m_LocalAnchor[i] = desc.localAnchor[i];
            m_LocalAxis[i] = desc.localAxis[i];
            m_LocalNormal[i] = desc.localNormal[i];
        }
        m_MaxForce = desc.maxForce;
        m_MaxTorque = desc.maxTorque;
        m_JointFlags = desc.jointFlags;
        KitJoint().userData = desc.userData;
    }
    void GetCommon(JointDesc& desc) const
    {
        for (int i = 0; i < 2; ++i)
        {
            desc.actor[i] = m_Actor[i];
            desc.localAnchor[i] = m_LocalAnchor[i];
            desc.localAxis[i] = m_LocalAxis[i];
            desc.localNormal[i] = m_LocalNormal[i];
        }
        desc.maxForce = m_MaxForce;
        desc.maxTorque = m_MaxTorque;
        desc.jointFlags = m_JointFlags;
        desc.userData = const_cast<JointCore*>(this)->KitJoint().userData;
    }
    int State() const { return m_State; }
    void SetBreakable(float force, float torque)
    {
        m_MaxForce = force;
        m_MaxTorque = torque;
    }
    void GetBreakable(float& force, float& torque) const
    {
        force = m_MaxForce;
        torque = m_MaxTorque;
    }

    static bool Acceptable(BulletScene& scene, const JointDesc& desc);

    // Rebuilds the Bullet constraint from the descriptor; a broken joint stays broken.
    void Attach()
    {
        Detach();
        if (m_State == kJointBroken)
            return;
        btRigidBody* bodies[2] = {Body(0), Body(1)};
        if ((bodies[0] == nullptr && bodies[1] == nullptr) || (m_Actor[0] != nullptr && m_Actor[0] == m_Actor[1]))
        {
            m_State = kJointUnbound;
            return;
        }
        btRigidBody& a = bodies[0] != nullptr ? *bodies[0] : btTypedConstraint::getFixedBody();
        btRigidBody& b = bodies[1] != nullptr ? *bodies[1] : btTypedConstraint::getFixedBody();
        m_Constraint = MakeConstraint(a, b, BodyFrame(0), BodyFrame(1));
        m_Constraint->setJointFeedback(&m_Feedback);
        m_Constraint->enableFeedback(true);
        m_Scene.DynamicsWorld().addConstraint(m_Constraint.get(), (m_JointFlags & kJointCollisionEnabled) == 0);
        m_State = kJointSimulating;
        Configure();
    }
    void Detach()
    {
        if (m_Constraint != nullptr)
            m_Scene.DynamicsWorld().removeConstraint(m_Constraint.get());
        m_Constraint.reset();
    }
    void ForgetActor(Actor& actor)
    {
        bool touched = false;
        for (Actor*& slot : m_Actor)
            if (slot == &actor)
            {
                slot = nullptr;
                touched = true;
            }
        if (touched && m_State != kJointBroken)
        {
            Detach();
            m_State = kJointUnbound;
        }
    }

    void BeforeStep(float elapsedTime)
    {
        if (m_Constraint == nullptr)
            return;
        SetFrames(BodyFrame(0), BodyFrame(1));
        m_ExtraForce = 0;
        m_ExtraTorque = 0;
        Step(elapsedTime);
    }
    // The impulse that broke the joint in the step, or a negative value.
    float CheckBreak(float elapsedTime)
    {
        if (m_Constraint == nullptr)
            return -1;
        const bool onA = Body(0) != nullptr;
        const btVector3 force = onA ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
        btVector3 torque = onA ? m_Feedback.m_appliedTorqueBodyA : m_Feedback.m_appliedTorqueBodyB;
        // About the anchor, not the body's centre: the joint's linear rows turn the body through
        // their lever arm, which is no torque the joint carries.
        const int side = onA ? 0 : 1;
        const btRigidBody& body = onA ? m_Constraint->getRigidBodyA() : m_Constraint->getRigidBodyB();
        const btVector3 anchor = body.getCenterOfMassTransform() * BodyFrame(side).getOrigin();
        torque -= (anchor - body.getCenterOfMassPosition()).cross(force);
        const float forceSize = std::max(float(force.length()), m_ExtraForce);
        const float torqueSize = std::max(float(torque.length()), m_ExtraTorque);
        const bool byForce = forceSize > m_MaxForce, byTorque = torqueSize > m_MaxTorque;
        if (!byForce && !byTorque)
            return -1;
        Detach();
        m_State = kJointBroken;
        return (byForce ? forceSize : torqueSize) * elapsedTime;
    }

protected:
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
    virtual void SetFrames(const btTransform& frameA, const btTransform& frameB) = 0;
    // The settings the constraint takes at once.
    virtual void Configure() = 0;
    // What acts in every step.
    virtual void Step(float) {}
    virtual bool AxisFirst() const { return false; }

    btRigidBody* Body(int i) const
    {
        return m_Actor[i] != nullptr ? static_cast<BulletActor*>(m_Actor[i])->JointBody() : nullptr;
    }
    // Actor i's frame in its body's centre-of-mass frame, or in the world.
    btTransform BodyFrame(int i) const
    {
        const btTransform frame = FrameTransform(m_LocalAnchor[i], m_LocalAxis[i], m_LocalNormal[i], AxisFirst());
        if (m_Actor[i] == nullptr)
            return frame;
        return static_cast<BulletActor*>(m_Actor[i])->ActorInBody() * frame;
    }
    btRigidBody& RigidA() const { return m_Constraint->getRigidBodyA(); }
    btRigidBody& RigidB() const { return m_Constraint->getRigidBodyB(); }
    btVector3 WorldPoint(int i) const
    {
        const btRigidBody& body = i == 0 ? RigidA() : RigidB();
        return body.getCenterOfMassTransform() * BodyFrame(i).getOrigin();
    }
    static void Push(btRigidBody& body, const btVector3& force, const btVector3& point)
    {
        if (body.getInvMass() == 0)
            return;
        body.applyForce(force, point - body.getCenterOfMassPosition());
        body.activate();
    }
    static void Turn(btRigidBody& body, const btVector3& torque)
    {
        if (body.getInvMass() == 0)
            return;
        body.applyTorque(torque);
        body.activate();
    }

    BulletScene& m_Scene;
    Actor* m_Actor[2] = {nullptr, nullptr};
    Vec3 m_LocalAnchor[2], m_LocalAxis[2], m_LocalNormal[2];
    float m_MaxForce = kLargestFloat, m_MaxTorque = kLargestFloat;
    uint32_t m_JointFlags = 0;
    int m_State = kJointUnbound;
    btJointFeedback m_Feedback;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    // Forces the kit applies itself in the step, which the feedback does not see.
    float m_ExtraForce = 0, m_ExtraTorque = 0;
};

bool JointCore::Acceptable(BulletScene& scene, const JointDesc& desc)
{
    for (Actor* actor : desc.actor)
        if (actor != nullptr && (&actor->getScene() != &scene || !actor->isDynamic()))
            return false;
    if (desc.actor[0] == nullptr && desc.actor[1] == nullptr)
        return false;
    if (desc.actor[0] == desc.actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
        if (!IsFiniteVector(desc.localAnchor[i]) || !IsFiniteVector(desc.localAxis[i]) ||
            !IsFiniteVector(desc.localNormal[i]))
            return false;
    return true;
}

void ForgetJointActor(KitArray<JointCore*>& joints, Actor& actor)
{
    for (JointCore* joint : joints)
        joint->ForgetActor(actor);
}

class BulletRevoluteJoint final : public RevoluteJoint, public JointCore
{
public:
    BulletRevoluteJoint(BulletScene& scene, const RevoluteJointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointRevolute; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(RevoluteJointDesc& desc) const override
    {
        desc = m_Desc;
        GetCommon(desc);
    }
    void loadFromDesc(const RevoluteJointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }
    void setLimits(const JointLimitPairDesc& limits) override
    {
        m_Desc.limit = limits;
        Configure();
    }
    void setMotor(const MotorDesc& motor) override
    {
        m_Desc.motor = motor;
        Configure();
    }
    void setSpring(const SpringDesc& spring) override { m_Desc.spring = spring; }
    float getAngle() const override { return m_Constraint != nullptr ? Angle() : 0; }
    float getVelocity() const override { return m_Constraint != nullptr ? Velocity() : 0; }
    void setFlags(uint32_t flags) override
    {
        m_Desc.flags = flags;
        Configure();
    }
    uint32_t getFlags() const override { return m_Desc.flags; }

private:
    btHingeConstraint& Hinge() const { return static_cast<btHingeConstraint&>(*m_Constraint); }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new btHingeConstraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Hinge().setFrames(frameA, frameB); }
    btVector3 WorldAxis() const { return RigidB().getCenterOfMassTransform().getBasis() * Hinge().getBFrame().getBasis().getColumn(2); }
    // Actor 0 against actor 1 about the axis.
    float Angle() const
    {
        const btMatrix3x3 a = RigidA().getCenterOfMassTransform().getBasis() * Hinge().getAFrame().getBasis();
        const btMatrix3x3 b = RigidB().getCenterOfMassTransform().getBasis() * Hinge().getBFrame().getBasis();
        const btVector3 normal = a.getColumn(0);
        return std::atan2(normal.dot(b.getColumn(1)), normal.dot(b.getColumn(0)));
    }
    float Velocity() const { return (RigidA().getAngularVelocity() - RigidB().getAngularVelocity()).dot(WorldAxis()); }
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        if (m_Desc.flags & kRevoluteLimitEnabled)
        {
            const float pi = SIMD_PI;
            const float low = std::max(-pi, std::min(pi, m_Desc.limit.low.value));
            const float high = std::max(-pi, std::min(pi, m_Desc.limit.high.value));
            Hinge().setLimit(low, high, 0.9f, 0.3f, std::max(m_Desc.limit.low.restitution, m_Desc.limit.high.restitution));
        }
        else
            // Beyond each other: no limit.
            Hinge().setLimit(1, -1);
    }
    void Step(float elapsedTime) override
    {
        Configure();
        const MotorDesc& motor = m_Desc.motor;
        bool driving = (m_Desc.flags & kRevoluteMotorEnabled) != 0;
        if (driving && motor.freeSpin)
        {
            // A free-spinning motor only speeds the joint up: it does not brake it.
            const float velocity = Velocity();
            driving = motor.velTarget >= 0 ? velocity < motor.velTarget : velocity > motor.velTarget;
        }
        Hinge().enableAngularMotor(driving, motor.velTarget, motor.maxForce * elapsedTime);
        if (m_Desc.flags & kRevoluteSpringEnabled)
        {
            const SpringDesc& spring = m_Desc.spring;
            const float torque = -spring.spring * (Angle() - spring.targetValue) - spring.damper * Velocity();
            const btVector3 axis = WorldAxis();
            Turn(RigidA(), axis * torque);
            Turn(RigidB(), -axis * torque);
            m_ExtraTorque = std::fabs(torque);
        }
    }

    RevoluteJointDesc m_Desc;
};

// Bullet's order of the six: x, y, z, then the turns about the frame's x (twist), y (swing 1)
// and z (swing 2).
btVector3 EulerXYZ(const btQuaternion& rotation)
{
    const btMatrix3x3 m(rotation);
    const btScalar sy = std::max(btScalar(-1), std::min(btScalar(1), m[0][2]));
    return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(sy), std::atan2(-m[0][1], m[0][0]));
}

class BulletD6Joint final : public D6Joint, public JointCore
{
public:
    BulletD6Joint(BulletScene& scene, const D6JointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointD6; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(D6JointDesc& desc) const override
    {
        desc = m_Desc;
        GetCommon(desc);
    }
    void loadFromDesc(const D6JointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }
    void setDrivePosition(const Vec3& position) override
    {
        m_Desc.drivePosition = position;
        Configure();
    }
    void setDriveOrientation(const Quat& orientation) override
    {
        m_Desc.driveOrientation = orientation;
        Configure();
    }
    void setDriveLinearVelocity(const Vec3& velocity) override
    {
        m_Desc.driveLinearVelocity = velocity;
        Configure();
    }
    void setDriveAngularVelocity(const Vec3& velocity) override
    {
        m_Desc.driveAngularVelocity = velocity;
        Configure();
    }

private:
    btGeneric6DofSpring2Constraint& Six() const { return static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint); }
    bool AxisFirst() const override { return true; }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new btGeneric6DofSpring2Constraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Six().setFrames(frameA, frameB); }
    void Limit(int index, int motion, float low, float high, float restitution)
    {
        if (motion == kD6MotionLocked)
            Six().setLimit(index, 0, 0);
        else if (motion == kD6MotionLimited)
            Six().setLimit(index, low, high);
        else
            Six().setLimit(index, 1, -1);
        Six().setBounce(index, restitution);
    }
    void Drive(int index, const JointDriveDesc& drive, float position, float velocity)
    {
        const bool spring = (drive.driveType & kD6DrivePosition) != 0;
        const bool motor = (drive.driveType & kD6DriveVelocity) != 0;
        Six().enableSpring(index, spring);
        if (spring)
        {
            Six().setStiffness(index, drive.spring);
            Six().setDamping(index, drive.damping);
            Six().setEquilibriumPoint(index, position);
        }
        Six().enableMotor(index, motor);
        if (motor)
        {
            Six().setTargetVelocity(index, velocity);
            Six().setMaxMotorForce(index, drive.forceLimit);
        }
    }
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        const D6JointDesc& d = m_Desc;
        const float reach = d.linearLimit.value;
        const int linear[3] = {d.xMotion, d.yMotion, d.zMotion};
        for (int i = 0; i < 3; ++i)
            Limit(i, linear[i], -reach, reach, d.linearLimit.restitution);
        Limit(3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value,
              std::max(d.twistLimit.low.restitution, d.twistLimit.high.restitution));
        Limit(4, d.swing1Motion, -d.swing1Limit.value, d.swing1Limit.value, d.swing1Limit.restitution);
        Limit(5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value, d.swing2Limit.restitution);
        const btVector3 position = ToBt(d.drivePosition), velocity = ToBt(d.driveLinearVelocity);
        Drive(0, d.xDrive, position.x(), velocity.x());
        Drive(1, d.yDrive, position.y(), velocity.y());
        Drive(2, d.zDrive, position.z(), velocity.z());
        const Quat& q = d.driveOrientation;
        const btVector3 angles = EulerXYZ(btQuaternion(q.x, q.y, q.z, q.w));
        const btVector3 spin = ToBt(d.driveAngularVelocity);
        const bool slerp = (d.flags & kD6SlerpDrive) != 0;
        Drive(3, slerp ? d.slerpDrive : d.twistDrive, angles.x(), spin.x());
        Drive(4, slerp ? d.slerpDrive : d.swingDrive, angles.y(), spin.y());
        Drive(5, slerp ? d.slerpDrive : d.swingDrive, angles.z(), spin.z());
    }

    D6JointDesc m_Desc;
};

// Keeps the distance between the two anchors within its range: one row along the line between
// them, pulling when they are too far apart and pushing when too close.
class DistanceConstraint final : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_FrameA(frameA), m_FrameB(frameB)
    {
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB)
    {
        m_FrameA = frameA;
        m_FrameB = frameB;
    }
    void SetRange(bool useMin, float minDistance, bool useMax, float maxDistance)
    {
        m_UseMin = useMin;
        m_UseMax = useMax;
        m_Min = minDistance;
        m_Max = maxDistance;
    }
    void getInfo1(btConstraintInfo1* info) override
    {
        const float length = (PointB() - PointA()).length();
        m_Active = (m_UseMax && length > m_Max) || (m_UseMin && length < m_Min);
        info->m_numConstraintRows = m_Active ? 1 : 0;
        info->nub = m_Active ? 5 : 6;
    }
    void getInfo2(btConstraintInfo2* info) override
    {
        if (!m_Active)
            return;
        const btVector3 a = PointA(), b = PointB();
        btVector3 line = b - a;
        const float length = line.length();
        line = length > 1e-6f ? line / length : btVector3(1, 0, 0);
        const btVector3 armA = a - m_rbA.getCenterOfMassPosition(), armB = b - m_rbB.getCenterOfMassPosition();
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[k] = line[k];
            info->m_J1angularAxis[k] = armA.cross(line)[k];
            info->m_J2linearAxis[k] = -line[k];
            info->m_J2angularAxis[k] = -armB.cross(line)[k];
        }
        const float stiffness = info->fps * info->erp;
        if (m_UseMax && length > m_Max)
        {
            info->m_constraintError[0] = stiffness * (length - m_Max);
            info->m_lowerLimit[0] = 0;
            info->m_upperLimit[0] = SIMD_INFINITY;
        }
        else
        {
            info->m_constraintError[0] = stiffness * (length - m_Min);
            info->m_lowerLimit[0] = -SIMD_INFINITY;
            info->m_upperLimit[0] = 0;
        }
        info->cfm[0] = 0;
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
    btVector3 PointA() const { return m_rbA.getCenterOfMassTransform() * m_FrameA.getOrigin(); }
    btVector3 PointB() const { return m_rbB.getCenterOfMassTransform() * m_FrameB.getOrigin(); }

private:
    btTransform m_FrameA, m_FrameB;
    bool m_UseMin = false, m_UseMax = false, m_Active = false;
    float m_Min = 0, m_Max = 0;
};

class BulletDistanceJoint final : public DistanceJoint, public JointCore
{
public:
    BulletDistanceJoint(BulletScene& scene, const DistanceJointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointDistance; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(DistanceJointDesc& desc) const override
    {
        desc = m_Desc;
        GetCommon(desc);
    }
    void loadFromDesc(const DistanceJointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }

private:
    DistanceConstraint& Distance() const { return static_cast<DistanceConstraint&>(*m_Constraint); }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new DistanceConstraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Distance().SetFrames(frameA, frameB); }
    bool Sprung() const { return (m_Desc.flags & kDistanceSpringEnabled) != 0; }
    // With the spring the range is kept softly, by the spring alone.
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        const bool hard = !Sprung();
        Distance().SetRange(hard && (m_Desc.flags & kDistanceMinEnabled), m_Desc.minDistance,
                            hard && (m_Desc.flags & kDistanceMaxEnabled), m_Desc.maxDistance);
    }
    void Step(float) override
    {
        Configure();
        if (!Sprung())
            return;
        const btVector3 a = Distance().PointA(), b = Distance().PointB();
        btVector3 line = b - a;
        const float length = line.length();
        if (length < 1e-6f)
            return;
        line /= length;
        float stretch = 0;
        if ((m_Desc.flags & kDistanceMaxEnabled) && length > m_Desc.maxDistance)
            stretch = length - m_Desc.maxDistance;
        else if ((m_Desc.flags & kDistanceMinEnabled) && length < m_Desc.minDistance)
            stretch = length - m_Desc.minDistance;
        if (stretch == 0)
            return;
        const btVector3 velocityA = RigidA().getVelocityInLocalPoint(a - RigidA().getCenterOfMassPosition());
        const btVector3 velocityB = RigidB().getVelocityInLocalPoint(b - RigidB().getCenterOfMassPosition());
        const float rate = (velocityB - velocityA).dot(line);
        const float pull = m_Desc.spring.spring * stretch + m_Desc.spring.damper * rate;
        Push(RigidA(), line * pull, a);
        Push(RigidB(), -line * pull, b);
        m_ExtraForce = std::fabs(pull);
    }

    DistanceJointDesc m_Desc;
};

Joint* BulletScene::createJoint(const JointDesc& desc)
{
    KitMemoryScope memory(&m_Allocator);
    if (!JointCore::Acceptable(*this, desc))
        return nullptr;
    JointCore* core = nullptr;
    switch (desc.type)
    {
        case kJointRevolute:
            core = new BulletRevoluteJoint(*this, static_cast<const RevoluteJointDesc&>(desc));
            break;
        case kJointD6:
            core = new BulletD6Joint(*this, static_cast<const D6JointDesc&>(desc));
            break;
        case kJointDistance:
            core = new BulletDistanceJoint(*this, static_cast<const DistanceJointDesc&>(desc));
            break;
    }
    if (core == nullptr)
        return nullptr;
    core->SetCommon(desc);
    core->Attach();
    m_Joints.push_back(core);
    return &core->KitJoint();
}

JointCore* CoreOfJoint(Joint& joint)
{
    switch (joint.getType())
    {
        case kJointRevolute:
            return static_cast<BulletRevoluteJoint*>(&joint);
        case kJointD6:
            return static_cast<BulletD6Joint*>(&joint);
        case kJointDistance:
            return static_cast<BulletDistanceJoint*>(&joint);
    }
    return nullptr;
}

void BulletScene::releaseJoint(Joint& joint)
{
    KitMemoryScope memory(&m_Allocator);
    JointCore* core = CoreOfJoint(joint);
    if (std::find(m_Joints.begin(), m_Joints.end(), core) == m_Joints.end())
        return;
    ReleaseJointCore(*core);
}

void BulletScene::ReleaseJointCore(JointCore& joint)
{
    m_Joints.erase(std::find(m_Joints.begin(), m_Joints.end(), &joint));
    m_BrokenJoints.erase(std::remove_if(m_BrokenJoints.begin(), m_BrokenJoints.end(),
                                        [&](const std::pair<JointCore*, float>& b) { return b.first == &joint; }),
                         m_BrokenJoints.end());
    delete &joint;
}

bool BulletScene::WheelGround(const BulletActor& actor, const BulletWheelShape& wheel, const btVector3& origin,
                              const btVector3& down, double length, RaycastHit& ground) const
{
    uint32_t groups = 0;
    const uint16_t own = wheel.getGroup();
    for (uint16_t g = 0; g < 32; ++g)
        if (getGroupCollisionFlag(own, g))
            groups |= 1u << g;
    Ray ray;
    ray.orig = FromBt(origin);
    ray.dir = FromBt(down);
    bool found = false;
    CastRay(ray, kAllShapes, groups, float(length), [&](const RaycastHit& hit, double& limit) {
        if (hit.shape == nullptr || &hit.shape->getActor() == &actor || hit.shape->getFlag(kShapeTriggerEnable))
            return true;
        if (!found || hit.distance < ground.distance)
        {
            ground = hit;
            found = true;
            limit = hit.distance;
        }
        return true;
    });
    return found;
}

void BulletScene::WheelsBeforeStep(float elapsedTime)
{
    KitArray<BulletWheelShape*> wheels;
    for (Actor* a : m_Actors)
    {
        BulletActor& actor = *static_cast<BulletActor*>(a);
        if (!actor.isDynamic())
            continue;
        wheels.clear();
        for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
            if (WheelShape* wheel = actor.getShapes()[i]->isWheel())
                wheels.push_back(static_cast<BulletWheelShape*>(wheel));
        if (wheels.empty())
            continue;
        // The body's weight rests on the wheels that touched the ground the last time.
        int grounded = 0;
        for (BulletWheelShape* wheel : wheels)
            grounded += wheel->m_ContactShape != nullptr ? 1 : 0;
        for (BulletWheelShape* wheel : wheels)
            StepWheel(actor, *wheel, elapsedTime, std::max(1, grounded));
    }
}

void BulletScene::StepWheel(BulletActor& actor, BulletWheelShape& wheel, float elapsedTime, int sharing)
{
    const WheelShapeDesc& d = wheel.m_Desc;
    const double dt = elapsedTime;
    const double r = d.radius;
    const double inertia = 0.5 * r * r / double(d.inverseWheelMass);
    wheel.Core().UpdateWorldTransform();
    const btTransform world = wheel.Core().object.getWorldTransform();
    const btMatrix3x3& basis = world.getBasis();
    const btVector3 up = basis.getColumn(1).normalized();
    const btVector3 side0 = basis.getColumn(0), forward0 = basis.getColumn(2);
    const btScalar steer = d.steerAngle;
    const btVector3 forward = (forward0 * std::cos(steer) + side0 * std::sin(steer)).normalized();
    const btVector3 side = (side0 * std::cos(steer) - forward0 * std::sin(steer)).normalized();

    // The motor turns the wheel; a brake slows it but never turns it back.
    double spin = wheel.m_AxleSpeed;
    spin += dt * double(d.motorTorque) / inertia;
    const double braking = dt * std::fabs(double(d.brakeTorque)) / inertia;
    const bool brakeStops = std::fabs(spin) <= braking;
    const double braked = brakeStops ? 0.0 : spin - std::copysign(braking, spin);

    RaycastHit ground;
    const double travel = d.suspensionTravel;
    if (!WheelGround(actor, wheel, world.getOrigin(), -up, travel + r, ground))
    {
        wheel.m_ContactShape = nullptr;
        wheel.m_Compression = 0;
        wheel.m_AxleSpeed = float(braked);
        return;
    }
    const double compression = std::clamp(travel - (double(ground.distance) - r), 0.0, travel);
    const double rate = wheel.m_ContactShape != nullptr && dt > 0 ? (compression - wheel.m_Compression) / dt : 0.0;
    const double rest = double(d.suspension.targetValue) * travel;
    const btVector3 normal = ToBt(ground.worldNormal).normalized();
    const btVector3 point = ToBt(ground.worldImpact);
    btVector3 along = forward - normal * forward.dot(normal);
    btVector3 across = side - normal * side.dot(normal);
    if (along.length2() > 0)
        along.normalize();
    if (across.length2() > 0)
        across.normalize();

    // The mass the body shows at the contact along a direction, shared by the wheels on the ground:
    // every force below is held to what stops its motion there within the step, so that stiff
    // dampers and tyre curves, taken explicitly, calm the body instead of throwing it about.
    btRigidBody* body = actor.JointBody();
    const auto sharedMass = [&](const btVector3& direction) {
        const btScalar denominator = body != nullptr ? body->computeImpulseDenominator(point, direction) : 0;
        return denominator > 0 ? 1.0 / (double(denominator) * sharing) : 0.0;
    };
    const double dampingLimit = dt > 0 ? sharedMass(normal) * std::fabs(rate) / dt : 0.0;
    const double damping = std::clamp(double(d.suspension.damper) * rate, -dampingLimit, dampingLimit);
    const double suspension = std::max(0.0, double(d.suspension.spring) * (compression - rest) + damping);

    btVector3 velocity = ToBt(actor.getPointVelocity(FromBt(point)));
    Actor& other = ground.shape->getActor();
    if (other.isDynamic())
        velocity -= ToBt(other.getPointVelocity(FromBt(point)));
    const double forwardSpeed = velocity.dot(along);
    const double sideSpeed = velocity.dot(across);
    const double reference = std::max(std::fabs(forwardSpeed), 1.0);

    // Along the wheel: with the brake holding it still, the ground pulls the body alone; otherwise
    // the wheel turns too, and its own light inertia takes part of the pull.
    const double alongMass = sharedMass(along);
    const auto tyre = [&](double wheelSpeed, double mass, double& slip) {
        const double slipSpeed = wheelSpeed * r - forwardSpeed;
        slip = slipSpeed / reference;
        const double limit = dt > 0 ? mass * std::fabs(slipSpeed) / dt : 0.0;
        return std::clamp(double(EvaluateTireFunction(d.longitudalTireForceFunction, float(slip))), -limit, limit);
    };
    double longitudalSlip = 0;
    double longitudal = 0;
    bool held = false;
    if (brakeStops)
    {
        longitudal = tyre(0.0, alongMass, longitudalSlip);
        held = std::fabs(longitudal) * r * dt / inertia <= braking - std::fabs(spin);
        if (held)
            spin = 0;
    }
    if (!held)
    {
        spin = braked;
        const double effective = alongMass > 0 ? 1.0 / (1.0 / alongMass + r * r / inertia) : 0.0;
        longitudal = tyre(spin, effective, longitudalSlip);
        spin -= longitudal * r * dt / inertia;
    }

    const double lateralSlip = std::atan2(sideSpeed, reference);
    double lateral = -EvaluateTireFunction(d.lateralTireForceFunction, float(lateralSlip));
    const double lateralLimit = dt > 0 ? sharedMass(across) * std::fabs(sideSpeed) / dt : 0.0;
    lateral = std::clamp(lateral, -lateralLimit, lateralLimit);

    const btVector3 force = normal * btScalar(suspension) + along * btScalar(longitudal) + across * btScalar(lateral);
    const bool driven = d.motorTorque != 0 || std::fabs(spin) > 1e-4;
    if (!actor.isSleeping() || driven)
    {
        actor.addForceAtPos(FromBt(force), FromBt(point), kForceModeForce, driven);
        if (other.isDynamic())
            other.addForceAtPos(FromBt(-force), FromBt(point), kForceModeForce, true);
    }

    wheel.m_AxleSpeed = float(spin);
    wheel.m_Compression = float(compression);
    wheel.m_ContactShape = ground.shape;
    WheelContactData& contact = wheel.m_Contact;
    contact.contactPoint = FromBt(point);
    contact.contactNormal = FromBt(normal);
    contact.longitudalDirection = FromBt(along);
    contact.lateralDirection = FromBt(across);
    contact.contactForce = float(suspension);
    contact.longitudalSlip = float(longitudalSlip);
    contact.lateralSlip = float(lateralSlip);
    contact.longitudalImpulse = float(longitudal * dt);
    contact.lateralImpulse = float(lateral * dt);
    contact.otherShapeMaterialIndex = ground.shape->getMaterial();
    contact.contactPosition = float(travel - compression);
}

void BulletScene::JointsBeforeStep(float elapsedTime)
{
    for (JointCore* joint : m_Joints)
        joint->BeforeStep(elapsedTime);
}

void BulletScene::JointsAfterStep(float elapsedTime)
{
    for (JointCore* joint : m_Joints)
    {
        const float impulse = joint->CheckBreak(elapsedTime);
        if (impulse >= 0)
            m_BrokenJoints.push_back({joint, impulse});
    }
}

void BulletScene::DeliverJointBreaks()
{
    KitArray<std::pair<JointCore*, float>> broken;
    broken.swap(m_BrokenJoints);
    for (const auto& entry : broken)
    {
        if (std::find(m_Joints.begin(), m_Joints.end(), entry.first) == m_Joints.end())
            continue;
        if (m_Notify != nullptr && m_Notify->onJointBreak(entry.second, entry.first->KitJoint()))
            ReleaseJointCore(*entry.first);
    }
}

class BulletSDK final : public PhysicsSDK, public KitAllocated
{
public:
    explicit BulletSDK(Allocator& allocator) : m_Allocator(allocator)
    {
        std::fill(m_Parameters, m_Parameters + kParamCount, 0.0f);
        m_Parameters[kParamPenaltyForce] = 0.6f;
        m_Parameters[kParamSkinWidth] = 0.025f;
        m_Parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
        m_Parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
        m_Parameters[kParamBounceThreshold] = -2.0f;
        m_Parameters[kParamDynFrictScaling] = 1.0f;
        m_Parameters[kParamStaFrictionScaling] = 1.0f;
        m_Parameters[kParamMaxAngularVelocity] = 7.0f;
        m_Parameters[kParamCCDEpsilon] = 0.01f;
        m_Parameters[kParamAsynchronousMeshCreation] = 1.0f;
        gContactAddedCallback = &ContactAdded;
    }
    ~BulletSDK() override
    {
        KitMemoryScope memory(&m_Allocator);
        for (BulletScene* scene : m_Scenes)
            delete scene;
        for (CCDSkeleton* skeleton : m_Skeletons)
            delete skeleton;
        for (BulletTriangleMesh* mesh : m_TriangleMeshes)
            delete mesh;
        for (BulletConvexMesh* mesh : m_ConvexMeshes)
            delete mesh;
        // The scenes' cloths went with the scenes; the meshes they were made from go now.
        for (ClothMesh* mesh : m_ClothMeshes)
            ReleaseBulletClothMesh(*mesh);
    }
    bool setParameter(int parameter, float value) override
    {
        if (parameter < 0 || parameter >= kParamCount)
            return false;
        m_Parameters[parameter] = value;
        return true;
    }
    float getParameter(int parameter) const override
    {
        return parameter >= 0 && parameter < kParamCount ? m_Parameters[parameter] : 0.0f;
    }
    Scene* createScene(const SceneDesc& desc) override
    {
        KitMemoryScope memory(&m_Allocator);
        BulletScene* scene = new BulletScene(m_Parameters, m_Allocator);
        scene->setGravity(desc.gravity);
        scene->setTiming(desc.maxTimestep, desc.maxIter, desc.timeStepMethod);
        m_Scenes.push_back(scene);
        return scene;
    }
    void releaseScene(Scene& scene) override
    {
        auto found = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
        if (found == m_Scenes.end())
            return;
        KitMemoryScope memory(&m_Allocator);
        m_Scenes.erase(found);
        delete &scene;
    }
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) override
    {
        if (mesh.points == nullptr || mesh.triangles == nullptr || mesh.pointStrideBytes < 12 ||
            mesh.triangleStrideBytes < 12)
            return nullptr;
        KitMemoryScope memory(&m_Allocator);
        CCDSkeleton* skeleton = new BulletSkeleton(mesh);
        m_Skeletons.push_back(skeleton);
        return skeleton;
    }
    void releaseCCDSkeleton(CCDSkeleton& skeleton) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (Disown(m_Skeletons, skeleton))
            delete &skeleton;
    }
    TriangleMesh* createTriangleMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        CookedMeshData data;
        if (!ReadCookedMesh(stream, kCookedTriangleMesh, data))
            return nullptr;
        m_TriangleMeshes.push_back(new BulletTriangleMesh(std::move(data)));
        return m_TriangleMeshes.back();
    }
    // A mesh that shapes still use stays until the SDK goes, rather than leave them dangling.
    void releaseTriangleMesh(TriangleMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (mesh.getReferenceCount() == 0 && Disown(m_TriangleMeshes, mesh))
            delete &mesh;
    }
    ConvexMesh* createConvexMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        CookedMeshData data;
        if (!ReadCookedMesh(stream, kCookedConvexMesh, data))
            return nullptr;
        m_ConvexMeshes.push_back(new BulletConvexMesh(std::move(data)));
        return m_ConvexMeshes.back();
    }
    void releaseConvexMesh(ConvexMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (mesh.getReferenceCount() == 0 && Disown(m_ConvexMeshes, mesh))
            delete &mesh;
    }
    uint32_t getNbTriangleMeshes() const override { return uint32_t(m_TriangleMeshes.size()); }
    ClothMesh* createClothMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        ClothMesh* mesh = CreateBulletClothMesh(stream);
        if (mesh != nullptr)
            m_ClothMeshes.push_back(mesh);
        return mesh;
    }
    void releaseClothMesh(ClothMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (Disown(m_ClothMeshes, mesh))
            ReleaseBulletClothMesh(mesh);
    }
    uint32_t getNbConvexMeshes() const override { return uint32_t(m_ConvexMeshes.size()); }
    void release() override
    {
        Allocator& allocator = m_Allocator;
        {
            KitMemoryScope memory(&allocator);
            delete this;
        }
        RemoveSDKAllocator(allocator);
    }

private:
    // Takes `object` off the SDK's list; false when the SDK never made it, so it must not be deleted.
    template <class Owned, class Object>
    static bool Disown(KitArray<Owned*>& owned, Object& object)
    {
        auto found = std::find(owned.begin(), owned.end(), &object);
        if (found == owned.end())
            return false;
        owned.erase(found);
        return true;
    }

    Allocator& m_Allocator;
    KitArray<BulletTriangleMesh*> m_TriangleMeshes;
    KitArray<BulletConvexMesh*> m_ConvexMeshes;
    KitArray<ClothMesh*> m_ClothMeshes;
    float m_Parameters[kParamCount];
    KitArray<BulletScene*> m_Scenes;
    KitArray<CCDSkeleton*> m_Skeletons;
};

class BulletKitGlobals final : public KitGlobals
{
public:
    void releaseResources() override {}
};

PhysicsSDK* BulletCreatePhysicsSDK(uint32_t sdkVersion, Allocator* allocator, OutputStream* outputStream,
                                   const PhysicsSDKDesc&, int* errorCode)
{
    if (sdkVersion != kSDKVersion || allocator == nullptr)
    {
        if (errorCode != nullptr)
            *errorCode = 1;
        if (outputStream != nullptr)
            outputStream->reportError(1, "Wrong version or no allocator", __FILE__, __LINE__);
        return nullptr;
    }
    InstallKitMemoryHooks();
    if (errorCode != nullptr)
        *errorCode = 0;
    AddSDKAllocator(*allocator);
    KitMemoryScope memory(allocator);
    return new BulletSDK(*allocator);
}

bool BulletInitCooking(Allocator*, OutputStream*)
{
    return true;
}

void BulletCloseCooking() {}

KitGlobals* BulletGetKitGlobals()
{
    static BulletKitGlobals globals;
    return &globals;
}

KitEntryPoints gEntryPoints;
}

bool ShapeDesc::isValid() const
{
    if (!IsFinitePose(localPose))
        return false;
    const Pose& p = localPose;
    // The rotation must be orthonormal within a loose tolerance.
    for (int r = 0; r < 3; ++r)
    {
        const float length = p.m[r][0] * p.m[r][0] + p.m[r][1] * p.m[r][1] + p.m[r][2] * p.m[r][2];
        if (std::fabs(length - 1.0f) > 1e-3f)
            return false;
    }
    return true;
}

bool BoxShapeDesc::isValid() const
{
    return IsFinite(dimensions.x) && IsFinite(dimensions.y) && IsFinite(dimensions.z) && dimensions.x >= 0 &&
           dimensions.y >= 0 && dimensions.z >= 0 && ShapeDesc::isValid();
}

bool SphereShapeDesc::isValid() const
{
    return IsFinite(radius) && radius >= 0 && ShapeDesc::isValid();
}

bool TriangleMeshShapeDesc::isValid() const
{
    return meshData != nullptr && ShapeDesc::isValid();
}

bool ConvexShapeDesc::isValid() const
{
    return meshData != nullptr && ShapeDesc::isValid();
}

bool CapsuleShapeDesc::isValid() const
{
    return IsFinite(radius) && IsFinite(height) && radius >= 0 && height >= 0 && ShapeDesc::isValid();
}

PhysicsSDK* CreatePhysicsSDK(uint32_t sdkVersion, Allocator* allocator, OutputStream* outputStream,
                             const PhysicsSDKDesc& desc, int* errorCode)
{
    auto create = gEntryPoints.createPhysicsSDK != nullptr ? gEntryPoints.createPhysicsSDK : &BulletCreatePhysicsSDK;
    return create(sdkVersion, allocator, outputStream, desc, errorCode);
}

bool InitCooking(Allocator* allocator, OutputStream* outputStream)
{
    auto init = gEntryPoints.initCooking != nullptr ? gEntryPoints.initCooking : &BulletInitCooking;
    return init(allocator, outputStream);
}

void CloseCooking()
{
    (gEntryPoints.closeCooking != nullptr ? gEntryPoints.closeCooking : &BulletCloseCooking)();
}

KitGlobals* GetKitGlobals()
{
    return (gEntryPoints.getKitGlobals != nullptr ? gEntryPoints.getKitGlobals : &BulletGetKitGlobals)();
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    return (gEntryPoints.cookTriangleMesh != nullptr ? gEntryPoints.cookTriangleMesh : &BulletCookTriangleMesh)(desc, stream);
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    return (gEntryPoints.cookConvexMesh != nullptr ? gEntryPoints.cookConvexMesh : &BulletCookConvexMesh)(desc, stream);
}

void SetKitEntryPoints(const KitEntryPoints& entryPoints)
{
    gEntryPoints = entryPoints;
}
}

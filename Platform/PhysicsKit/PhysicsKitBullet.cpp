// The physics kit over Bullet. Every shape is a collision object of its own in the scene's world,
// placed at its actor's pose times its local pose, so that group filtering, ignored pairs and
// materials work per shape. The parameter table, the material index table with its combine
// modes, the 32x32 group matrix and the continuous-collision skeletons are ours; Bullet supplies
// the broadphase, the narrow phase and the ray tests.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace PhysicsKit
{
namespace
{
Allocator* gAllocator = nullptr;
const float kLongestRay = 1.0e7f;

void* KitAlignedAlloc(size_t size, int alignment)
{
    // Bullet asks for 16 bytes, which the kit allocator always gives.
    (void)alignment;
    return gAllocator->malloc(size);
}

void* KitAlloc(size_t size)
{
    return gAllocator->malloc(size);
}

void KitFree(void* memory)
{
    if (memory != nullptr)
        gAllocator->free(memory);
}

// Installed once: objects that Bullet keeps beyond one SDK must be freed by the allocator that
// made them, and the engine's kit allocator lives as long as the process.
void InstallAllocationHooks(Allocator* allocator)
{
    if (gAllocator != nullptr)
        return;
    gAllocator = allocator;
    btAlignedAllocSetCustomAligned(&KitAlignedAlloc, &KitFree);
    btAlignedAllocSetCustom(&KitAlloc, &KitFree);
}

// The kit's own objects come from the kit allocator too, like Bullet's.
struct KitAllocated
{
    static void* operator new(size_t size) { return gAllocator->malloc(size); }
    static void operator delete(void* memory) { KitFree(memory); }
};

bool IsFinite(float v)
{
    return std::isfinite(v);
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

class BulletScene;
class BulletActor;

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
    void UpdateWorldTransform();

    BulletActor& actor;
    Shape& owner;
    ShapeType type;
    Pose localPose;
    uint32_t flags;
    uint16_t group;
    uint16_t material;
    CCDSkeleton* skeleton;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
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
    }
    bool getFlag(uint32_t flag) const override { return (m_Core.flags & flag) != 0; }
    void setLocalPose(const Pose& pose) override
    {
        m_Core.localPose = pose;
        m_Core.UpdateWorldTransform();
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
        // A ray of the largest float would overflow its end point; nothing lies that far.
        const float length = std::min(maxDistance, kLongestRay);
        const btVector3 direction = ToBt(ray.dir);
        if (!(length > 0) || direction.length2() == 0)
            return false;
        const btVector3 from = ToBt(ray.orig);
        const btVector3 to = from + direction.normalized() * length;
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(&m_Core.object), m_Core.shape.get(),
                                        m_Core.object.getWorldTransform(), result);
        if (!result.hasHit())
            return false;
        hit.shape = const_cast<BulletShape*>(this);
        hit.worldImpact = FromBt(result.m_hitPointWorld);
        hit.worldNormal = FromBt(result.m_hitNormalWorld);
        hit.distance = result.m_closestHitFraction * length;
        hit.faceID = 0;
        hit.u = hit.v = 0;
        return true;
    }
    void setCCDSkeleton(CCDSkeleton* skeleton) override { m_Core.skeleton = skeleton; }
    CCDSkeleton* getCCDSkeleton() const override { return m_Core.skeleton; }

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

class BulletActor final : public Actor, public KitAllocated
{
public:
    BulletActor(BulletScene& scene, const ActorDesc& desc)
        : m_Scene(scene), m_Pose(desc.globalPose), m_Group(desc.group), m_Dynamic(desc.body != nullptr),
          m_Mass(desc.body != nullptr ? desc.body->mass : 0)
    {
        userData = desc.userData;
    }
    ~BulletActor() override
    {
        while (!m_Shapes.empty())
            releaseShape(*m_Shapes.back());
    }
    Scene& getScene() const override;
    Shape* createShape(const ShapeDesc& desc) override;
    void releaseShape(Shape& shape) override
    {
        auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
        if (found == m_Shapes.end())
            return;
        m_Shapes.erase(found);
        delete &shape;
    }
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_Shapes.size()); }
    Shape* const* getShapes() const override { return m_Shapes.data(); }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    bool isDynamic() const override { return m_Dynamic; }
    void wakeUp(float wakeCounterValue) override { m_WakeCounter = wakeCounterValue; }
    bool updateMassFromShapes(float density, float totalMass) override
    {
        if (!m_Dynamic)
            return false;
        if (totalMass > 0)
            m_Mass = totalMass;
        else if (density > 0)
            m_Mass = density;
        return true;
    }
    float getMass() const override { return m_Mass; }
    void setGlobalPose(const Pose& pose) override
    {
        m_Pose = pose;
        for (Shape* shape : m_Shapes)
            shape->setLocalPose(shape->getLocalPose());
    }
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
    BulletScene& KitScene() const { return m_Scene; }

private:
    BulletScene& m_Scene;
    Pose m_Pose;
    uint16_t m_Group;
    bool m_Dynamic;
    float m_Mass;
    float m_WakeCounter = 0;
    std::vector<Shape*> m_Shapes;
};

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

class BulletScene final : public Scene, public btOverlapFilterCallback, public KitAllocated
{
public:
    BulletScene()
        : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        for (auto& row : m_GroupCollision)
            row = 0xFFFFFFFFu;
        std::memset(m_PairFlags, 0, sizeof m_PairFlags);
        m_World.getPairCache()->setOverlapFilterCallback(this);
        m_Materials.push_back(new BulletMaterial(0, MaterialDesc()));
    }
    ~BulletScene() override
    {
        while (!m_Actors.empty())
            releaseActor(*m_Actors.back());
        for (BulletMaterial* material : m_Materials)
            delete material;
    }

    void setGravity(const Vec3& gravity) override { m_World.setGravity(ToBt(gravity)); }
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
    uint32_t getNbJoints() const override { return 0; }

    // Broadphase filter: the group matrix and the ignored shape pairs.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const ShapeCore* a = CoreOf(proxy0);
        const ShapeCore* b = CoreOf(proxy1);
        if (a == nullptr || b == nullptr)
            return true;
        if (&a->actor == &b->actor)
            return false;
        return getGroupCollisionFlag(a->group, b->group) && m_IgnoredPairs.count(PairKey(&a->owner, &b->owner)) == 0;
    }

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

    static std::pair<const void*, const void*> PairKey(const void* a, const void* b)
    {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    static const ShapeCore* CoreOf(btBroadphaseProxy* proxy)
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != nullptr ? static_cast<const ShapeCore*>(object->getUserPointer()) : nullptr;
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

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    uint32_t m_GroupCollision[32];
    uint32_t m_PairFlags[kActorGroups][kActorGroups];
    std::set<std::pair<const void*, const void*>> m_IgnoredPairs;
    std::vector<BulletMaterial*> m_Materials;
    std::vector<Actor*> m_Actors;
    float m_MaxTimestep = 1.0f / 60.0f;
    uint32_t m_MaxIter = 8;
    uint32_t m_TimeStepMethod = 0;
};

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                  const btCollisionObjectWrapper* wrap1, int, int)
{
    const ShapeCore* a = static_cast<const ShapeCore*>(wrap0->getCollisionObject()->getUserPointer());
    const ShapeCore* b = static_cast<const ShapeCore*>(wrap1->getCollisionObject()->getUserPointer());
    if (a != nullptr && b != nullptr)
        a->actor.KitScene().CombineMaterials(*a, *b, point);
    return true;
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
    if (shape)
        actor.KitScene().World().removeCollisionObject(&object);
}

void ShapeCore::ReplaceBulletShape(std::unique_ptr<btCollisionShape> replacement)
{
    btCollisionWorld& world = actor.KitScene().World();
    if (shape)
        world.removeCollisionObject(&object);
    shape = std::move(replacement);
    object.setCollisionShape(shape.get());
    UpdateWorldTransform();
    world.addCollisionObject(&object);
}

void ShapeCore::UpdateWorldTransform()
{
    object.setWorldTransform(ToBt(actor.getGlobalPose()) * ToBt(localPose));
    if (shape && object.getBroadphaseHandle() != nullptr)
        actor.KitScene().World().updateSingleAabb(&object);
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
    switch (desc.type)
    {
        case kShapeBox:
            shape = new BulletBoxShape(*this, static_cast<const BoxShapeDesc&>(desc));
            break;
        case kShapeSphere:
            shape = new BulletSphereShape(*this, static_cast<const SphereShapeDesc&>(desc));
            break;
        case kShapeCapsule:
            shape = new BulletCapsuleShape(*this, static_cast<const CapsuleShapeDesc&>(desc));
            break;
        default:
            return nullptr;
    }
    m_Shapes.push_back(shape);
    return shape;
}

class BulletSDK final : public PhysicsSDK, public KitAllocated
{
public:
    BulletSDK()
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
        for (BulletScene* scene : m_Scenes)
            delete scene;
        for (CCDSkeleton* skeleton : m_Skeletons)
            delete skeleton;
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
        BulletScene* scene = new BulletScene();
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
        m_Scenes.erase(found);
        delete &scene;
    }
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) override
    {
        if (mesh.points == nullptr || mesh.triangles == nullptr || mesh.pointStrideBytes < 12 ||
            mesh.triangleStrideBytes < 12)
            return nullptr;
        CCDSkeleton* skeleton = new BulletSkeleton(mesh);
        m_Skeletons.push_back(skeleton);
        return skeleton;
    }
    void releaseCCDSkeleton(CCDSkeleton& skeleton) override
    {
        auto found = std::find(m_Skeletons.begin(), m_Skeletons.end(), &skeleton);
        if (found == m_Skeletons.end())
            return;
        m_Skeletons.erase(found);
        delete &skeleton;
    }
    void release() override { delete this; }

private:
    float m_Parameters[kParamCount];
    std::vector<BulletScene*> m_Scenes;
    std::vector<CCDSkeleton*> m_Skeletons;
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
    InstallAllocationHooks(allocator);
    if (errorCode != nullptr)
        *errorCode = 0;
    return new BulletSDK();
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

void SetKitEntryPoints(const KitEntryPoints& entryPoints)
{
    gEntryPoints = entryPoints;
}
}

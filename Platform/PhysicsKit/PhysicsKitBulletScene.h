#pragma once
// The Bullet kit's scene: its world, actors, materials, groups and parameters, and the step.

#include <atomic>
#include <mutex>
#include <new>

#include "Platform/PhysicsKit/PhysicsKitBulletActor.h"
#include "Platform/PhysicsKit/PhysicsKitBulletCloth.h"

namespace PhysicsKit
{
namespace BulletKit
{
inline float Combine(int mode, float a, float b)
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

inline btDefaultCollisionConstructionInfo ScenePools()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kScenePoolEntries;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kScenePoolEntries;
    return info;
}

// The bodies' shapes are found by the queries only: their objects live in a broadphase of their
// own, which never searches for pairs, so that moving them costs no pair search and the world's
// pair search never meets them. Once a step, as the world's broadphase does, it tidies its tree
// and moves the objects that stayed put for two steps into its tree of resting ones; the scene
// does both, and moves the objects, only when a query next looks.
class QueryBroadphase final : public btDbvtBroadphase
{
public:
    // A moving object's leaf is stretched its own size the way it went, so that a body that keeps
    // falling or sliding fits its leaf for several steps instead of being taken out of the tree
    // and put back after every one or two (at 3,000 falling bodies that took half the time of
    // bringing the tree up to date; stretched twice as far again, the rays meet so many more
    // leaves that they lose more than the tree gains). The tree only picks candidates: every
    // query tests them exactly.
    explicit QueryBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs)
    {
        m_deferedcollide = true;
        m_prediction = 2.0f;
    }
    void calculateOverlappingPairs(btDispatcher*) override { Settle(); }
    void Settle()
    {
        m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);
        if (m_fixedleft)
        {
            const int count = 1 + (m_sets[1].m_leaves * m_fupdates) / 100;
            m_sets[1].optimizeIncremental(count);
            m_fixedleft = btMax<int>(0, m_fixedleft - count);
        }
        m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
        btDbvtProxy* current = m_stageRoots[m_stageCurrent];
        if (current == nullptr)
            return;
        do
        {
            btDbvtProxy* next = current->links[1];
            Unlink(current, m_stageRoots[current->stage]);
            Link(current, m_stageRoots[STAGECOUNT]);
            m_sets[0].remove(current->leaf);
            current->leaf = m_sets[1].insert(btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax), current);
            current->stage = STAGECOUNT;
            current = next;
        } while (current != nullptr);
        m_fixedleft = m_sets[1].m_leaves;
    }

private:
    static void Link(btDbvtProxy* item, btDbvtProxy*& list)
    {
        item->links[0] = nullptr;
        item->links[1] = list;
        if (list != nullptr)
            list->links[0] = item;
        list = item;
    }
    static void Unlink(btDbvtProxy* item, btDbvtProxy*& list)
    {
        if (item->links[0] != nullptr)
            item->links[0]->links[1] = item->links[1];
        else
            list = item->links[1];
        if (item->links[1] != nullptr)
            item->links[1]->links[0] = item->links[0];
    }
};

class BulletScene final : public Scene, public btOverlapFilterCallback, public KitAllocated
{
public:
    BulletScene(const float* parameters, Allocator& allocator)
        : m_Allocator(allocator), m_Parameters(parameters), m_Configuration(ScenePools()), m_Dispatcher(&m_Configuration),
          m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration), m_QueryBroadphase(&m_QueryPairs),
          m_QueryWorld(&m_Dispatcher, &m_QueryBroadphase, &m_Configuration)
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

    // The bodies lie side by side in blocks of the scene's, in the order they were made, as
    // Bullet's step walks them: each from a heap block of its own, between its actor's and its
    // shapes' blocks, they made the step at thousands of bodies half as slow again.
    KitBody* NewBody(const btRigidBody::btRigidBodyConstructionInfo& info, BulletActor& actor)
    {
        void* place = m_BodyPlaces.Take();
        try
        {
            return new (place) KitBody(info, actor);
        }
        catch (...)
        {
            m_BodyPlaces.Give(place);
            throw;
        }
    }
    void DeleteBody(KitBody* body)
    {
        if (body == nullptr)
            return;
        body->~KitBody();
        m_BodyPlaces.Give(body);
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
        ClothActor* cloth = CreateBulletCloth(m_World, m_QueryWorld, desc);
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
            StepQueryObjects();
            // Exactly the time handed over, in one step.
            m_World.stepSimulation(elapsedTime, 0);
            JointsAfterStep(elapsedTime);
            for (Actor* actor : m_Actors)
                static_cast<BulletActor*>(actor)->AfterStep();
            for (int i = 0; i < m_Cloths.size(); ++i)
                AfterBulletClothStep(*m_Cloths[i]);
        }
        else
        {
            // Nothing moves, but what touches is found anew.
            StepQueryObjects();
            m_World.performDiscreteCollisionDetection();
        }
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
    void WheelShapeAdded() { ++m_WheelShapes; }
    void TriggerShapesChanged(int change) { m_TriggerShapes = size_t(ptrdiff_t(m_TriggerShapes) + change); }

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
    uint32_t CapsuleSweep(const Capsule& capsule, const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                          SweepQueryHit* shapes, uint32_t activeGroups, const BulletActor* exclude) const
    {
        const btVector3 p0 = ToBt(capsule.segment.p0), p1 = ToBt(capsule.segment.p1);
        if (!(capsule.radius >= 0) || !std::isfinite(capsule.radius) || !std::isfinite(p0.length2()) ||
            !std::isfinite(p1.length2()))
            return 0;
        btCapsuleShape query(capsule.radius, (p1 - p0).length());
        uint32_t written = 0;
        SweepConvex(query, CapsulePlacement(p0, p1), motion, flags, activeGroups, exclude, nullptr, userData, nbShapes,
                    shapes, written);
        return written;
    }
    uint32_t linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, uint32_t flags, void* userData,
                                uint32_t nbShapes, SweepQueryHit* shapes, uint32_t activeGroups) const override
    {
        return CapsuleSweep(capsule, motion, flags, userData, nbShapes, shapes, activeGroups, nullptr);
    }
    // Left out before the cast: a capsule that starts inside the actor's own shape sends every cast
    // into a penetration-depth search.
    uint32_t linearCapsuleSweepApartFrom(const Actor& actor, const Capsule& capsule, const Vec3& motion, uint32_t flags,
                                         void* userData, uint32_t nbShapes, SweepQueryHit* shapes,
                                         uint32_t activeGroups) const override
    {
        return CapsuleSweep(capsule, motion, flags, userData, nbShapes, shapes, activeGroups,
                            static_cast<const BulletActor*>(&actor));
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
        btVector3 worldMin, worldMax;
        if (!WorldBounds(worldMin, worldMax) ||
            !ClipToBox(centre, direction, halfMin, halfMax, worldMin, worldMax, enter, leave))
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
        btCapsuleShape query(capsule.radius, (p1 - p0).length());
        const btTransform placement = CapsulePlacement(p0, p1);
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

    // Where a shape's object lives: a static actor's shapes simulate in the world, a body's serve
    // the queries only.
    btCollisionWorld& ShapeWorld(const BulletActor& actor)
    {
        return actor.isDynamic() ? static_cast<btCollisionWorld&>(m_QueryWorld) : m_World;
    }
    // A body's shape took a new pose: its query object follows before the next query. The list
    // holds the shapes themselves, so that bringing them up to date reads nothing of their actors.
    void QueryObjectMoved(ShapeCore& core)
    {
        if (core.movedSlot >= 0)
            return;
        core.movedSlot = int(m_MovedShapes.size());
        m_MovedShapes.push_back(&core);
        m_QueryObjectsStale.store(true, std::memory_order_release);
    }
    void ForgetMovedShape(ShapeCore& core)
    {
        const int slot = core.movedSlot;
        if (slot < 0)
            return;
        ShapeCore* last = m_MovedShapes.back();
        m_MovedShapes[size_t(slot)] = last;
        last->movedSlot = slot;
        m_MovedShapes.pop_back();
        core.movedSlot = -1;
    }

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

    // The steps' tidying of the query tree waits for the next query; after two, a third would
    // move nothing more into the tree of resting objects.
    void StepQueryObjects()
    {
        m_PendingSettles = std::min(m_PendingSettles + 1, 2);
        m_QueryObjectsStale.store(true, std::memory_order_release);
    }
    // What the queries see is brought up to date: the tidying of the steps since the last query,
    // then the moved bodies' shapes. The queries are const to their callers, and no answer
    // depends on when this happens. Batches query from several threads at once between steps:
    // the first of them does the work, the others wait for it.
    void RefreshQueryObjects() const
    {
        if (!m_QueryObjectsStale.load(std::memory_order_acquire))
            return;
        BulletScene& self = const_cast<BulletScene&>(*this);
        std::lock_guard<std::mutex> lock(self.m_RefreshLock);
        if (!m_QueryObjectsStale.load(std::memory_order_relaxed))
            return;
        for (; self.m_PendingSettles > 0; --self.m_PendingSettles)
            self.m_QueryBroadphase.Settle();
        ShapeCore* const* moved = self.m_MovedShapes.data();
        const size_t count = self.m_MovedShapes.size();
        for (size_t i = 0; i < count; ++i)
        {
            // Each update follows pointers from the shape to its Bullet shape, its proxy and the
            // proxy's leaf, all out of the cache after a step of thousands of bodies; asked for
            // ahead, a few shapes' worth are on their way at once instead of one line at a time.
            if (i + kRefreshAhead * 4 < count)
                PrefetchObject(moved[i + kRefreshAhead * 4]->object);
            if (i + kRefreshAhead * 2 < count)
                PrefetchShapeAndProxy(*moved[i + kRefreshAhead * 2]);
            if (i + kRefreshAhead < count)
                PrefetchLeaf(*moved[i + kRefreshAhead]);
            ShapeCore& core = *moved[i];
            core.movedSlot = -1;
            if (core.shape != nullptr && core.object.getBroadphaseHandle() != nullptr)
                self.m_QueryWorld.updateSingleAabb(&core.object);
        }
        self.m_MovedShapes.clear();
        m_QueryObjectsStale.store(false, std::memory_order_release);
    }

    // Each pointer is followed a few shapes after the line that holds it was asked for, when it
    // has come in.
    static constexpr size_t kRefreshAhead = 2;
    // The lines of a collision object that an update of its bounds reads: its pose, and its
    // proxy, shape and flags.
    static void PrefetchObject(const btCollisionObject& object)
    {
        const char* start = reinterpret_cast<const char*>(&object);
        for (size_t offset = 0; offset < sizeof(btCollisionObject); offset += 64)
            __builtin_prefetch(start + offset);
    }
    static void PrefetchShapeAndProxy(const ShapeCore& core)
    {
        if (core.shape != nullptr)
            __builtin_prefetch(core.shape);
        if (const btBroadphaseProxy* proxy = core.object.getBroadphaseHandle())
        {
            __builtin_prefetch(proxy);
            __builtin_prefetch(reinterpret_cast<const char*>(proxy) + sizeof(btDbvtProxy) - 1);
        }
    }
    static void PrefetchLeaf(const ShapeCore& core)
    {
        if (const btBroadphaseProxy* proxy = core.object.getBroadphaseHandle())
            __builtin_prefetch(static_cast<const btDbvtProxy*>(proxy)->leaf);
    }

    // The bounds of every object of both broadphases; false when there is none.
    bool WorldBounds(btVector3& min, btVector3& max) const
    {
        RefreshQueryObjects();
        if (m_World.getNumCollisionObjects() == 0 && m_QueryWorld.getNumCollisionObjects() == 0)
            return false;
        const bool world = m_Broadphase.m_sets[0].m_root != nullptr || m_Broadphase.m_sets[1].m_root != nullptr;
        const bool queries = m_QueryBroadphase.m_sets[0].m_root != nullptr || m_QueryBroadphase.m_sets[1].m_root != nullptr;
        if (world || !queries)
            m_Broadphase.getBroadphaseAabb(min, max);
        if (!queries)
            return true;
        btVector3 queryMin, queryMax;
        m_QueryBroadphase.getBroadphaseAabb(queryMin, queryMax);
        if (!world)
        {
            min = queryMin;
            max = queryMax;
            return true;
        }
        min.setMin(queryMin);
        max.setMax(queryMax);
        return true;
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
        RefreshQueryObjects();
        const_cast<QueryBroadphase&>(m_QueryBroadphase).aabbTest(min, max, callback);
        const_cast<btDbvtBroadphase&>(m_Broadphase).aabbTest(min, max, callback);
    }

    // onHit(hit, limit) sees every hit nearer than limit, which it may lower; false stops.
    template <class OnHit>
    void CastRay(const Ray& ray, uint32_t shapesType, uint32_t activeGroups, float maxDistance, OnHit&& onHit) const
    {
        btVector3 direction = ToBt(ray.dir);
        const btVector3 origin = ToBt(ray.orig);
        const btScalar length2 = direction.length2();
        btVector3 worldMin, worldMax;
        if (!(maxDistance > 0) || !(length2 > 0) || !std::isfinite(length2) || !std::isfinite(origin.length2()) ||
            !WorldBounds(worldMin, worldMax))
            return;
        direction /= std::sqrt(length2);
        double enter = 0, leave = std::isfinite(maxDistance) ? double(maxDistance) : double(3.4028235e38f);
        const btVector3 zero(0, 0, 0);
        if (!ClipToBox(origin, direction, zero, zero, worldMin, worldMax, enter, leave))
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
        const_cast<QueryBroadphase&>(m_QueryBroadphase).rayTest(from, to, callback);
        if (!callback.done)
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
    btNullPairCache m_QueryPairs;
    QueryBroadphase m_QueryBroadphase;
    btCollisionWorld m_QueryWorld;
    int m_PendingSettles = 0;
    // Without wheels the step and a shape's release skip looking for them.
    size_t m_WheelShapes = 0;
    // Without triggers the step skips looking for them, which would read every shape of every
    // actor.
    size_t m_TriggerShapes = 0;
    KitPlaces m_BodyPlaces{sizeof(KitBody)};
    KitArray<ShapeCore*> m_MovedShapes;
    mutable std::atomic<bool> m_QueryObjectsStale{false};
    std::mutex m_RefreshLock;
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

// Bullet's contact-added callback: the combined friction and restitution of the two shapes.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                  const btCollisionObjectWrapper* wrap1, int, int index1);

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
} // namespace BulletKit
} // namespace PhysicsKit

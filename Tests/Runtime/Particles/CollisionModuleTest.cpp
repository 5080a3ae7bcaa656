/*
 * Checks how particles collide with planes and with the physics scene, from single module calls up
 * to whole frames. The plane tests go through PreparePlanes, Update and ReleasePlanes, which share
 * the plane array in the system's runtime. The world tests can put a wrapper into the global
 * raycast slot that notes which particles were asked, which makes the ray budget and the cell
 * cache visible. The frame tests run the update jobs and record the collision messages. The
 * fixtures set up global state, such as the raycast slot, play mode and registration hooks, and
 * put it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/MeshUtility/VoxelCollisionCache.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

// Named, so that its helpers stay apart from the other files of the unity build.
namespace CollisionModuleTest
{
// Measures the length of the difference, not each component on its own. A NaN in either vector
// makes the comparison false, so the check fails instead of passing unnoticed.
bool Near(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    return Magnitude(a - b) <= eps;
}

std::string Describe(const Vector3f& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Builds a game object with nothing but a transform, whose local up axis serves as the plane's
// normal. The angles are in radians, as the quarter turn of 1.5707963 used below shows. The
// defaults are set before the position, since resetting afterwards would wipe it out.
Transform& MakePlaneTransform(const Vector3f& position, const Vector3f& euler)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetLocalPositionAndRotation(position, EulerToQuaternion(euler), Vector3f(1, 1, 1));
    gameObject->Activate();
    return *transform;
}

TEST(ParticleCollisionPlaneTest, NormalizePlaneRobustGivesAUnitNormalAndScalesTheDistance)
{
    struct Case
    {
        Plane in, out;
    };
    // The distance is divided by the same length as the normal: (3, 4, 0) has length 5, so 10
    // becomes 2. A normal of 1e-20 is too short to give a direction and yields the upward plane
    // through the origin. The square of 1e20 exceeds the float range, so the last case fails if
    // the length is simply taken from the sum of squares.
    const Case cases[] = {
        {{0, 2, 0, 4}, {0, 1, 0, 2}},
        {{3, 4, 0, 10}, {0.6f, 0.8f, 0, 2}},
        {{0.000001f, 3, 0, 6}, {0, 1, 0, 2}},
        {{0, 0, 1e-20f, 1}, {0, 1, 0, 0}},
        {{0, 0, -1e20f, 1e20f}, {0, 0, -1, 1}},
    };
    for (const Case& c : cases)
    {
        const Plane p = NormalizePlaneRobust(c.in);
        EXPECT_TRUE(Near(c.out.normal, p.normal, 1e-6f)) << Describe(c.in.normal) << " gave " << Describe(p.normal);
        EXPECT_NEAR(c.out.distance, p.distance, 1e-6f) << Describe(c.in.normal);
    }
}

class ParticleCollisionPlaneSystemTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

TEST_F(ParticleCollisionPlaneSystemTest, APlaneBouncesDampensAndKills)
{
    // The start of the step is the end position minus velocity times 0.1, so a particle ending at
    // (1, -0.5) with velocity (10, -10) came from (0, 0.5). It touches at a height equal to its
    // radius, at (0.49, 0.01). The remaining 0.51 downwards is mirrored, which gives the expected
    // height of 0.01 + 0.51 = 0.52.
    struct Case
    {
        const char* name;
        // The kill speed is compared with the speed after bounce and dampening: (10, -10) is about
        // 14.14 fast, half of it is 7.07, and that is below 8. The comparison is strict, so a
        // particle brought to rest survives a kill speed of 0.
        float bounce, dampen, energyLoss, minKillSpeed;
        // An energy loss of 1 takes away the whole start lifetime. A particle at 0.5 falls below 0
        // and dies, while one at 1.0 lands on exactly 0 and is kept.
        float lifetime;  // of a start lifetime of 1
        // The collision works on velocity plus animated velocity, but only the first is written
        // back. With 8 + 2 sideways and a full stop, the stored velocity has to become -2 so that
        // the sum is 0.
        Vector3f position, velocity, animated;
        bool dies;
        Vector3f position1, velocity1;
    };
    // The plane y = 0 faces up; radius 0.01; the particles end the 0.1 s step where given.
    const Case cases[] = {
        {"crossing: back on its path at the radius, the rest mirrored", 1, 0, 0, 0, 0.5f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, false,
         {1, 0.52f, 0}, {10, 10, 0}},
        {"bounce 0 slides", 0, 0, 0, 0, 0.5f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, false, {1, 0.01f, 0}, {10, 0, 0}},
        {"dampen 1 stops at the contact point", 1, 1, 0, 0, 0.5f, {1, -0.5f, 0}, {8, -10, 0}, {2, 0, 0}, false, {0.49f, 0.01f, 0},
         {-2, 0, 0}},
        {"energy loss 1 kills an aged particle", 1, 0, 1, 0, 0.5f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, true, {}, {}},
        {"energy loss 1 leaves a newborn at lifetime 0", 1, 0, 1, 0, 1.0f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, false,
         {1, 0.52f, 0}, {10, 10, 0}},
        {"slower than the kill speed after the bounce", 1, 0.5f, 0, 8, 0.5f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, true, {}, {}},
        {"kill speed 0 never kills", 1, 1, 0, 0, 0.5f, {1, -0.5f, 0}, {10, -10, 0}, {0, 0, 0}, false, {0.49f, 0.01f, 0}, {0, 0, 0}},
        {"above the plane", 1, 0, 0, 0, 0.5f, {1, 0.5f, 0}, {10, -10, 0}, {0, 0, 0}, false, {1, 0.5f, 0}, {10, -10, 0}},
        {"moving along the plane inside the radius", 1, 0, 0, 0, 0.5f, {1, 0.005f, 0}, {10, 0, 0}, {0, 0, 0}, false, {1, 0.005f, 0},
         {10, 0, 0}},
    };
    Transform& ground = MakePlaneTransform(Vector3f(5, 0, 5), Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        settings.moveWithTransform = false;
        ParticleSystemRuntime runtime;
        CollisionModule module;
        module.type = CollisionModule::kCollisionPlanes;
        // Only slot 3 is filled, so the plane count of 1 also shows that empty slots are skipped.
        module.planes[3] = PPtr<Transform>(&ground);
        module.bounce = c.bounce;
        module.dampen = c.dampen;
        module.energyLossOnCollision = c.energyLoss;
        module.minKillSpeed = c.minKillSpeed;
        module.collisionMessages = true;
        module.PreparePlanes(settings, runtime);
        ASSERT_EQ(1, runtime.planeCount);
        ParticleStore store;
        // A far-away witness at the end of the store moves into a killed particle's place.
        FillParticles(store, {1.0f, 1.0f});
        // FillParticles was given start lifetimes of 1; only the remaining lifetime is changed
        // here, because the energy loss is a share of the start lifetime.
        store.lifetime[0] = c.lifetime;
        store.position[0] = c.position;
        store.velocity[0] = c.velocity;
        store.animatedVelocity[0] = c.animated;
        store.position[1] = Vector3f(0, 50, 0);
        module.Update(settings, runtime, store, 0, 0.1f);
        if (c.dies)
        {
            ASSERT_EQ(1u, store.GetParticleCount());
            EXPECT_EQ(Vector3f(0, 50, 0), store.position[0]);
        }
        else
        {
            ASSERT_EQ(2u, store.GetParticleCount());
            EXPECT_TRUE(Near(c.position1, store.position[0])) << Describe(store.position[0]);
            EXPECT_TRUE(Near(c.velocity1, store.velocity[0])) << Describe(store.velocity[0]);
        }
        // Planes carry no collider: no event.
        EXPECT_EQ(0u, store.collisionEvents.GetWriteCount());
        // Ends what PreparePlanes began. The pointer must be null afterwards, so that no later
        // step reads planes that have been given up.
        CollisionModule::ReleasePlanes(runtime);
        EXPECT_EQ(nullptr, runtime.planes);
    }
}

TEST_F(ParticleCollisionPlaneSystemTest, PlanesComeFromLiveSlotsInTheSimulationsSpace)
{
    // A quarter turn about z, so this plane stands upright and its normal has no y part. Mixing up
    // the order of the two planes or their spaces would show in the numbers below.
    Transform& tilted = MakePlaneTransform(Vector3f(0, 2, 0), Vector3f(0, 0, 1.5707963f));
    Transform& ground = MakePlaneTransform(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    CollisionModule module;
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;

    // Six empty slots: no plane, and a particle below the ground is left where it is.
    module.PreparePlanes(settings, runtime);
    // Without a plane there is no array either, so nothing has to be released before the next
    // PreparePlanes.
    EXPECT_EQ(0, runtime.planeCount);
    EXPECT_EQ(nullptr, runtime.planes);
    ParticleStore store;
    FillParticles(store, {1.0f});
    store.position[0] = Vector3f(0, -1, 0);
    store.velocity[0] = Vector3f(0, -10, 0);
    module.Update(settings, runtime, store, 0, 0.1f);
    EXPECT_EQ(Vector3f(0, -1, 0), store.position[0]);

    // Slot order, gaps skipped; in local simulation the planes are in the emitter's space (here
    // the emitter stands 5 above the world's origin).
    module.planes[1] = PPtr<Transform>(&ground);
    module.planes[4] = PPtr<Transform>(&tilted);
    settings.moveWithTransform = true;
    runtime.localToWorld.SetTR(Vector3f(0, 5, 0), Quaternionf(0, 0, 0, 1));
    // Both matrices are set by hand and must be each other's inverse. The planes start out in
    // world space and are brought into the emitter's space.
    runtime.worldToLocal.SetTRInverse(Vector3f(0, 5, 0), Quaternionf(0, 0, 0, 1));
    module.PreparePlanes(settings, runtime);
    ASSERT_EQ(2, runtime.planeCount);
    // Four floats per plane, the normal and then the distance, one plane directly after the other;
    // the second begins at p[4].
    const float* p = runtime.planes;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
    EXPECT_TRUE(Near(Vector3f(0, 1, 0), Vector3f(p[0], p[1], p[2]), 1e-6f));
    // The ground lies at y = -5 as seen from the emitter. A point on the plane satisfies normal ·
    // point + distance = 0, so the distance is 5.
    EXPECT_NEAR(5.0f, p[3], 1e-5f);
    // Turned a quarter about z the up axis points along -x; the plane passes through local (0, -3, 0).
    EXPECT_TRUE(Near(Vector3f(-1, 0, 0), Vector3f(p[4], p[5], p[6]), 1e-6f)) << Describe(Vector3f(p[4], p[5], p[6]));
    EXPECT_NEAR(0.0f, p[7], 1e-5f);
    CollisionModule::ReleasePlanes(runtime);
}

TEST_F(ParticleCollisionPlaneSystemTest, ACollisionFiresTheCollisionSubEmitters)
{
    Transform& ground = MakePlaneTransform(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Emits nothing by rate, only one burst of five at time 0, so its particle count tells how
    // often it was fired. The lifetime of 10 s keeps them all alive until they are counted.
    ParticleSystem& sparks = MakeParticleSystem("sparks", false, [](ParticleSystem& s) {
        s.GetEmissionModule().rate.SetScalar(0.0f);
        s.GetEmissionModule().m_BurstCount = 1;
        s.GetEmissionModule().burstTimes[0] = 0.0f;
        s.GetEmissionModule().burstCounts[0] = 5;
        s.GetInitialModule().startLifetime.SetScalar(10.0f);
    });
    ParticleSystem& rain = MakeParticleSystem("rain", false, [&](ParticleSystem& s) {
        s.GetEmissionModule().rate.SetScalar(0.0f);
        s.GetSettings().moveWithTransform = false;
        CollisionModule& collision = s.GetCollisionModule();
        collision.SetEnabled(true);
        collision.planes[0] = PPtr<Transform>(&ground);
        s.GetSubModule().SetEnabled(true);
        // The test fills only this sub-emitter slot and expects a collision to trigger it.
        s.GetSubModule().subEmitters[3] = PPtr<ParticleSystem>(&sparks);
    });
    rain.Play();
    // A step of no length gets the system going before the particles are placed by hand.
    rain.Update(0.0f, false, false, 0);
    ParticleStore& store = rain.GetStore();
    FillParticles(store, {5.0f, 5.0f});
    for (uint32_t i = 0; i < 2; ++i)
    {
        // At a speed of 10, even a quarter of the 0.1 s carries a particle 0.25 down, well past
        // its height of 0.05.
        store.position[i] = Vector3f(float(i), 0.05f, 0);
        store.velocity[i] = Vector3f(0, -10, 0);
    }
    // The first of four steps takes both through the plane; they bounce once and fly off.
    rain.Update(0.1f, false, false, 0);
    ASSERT_EQ(2u, store.GetParticleCount());
    EXPECT_GT(store.velocity[0].y, 0.0f);
    // Two collisions with a burst of five each. New particles may still wait in the staging store,
    // so both stores are counted.
    EXPECT_EQ(10u, sparks.GetStore().GetParticleCount() + sparks.GetStagingStore().GetParticleCount());
    // The system's update must have released its planes itself; the test does not call
    // ReleasePlanes here.
    EXPECT_EQ(nullptr, rain.GetRuntime().planes);
}

// Passes every batch on to the physics module's implementation and notes which particles asked.
class CountingRaycast : public IRaycast
{
public:
    explicit CountingRaycast(IRaycast* inner) : m_Inner(inner) {}
    int RaycastBatch(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastBatchResult>& results, uint32_t layerMask,
                     bool staticOnly) override
    {
        std::vector<uint32_t> asked;
        for (uint32_t i = 0; i < segments.size(); ++i)
            asked.push_back(segments[i].user);
        // Noted before the call is passed on, one entry per batch, so the number of entries is
        // also the number of calls. staticOnlyFlags grows with it and shares its index.
        batches.push_back(asked);
        staticOnlyFlags.push_back(staticOnly);
        return m_Inner->RaycastBatch(segments, results, layerMask, staticOnly);
    }
    bool Raycast(const ::Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& hit) override
    {
        return m_Inner->Raycast(ray, maxDistance, layerMask, hit);
    }
    std::vector<std::vector<uint32_t>> batches;
    std::vector<bool> staticOnlyFlags;

private:
    // Not owned. The wrapper has to leave the global slot before it is destroyed, if a raycast can
    // still follow.
    IRaycast* m_Inner;
};

// The upper end is left out: Range(20, 25) holds five numbers, 20 to 24.
std::vector<uint32_t> Range(uint32_t from, uint32_t to)
{
    std::vector<uint32_t> r;
    for (uint32_t i = from; i < to; ++i)
        r.push_back(i);
    return r;
}

class ParticleWorldCollisionTest : public ::testing::Test
{
protected:
    // The physics member is built before this body runs, so the slot already holds the scene's
    // raycast here.
    ParticleWorldCollisionTest() { m_Real = GetIRaycast(); }
    // Runs before the physics member is torn down, so the scene finds its own raycast in the slot
    // again, even after a test that emptied it or put in a wrapper.
    ~ParticleWorldCollisionTest() override { SetIRaycast(m_Real); }

    // A static box whose top face is the plane y = 0, 30 wide.
    BoxCollider& AddGround(int layer = 0, bool moving = false)
    {
        Varav::GameObject& gameObject = MakePhysicsGameObject("ground");
        gameObject.SetLayer(uint32_t(layer));
        TransformOf(gameObject).SetLocalPosition(Vector3f(0, -0.5f, 0));
        // With a body the box no longer counts as static, so queries for static colliders only
        // pass through it.
        if (moving)
            AddPhysicsComponent<Rigidbody>(gameObject);
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
        box.SetSize(Vector3f(30, 1, 30));
        return box;
    }
    // n particles above the ground, spread along x, that end the 0.1 s step 0.3 below its top.
    static void Falling(ParticleStore& store, uint32_t n, float yOffset = 0.0f)
    {
        std::vector<float> lifetimes(n, 5.0f);
        FillParticles(store, lifetimes);
        for (uint32_t i = 0; i < n; ++i)
        {
            // 4 of 5 seconds remain, so these particles have aged, and an energy loss of 1 kills
            // them.
            store.lifetime[i] = 4.0f;
            // With 25 particles x runs from -12.5 to 11.5, which stays over the ground's 30 units.
            // The step began at y = 0.7, so every ray crosses the top face.
            store.position[i] = Vector3f(float(i) - float(n) * 0.5f, -0.3f + yOffset, 0.5f);
            store.velocity[i] = Vector3f(0, -10, 0);
        }
    }

    PhysicsTestScope physics;
    IRaycast* m_Real = nullptr;
};

TEST_F(ParticleWorldCollisionTest, FallingParticlesBounceOffAStaticBoxWithItsColliderInTheirEvents)
{
    BoxCollider& ground = AddGround(3);
    ASSERT_NE(nullptr, GetIRaycast());
    struct Case
    {
        const char* name;
        int quality;
        bool local;
        uint32_t mask;
        bool bounces;
    };
    const Case cases[] = {
        {"high quality", CollisionModule::kCollisionQualityHigh, false, 0xFFFFFFFFu, true},
        {"medium quality", CollisionModule::kCollisionQualityMedium, false, 0xFFFFFFFFu, true},
        {"local simulation", CollisionModule::kCollisionQualityHigh, true, 0xFFFFFFFFu, true},
        {"the ground's layer outside the mask", CollisionModule::kCollisionQualityHigh, false, ~(1u << 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        settings.moveWithTransform = c.local;
        // In the local case the particles are placed 10 lower, at -10.3, so that in world space
        // they still end at -0.3. The ground's top is then at -10 for them, and they come to rest
        // at -9.7 after the bounce.
        ParticleSystemRuntime runtime;
        // A local system's emitter stands 10 above the world origin.
        const float lift = c.local ? 10.0f : 0.0f;
        runtime.localToWorld.SetTR(Vector3f(0, lift, 0), Quaternionf(0, 0, 0, 1));
        runtime.worldToLocal.SetTRInverse(Vector3f(0, lift, 0), Quaternionf(0, 0, 0, 1));
        runtime.raycastBudget = 100;
        CollisionModule module;
        module.type = CollisionModule::kCollisionWorld;
        module.quality = c.quality;
        module.collisionMessages = true;
        module.collidesWith.m_Bits = c.mask;
        ParticleStore store;
        Falling(store, 3, -lift);
        module.Update(settings, runtime, store, 0, 0.1f);
        const float top = -lift;
        for (uint32_t i = 0; i < 3; ++i)
        {
            if (c.bounces)
            {
                EXPECT_NEAR(top + 0.3f, store.position[i].y, 1e-3f) << i;
                // Bounce and dampen are left at the module's defaults, which are expected to
                // mirror the full speed without loss.
                EXPECT_TRUE(Near(Vector3f(0, 10, 0), store.velocity[i])) << Describe(store.velocity[i]);
            }
            else
            {
                EXPECT_NEAR(top - 0.3f, store.position[i].y, 1e-6f) << i;
                EXPECT_TRUE(Near(Vector3f(0, -10, 0), store.velocity[i])) << Describe(store.velocity[i]);
            }
        }
        // Update fills the write buffer, and only the swap makes its events readable.
        store.collisionEvents.Swap();
        const dynamic_array<ParticleCollisionEvent>& events = store.collisionEvents.ReadBuffer();
        ASSERT_EQ(c.bounces ? 3u : 0u, events.size());
        for (uint32_t e = 0; e < events.size(); ++e)
        {
            EXPECT_EQ(ground.GetInstanceID(), events[e].scriptColliderID);
            // The ground has no rigidbody, so the component hit is the collider itself and both
            // ids agree. With a body they differ, as a later test shows.
            EXPECT_EQ(ground.GetInstanceID(), events[e].hitComponentID);
            // In world space, whatever space the particles live in.
            EXPECT_NEAR(0.0f, events[e].intersection.y, 1e-3f);
            EXPECT_TRUE(Near(Vector3f(0, 1, 0), events[e].normal)) << Describe(events[e].normal);
            // The event carries the velocity before the bounce, while the store already holds the
            // mirrored one.
            EXPECT_TRUE(Near(Vector3f(0, -10, 0), events[e].velocity)) << Describe(events[e].velocity);
        }
    }

    // A player without physics: the slot is empty and nothing collides.
    SetIRaycast(nullptr);
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntime runtime;
    runtime.raycastBudget = 100;
    CollisionModule module;
    module.type = CollisionModule::kCollisionWorld;
    ParticleStore store;
    Falling(store, 3);
    module.Update(settings, runtime, store, 0, 0.1f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, -10, 0), store.velocity[i]);
}

TEST_F(ParticleWorldCollisionTest, TheEventsOfAnUpdateAreSortedByTheComponentHit)
{
    // Two grounds side by side; the particles fall on them in turn, right, left, right, ...
    std::vector<int32_t> ids;
    for (float x : {15.0f, -15.0f})
    {
        Varav::GameObject& gameObject = MakePhysicsGameObject("half");
        TransformOf(gameObject).SetLocalPosition(Vector3f(x, -0.5f, 0));
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
        // At 29.9 wide and centred at 15 and -15, the boxes leave a gap of 0.1 around x = 0, so no
        // particle can touch both.
        box.SetSize(Vector3f(29.9f, 1, 30));
        ids.push_back(box.GetInstanceID());
    }
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntime runtime;
    runtime.raycastBudget = 100;
    CollisionModule module;
    module.type = CollisionModule::kCollisionWorld;
    module.collisionMessages = true;
    ParticleStore store;
    Falling(store, 6);
    // Gives x = 1, -2, 3, -4, 5, -6. The hits therefore alternate between the two colliders, and
    // events left in particle order would fail the check.
    for (uint32_t i = 0; i < 6; ++i)
        store.position[i].x = (i % 2 == 0 ? 1.0f : -1.0f) * float(1 + i);
    module.Update(settings, runtime, store, 0, 0.1f);
    ASSERT_EQ(6u, store.collisionEvents.GetWriteCount());
    store.collisionEvents.Swap();
    const dynamic_array<ParticleCollisionEvent>& events = store.collisionEvents.ReadBuffer();
    // Which box has the smaller id depends on how ids are handed out, so the order is worked out
    // here and not assumed.
    const int32_t low = std::min(ids[0], ids[1]), high = std::max(ids[0], ids[1]);
    for (uint32_t e = 0; e < 6; ++e)
        EXPECT_EQ(e < 3 ? low : high, events[e].hitComponentID) << e;
}

TEST_F(ParticleWorldCollisionTest, AKilledParticlesPlaceTakesTheLastParticleWithItsOwnRecord)
{
    AddGround();
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntime runtime;
    runtime.raycastBudget = 100;
    CollisionModule module;
    module.type = CollisionModule::kCollisionWorld;
    // A hit costs the full start lifetime of 5 while only 4 remain, so each particle that hits the
    // ground dies.
    module.energyLossOnCollision = 1.0f;
    ParticleStore store;
    Falling(store, 3);
    // The last one falls far beside the ground and meets nothing.
    store.position[2].x = 100.0f;
    module.Update(settings, runtime, store, 0, 0.1f);
    // Both aged particles over the ground died at their collision.
    ASSERT_EQ(1u, store.GetParticleCount());
    // Unchanged from what it was given, so it was neither bounced nor moved to a contact point.
    EXPECT_EQ(Vector3f(100.0f, -0.3f, 0.5f), store.position[0]);
    EXPECT_EQ(Vector3f(0, -10, 0), store.velocity[0]);
}

TEST_F(ParticleWorldCollisionTest, MediumQualityQueriesItsBudgetInTurnAndAnswersTheOthersFromTheCache)
{
    AddGround();
    CountingRaycast counting(m_Real);
    SetIRaycast(&counting);
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    // Runtime and module live through all four updates while the store is new in each, so neither
    // the turn nor the cached answers can depend on the store.
    ParticleSystemRuntime runtime;
    CollisionModule module;
    module.type = CollisionModule::kCollisionWorld;
    module.quality = CollisionModule::kCollisionQualityMedium;
    // The turn goes on where the last one stopped and does not wrap within an update: the third
    // asks only the five left over, and the fourth starts again at 0.
    const std::vector<std::vector<uint32_t>> expected = {Range(0, 10), Range(10, 20), Range(20, 25), Range(0, 10)};
    for (size_t update = 0; update < expected.size(); ++update)
    {
        SCOPED_TRACE(update);
        ParticleStore store;
        Falling(store, 25);
        // The frame hands out the budget; the module spends it.
        runtime.raycastBudget = 10;
        module.Update(settings, runtime, store, 0, 0.1f);
        ASSERT_EQ(update + 1, counting.batches.size());
        EXPECT_EQ(expected[update], counting.batches[update]);
        EXPECT_TRUE(counting.staticOnlyFlags[update]);
        // Only rays really sent are taken off the budget. In the third update five are used, and
        // five of the ten remain.
        EXPECT_EQ(10 - int(expected[update].size()), runtime.raycastBudget);
        // The ones queried bounce; the others only once an earlier update has filled their cell.
        for (uint32_t i = 0; i < 25; ++i)
        {
            const bool answered = update == 3 || i < 10 * (update + 1);
            EXPECT_EQ(answered, store.velocity[i].y > 0.0f) << i;
        }
    }
}

TEST_F(ParticleWorldCollisionTest, OnlyHighQualityHitsAMovingBody)
{
    BoxCollider& collider = AddGround(0, true);
    struct Case
    {
        int quality;
        bool hits;
    };
    const Case cases[] = {{CollisionModule::kCollisionQualityHigh, true}, {CollisionModule::kCollisionQualityMedium, false},
                          {CollisionModule::kCollisionQualityLow, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        // A fresh wrapper for each quality, so batches.back() can only come from this case.
        CountingRaycast counting(m_Real);
        SetIRaycast(&counting);
        ParticleSystemSettings settings;
        settings.moveWithTransform = false;
        ParticleSystemRuntime runtime;
        CollisionModule module;
        module.type = CollisionModule::kCollisionWorld;
        module.quality = c.quality;
        module.collisionMessages = true;
        for (int update = 0; update < 2; ++update)
        {
            ParticleStore store;
            Falling(store, 4);
            // High quality asks every particle whatever the budget.
            runtime.raycastBudget = 2;
            module.Update(settings, runtime, store, 0, 0.1f);
            // With a budget of 2, the lower qualities ask particles 0 and 1 first, then 2 and 3.
            // High quality asks all four in both updates.
            EXPECT_EQ(c.hits ? Range(0, 4) : (update == 0 ? Range(0, 2) : Range(2, 4)), counting.batches.back());
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(c.hits, store.velocity[i].y > 0.0f) << i;
            store.collisionEvents.Swap();
            // The moving body gives the lower qualities neither a hit nor an event, and nothing
            // reaches the cache that could answer in the second update.
            ASSERT_EQ(c.hits ? 4u : 0u, store.collisionEvents.GetReadCount());
            if (c.hits)
            {
                const ParticleCollisionEvent& event = store.collisionEvents.ReadBuffer()[0];
                EXPECT_EQ(collider.GetInstanceID(), event.scriptColliderID);
                EXPECT_NE(collider.GetInstanceID(), event.hitComponentID) << "the body's id, not the collider's";
            }
        }
        // Must come before the end of the loop body, where the wrapper in the slot is destroyed.
        SetIRaycast(m_Real);
    }
}

TEST_F(ParticleWorldCollisionTest, ACellSizeOfZeroAndNonFinitePositionsAreSafe)
{
    AddGround();
    struct Case
    {
        const char* name;
        // None of these can be divided by sensibly: 0 and 1e-30 would give infinite or enormous
        // cell numbers, NaN stays NaN, and a negative size would flip the axes.
        float voxelSize;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{"voxel size 0", 0.0f}, {"voxel size NaN", nan}, {"negative voxel size", -1.0f}, {"tiny voxel size", 1e-30f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        settings.moveWithTransform = false;
        ParticleSystemRuntime runtime;
        CollisionModule module;
        module.type = CollisionModule::kCollisionWorld;
        module.quality = CollisionModule::kCollisionQualityMedium;
        module.voxelSize = c.voxelSize;
        for (int update = 0; update < 3; ++update)
        {
            ParticleStore store;
            Falling(store, 6);
            // Starts the step 0.0002 above the ground: within reach of a ray of four smallest cells.
            store.position[0].y = -0.9998f;
            // Nothing is asserted about the outcome for the particles that are not finite; the
            // updates only have to get through them without harm to particle 0.
            store.position[1] = Vector3f(nan, 0, 0);
            store.position[2] = Vector3f(inf, -inf, 0);
            // Finite, but far beyond any cell number of the smallest cells.
            store.position[3] = Vector3f(1e6f, -0.3f, -1e6f);
            // Three rays for six particles, starting with particle 0. Later updates may give their
            // turn to others, which is why the bounce is checked only in the first.
            runtime.raycastBudget = 3;
            module.Update(settings, runtime, store, 0, 0.1f);
            // The finite particle that was asked still bounces: the cell size was held to its least.
            if (update == 0)
            {
                EXPECT_GT(store.velocity[0].y, 0.0f);
            }
        }
    }

    // The cache itself turns any float into a cell without undefined conversions: positions past
    // the last cells stay on their own side instead of wrapping onto one shared cell.
    const Vector3f down(0, -1, 0);
    EXPECT_NE(VoxelCollisionCache::ComputeKey(Vector3f(1e12f, 0, 0), down, 1.0f),
              VoxelCollisionCache::ComputeKey(Vector3f(-1e12f, 0, 0), down, 1.0f));
    // Everything beyond the last cell is held to it, so infinity and 1e12 share a key, while the
    // negative side keeps its own.
    EXPECT_EQ(VoxelCollisionCache::ComputeKey(Vector3f(1e12f, 0, 0), down, 1.0f),
              VoxelCollisionCache::ComputeKey(Vector3f(inf, 0, 0), down, 1.0f));
    EXPECT_NE(VoxelCollisionCache::ComputeKey(Vector3f(0, 1e12f, 0), down, 1.0f),
              VoxelCollisionCache::ComputeKey(Vector3f(0, -1e12f, 0), down, 1.0f));
    VoxelCollisionCache cache;
    const float plane[4] = {0, 1, 0, 0};
    for (const Vector3f& p : {Vector3f(nan, 0, 0), Vector3f(inf, -inf, nan), Vector3f(3e38f, -3e38f, 1), Vector3f(1, 2, 3)})
        for (float size : {0.0f, 1e-30f, 0.5f, -2.0f})
        {
            // Store and Find must arrive at the same cell for the same arguments. A NaN kept in
            // the key as a float would never equal itself, and the entry could not be found again.
            // Looking it up straight after storing it means later entries cannot get in the way.
            cache.Store(p, Vector3f(0, -1, 0), plane, 1, 2, size);
            float out[4];
            int32_t a = 0, b = 0;
            EXPECT_TRUE(cache.Find(p, Vector3f(0, -1, 0), out, &a, &b, size));
        }
}
namespace
{
// Message callbacks are plain functions without a place for test data, so the log is a static
// shared by all tests. Each test clears it before the part it measures.
std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>>& Delivered()
{
    static std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> delivered;
    return delivered;
}

void RecordCollision(Object* receiver, int, MessageData& data)
{
    // The cast holds because the callback is registered for the Transform class alone. The pair is
    // the game object that was told, then the one it was told about.
    Delivered().push_back({static_cast<Transform*>(receiver)->GetGameObjectPtr(), reinterpret_cast<Varav::GameObject*>(data.data)});
}

void RegisterParticleSystemClass()
{
    ParticleSystem::RegisterClass();
}

void RegisterParticleMessages()
{
    ParticleSystem::InitializeClass();
    RegisterMessageCallback(Transform::kClassID, kOnParticleCollision, &RecordCollision, kOnParticleCollision.parameterClassID);
}

// Bullet with the particle system and a collision recorder, and a time manager for the frames.
struct PhysicsAndParticles
{
    // The hooks only take effect in a PhysicsTestScope built after this object.
    PhysicsAndParticles() { PhysicsTestScope::SetExtraRegistration(&RegisterParticleSystemClass, &RegisterParticleMessages); }
    ~PhysicsAndParticles() { PhysicsTestScope::SetExtraRegistration(nullptr, nullptr); }
};
}  // namespace

class ParticleCollisionFrameTest : public ::testing::Test
{
protected:
    ParticleCollisionFrameTest()
    {
        // Messages of an earlier test would otherwise remain in the static log.
        Delivered().clear();
        m_Time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Time);
        // Update jobs take the frame's time step from the time manager, so one has to be in place
        // before the first Frame call.
        SetManagerAtIndex(kTimeManager, m_Time);
        m_Time->ResetTime();
        SetIsInPlayMode(true);
    }
    ~ParticleCollisionFrameTest() override
    {
        // Waits for running updates first, so that no job is still at work when play mode and the
        // time manager go away.
        ParticleSystem::SyncPendingUpdates();
        SetIsInPlayMode(false);
        SetManagerAtIndex(kTimeManager, nullptr);
    }
    // One frame as the player runs it: advance the clock, start the jobs, then finish them. After
    // it returns, the stores can be read without a job still writing to them.
    void Frame(float dt)
    {
        m_Time->SetTime(m_Time->GetCurTime() + dt);
        ParticleSystem::StartUpdateJobs();
        ParticleSystem::FinishUpdateJobs();
    }

    // Declared before physics on purpose. Members are built in this order, so the hooks are set
    // when the physics scope starts, and they are cleared only after it is gone.
    PhysicsAndParticles registration;
    PhysicsTestScope physics;
    TimeManager* m_Time = nullptr;
};

TEST_F(ParticleCollisionFrameTest, AFramesEventsAreReadableAfterItAndSendOnePairOfMessagesPerCollider)
{
    Varav::GameObject& ground = MakePhysicsGameObject("ground");
    TransformOf(ground).SetLocalPosition(Vector3f(0, -0.5f, 0));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(ground);
    box.SetSize(Vector3f(30, 1, 30));
    ParticleSystem& rain = MakeParticleSystem("rain", false, [](ParticleSystem& s) {
        s.GetEmissionModule().rate.SetScalar(0.0f);
        s.GetSettings().moveWithTransform = false;
        CollisionModule& collision = s.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kCollisionWorld;
        collision.collisionMessages = true;
    });
    rain.Play();
    // A first short frame starts the system. The rate of 0 leaves the store empty, so the four
    // particles filled in next are the only ones.
    Frame(0.02f);
    ParticleStore& store = rain.GetStore();
    FillParticles(store, {5.0f, 5.0f, 5.0f, 5.0f});
    for (uint32_t i = 0; i < 4; ++i)
    {
        store.position[i] = Vector3f(float(i), 0.05f, 0);
        store.velocity[i] = Vector3f(0, -10, 0);
    }
    Delivered().clear();
    Frame(0.1f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_GT(store.velocity[i].y, 0.0f) << i;
    // Swapped at the frame's end: the four events are readable, the write buffer is empty again.
    EXPECT_EQ(4u, store.collisionEvents.GetReadCount());
    EXPECT_EQ(0u, store.collisionEvents.GetWriteCount());
    for (uint32_t e = 0; e < 4; ++e)
        EXPECT_EQ(box.GetInstanceID(), store.collisionEvents.ReadBuffer()[e].scriptColliderID);
    // One run of one collider: one message each way.
    Varav::GameObject* own = rain.GetGameObjectPtr();
    // The order counts: first the system's object is told about the ground, then the ground about
    // the system's object. Four hits on one collider still make only this one pair.
    const std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> expected = {{own, &ground}, {&ground, own}};
    EXPECT_EQ(expected, Delivered());

    // Nothing hit in the next frame: no events and no messages.
    Delivered().clear();
    // The particles now fly upwards and meet nothing. The swap has to replace the old events, or
    // the last frame's hits would be reported a second time.
    Frame(0.1f);
    EXPECT_EQ(0u, store.collisionEvents.GetReadCount());
    EXPECT_TRUE(Delivered().empty());
}
TEST_F(ParticleCollisionFrameTest, ASystemWithoutARayBudgetDoesNotAskTheSceneFromItsJob)
{
    Varav::GameObject& ground = MakePhysicsGameObject("ground");
    TransformOf(ground).SetLocalPosition(Vector3f(0, -0.5f, 0));
    AddPhysicsComponent<BoxCollider>(ground).SetSize(Vector3f(30, 1, 30));
    // This fixture does not remember the raycast, so the test keeps it and puts it back itself
    // before the wrapper is destroyed.
    IRaycast* real = GetIRaycast();
    CountingRaycast counting(real);
    SetIRaycast(&counting);
    // Three particles at once, shot down at the ground from just above it.
    ParticleSystem& hose = MakeParticleSystem("hose", false, [](ParticleSystem& s) {
        s.GetEmissionModule().rate.SetScalar(0.0f);
        s.GetEmissionModule().m_BurstCount = 1;
        s.GetEmissionModule().burstTimes[0] = 0.0f;
        s.GetEmissionModule().burstCounts[0] = 3;
        // Without a shape the particles leave along the emitter's forward axis.
        s.GetShapeModule().SetEnabled(false);
        s.GetInitialModule().startSpeed.SetScalar(10.0f);
        s.GetSettings().moveWithTransform = false;
        CollisionModule& collision = s.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kCollisionWorld;
    });
    // A quarter turn about x points the forward axis straight down. From 0.2 above the ground, a
    // speed of 10 reaches it in 0.02 s, well within the first frame.
    hose.GetGameObjectPtr()->GetTransformPtr()->SetLocalPositionAndRotation(Vector3f(0, 0.2f, 0),
                                                                          EulerToQuaternion(Vector3f(1.5707963f, 0, 0)), Vector3f(1, 1, 1));
    hose.Play();
    // The budgets are handed out before the burst: no budget, so the job may not ask the scene.
    Frame(0.1f);
    EXPECT_EQ(3u, hose.GetStore().GetParticleCount());
    EXPECT_EQ(0, hose.GetRaycastBudget());
    // Not even an empty batch is allowed, since the wrapper would have noted that as well.
    EXPECT_TRUE(counting.batches.empty());
    // The next frame's budget covers the three, and they are asked in the waited-for group.
    Frame(0.1f);
    EXPECT_EQ(3, hose.GetRaycastBudget());
    ASSERT_FALSE(counting.batches.empty());
    // Only the first batch is checked, because a frame may be simulated in several steps that each
    // ask again.
    EXPECT_EQ(Range(0, 3), counting.batches[0]);
    SetIRaycast(real);
}
}  // namespace CollisionModuleTest

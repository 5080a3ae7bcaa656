#pragma once
// Collision: bounces particles off up to six planes or off the scene's colliders, with damping,
// bounciness, lifetime loss and collision events.
// Disabled from construction. World collision asks the engine's ray-cast interface in one batch
// per step; the medium and low qualities ask only the step's budget of particles, static
// colliders only, and answer the others from a voxel cache of earlier answers.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/MeshUtility/VoxelCollisionCache.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

// The surface one particle meets in the current step.
struct ParticleCollisionRecord
{
    Vector3f normal;
    // The surface is n . x + distance = 0; kNoCollision for none.
    float distance;
    // Found by a ray along this very step.
    bool crossed;
    int32_t scriptColliderID;
    int32_t hitComponentID;
};

class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule();

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    enum
    {
        kMaxPlanes = 6
    };
    enum
    {
        kCollisionPlanes = 0,
        kCollisionWorld = 1
    };
    enum
    {
        kCollisionQualityHigh = 0,
        kCollisionQualityMedium = 1,
        kCollisionQualityLow = 2
    };
    static constexpr float kNoCollision = 3.4028235e38f;
    // Smaller cells would turn positions into cell numbers beyond any use.
    static constexpr float kMinVoxelSize = 0.0001f;

    // Main thread, pre-update: the planes of the live plane slots, in the simulation's space.
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime) const;
    static void ReleasePlanes(ParticleSystemRuntime& runtime);
    // One pass over particles first .. count-1 after they moved by dt. Without mayQueryWorld the
    // scene is not asked (world mode then answers only from the cache).
    void Update(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first, float dt,
                bool mayQueryWorld = true);

    VoxelCollisionCache& GetCache() { return m_Cache; }

    // 0 planes, 1 world.
    int32_t type;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen;
    float bounce;
    float energyLossOnCollision;
    float minKillSpeed;
    float particleRadius;
    ParticleModuleDetail::StoredBitField collidesWith;
    // 0 high, 1 medium, 2 low.
    int32_t quality;
    float voxelSize;
    bool collisionMessages;

private:
    struct Counts
    {
        int queried = 0;
        int cached = 0;
        int planeHits = 0;
    };
    void DetectPlanes(const ParticleSystemRuntime& runtime, const ParticleStore& store, uint32_t first, ParticleCollisionRecord* records,
                      Counts& counts) const;
    void DetectWorld(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, const ParticleStore& store,
                     uint32_t first, uint32_t start, int budget, float dt, float voxel, bool useCache, bool mayQuery,
                     ParticleCollisionRecord* records, Counts& counts);
    void LookupCache(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, const ParticleStore& store,
                     uint32_t particle, float dt, float voxel, ParticleCollisionRecord& record) const;
    void ApplyCollisions(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                         float dt, ParticleCollisionRecord* records) const;
    void Respond(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t i,
                 const Vector3f& contact, const Vector3f& n, const Vector3f& v, const ParticleCollisionRecord& record) const;

    VoxelCollisionCache m_Cache;
};

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(1);
    TransferBase(transfer);
    static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    transfer.Transfer(type, "type");
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(particleRadius, "particleRadius");
    transfer.Align();
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(quality, "quality");
    transfer.Align();
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
}

#pragma once
// The particle system component (class 198): its settings, its sixteen modules, its particles and
// its playback state, and its update (ParticleSystemUpdate.cpp): every frame each listed system is
// simulated in a job of its own and finished on the main thread. Every operation other than the
// job body runs on the main thread after the system's pending update has been synchronised.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorBySpeedModule.h"
#include "Runtime/Particles/ColorModule.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/RotationBySpeedModule.h"
#include "Runtime/Particles/RotationModule.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeBySpeedModule.h"
#include "Runtime/Particles/SizeModule.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class ParticleSystem : public Varav::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Varav::Component, 198)
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    // The engine class record: the class and its two mesh messages.
    static void RegisterCallbacks();
    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ResetFromSurroundings() override;
    void Deactivate(int operation) override;

    void Play(bool autoPrewarm = true);
    void Stop();
    // A stored form that does not read as stored (a curve's key count larger than its keys, read
    // from the bytes after them): the fields after the lie are not the system's, so it is left
    // stopped with no particles, and says so once when it wakes. Not awake yet, perhaps on the
    // loading thread.
    void DropDamagedStoredForm(const std::string& what);
    void Pause();
    void Clear(bool updateBounds = true);
    // Fast-forwards by t seconds and leaves the system paused.
    void Simulate(float t, bool restart);
    bool IsAlive() const;
    bool IsPlaying() const { return m_Runtime->playing; }
    bool IsPaused() const { return !m_Runtime->playing && !m_Runtime->needRestart; }
    bool IsStopped() const { return !m_Runtime->playing && m_Runtime->needRestart; }

    // The start of the simulation window for a fast-forward by t; false when nothing could be
    // alive or the times cannot be told apart at the fixed step (logged).
    bool ComputeSimulationStart(float t, float& window);
    // The longest chain of sub-emitter lifetimes below this system, parentLife included.
    float GetMaxSubEmitterLifetime(float parentLife);
    // The birth, collision and death tables of the driven systems for one update (the driven
    // systems stop emitting on their own and ignore Play from then on); their total count.
    int SetupSubEmitters();
    void ReleaseSubEmitters();
    bool ComputeSupportsProcedural() const;

    bool CanCull();
    void CheckCull();
    void Cull();
    void Uncull();

    // The frame hooks (main thread). StartUpdateJobs pre-updates every listed system and starts
    // one job each: systems with a world-collision ray budget in a group that is waited for at
    // once, the others in a group that keeps running until SyncPendingUpdates.
    static void StartUpdateJobs();
    // Synchronises, sends the collision messages and retires systems whose playback ended.
    static void FinishUpdateJobs();
    // Completes the running jobs and runs the post-updates; nothing when none are pending.
    static void SyncPendingUpdates();
    static bool HasPendingUpdates();
    // The frame's world-collision ray budget of every listed system.
    static void DistributeRaycastBudget();
    // Steps of at most 0.03 s, or the fixed delta time in fixed-step mode.
    static float GetStepLength(float dt, bool fixedStep);

    // One complete update over dt outside the frame jobs (fast-forward).
    void Update(float dt, bool fixedStep, bool procedural, int32_t raycastBudget);
    // The emission over the cycle times [t0, t1) of span seconds; 0 with the module disabled.
    int CalculateEmissionCount(const Vector3f& emitterVelocity, float t0, float t1, float span, int& timedCount);

    // The stages of one update, public for the tests of each.
    void PreUpdate(float dt, bool fixedStep);
    void Simulation(float dt, bool fixedStep, bool procedural, int32_t raycastBudget);
    void PostUpdate();
    void RunSteps(float step, bool procedural);
    void SimulateStep(ParticleStore& store, uint32_t from, float step);
    void EmitFromModules(ParticleStore& store, float t, float step, int timedCount, int count, int remaining);
    void StartParticles(ParticleStore& store, const EmissionState& emission, const Vector3f& emitterVelocity, const Matrix4x4f& placement,
                        uint32_t first, float step, float t, int timedCount, int remaining);
    void EmitFromRecord(const QueuedSubEmission& record, bool intoStaging);
    void RecordEmissionEvent(float t1, float step, int timedCount, int count);
    void UpdateProcedural();
    void UpdateBounds();
    int EstimateQueuedSubEmissions(float dt, bool fixedStep);
    void FlushQueuedSubEmissions();
    // The tiles of the texture sheet the renderer draws this system's particles from: (1, 1) while
    // the texture sheet module is off.
    void GetTextureSheetTiles(int32_t& x, int32_t& y) const;
    // Colours and sizes of [from, to) as the renderer draws them.
    void GetRenderValues(uint32_t from, uint32_t to, ColorRGBA32* colors, float* sizes);

    // What scripts reach (ParticleSystemScripting.cpp). The setters of the emission, the start
    // speed and lifetime and the gravity, which the analytic path was worked out from, drop that
    // path until the next restart. Curve scalars rebuild the polynomial form and leave its in-use
    // flag alone.
    void SetEmissionEnabled(bool enabled);
    void SetEmissionRate(float rate);
    void SetStartSpeed(float speed);
    void SetStartSize(float size);
    void SetStartRotation(float rotation);
    void SetStartLifetime(float lifetime);
    void SetGravityModifier(float modifier);
    ColorRGBAf GetStartColor() const;
    void SetStartColor(const ColorRGBAf& color);
    // 0 local (the particles move with the transform), anything else world.
    int32_t GetSimulationSpace() const { return m_Settings->moveWithTransform ? 0 : 1; }
    void SetSimulationSpace(int32_t space) { m_Settings->moveWithTransform = space == 0; }
    // n particles from the modules at the current time, within the particle limit; the system
    // plays until they are gone. Nothing for n <= 0.
    void EmitCount(int n);
    // One particle as given, beyond the particle limit; its lifetime is first cut to its start
    // lifetime (written back), and nothing is added when that leaves none.
    void EmitParticle(ScriptParticle& record);
    // The main store becomes the n records, less those whose lifetime is negative; each
    // lifetime is cut to its start lifetime, in the caller's array too.
    void SetParticles(ScriptParticle* records, uint32_t n);
    // The first n particles in store order; n must not exceed the particle count.
    void GetParticles(ScriptParticle* records, uint32_t n);
    // The optional channels a script record carries, switched on in the main store.
    void PrepareScriptParticleAccess();

    int32_t GetRaycastBudget() const { return m_RaycastBudget; }
    int32_t GetWorldCollisionCountdown() const { return m_WorldCollisionCountdown; }
    float GetFrameDt() const { return m_FrameDt; }

    ParticleStore& GetStore() { return m_Store; }
    ParticleStore& GetStagingStore() { return m_StagingStore; }
    ParticleSystemSettings& GetSettings() { return *m_Settings; }
    ParticleSystemRuntime& GetRuntime() { return *m_Runtime; }
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

    // The renderer that draws systems; a game object without one counts as not stretched.
    enum
    {
        kRendererClassID = 199
    };
    // The most particles a stored system may keep, five times the default: what the tour's system
    // held at its maximum by four full bursts costs a frame on the software rasteriser the player
    // runs on here (one processor, the rasteriser on the main thread, `dev` build) is within a frame
    // at 30 a second: a p50 of 25 ms at 5,000, 36 ms at 10,000, 552 ms at 100,000, with 12 ms
    // intact (Bench/particle-cost.py measures it). A larger stored limit is bounded to it as it is
    // read, and bursts then fill the store no further than it.
    static constexpr int kMaxStoredParticles = 5000;

private:
    float GetMaxStartLifetime() const;
    float GetMaxSubEmitterLifetime(float parentLife, std::vector<ParticleSystem*>& path);
    void AddToUpdateList();
    void RemoveFromUpdateList();
    void AutoPrewarm();
    void CheckModulesConsistency();
    // Bounds the stored limit and puts stored values that are no number back to their defaults,
    // for the line the system gives when it wakes.
    void CheckStoredValues();
    void CheckStoredModuleRelations();
    // Script emission makes a stopped system play until its particles are gone; an inactive one
    // keeps them without being listed.
    void StartEmittingFromScript();

    ParticleStore m_Store;
    ParticleStore m_StagingStore;
    // What the stored form held out of range, told of once the system wakes.
    StoredValueCheck m_StoredValues;
    // Why the stored form was dropped, and the file's phrase, until the system wakes and tells it.
    std::string m_DamagedStoredForm;
    std::string m_DamagedInFile;
    ParticleSystemSettings* m_Settings;
    ParticleSystemRuntime* m_Runtime;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_FrameDt;
    int32_t m_CollisionQuality;
    int32_t m_WorldCollisionInterval;
    int32_t m_WorldCollisionCountdown;
    int32_t m_RaycastBudget;
    int32_t m_UpdateListIndex;
    // The renderer's stretching as the pre-update found it: the update job reads this copy, never
    // the renderer, which scripts may change while the job runs.
    struct RendererStretch
    {
        bool stretched = false;
        float velocityScale = 0.0f;
        float lengthScale = 0.0f;
    } m_RendererStretch;
    void CopyRendererSettings();

    static int32_t UpdateJob(void* system);

    friend class ParticleSystemUpdateList;
};

// The systems that take part in the frame's update, each knowing its index; removal moves the
// last system into the freed slot. Main thread only.
class ParticleSystemUpdateList
{
public:
    static void Add(ParticleSystem& system);
    static void Remove(ParticleSystem& system);
    static int GetCount();
    static ParticleSystem* GetAt(int index);
};

// The work of the modules whose per-particle steps come with their own code: each slot, when
// filled, runs for a system whose module is enabled, at its place in the update.
struct ParticleModuleSteps
{
    typedef void (*RangeStep)(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float step);
    typedef void (*SystemStep)(ParticleSystem& system);
    // Before integration, in this order.
    RangeStep rotation, velocity, force, externalForces, clampVelocity, rotationBySpeed;
    // After integration.
    RangeStep subEmitterBirth, collision;
    // New particles, after the initial module's start.
    void (*shapeStart)(ParticleSystem& system, ParticleStore& store, const Matrix4x4f& placement, uint32_t from, float t);
    // Pre-update and post-update.
    SystemStep collisionPreUpdate, externalForcesPreUpdate, collisionPostUpdate, externalForcesPostUpdate;
    // The sub-emitter tables for one update: the number of systems they name; and their release.
    int (*setupSubEmitters)(ParticleSystem& system);
    SystemStep releaseSubEmitters;
    // The system a queued sub-emission goes to (kind 0 birth, 1 collision, 2 death), or null.
    ParticleSystem* (*subEmitterTarget)(ParticleSystem& system, int32_t kind, int32_t slot);
    // The procedural path, after all events.
    SystemStep rotationProcedural, velocityProcedural, forceProcedural;
    // Procedural bounds over the longest lifetime.
    void (*shapeBounds)(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax);
    void (*velocityBounds)(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax, float maxLife);
    void (*forceBounds)(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax, float maxLife);
    // Colours and sizes for drawing.
    void (*colorValues)(ParticleSystem& system, ColorRGBA32* colors, uint32_t from, uint32_t to);
    void (*sizeValues)(ParticleSystem& system, float* sizes, uint32_t from, uint32_t to);
};
ParticleModuleSteps& GetParticleModuleSteps();
// Fills the slots of the force, external forces and colour modules.
void InstallForceAndColourSteps(ParticleModuleSteps& steps);
// Fills the sub-emitter slots and the death trigger.
void InstallSubEmitterSteps(ParticleModuleSteps& steps);
// Fills the collision slots.
void InstallCollisionSteps(ParticleModuleSteps& steps);

// The matrix that carries a module's vectors into simulation space: localToWorld (module local,
// simulation world) or its inverse (module world, simulation local), with true; the identity with
// false when both spaces agree.
bool GetModuleSpaceMatrix(bool simulatesInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, Matrix4x4f& result);
bool GetModuleSpaceMatrices(bool simulatesInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, Matrix4x4f& result,
                            Matrix4x4f& inverse);

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_Settings->Transfer(transfer);
    transfer.Transfer(m_InitialModule, "InitialModule");
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    transfer.Transfer(*m_SubModule, "SubModule");
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredValues();
    if constexpr (!TransferFunction::IsTypeTreeTransfer() && !TransferFunction::IsRemapPPtrTransfer())
        CheckModulesConsistency();
    if constexpr (TransferFunction::IsReading())
    {
        m_Runtime->supportsProcedural = ComputeSupportsProcedural();
        m_Runtime->proceduralInvalid = true;
    }
}

// The update of particle systems: the frame hooks with their two job groups, one system's
// main-thread pre-update, the simulation proper that a worker runs, the procedural path, the
// bounds, and the main-thread post-update.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// The spin and size modules, each run only while enabled.
void RotationStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float)
{
    system.GetRotationModule().Update(store, from, to);
}

void RotationBySpeedStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float)
{
    system.GetRotationBySpeedModule().Update(store, from, to);
}

void RotationProcedural(ParticleSystem& system)
{
    system.GetRotationModule().UpdateProcedural(system.GetStore());
}

void SizeValues(ParticleSystem& system, float* sizes, uint32_t from, uint32_t to)
{
    // GetRenderValues calls this when either module is enabled, so each is tested again. Both work
    // on the same array, and the by-speed module runs second, on what the first one left there.
    if (system.GetSizeModule().GetEnabled())
        system.GetSizeModule().Update(system.GetStore(), sizes, from, to);
    if (system.GetSizeBySpeedModule().GetEnabled())
        system.GetSizeBySpeedModule().Update(system.GetStore(), sizes, from, to);
}

// Shorter frames start no jobs, and PreUpdate keeps the old emitter velocity for them, as a
// movement divided by almost no time would give a huge one.
const float kMinFrameDt = 0.0001f;
// The longest step, in seconds, when the caller does not ask for fixed steps.
const float kMaxStep = 0.03f;
// Selects the random stream for start speeds. StartParticles and UpdateProcedural must use the
// same one, so that a seed gives the same speed on either path.
const uint32_t kStartSpeedStream = 0x96AA4DE3u;
const int kMaxQueuedSubEmissions = 1024;

// Main-thread data of the frame's jobs.
struct FrameJobs
{
    bool pending = false;
    // -1 means that there is no group to wait for.
    int groupB = -1;
    JobScheduler* scheduler = nullptr;
};

// The one record shared by the frame hooks: StartUpdateJobs fills it and SyncPendingUpdates clears
// it. Jobs do not touch it.
FrameJobs& Frame()
{
    static FrameJobs frame;
    return frame;
}

float FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame counts as 0 seconds long, which makes StartUpdateJobs
    // return at once.
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

bool IsActiveSystem(ParticleSystem& system)
{
    Varav::GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// A script may store any value; a negative limit lets nothing be emitted rather than count as a
// huge size.
uint32_t ParticleLimit(const InitialModule& initial)
{
    return uint32_t(std::max(0, initial.maxNumParticles));
}

// The cycle time after t by dt: wrapped when looping, else held at the end.
float CycleTimeAfter(const ParticleSystemSettings& settings, float t, float dt)
{
    // With a length of 5, going from 4.9 by 0.3 gives 0.2 when looping and 5 when not. The fmod
    // also copes with a dt of several cycles.
    const float t1 = t + dt;
    return settings.looping ? std::fmod(t1, settings.lengthInSec) : std::min(t1, settings.lengthInSec);
}

void Expand(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& p)
{
    boundsMin = Vector3f(std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z));
    boundsMax = Vector3f(std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z));
}
}  // namespace

namespace
{
void ShapeStart(ParticleSystem& system, ParticleStore& store, const Matrix4x4f& placement, uint32_t from, float)
{
    system.GetShapeModule().Emit(system.GetSettings(), system.GetRuntime(), store, placement, from);
}

// The nearest and farthest a particle travels are the longest lifetime at the slowest and the
// fastest start speed.
void ShapeBounds(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax)
{
    const float maxLife = system.GetInitialModule().startLifetime.GetMinMax().second;
    const std::pair<float, float> speed = system.GetInitialModule().startSpeed.GetMinMax();
    // With a longest life of 5 and speeds from 1 to 3, the two distances are 5 and 15.
    system.GetShapeModule().GetProceduralBounds(boundsMin, boundsMax, system.GetRuntime().emitterScale, maxLife * speed.first,
                                                maxLife * speed.second);
}

void VelocityStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float)
{
    system.GetVelocityModule().Update(system.GetSettings(), system.GetRuntime(), store, from, to);
}

void ClampVelocityStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float)
{
    system.GetClampVelocityModule().Update(system.GetSettings(), system.GetRuntime(), store, from, to);
}

void VelocityProcedural(ParticleSystem& system)
{
    system.GetVelocityModule().ApplyProcedural(system.GetSettings(), system.GetRuntime(), system.GetStore());
}

// The module's box widens the system's by its own extent on each side.
void VelocityBounds(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax, float maxLife)
{
    Vector3f lo, hi;
    system.GetVelocityModule().GetProceduralBounds(lo, hi, system.GetRuntime().worldToLocal, maxLife);
    boundsMin += lo;
    boundsMax += hi;
}

// The table starts with every pointer null, and a step that no one installs stays null, which is
// why callers test a step before they run it. InstallSubEmitterSteps also sets the global death
// trigger, so building the table has an effect beyond its result.
ParticleModuleSteps MakeModuleSteps()
{
    ParticleModuleSteps steps = {};
    steps.rotation = RotationStep;
    steps.rotationBySpeed = RotationBySpeedStep;
    steps.rotationProcedural = RotationProcedural;
    steps.sizeValues = SizeValues;
    steps.velocity = VelocityStep;
    steps.clampVelocity = ClampVelocityStep;
    steps.velocityProcedural = VelocityProcedural;
    steps.velocityBounds = VelocityBounds;
    steps.shapeStart = ShapeStart;
    steps.shapeBounds = ShapeBounds;
    InstallForceAndColourSteps(steps);
    InstallSubEmitterSteps(steps);
    InstallCollisionSteps(steps);
    return steps;
}
}  // namespace

// Built on the first call and shared by all systems. PreUpdate calls it on the main thread before
// any job is submitted, so the workers find it ready.
ParticleModuleSteps& GetParticleModuleSteps()
{
    static ParticleModuleSteps steps = MakeModuleSteps();
    return steps;
}

// Gives the matrix that takes a module's vectors into the space the particles live in. When both
// are the same space it is the identity and the result is false, so a caller can skip the
// multiplication. Otherwise it is localToWorld for a local module in a world simulation, and its
// inverse the other way round.
bool GetModuleSpaceMatrix(bool simulatesInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, Matrix4x4f& result)
{
    if (simulatesInWorld == moduleInWorld)
    {
        result.SetIdentity();
        return false;
    }
    if (simulatesInWorld)
        result = localToWorld;
    else
        InvertMatrix4x4General3D(&localToWorld[0], result.GetPtr());
    return true;
}

bool GetModuleSpaceMatrices(bool simulatesInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, Matrix4x4f& result,
                            Matrix4x4f& inverse)
{
    const bool differ = GetModuleSpaceMatrix(simulatesInWorld, moduleInWorld, localToWorld, result);
    // Inverts the result itself rather than localToWorld, so the pair match whichever direction
    // was chosen.
    if (differ)
        InvertMatrix4x4General3D(result.GetPtr(), inverse.GetPtr());
    else
        inverse.SetIdentity();
    return differ;
}

// A dt above kMaxStep is cut into the fewest equal steps that fit: 0.05 / 0.03 rounds up to 2,
// which gives two steps of 0.025. A fixed step ignores dt altogether, so it may be longer than the
// frame; RunSteps then carries the time over.
float ParticleSystem::GetStepLength(float dt, bool fixedStep)
{
    if (fixedStep)
        return FixedDeltaTime();
    return dt <= kMaxStep ? dt : dt / std::ceil(dt / kMaxStep);
}

// Not a pure query: the runtime's emission state goes along and carries the owed fraction of a
// particle to the next call. Whoever only wants a forecast must save and restore that state, as
// EstimateQueuedSubEmissions does. timedCount is set even when the module is disabled.
int ParticleSystem::CalculateEmissionCount(const Vector3f& emitterVelocity, float t0, float t1, float span, int& timedCount)
{
    timedCount = 0;
    if (!m_EmissionModule.GetEnabled())
        return 0;
    return EmissionModule::CalculateEmissionCount(m_Runtime->emissionState, m_EmissionModule, emitterVelocity, t0, t1, span,
                                                  m_Settings->lengthInSec, timedCount);
}

// ---------------------------------------------------------------------------------------------
// Frame hooks

bool ParticleSystem::HasPendingUpdates()
{
    return Frame().pending;
}

// Runs in three passes: every pre-update on the main thread, then the sharing out of raycasts,
// then the jobs. The pre-updates must all be done before the first job starts, because they write
// state that jobs read, also in other systems: SetupSubEmitters changes the runtime of each child.
// On return the raycasting systems are finished, while the others may still run until
// SyncPendingUpdates.
void ParticleSystem::StartUpdateJobs()
{
    const float dt = FrameDeltaTime();
    if (dt < kMinFrameDt)
        return;
    for (int i = 0; i < ParticleSystemUpdateList::GetCount();)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        if (!IsActiveSystem(system))
        {
            // The index stays where it is, since the removal shortens the list under the loop.
            system.RemoveFromUpdateList();
            continue;
        }
        system.m_Runtime->threadedUpdate = true;
        system.PreUpdate(dt, false);
        ++i;
    }
    FrameJobs& frame = Frame();
    frame.pending = true;
    DistributeRaycastBudget();

    const int count = ParticleSystemUpdateList::GetCount();
    int withBudget = 0;
    // This test must match the one that picks the group below, because each group is opened with
    // the exact number of its jobs.
    for (int i = 0; i < count; ++i)
        if (ParticleSystemUpdateList::GetAt(i)->m_RaycastBudget >= 1)
            ++withBudget;
    JobScheduler* scheduler = GetJobScheduler();
    frame.scheduler = scheduler;
    const int groupA = scheduler != nullptr && withBudget > 0 ? scheduler->BeginGroup(withBudget) : -1;
    frame.groupB = scheduler != nullptr && count - withBudget > 0 ? scheduler->BeginGroup(count - withBudget) : -1;
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        system.m_FrameDt = dt;
        const int group = system.m_RaycastBudget >= 1 ? groupA : frame.groupB;
        // Without a scheduler, or when it refuses the job, the system is simulated right here, so
        // no listed system misses the frame.
        if (scheduler == nullptr || !scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, &system, nullptr))
            UpdateJob(&system);
    }
    // World collision queries the physics scene from the workers; they must end before the main
    // thread goes on to change it.
    if (groupA >= 0)
        scheduler->WaitForGroup(groupA);
}

int32_t ParticleSystem::UpdateJob(void* data)
{
    // The job has only one pointer to go by, so the frame's dt and raycast budget were stored in
    // the system before it was submitted.
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    system.Simulation(system.m_FrameDt, false, false, system.m_RaycastBudget);
    return 0;
}

// Waits for the jobs still running and then does the post-updates on the main thread. It does
// nothing when no update is pending, so code about to touch particle data can call it freely.
void ParticleSystem::SyncPendingUpdates()
{
    FrameJobs& frame = Frame();
    if (!frame.pending)
        return;
    if (frame.groupB >= 0)
    {
        frame.scheduler->WaitForGroup(frame.groupB);
        // Forgotten once waited for, so that a later call does not wait for the same group again.
        frame.groupB = -1;
    }
    if (FrameDeltaTime() < kMinFrameDt)
        return;
    // Cleared first: a post-update that replays sub-emissions reaches code that synchronises.
    frame.pending = false;
    // The count is read anew on each turn, since a replayed sub-emission can add its child system
    // to the list.
    for (int i = 0; i < ParticleSystemUpdateList::GetCount(); ++i)
        ParticleSystemUpdateList::GetAt(i)->PostUpdate();
}

// Messages go out only after the sync, when no worker writes collision events any more. The
// retiring loop comes last, so it judges particle counts after the sub-emissions have been
// replayed.
void ParticleSystem::FinishUpdateJobs()
{
    SyncPendingUpdates();
    for (int i = 0; i < ParticleSystemUpdateList::GetCount(); ++i)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        if (IsActiveSystem(system) && system.m_CollisionModule->collisionMessages)
        {
            system.m_Store.collisionEvents.Swap();
            system.m_Store.collisionEvents.SendCollisionMessages(system);
        }
    }
    for (int i = 0; i < ParticleSystemUpdateList::GetCount();)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        ParticleSystemRuntime& runtime = *system.m_Runtime;
        // A system that may not emit and has no particles left has nothing more to simulate. A
        // driven child leaves the list this way when its last particle dies, and EmitFromRecord
        // lists it again at the next trigger.
        if (system.m_Store.GetParticleCount() == 0 && runtime.playing && runtime.stopEmitting)
        {
            runtime.playing = false;
            system.RemoveFromUpdateList();
            continue;
        }
        ++i;
    }
}

// Gives each world-colliding system its number of raycasts for this frame. Quality 0 gets one per
// particle, outside the shared budget. The others split the budget evenly, capped at their
// particle counts, and a second pass hands out what is left in list order.
void ParticleSystem::DistributeRaycastBudget()
{
    const int count = ParticleSystemUpdateList::GetCount();
    std::vector<ParticleSystem*> limited;
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        const CollisionModule& collision = *system.m_CollisionModule;
        if (collision.quality != system.m_CollisionQuality)
        {
            // Quality 2 queries every fifth frame: the countdown goes 4, 3, 2, 1, 0, the query
            // falls on 0, and the interval restarts it. With an interval of 0 the countdown stays
            // at 0 and each frame qualifies.
            system.m_WorldCollisionInterval = system.m_WorldCollisionCountdown = collision.quality == 2 ? 4 : 0;
            system.m_CollisionQuality = collision.quality;
        }
        system.m_RaycastBudget = 0;
        if (IsActiveSystem(system) && collision.GetEnabled() && collision.type == 1 && system.m_WorldCollisionCountdown == 0)
        {
            if (collision.quality == 0)
                system.m_RaycastBudget = int32_t(system.m_Store.GetParticleCount());
            else
                limited.push_back(&system);
        }
    }
    if (!limited.empty())
    {
        const QualitySettings* quality = GetQualitySettingsIfLoaded();
        // Without loaded quality settings the budget is 0, so the limited systems cast no rays.
        int64_t budget = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
        const int64_t share = std::max<int64_t>(0, budget / int64_t(limited.size()));
        for (ParticleSystem* system : limited)
        {
            // With a budget of 100 and systems of 20 and 200 particles, the share is 50. The first
            // takes 20 and the second 50, which leaves 30.
            const int64_t give = std::min<int64_t>(share, system->m_Store.GetParticleCount());
            system->m_RaycastBudget = int32_t(give);
            budget = std::max<int64_t>(0, budget - give);
        }
        for (ParticleSystem* system : limited)
        {
            // In the same example the first system needs no more, and the second wants 150 but
            // gets the remaining 30, ending at 80.
            const int64_t more = std::min<int64_t>(int64_t(system->m_Store.GetParticleCount()) - system->m_RaycastBudget, budget);
            system->m_RaycastBudget += int32_t(more);
            budget -= more;
        }
    }
    // Every listed system's countdown advances every frame, not only in frames where some
    // budget-limited system is eligible: a lone low-quality system would otherwise never get to
    // query again once its countdown started.
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem& system = *ParticleSystemUpdateList::GetAt(i);
        system.m_WorldCollisionCountdown = system.m_WorldCollisionCountdown == 0 ? system.m_WorldCollisionInterval
                                                                                 : system.m_WorldCollisionCountdown - 1;
    }
}

// ---------------------------------------------------------------------------------------------
// One system

void ParticleSystem::Update(float dt, bool fixedStep, bool procedural, int32_t raycastBudget)
{
    // Everything runs on the calling thread, so PreUpdate need not make room for queued
    // sub-emissions.
    m_Runtime->threadedUpdate = false;
    PreUpdate(dt, fixedStep);
    Simulation(dt, fixedStep, procedural, raycastBudget);
    PostUpdate();
}

// Gathers on the main thread all that the simulation needs from the scene, the renderer and the
// physics settings, so that a worker can run from copies. It also turns on the store channels that
// the enabled modules write, which has to happen before any step uses them.
void ParticleSystem::PreUpdate(float dt, bool fixedStep)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    // Read before the matrices are overwritten below, because it is the emitter's position at the
    // last update.
    const Vector3f previous = runtime.localToWorld.GetPosition();
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr)
    {
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        runtime.localToWorld.SetTR(position, rotation);
        runtime.worldToLocal.SetTRInverse(position, rotation);
        runtime.emitterScale = transform->GetLossyScale();
    }
    if (runtime.playing && dt > kMinFrameDt)
        runtime.emitterVelocity = m_Settings->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (position - previous) / dt;
    // Scripts may set the physics gravity while the jobs run: the job reads this copy only.
    runtime.physicsGravity = InitialModule::ReadPhysicsGravity();
    MergeStagingStore(m_Store, m_StagingStore);
    CopyRendererSettings();
    const ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(*this);
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderMesh)
    {
        // Both stores change together: MergeStagingStore asks only the main store whether axes are
        // in use, and then expects them in staging too.
        m_Store.SetUsesAxisOfRotation();
        m_StagingStore.SetUsesAxisOfRotation();
    }
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
    {
        m_Store.SetUsesRotationalSpeed();
        m_StagingStore.SetUsesRotationalSpeed();
    }
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    const int subEmitterSystems = steps.setupSubEmitters != nullptr && m_SubModule->GetEnabled() ? steps.setupSubEmitters(*this) : 0;
    if (runtime.threadedUpdate)
    {
        // Room for every child to be triggered by every estimated particle, but at most 1024
        // records. The product is taken in 64 bits so that it cannot overflow before the cap.
        const int capacity = int(std::min(int64_t(subEmitterSystems) * EstimateQueuedSubEmissions(dt, fixedStep),
                                          int64_t(kMaxQueuedSubEmissions)));
        if (capacity > runtime.queuedSubEmissionCapacity)
        {
            // The old records are not copied over, as the count is reset just below.
            delete[] runtime.queuedSubEmissions;
            runtime.queuedSubEmissions = new QueuedSubEmission[size_t(capacity)];
            runtime.queuedSubEmissionCapacity = capacity;
        }
        runtime.queuedSubEmissionCount = 0;
    }
    if (m_CollisionModule->GetEnabled() && steps.collisionPreUpdate != nullptr)
        steps.collisionPreUpdate(*this);
    if (m_ExternalForcesModule->GetEnabled() && steps.externalForcesPreUpdate != nullptr)
        steps.externalForcesPreUpdate(*this);
}

// Estimates how many particle visits the coming steps make, by playing through the emission
// without creating anything. With 10 particles, two steps and 3 births in each, the running count
// is 13 and then 16, their sum 29, and the result 29 + 5 + 16 = 50. Deaths are not subtracted, so
// the count leans to the high side.
int ParticleSystem::EstimateQueuedSubEmissions(float dt, bool fixedStep)
{
    const float step = GetStepLength(dt, fixedStep);
    // Only the queue's size follows from this, and the queue never grows past its bound, so the
    // sums stop there: a stored rate near the largest float would overflow them otherwise.
    int count = std::min(int(m_Store.GetParticleCount()), kMaxQueuedSubEmissions);
    if (step > dt)
        return count + 5;
    // CalculateEmissionCount changes the live state. It is put back after the loop, or the real
    // simulation would start with a fraction already spent.
    const EmissionState saved = m_Runtime->emissionState;
    m_Runtime->emissionState = EmissionState();
    int sum = 0;
    float t0 = m_Runtime->time;
    const Vector3f velocity = m_Runtime->emitterVelocity;
    for (float elapsed = step, remaining = dt; remaining >= step; elapsed += step, remaining -= step)
    {
        float t1 = m_Runtime->time + elapsed;
        float span = step;
        if (m_Settings->looping)
            t1 = std::fmod(t1, m_Settings->lengthInSec);
        else
        {
            t1 = std::min(t1, m_Settings->lengthInSec);
            // At the end of a cycle that does not loop, only the part before the end can emit.
            span = t1 - t0;
        }
        int timed = 0;
        count = std::min(count + std::min(CalculateEmissionCount(velocity, t0, t1, span, timed), kMaxQueuedSubEmissions),
                         kMaxQueuedSubEmissions);
        sum = std::min(sum + count, kMaxQueuedSubEmissions);
        t0 = t1;
    }
    m_Runtime->emissionState = saved;
    return sum + 5 + count;
}

// Simulates one system by dt, on a worker or on the calling thread. The speed setting scales time
// itself, so emission, ageing and movement all follow it. Bounds are updated even when the system
// is not playing, as its particles may still be there.
void ParticleSystem::Simulation(float dt, bool fixedStep, bool procedural, int32_t raycastBudget)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    runtime.raycastBudget = raycastBudget;
    const float scaled = std::max(0.0f, m_Settings->speed) * dt;
    const float step = GetStepLength(scaled, fixedStep);
    // Written as a negated comparison so that a NaN step returns too. A step of 0 would keep the
    // loop in RunSteps from ending.
    if (!(step >= 0.00001f))
        return;
    if (runtime.playing)
    {
        runtime.accumulatedDt += scaled;
        // Emission type 1 is counted once over the whole scaled dt, before the steps; RunSteps
        // leaves it out of its per-step emission.
        if (m_EmissionModule.m_Type == 1 && !runtime.stopEmitting)
        {
            const float t1 = CycleTimeAfter(*m_Settings, runtime.time, runtime.accumulatedDt);
            int timed = 0;
            const int count = CalculateEmissionCount(runtime.emitterVelocity, runtime.time, t1, scaled, timed);
            EmitFromModules(m_Store, t1, scaled, timed, count, 0);
        }
        RunSteps(step, procedural);
        if (procedural)
            UpdateProcedural();
    }
    UpdateBounds();
}

// Uses up the accumulated time in steps of equal length and keeps the rest for the next update:
// with steps of 0.02, an accumulated 0.05 gives two steps and leaves 0.01. Each step advances the
// clock, moves the existing particles and then emits new ones.
void ParticleSystem::RunSteps(float step, bool procedural)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    if (runtime.delayRemaining > 0.0f)
    {
        const float delay = runtime.delayRemaining;
        // The start delay eats time first. A delay of 0.5 against 0.2 accumulated leaves 0.3 to
        // wait and nothing to simulate; a delay of 0.1 against 0.25 leaves 0.15 to simulate.
        runtime.delayRemaining = std::max(0.0f, delay - runtime.accumulatedDt);
        runtime.accumulatedDt = std::max(0.0f, runtime.accumulatedDt - delay);
    }
    const int steps = int(runtime.accumulatedDt / step);
    for (int k = 0; runtime.accumulatedDt >= step; ++k)
    {
        // The number of steps that follow this one. The division and the repeated subtraction may
        // round differently, so the loop can run once more than steps says; the negative value is
        // clamped where it is used.
        const int remaining = steps - 1 - k;
        const float t0 = runtime.time;
        runtime.time += step;
        // Sub-emissions queued in earlier steps grow older with the clock, and EmitFromRecord
        // later simulates the time they missed.
        for (int q = 0; q < runtime.queuedSubEmissionCount; ++q)
            runtime.queuedSubEmissions[q].age += step;
        if (m_Settings->looping)
        {
            if (runtime.time > m_Settings->lengthInSec)
            {
                // In a 5 second cycle, 4.99 + 0.03 becomes 0.02. After a wrap t0 is greater than
                // t1, and the emission count receives both as they are.
                runtime.time -= m_Settings->lengthInSec;
                ++runtime.loopCount;
            }
        }
        else
            runtime.time = std::min(runtime.time, m_Settings->lengthInSec);
        const float t1 = runtime.time;
        if (!m_Settings->looping && t1 >= m_Settings->lengthInSec)
        {
            runtime.needRestart = true;
            // Set before the emission below, so the step that reaches the end of the cycle emits
            // nothing more.
            runtime.stopEmitting = true;
        }
        // Existing particles are stepped before new ones are emitted, because StartParticles
        // already moves a new particle through its own part of the step. The procedural path has
        // no particles to move and only lets its recorded events age.
        if (procedural)
            for (EmissionEvent& event : runtime.emissionEvents)
                event.age += step;
        else
            SimulateStep(m_Store, 0, step);
        if (m_EmissionModule.m_Type != 1 && !runtime.stopEmitting)
        {
            int timed = 0;
            const int count = CalculateEmissionCount(runtime.emitterVelocity, t0, t1, step, timed);
            if (procedural)
                RecordEmissionEvent(t1, step, timed, count);
            else
                EmitFromModules(m_Store, t1, step, timed, count, std::max(0, remaining));
        }
        runtime.accumulatedDt -= step;
        // Particles put into staging during this step join the main store here, so that the next
        // step moves them too.
        MergeStagingStore(m_Store, m_StagingStore);
        // Wind zones are found by the bounds.
        if (!procedural && runtime.accumulatedDt >= step && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
    }
}

// Moves the particles from index from on by one step. Those below it are left alone, which lets
// EmitFromRecord bring only its new particles up to date. Deaths keep to that range as well, since
// a killed particle is replaced by the last one.
void ParticleSystem::SimulateStep(ParticleStore& store, uint32_t from, float step)
{
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    const uint32_t to = store.GetParticleCount();
    // The steps run in this order, and StartParticles repeats the same list for new particles. A
    // change must go into both, or a particle's first partial step would differ from its later
    // ones.
    const std::pair<ParticleSystemModule*, ParticleModuleSteps::RangeStep> before[] = {
        {m_RotationModule, steps.rotation},         {m_VelocityModule, steps.velocity},
        {m_ForceModule, steps.force},               {m_ExternalForcesModule, steps.externalForces},
        {m_ClampVelocityModule, steps.clampVelocity}, {m_RotationBySpeedModule, steps.rotationBySpeed}};
    bool anyBefore = false;
    for (const auto& module : before)
        anyBefore = anyBefore || (module.first->GetEnabled() && module.second != nullptr);
    // When a module works between the step start and the integration, the two must run as separate
    // passes. Otherwise the combined overload does both in a single walk.
    if (anyBefore)
    {
        m_InitialModule.Update(*m_Settings, *m_Runtime, store, from, to, step);
        for (const auto& module : before)
            if (module.first->GetEnabled() && module.second != nullptr)
                module.second(*this, store, from, to, step);
        IntegrateParticles(*m_Runtime, store, from, step);
    }
    else
        IntegrateParticles(*m_Runtime, store, from, step, m_InitialModule.GetStepStart(*m_Settings, *m_Runtime, step));
    // Asked for again, because the integration removes expired particles and the old end may lie
    // past the store.
    const uint32_t end = store.GetParticleCount();
    if (m_SubModule->GetEnabled() && steps.subEmitterBirth != nullptr)
        steps.subEmitterBirth(*this, store, from, end, step);
    if (m_CollisionModule->GetEnabled() && steps.collision != nullptr)
        steps.collision(*this, store, from, end, step);
}

void ParticleSystem::EmitFromModules(ParticleStore& store, float t, float step, int timedCount, int count, int remaining)
{
    if (count <= 0)
        return;
    const uint32_t old = store.GetParticleCount();
    const uint32_t limit = ParticleLimit(m_InitialModule);
    // With 90 particles, 20 wanted and a limit of 100, ten are started. If the limit was lowered
    // to 80 meanwhile, the store shrinks to 80 and first equals its size, so StartParticles has
    // nothing to do. The sum is taken in 64 bits so that it cannot wrap.
    const uint32_t wanted = uint32_t(std::min<uint64_t>(uint64_t(old) + uint64_t(count), limit));
    store.SetParticleCount(wanted);
    const uint32_t first = std::min(wanted, old);
    Matrix4x4f placement;
    if (m_Settings->moveWithTransform)
        placement.SetIdentity();
    else
        placement = m_Runtime->localToWorld;
    StartParticles(store, m_Runtime->emissionState, m_Runtime->emitterVelocity, placement, first, step, t, timedCount, remaining);
}

// Turns the raw slots from first to the end of the store into living particles. Initial values,
// shape and start speed are set for the whole range; then each particle is carried alone through
// the part of the step it has already lived, as each has its own age.
void ParticleSystem::StartParticles(ParticleStore& store, const EmissionState& emission, const Vector3f& emitterVelocity,
                                    const Matrix4x4f& placement, uint32_t first, float step, float t, int timedCount, int remaining)
{
    if (first >= store.GetParticleCount())
        return;
    m_InitialModule.InitNewParticles(*m_Settings, store, placement, first, t);
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    if (m_ShapeModule.GetEnabled() && steps.shapeStart != nullptr)
        steps.shapeStart(*this, store, placement, first, t);
    const float tn = t / m_Settings->lengthInSec;
    uint32_t count = store.GetParticleCount();
    for (uint32_t i = first; i < count; ++i)
    {
        // The draw depends only on the particle's own seed and the stream, not on the order in
        // which particles are started.
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kStartSpeedStream));
        store.velocity[i] *= m_InitialModule.startSpeed.Evaluate(tn, r);
        // Added after the scaling, so that the start speed does not multiply the inherited part.
        store.velocity[i] += m_InitialModule.inheritVelocity * emitterVelocity;
    }
    const std::pair<ParticleSystemModule*, ParticleModuleSteps::RangeStep> before[] = {
        {m_RotationModule, steps.rotation},         {m_VelocityModule, steps.velocity},
        {m_ForceModule, steps.force},               {m_ExternalForcesModule, steps.externalForces},
        {m_ClampVelocityModule, steps.clampVelocity}, {m_RotationBySpeedModule, steps.rotationBySpeed}};
    // A particle born part-way through the step has lived the rest of it already.
    for (uint32_t i = first; i < count;)
    {
        const uint32_t k = i - first;
        // The fraction of the step already lived. With an accumulator of 0.5 and an interval of
        // 0.4, the first three get 0.2, 0.6 and 1.0, which in a step of 0.02 are ages of 0.004,
        // 0.012 and 0.02. Particles beyond timedCount count as born at the end of the step.
        const float frac = int64_t(k) < timedCount ? std::min(1.0f, std::max(0.0f, (float(k) + emission.accumulator) * emission.interval))
                                                   : 0.0f;
        const float age = frac * step;
        m_InitialModule.Update(*m_Settings, *m_Runtime, store, i, i + 1, age);
        for (const auto& module : before)
            if (module.first->GetEnabled() && module.second != nullptr)
                module.second(*this, store, i, i + 1, age);
        // The placement is where the emitter stands at the end of the update, so an earlier birth
        // is moved back along its path. At 10 units a second, with a step of 0.02, two steps
        // remaining and a fraction of 0.5, that is 2.5 * 0.02 * 10 = 0.5 units.
        store.position[i] -= emitterVelocity * ((frac + float(remaining)) * step);
        store.lifetime[i] -= age;
        if (store.lifetime[i] < 0.0f)
        {
            KillParticle(*m_Runtime, store, i, count);
            // The index stays, as the last new particle now sits in this slot and has not been
            // handled yet. It takes over the slot's k, and with it the birth fraction.
            continue;
        }
        store.position[i] += (store.velocity[i] + store.animatedVelocity[i]) * age;
        if (store.UsesRotationalSpeed())
            store.rotation[i] += store.rotationalSpeed[i] * age;
        if (m_SubModule->GetEnabled() && steps.subEmitterBirth != nullptr)
            steps.subEmitterBirth(*this, store, i, i + 1, age);
        ++i;
    }
    store.SetParticleCount(count);
}

// Starts the particles of one sub-emission in this system, the child, facing along the velocity of
// the particle that triggered it. The count is held to the child's own limit, and the record
// brings its own emission state, so the child's is not disturbed.
void ParticleSystem::EmitFromRecord(const QueuedSubEmission& record, bool intoStaging)
{
    if (record.count <= 0)
        return;
    const float speed = Magnitude(record.velocity);
    const Vector3f d = speed > 0.00001f ? record.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    const float along = std::fabs(Dot(d, Vector3f(0.0f, 0.0f, 1.0f)));
    // The up vector must not be parallel to d. For d along z it is y, for d at right angles to z
    // it is z, and in between it is a blend of the two.
    const Vector3f up = Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - along) + Vector3f(0.0f, 1.0f, 0.0f) * along;
    Matrix3x3f look;
    // A particle at rest leaves d at zero, which gives no direction to look in; the rotation is
    // then the identity.
    if (!LookRotationToMatrix(d, up, &look))
        look.SetIdentity();
    Matrix4x4f placement(look);
    placement[12] = record.position.x;
    placement[13] = record.position.y;
    placement[14] = record.position.z;
    Vector3f velocity = record.velocity;
    if (m_Settings->moveWithTransform)
    {
        // The record is in world space. A child that simulates locally needs both the placement
        // and the velocity in its own space.
        Matrix4x4f local;
        MultiplyMatrices3x4(m_Runtime->worldToLocal, placement, local);
        placement = local;
        velocity = m_Runtime->worldToLocal.MultiplyVector3(velocity);
    }
    const float t = m_Settings->looping ? std::fmod(record.time, m_Settings->lengthInSec) : record.time;
    ParticleStore& store = intoStaging ? m_StagingStore : m_Store;
    const uint32_t old = store.GetParticleCount();
    const uint32_t wanted = uint32_t(std::min<uint64_t>(uint64_t(old) + uint64_t(record.count), ParticleLimit(m_InitialModule)));
    store.SetParticleCount(wanted);
    const uint32_t first = std::min(wanted, old);
    StartParticles(store, record.state, velocity, placement, first, record.step, t, record.timedCount, 0);
    // The store was empty, so the child may have been retired by FinishUpdateJobs. It is set
    // playing and listed again, with its own emission held off.
    if (first == 0)
    {
        m_Runtime->playing = true;
        m_Runtime->stopEmitting = true;
        AddToUpdateList();
    }
    // Catch up with the time the record waited in the queue.
    const float fixed = FixedDeltaTime();
    // With a fixed step of 0.02, an age of 0.05 gives two steps, and the last 0.01 is dropped. The
    // test also keeps a step of 0 from looping without end.
    if (fixed > 0.0001f)
        for (float age = record.age; fixed <= age; age -= fixed)
            SimulateStep(store, first, fixed);
}

// The procedural path stores no particles between updates, only these events, from which
// UpdateProcedural builds the particles anew.
void ParticleSystem::RecordEmissionEvent(float t1, float step, int timedCount, int count)
{
    dynamic_array<EmissionEvent>& events = m_Runtime->emissionEvents;
    int64_t sum = 0;
    for (const EmissionEvent& event : events)
        sum += event.count;
    // The limit applies to all recorded events together: with 95 recorded, 10 wanted and a limit
    // of 100, the event gets 5. A full system records nothing.
    const int64_t n = std::min<int64_t>(sum + count, ParticleLimit(m_InitialModule)) - sum;
    if (n <= 0)
        return;
    EmissionEvent event;
    event.time = t1;
    event.age = 0.0f;
    event.accumulator = m_Runtime->emissionState.accumulator;
    // Turns the interval from a fraction of the step into seconds, because the step's length is
    // not kept in the event.
    event.spacing = m_Runtime->emissionState.interval * step;
    event.count = int32_t(n);
    event.timedCount = timedCount;
    events.push_back(event);
}

// Rebuilds the whole store from the recorded events, placing each particle by formula at its
// present age instead of moving it step by step. The result therefore does not depend on how many
// steps led there. The module passes come last and work on the complete store.
void ParticleSystem::UpdateProcedural()
{
    m_Store.SetParticleCount(0);
    dynamic_array<EmissionEvent>& events = m_Runtime->emissionEvents;
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    const Vector3f g = m_InitialModule.GetGravity(*m_Settings, *m_Runtime);
    Matrix4x4f placement;
    placement.SetIdentity();
    for (uint32_t e = 0; e < events.size();)
    {
        // Copied, not referenced, so the values stay put whatever happens to the array.
        const EmissionEvent event = events[e];
        const uint32_t first = m_Store.GetParticleCount();
        m_InitialModule.EmitBatch(*m_Settings, *m_Runtime, m_Store, event);
        const uint32_t end = m_Store.GetParticleCount();
        if (end == first)
        {
            // An event that yields no particles is dropped by moving the last one into its place.
            // The index does not advance, so the moved event is handled next.
            events[e] = events[events.size() - 1];
            events.resize_uninitialized(events.size() - 1);
            continue;
        }
        if (m_ShapeModule.GetEnabled() && steps.shapeStart != nullptr)
            steps.shapeStart(*this, m_Store, placement, first, event.time);
        const float tn = event.time / m_Settings->lengthInSec;
        for (uint32_t i = first; i < end; ++i)
        {
            const float r = Rand::ToFloat(Rand::StreamValue(m_Store.randomSeed[i], kStartSpeedStream));
            m_Store.velocity[i] *= m_InitialModule.startSpeed.Evaluate(tn, r);
            const int64_t k = int64_t(i - first);
            // Particles of one event differ in age by the spacing, so each gets its own offset on
            // top of the event's age.
            const float offset = k < event.timedCount ? (float(k) + event.accumulator) * event.spacing : 0.0f;
            const float a = event.age + offset;
            // Motion under constant acceleration. With a speed of 4, gravity of -10 and an age of
            // 0.5, the offset is 2 - 1.25 = 0.75 and the speed becomes -1. The position must come
            // first, as it needs the start velocity.
            m_Store.position[i] += m_Store.velocity[i] * a + g * (0.5f * a * a);
            m_Store.velocity[i] += g * a;
        }
        ++e;
    }
    if (m_RotationModule->GetEnabled() && steps.rotationProcedural != nullptr)
        steps.rotationProcedural(*this);
    if (m_VelocityModule->GetEnabled() && steps.velocityProcedural != nullptr)
        steps.velocityProcedural(*this);
    if (m_ForceModule->GetEnabled() && steps.forceProcedural != nullptr)
        steps.forceProcedural(*this);
}

// Has two ways to find the box. The first works it out from the settings alone and covers wherever
// a particle could get to; the second walks the actual particles. Both are then widened by the
// particle size.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    const uint32_t count = m_Store.GetParticleCount();
    if (count == 0)
    {
        runtime.boundsMin = runtime.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    Vector3f boundsMin, boundsMax;
    // SetupSubEmitters sets proceduralInvalid on driven children, whose particles start wherever
    // the trigger was, so their own settings cannot bound them. Stretched tails depend on actual
    // velocities and need the walk as well.
    if (m_Runtime->supportsProcedural && !m_Runtime->proceduralInvalid && !m_RendererStretch.stretched)
    {
        const ParticleModuleSteps& steps = GetParticleModuleSteps();
        const float maxLife = m_InitialModule.startLifetime.GetMinMax().second;
        const std::pair<float, float> speed = m_InitialModule.startSpeed.GetMinMax();
        boundsMin = boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        Expand(boundsMin, boundsMax, Vector3f(0.0f, 0.0f, maxLife * speed.first));
        Expand(boundsMin, boundsMax, Vector3f(0.0f, 0.0f, maxLife * speed.second));
        if (m_ShapeModule.GetEnabled() && steps.shapeBounds != nullptr)
            steps.shapeBounds(*this, boundsMin, boundsMax);
        // The farthest that gravity can pull in the longest life. A gravity of -10 on y over 2
        // seconds gives -20, which lowers only the minimum of y, since a particle may also have
        // just been born.
        const Vector3f fall = m_InitialModule.GetGravity(*m_Settings, runtime) * (0.5f * maxLife * maxLife);
        const float* f = &fall.x;
        float* lo = &boundsMin.x;
        float* hi = &boundsMax.x;
        for (int axis = 0; axis < 3; ++axis)
            (f[axis] > 0.0f ? hi[axis] : lo[axis]) += f[axis];
        if (m_VelocityModule->GetEnabled() && steps.velocityBounds != nullptr)
            steps.velocityBounds(*this, boundsMin, boundsMax, maxLife);
        if (m_ForceModule->GetEnabled() && steps.forceBounds != nullptr)
            steps.forceBounds(*this, boundsMin, boundsMax, maxLife);
    }
    else
    {
        boundsMin = boundsMax = m_Store.position[0];
        for (uint32_t i = 1; i < count; ++i)
            Expand(boundsMin, boundsMax, m_Store.position[i]);
        // Stretched particles reach back to their tails.
        const RendererStretch& stretch = m_RendererStretch;
        if (stretch.stretched)
            for (uint32_t i = 0; i < count; ++i)
            {
                const float speedSquared = SqrMagnitude(m_Store.velocity[i] + m_Store.animatedVelocity[i]);
                // A tail reaches back by the velocity times a factor. At speed 5, with no animated
                // velocity, size 0.5, velocityScale 0.1 and lengthScale 2, the factor is 0.1 + 1 /
                // 5 = 0.3 and the tail is 1.5 long. Particles almost at rest are skipped, which
                // avoids dividing by zero.
                if (speedSquared > 0.00001f)
                    Expand(boundsMin, boundsMax,
                           m_Store.position[i] -
                               m_Store.velocity[i] * (stretch.velocityScale + stretch.lengthScale * m_Store.size[i] / std::sqrt(speedSquared)));
            }
    }
    float margin = 0.71f * m_InitialModule.startSize.GetMinMax().second;
    if (m_SizeModule->GetEnabled())
        margin *= m_SizeModule->curve.GetMinMax().second;
    if (m_SizeBySpeedModule->GetEnabled())
        margin *= m_SizeBySpeedModule->curve.GetMinMax().second;
    // The curves can shrink the margin, but it does not fall below the runtime's maxSize.
    margin = std::max(margin, runtime.maxSize);
    const Vector3f grow(margin, margin, margin);
    runtime.boundsMin = boundsMin - grow;
    runtime.boundsMax = boundsMax + grow;
}

// Finishes an update on the main thread. The order matters: queued sub-emissions find their
// targets through the sub-emitter tables, so they are replayed before the tables are released, and
// the renderer's bounds come last, when the particles are complete.
void ParticleSystem::PostUpdate()
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    if (runtime.queuedSubEmissionCount > 0)
    {
        FlushQueuedSubEmissions();
        runtime.queuedSubEmissionCount = 0;
    }
    // The queue lives for one update only. With the capacity back at 0, the next threaded
    // PreUpdate allocates it again when it needs room.
    delete[] runtime.queuedSubEmissions;
    runtime.queuedSubEmissions = nullptr;
    runtime.queuedSubEmissionCapacity = 0;
    if (steps.releaseSubEmitters != nullptr)
        steps.releaseSubEmitters(*this);
    if (steps.collisionPostUpdate != nullptr)
        steps.collisionPostUpdate(*this);
    if (steps.externalForcesPostUpdate != nullptr)
        steps.externalForcesPostUpdate(*this);
    MergeStagingStore(m_Store, m_StagingStore);
    if (ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(*this))
    {
        MinMaxAABB box;
        renderer->ComputeBounds(*this, box, true);
        renderer->SetLocalBounds(box.ToAABB());
    }
}

// Copies what UpdateBounds needs from the renderer, so that a worker does not have to look the
// component up. Without a renderer nothing is stretched.
void ParticleSystem::CopyRendererSettings()
{
    const ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(*this);
    m_RendererStretch.stretched = renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched;
    m_RendererStretch.velocityScale = renderer != nullptr ? renderer->GetVelocityScale() : 0.0f;
    m_RendererStretch.lengthScale = renderer != nullptr ? renderer->GetLengthScale() : 0.0f;
}

void ParticleSystem::GetTextureSheetTiles(int32_t& x, int32_t& y) const
{
    x = y = 1;
    if (m_UVModule->GetEnabled())
        m_UVModule->GetTiles(x, y);
}

void ParticleSystem::FlushQueuedSubEmissions()
{
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    if (steps.subEmitterTarget == nullptr)
        return;
    ParticleSystemRuntime& runtime = *m_Runtime;
    for (int q = 0; q < runtime.queuedSubEmissionCount; ++q)
    {
        const QueuedSubEmission& record = runtime.queuedSubEmissions[q];
        // A record whose slot is no longer in the tables has no target and is skipped. The
        // particles go straight into the child's main store, not through staging.
        if (ParticleSystem* target = steps.subEmitterTarget(*this, record.kind, record.slot))
            target->EmitFromRecord(record, false);
    }
}

// Fills the caller's arrays, whose element 0 belongs to particle from, so each needs room for to -
// from values. The modules change only these copies; the store keeps the start colours and sizes,
// so calling this again does not apply the curves twice.
void ParticleSystem::GetRenderValues(uint32_t from, uint32_t to, ColorRGBA32* colors, float* sizes)
{
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    std::copy(m_Store.color.begin() + from, m_Store.color.begin() + to, colors);
    std::copy(m_Store.size.begin() + from, m_Store.size.begin() + to, sizes);
    if (steps.colorValues != nullptr && (m_ColorModule->GetEnabled() || m_ColorBySpeedModule->GetEnabled()))
        steps.colorValues(*this, colors, from, to);
    if (steps.sizeValues != nullptr && (m_SizeModule->GetEnabled() || m_SizeBySpeedModule->GetEnabled()))
        steps.sizeValues(*this, sizes, from, to);
}

#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorBySpeedModule.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/RotationBySpeedModule.h"
#include "Runtime/Particles/RotationModule.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeBySpeedModule.h"
#include "Runtime/Particles/SizeModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

// A simulation speed of 10^38 is finite, yet no frame can take the steps it asks for. Each module's
// numbers are held here to the range its consistency step clamps them to, so that a value the step
// would change (and NaN, which a clamp keeps) is put back to its default with the line; the rest are
// held finite, its curves' scalars put back to a curve's default of 1. A curve's
// keys are read whole (Runtime/Particles/StoredCurve.h) and held to the same table: a time or value
// that is no number goes back to 0; a slope may be infinite (a stepped key), never NaN.
constexpr double kModuleLimit = 1e6;
const StoredFieldRange kParticleSystemRanges[] = {
    StoredNamed(StoredFromTo("speed", 0.0, 100.0, 1.0), "simulation speed"),
    // The duration, start lifetime and start size as the settings' and initial module's consistency
    // steps hold them: a duration divides each cycle's time.
    StoredNamed(StoredFromTo("lengthInSec", 0.1, 1e5, 5.0), "duration"),
    StoredNamed(StoredFromTo("startDelay", 0.0, 1e5, 0.0), "start delay"),
    StoredNamed(StoredFinite("InitialModule.gravityModifier", 0.0), "gravity modifier"),
    StoredNamed(StoredFinite("InitialModule.inheritVelocity", 0.0), "inherited velocity"),
    StoredNamed(StoredFromTo("InitialModule.startLifetime.scalar", 0.05, 1e5, 1.0), "start lifetime"),
    StoredNamed(StoredAtLeast("InitialModule.startSize.scalar", 0.0, kStoredFloatLimit, 1.0), "start size"),
    StoredNamed(StoredFinite("InitialModule.startSpeed.scalar", 1.0), "start speed"),
    StoredNamed(StoredFinite("InitialModule.startRotation.scalar", 1.0), "start rotation"),
    // The emission module's consistency step holds a rate and the burst times at 0 or above.
    StoredNamed(StoredAtLeast("EmissionModule.rate.scalar", 0.0, kModuleLimit, 1.0), "emission rate"),
    StoredNamed(StoredChoice("EmissionModule.m_Type", 2, 0), "emission type"),
    StoredNamed(StoredWhole("EmissionModule.m_BurstCount", 0, EmissionModule::kMaxBursts, EmissionModule::kMaxBursts), "burst count"),
    StoredNamed(StoredFromTo("EmissionModule.time0", 0.0, 1e5, 0.0), "burst time"),
    StoredNamed(StoredFromTo("EmissionModule.time1", 0.0, 1e5, 0.0), "burst time"),
    StoredNamed(StoredFromTo("EmissionModule.time2", 0.0, 1e5, 0.0), "burst time"),
    StoredNamed(StoredFromTo("EmissionModule.time3", 0.0, 1e5, 0.0), "burst time"),
    // Speed limits, which its consistency step holds at 0 or above.
    StoredFromTo("ClampVelocityModule.x.scalar", 0.0, kModuleLimit, 1.0),
    StoredFromTo("ClampVelocityModule.y.scalar", 0.0, kModuleLimit, 1.0),
    StoredFromTo("ClampVelocityModule.z.scalar", 0.0, kModuleLimit, 1.0),
    StoredFromTo("ClampVelocityModule.magnitude.scalar", 0.0, kModuleLimit, 1.0),
    // The texture sheet's frame curve scales a share of the sheet.
    StoredFromTo("UVModule.frameOverTime.scalar", 0.0, 1.0, 1.0),
    StoredFinite("*.*.scalar", 1.0, kModuleLimit),
    StoredFinite("*.*.maxCurve.m_Curve.time", 0.0),
    StoredFinite("*.*.maxCurve.m_Curve.value", 0.0),
    StoredNumber("*.*.maxCurve.m_Curve.inSlope", 0.0),
    StoredNumber("*.*.maxCurve.m_Curve.outSlope", 0.0),
    StoredFinite("*.*.minCurve.m_Curve.time", 0.0),
    StoredFinite("*.*.minCurve.m_Curve.value", 0.0),
    StoredNumber("*.*.minCurve.m_Curve.inSlope", 0.0),
    StoredNumber("*.*.minCurve.m_Curve.outSlope", 0.0),
    // As the shape module's consistency step holds them: a radius of at least 0.01, sizes of 0 or more.
    StoredFromTo("ShapeModule.radius", 0.01, kModuleLimit, 1.0),
    StoredFromTo("ShapeModule.angle", 0.0, 90.0, 25.0),
    StoredFromTo("ShapeModule.length", 0.0, kModuleLimit, 5.0),
    StoredFromTo("ShapeModule.boxX", 0.0, kModuleLimit, 1.0),
    StoredFromTo("ShapeModule.boxY", 0.0, kModuleLimit, 1.0),
    StoredFromTo("ShapeModule.boxZ", 0.0, kModuleLimit, 1.0),
    // The texture sheet runs at least once.
    StoredFromTo("UVModule.cycles", 1.0, kModuleLimit, 1.0),
    StoredFinite("ExternalForcesModule.multiplier", 1.0, kModuleLimit),
    StoredFromTo("ClampVelocityModule.dampen", 0.0, 1.0, 1.0),
    StoredFinite("SizeBySpeedModule.range.x", 0.0, kModuleLimit),
    StoredFinite("SizeBySpeedModule.range.y", 1.0, kModuleLimit),
    StoredFinite("RotationBySpeedModule.range.x", 0.0, kModuleLimit),
    StoredFinite("RotationBySpeedModule.range.y", 1.0, kModuleLimit),
    StoredFinite("ColorBySpeedModule.range.x", 0.0, kModuleLimit),
    StoredFinite("ColorBySpeedModule.range.y", 1.0, kModuleLimit),
    // As the collision module's consistency step holds them.
    StoredFromTo("CollisionModule.dampen", 0.0, 1.0, 0.0),
    StoredFromTo("CollisionModule.bounce", 0.0, 2.0, 1.0),
    StoredFromTo("CollisionModule.energyLossOnCollision", 0.0, 1.0, 0.0),
    StoredFinite("CollisionModule.minKillSpeed", 0.0, kModuleLimit),
    StoredFromTo("CollisionModule.particleRadius", 0.01, kModuleLimit, 0.01),
    // The world's collision cells; a size below the least one is raised to it where it is used.
    StoredFinite("CollisionModule.voxelSize", 0.5, kModuleLimit),
    // Every curve starts a constant and every gradient a colour; a mode past the four each has was
    // read as one of them at random places of the update.
    StoredChoice("*.*.minMaxState", 4, 0),
    StoredWhole("ShapeModule.type", kShapeSphere, kShapeConeVolumeShell, kShapeCone),
    StoredWhole("ShapeModule.placementMode", kPlacementVertex, kPlacementTriangle, kPlacementVertex),
    // The sheet's tile count is the product of the two, an int: past 2^15 each it overflowed.
    StoredWhole("UVModule.tilesX", 1, 1 << 15, 1),
    StoredWhole("UVModule.tilesY", 1, 1 << 15, 1),
    StoredChoice("UVModule.animationType", 2, 0),
    StoredWhole("CollisionModule.type", CollisionModule::kCollisionPlanes, CollisionModule::kCollisionWorld, CollisionModule::kCollisionPlanes),
    StoredWhole("CollisionModule.quality", CollisionModule::kCollisionQualityHigh, CollisionModule::kCollisionQualityLow,
                CollisionModule::kCollisionQualityHigh),
};
REGISTER_STORED_FIELD_RANGES(ParticleSystem, kParticleSystemRanges)

namespace
{
// Without a time manager (tools, tests of the stored form) the engine's default fixed step.
const float kDefaultFixedStep = 0.02f;

float FixedStep()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedStep;
}

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

std::vector<ParticleSystem*>& UpdateList()
{
    static std::vector<ParticleSystem*> systems = [] {
        std::vector<ParticleSystem*> list;
        list.reserve(32);
        return list;
    }();
    return systems;
}

void HandleMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().RebuildMeshCache();
}

void HandleMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().ClearMesh();
}
}  // namespace

void ParticleSystemUpdateList::Add(ParticleSystem& system)
{
    if (system.m_UpdateListIndex >= 0)
        return;
    system.m_UpdateListIndex = int32_t(UpdateList().size());
    UpdateList().push_back(&system);
}

void ParticleSystemUpdateList::Remove(ParticleSystem& system)
{
    const int32_t index = system.m_UpdateListIndex;
    if (index < 0)
        return;
    std::vector<ParticleSystem*>& list = UpdateList();
    list[size_t(index)] = list.back();
    list[size_t(index)]->m_UpdateListIndex = index;
    list.pop_back();
    system.m_UpdateListIndex = -1;
}

int ParticleSystemUpdateList::GetCount()
{
    return int(UpdateList().size());
}

ParticleSystem* ParticleSystemUpdateList::GetAt(int index)
{
    return UpdateList()[size_t(index)];
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Settings(new ParticleSystemSettings()), m_Runtime(new ParticleSystemRuntime()),
      m_SizeModule(new SizeModule()), m_RotationModule(new RotationModule()), m_ColorModule(new ColorModule()),
      m_UVModule(new UVModule()), m_VelocityModule(new VelocityModule()), m_ForceModule(new ForceModule()),
      m_ExternalForcesModule(new ExternalForcesModule()), m_ClampVelocityModule(new ClampVelocityModule()),
      m_SizeBySpeedModule(new SizeBySpeedModule()), m_RotationBySpeedModule(new RotationBySpeedModule()),
      m_ColorBySpeedModule(new ColorBySpeedModule()), m_CollisionModule(new CollisionModule()), m_SubModule(new SubModule()),
      m_FrameDt(1.0f), m_CollisionQuality(0), m_WorldCollisionInterval(0), m_WorldCollisionCountdown(0), m_RaycastBudget(0),
      m_UpdateListIndex(-1)
{
}

ParticleSystem::~ParticleSystem()
{
    // A job may still be running on this system; and a system destroyed while listed would
    // leave a dangling entry for the next frame.
    if (m_UpdateListIndex >= 0)
        SyncPendingUpdates();
    RemoveFromUpdateList();
    delete m_Runtime;
    delete m_Settings;
    delete m_SubModule;
    delete m_CollisionModule;
    delete m_ColorBySpeedModule;
    delete m_RotationBySpeedModule;
    delete m_SizeBySpeedModule;
    delete m_ClampVelocityModule;
    delete m_ExternalForcesModule;
    delete m_ForceModule;
    delete m_VelocityModule;
    delete m_UVModule;
    delete m_ColorModule;
    delete m_RotationModule;
    delete m_SizeModule;
}

void ParticleSystem::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass, nullptr, nullptr);
}

namespace
{
void DropDamagedSystem(Object& system, const std::string& what)
{
    static_cast<ParticleSystem&>(system).DropDamagedStoredForm(what);
}
} // namespace

void ParticleSystem::InitializeClass()
{
    // One system whose curve's key count lies refused its whole level as corrupted.
    SetDamagedObjectDrop(kClassID, &DropDamagedSystem);
    // Each with the parameter its message declares.
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &HandleMeshDeleted, kOnDidModifyMeshDelete.parameterClassID);
    RegisterMessageCallback(kClassID, kOnDidModifyMesh, &HandleMeshModified, kOnDidModifyMesh.parameterClassID);
}

void ParticleSystem::CheckModulesConsistency()
{
    m_Settings->CheckConsistency();
    m_InitialModule.CheckConsistency();
    m_ShapeModule.CheckConsistency();
    m_EmissionModule.CheckConsistency();
    m_UVModule->CheckConsistency();
    m_ClampVelocityModule->CheckConsistency();
    m_SizeBySpeedModule->CheckConsistency();
    m_RotationBySpeedModule->CheckConsistency();
    m_ColorBySpeedModule->CheckConsistency();
    m_CollisionModule->CheckConsistency();
}

// A stored limit of 10^9 let four bursts of 65,535 fill the store with a quarter of a million
// particles a cycle (more than a second a frame, a gigabyte), and one of 100,000 still more than half
// a second a frame; one below 0 is no limit anyone set and
// goes back to the module's default, which the line names (it was 0, and the particles were gone).
// The limit has two bounds a table's one default cannot give; the other stored values are held by
// the table above.
void ParticleSystem::CheckStoredValues()
{
    // What a system holds before anything is stored in it: the values a fault is put back to.
    const InitialModule initialDefaults;
    int& limit = m_InitialModule.maxNumParticles;
    if (limit < 0 || limit > kMaxStoredParticles)
    {
        const int bounded = limit < 0 ? initialDefaults.maxNumParticles : kMaxStoredParticles;
        m_StoredValues.Note("maximum particle count", std::to_string(limit), FormatString("from 0 to %d", kMaxStoredParticles),
                            std::to_string(bounded));
        limit = bounded;
    }
    CheckStoredModuleRelations();
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// Values a table's rule cannot hold alone, mended as the consistency step would mend them, each with
// the line: a system written after its consistency step ran stores none of them.
void ParticleSystem::CheckStoredModuleRelations()
{
    UVModule& sheet = *m_UVModule;
    const float wholeCycles = sheet.cycles >= 2.0f ? std::trunc(sheet.cycles) : 1.0f;
    if (!(sheet.cycles == wholeCycles))
    {
        m_StoredValues.Note("texture sheet cycles", FormatString("%g", sheet.cycles), "a whole number of at least 1",
                            FormatString("%g", wholeCycles));
        sheet.cycles = wholeCycles;
    }
    const int lastRow = std::max(1, sheet.tilesY) - 1;
    if (sheet.rowIndex < 0 || sheet.rowIndex > lastRow)
    {
        const int row = std::clamp(sheet.rowIndex, 0, lastRow);
        m_StoredValues.Note("texture sheet row", std::to_string(sheet.rowIndex), FormatString("from 0 to %d, its last row", lastRow),
                            std::to_string(row));
        sheet.rowIndex = row;
    }
    // A speed range never closes: the size and colour modules move its lower end, the rotation one
    // its upper.
    for (auto [range, what] : {std::pair{&m_SizeBySpeedModule->range, "size by speed module range x"},
                               std::pair{&m_ColorBySpeedModule->range, "color by speed module range x"}})
        if (range->y - 0.001f < range->x)
        {
            const float lower = range->y - 0.001f;
            m_StoredValues.Note(what, FormatString("%g", range->x), FormatString("at most %g, its upper end %g less 0.001", lower, range->y),
                                FormatString("%g", lower));
            range->x = lower;
        }
    Vector2f& rotationRange = m_RotationBySpeedModule->range;
    if (rotationRange.y < rotationRange.x + 0.001f)
    {
        const float upper = rotationRange.x + 0.001f;
        m_StoredValues.Note("rotation by speed module range y", FormatString("%g", rotationRange.y),
                            FormatString("at least %g, its lower end %g and 0.001", upper, rotationRange.x), FormatString("%g", upper));
        rotationRange.y = upper;
    }
    // The curves' search needs keys whose times rise; a read keeps those only.
    const std::pair<const MinMaxCurve*, const char*> curves[] = {
        {&m_InitialModule.startLifetime, "initial module start lifetime"},
        {&m_InitialModule.startSpeed, "initial module start speed"},
        {&m_InitialModule.startSize, "initial module start size"},
        {&m_InitialModule.startRotation, "initial module start rotation"},
        {&m_EmissionModule.rate, "emission module rate"},
        {&m_SizeModule->curve, "size module curve"},
        {&m_RotationModule->curve, "rotation module curve"},
        {&sheet.frameOverTime, "UV module frame over time"},
        {&m_VelocityModule->x, "velocity module x"},
        {&m_VelocityModule->y, "velocity module y"},
        {&m_VelocityModule->z, "velocity module z"},
        {&m_ForceModule->x, "force module x"},
        {&m_ForceModule->y, "force module y"},
        {&m_ForceModule->z, "force module z"},
        {&m_ClampVelocityModule->x, "clamp velocity module x"},
        {&m_ClampVelocityModule->y, "clamp velocity module y"},
        {&m_ClampVelocityModule->z, "clamp velocity module z"},
        {&m_ClampVelocityModule->magnitude, "clamp velocity module magnitude"},
        {&m_SizeBySpeedModule->curve, "size by speed module curve"},
        {&m_RotationBySpeedModule->curve, "rotation by speed module curve"},
    };
    for (const auto& [curve, what] : curves)
        for (const bool max : {true, false})
            if (max ? curve->MaxKeysDroppedOnRead() : curve->MinKeysDroppedOnRead())
            {
                const int kept = (max ? curve->MaxCurve() : curve->MinCurve()).GetKeyCount();
                m_StoredValues.Note(FormatString("%s %s curve's keys", what, max ? "max" : "min").c_str(), "out of time order",
                                    "in time order", FormatString("the %d of them whose times rise", kept));
            }
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    CheckModulesConsistency();
}

bool ParticleSystem::ComputeSupportsProcedural() const
{
    if (!m_Settings->moveWithTransform)
        return false;
    const int16_t lifetimeState = m_InitialModule.startLifetime.GetState();
    if (lifetimeState != kMMCScalar && lifetimeState != kMMCCurve)
        return false;
    if (m_EmissionModule.m_Type == 1)
        return false;
    if (m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled() ||
        m_CollisionModule->GetEnabled() || m_SubModule->GetEnabled())
        return false;
    if (m_RotationModule->GetEnabled() && !m_RotationModule->curve.IsPolynomialCapable())
        return false;
    if (m_VelocityModule->GetEnabled() &&
        !(m_VelocityModule->x.IsPolynomialCapable() && m_VelocityModule->y.IsPolynomialCapable() && m_VelocityModule->z.IsPolynomialCapable()))
        return false;
    if (m_ForceModule->GetEnabled() &&
        (m_ForceModule->randomizePerFrame ||
         !(m_ForceModule->x.IsPolynomialCapable() && m_ForceModule->y.IsPolynomialCapable() && m_ForceModule->z.IsPolynomialCapable())))
        return false;
    return true;
}

void ParticleSystem::DropDamagedStoredForm(const std::string& what)
{
    m_DamagedStoredForm = what.empty() ? std::string("it does not read as stored") : what;
    // What its checks found past the lie was read from other fields' bytes: only the drop is told.
    m_DamagedInFile = m_StoredValues.InFilePhrase();
    m_StoredValues = StoredValueCheck();
    m_Settings->playOnAwake = false;
    m_InitialModule.maxNumParticles = 0;
    m_EmissionModule.m_BurstCount = 0;
}

void ParticleSystem::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (Varav::GameObject* owner = GetGameObjectPtr())
    {
        m_StoredValues.Report("ParticleSystem", owner->GetName(), GetInstanceID());
        if (!m_DamagedStoredForm.empty())
        {
            WarningStringObject(FormatString("The ParticleSystem of game object '%s'%s does not read as stored (%s); it is left "
                                             "stopped and emits nothing",
                                             owner->GetName(), m_DamagedInFile.c_str(), m_DamagedStoredForm.c_str()),
                                GetInstanceID());
            m_DamagedStoredForm.clear();
        }
    }
    m_InitialModule.Reseed(*m_Settings);
    m_ShapeModule.Bind(this, *m_Settings);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (awakeMode != 0 && gameObject != nullptr && gameObject->IsActive())
    {
        if (Transform* transform = gameObject->GetTransformPtr())
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            m_Runtime->localToWorld.SetTR(position, rotation);
            m_Runtime->worldToLocal.SetTRInverse(position, rotation);
        }
        m_Runtime->maxSize = 0.0f;
        m_Runtime->proceduralInvalid = false;
        if (IsInPlayMode() && m_Settings->playOnAwake && awakeMode != 16)
            Play(true);
    }
    if (m_Store.GetParticleCount() > 0 || m_Runtime->playing)
        AddToUpdateList();
}

void ParticleSystem::ResetFromSurroundings()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->FindComponentDerived(kRendererClassID) != nullptr)
        return;
    std::string error;
    Varav::Component* added = AddComponentWithRequirements(*gameObject, kRendererClassID, nullptr, error);
    if (added == nullptr)
    {
        LogMessage(error, 0, "", __LINE__, kLogModeLog);
        return;
    }
    ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(added);
    if (renderer.GetMaterialCount() < 1)
        renderer.ResizeMaterialList(1);
    renderer.SetMaterial(0, 0);
}

void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (m_UpdateListIndex >= 0)
        SyncPendingUpdates();
    RemoveFromUpdateList();
}

void ParticleSystem::AddToUpdateList()
{
    ParticleSystemUpdateList::Add(*this);
}

void ParticleSystem::RemoveFromUpdateList()
{
    ParticleSystemUpdateList::Remove(*this);
}

void ParticleSystem::AutoPrewarm()
{
    if (m_Settings->prewarm && m_Settings->looping)
        Simulate(0.0f, true);
}

void ParticleSystem::Play(bool autoPrewarm)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ParticleSystemRuntime& runtime = *m_Runtime;
    if (runtime.driverOwned)
        return;
    runtime.stopEmitting = false;
    runtime.playing = true;
    if (runtime.needRestart)
    {
        if (m_Settings->prewarm)
        {
            if (autoPrewarm)
                AutoPrewarm();
        }
        else
            runtime.delayRemaining = m_Settings->startDelay;
        runtime.playing = true;
        runtime.time = 0.0f;
        runtime.loopCount = 0;
        runtime.proceduralInvalid = false;
        runtime.accumulatedDt = 0.0f;
        runtime.emissionState = EmissionState();
    }
    if (runtime.culled && CanCull())
    {
        Cull();
        return;
    }
    AddToUpdateList();
}

void ParticleSystem::Stop()
{
    m_Runtime->needRestart = true;
    m_Runtime->stopEmitting = true;
}

void ParticleSystem::Pause()
{
    m_Runtime->playing = false;
    m_Runtime->needRestart = false;
    RemoveFromUpdateList();
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_Store.SetParticleCount(0);
    m_StagingStore.SetParticleCount(0);
    m_Runtime->emissionEvents.clear();
    if (m_Runtime->stopEmitting)
    {
        m_Runtime->playing = false;
        RemoveFromUpdateList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        PostUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    if (m_Runtime->playing || !m_Runtime->needRestart)
        return true;
    return m_Store.GetParticleCount() > 0 || m_StagingStore.GetParticleCount() > 0;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    if (restart)
    {
        m_InitialModule.Reseed(*m_Settings);
        m_ShapeModule.Reseed(*m_Settings);
        runtime.needRestart = true;
        runtime.stopEmitting = true;
        Clear(true);
        Play(false);
        if (runtime.delayRemaining > 0.0f)
        {
            const float delay = runtime.delayRemaining;
            runtime.delayRemaining = std::max(0.0f, delay - t);
            t = delay > t ? 0.0f : t - delay;
        }
        float window = 0.0f;
        if (!ComputeSimulationStart(t, window))
        {
            runtime.needRestart = true;
            runtime.stopEmitting = true;
            Clear(true);
            return;
        }
        Update(window, true, CanCull(), 0);
    }
    else
    {
        runtime.playing = true;
        Update(t, true, false, 0);
    }
    runtime.playing = false;
    runtime.needRestart = false;
    RemoveFromUpdateList();
}

float ParticleSystem::GetMaxStartLifetime() const
{
    return m_InitialModule.startLifetime.GetMinMax().second;
}

bool ParticleSystem::ComputeSimulationStart(float t, float& window)
{
    const float step = FixedStep();
    const float maxLife = GetMaxStartLifetime();
    const float d = m_Settings->lengthInSec;
    if (!m_Settings->looping && maxLife + d < t)
        return false;
    float life = maxLife;
    if (m_SubModule->GetEnabled())
        life = std::max(maxLife, GetMaxSubEmitterLifetime(maxLife));
    const float m = std::fmod(t, step);
    float w = life + m;
    float start = t - life - m;
    float span;
    float dir = 1.0f;
    if (m_Settings->prewarm)
    {
        if (start < 0.0f)
            dir = -1.0f;
        span = std::fabs(start);
        // Whole cycles at a time, so that even a far negative start ends within one cycle.
        if (start < 0.0f)
            start += std::ceil(-start / d) * d;
        while (start < 0.0f)
            start += d;
    }
    else
    {
        start = span = std::max(0.0f, start);
        w = std::min(w, t);
    }
    m_Runtime->time = std::fmod(start, d);
    const float end = span + start;
    if (!(start + step > start) || !(end + step > end))
    {
        LogMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", 0, "",
                   __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    // The owed fraction of a particle that an emission running over [start, end) would carry, so
    // that the particles of the window come at the same phase as in a real playback.
    EmissionState primed;
    EmissionState saved = m_Runtime->emissionState;
    m_Runtime->emissionState = EmissionState();
    const Vector3f still(0.0f, 0.0f, 0.0f);
    for (float x = start; x + 0.0001f < end; x += step)
    {
        int timed = 0;
        CalculateEmissionCount(still, std::fmod(x, d), std::fmod(x + step, d), step, timed);
    }
    primed = m_Runtime->emissionState;
    m_Runtime->emissionState = saved;
    float a = primed.accumulator;
    if (dir < 0.0f)
        a = 1.0f - a;
    m_Runtime->emissionState.accumulator = a + 0.0001f;
    window = w;
    return true;
}

float ParticleSystem::GetMaxSubEmitterLifetime(float parentLife)
{
    std::vector<ParticleSystem*> path(1, this);
    return GetMaxSubEmitterLifetime(parentLife, path);
}

float ParticleSystem::GetMaxSubEmitterLifetime(float parentLife, std::vector<ParticleSystem*>& path)
{
    float best = 0.0f;
    for (PPtr<ParticleSystem>& slot : m_SubModule->subEmitters)
    {
        ParticleSystem* child = slot.Deref();
        // A system already on the path would make a cycle (A -> B -> A) without end.
        if (child == nullptr || std::find(path.begin(), path.end(), child) != path.end())
            continue;
        const float L = parentLife + child->GetMaxStartLifetime();
        path.push_back(child);
        best = std::max({best, L, child->GetMaxSubEmitterLifetime(L, path)});
        path.pop_back();
    }
    return best;
}

bool ParticleSystem::CanCull()
{
    // Stretched particles are bounded by their tails, which the procedural bounds do not know.
    ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(*this);
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
        return false;
    return m_Runtime->supportsProcedural && !m_Runtime->proceduralInvalid;
}

void ParticleSystem::CheckCull()
{
    // Only a renderer registered in the scene culls its system: one that is leaving the scene
    // says it became invisible too, and that is no reason to stop simulating.
    ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(*this);
    if (renderer == nullptr || renderer->GetSceneHandle() == kInvalidSceneHandle)
        return;
    if (!m_Runtime->culled && CanCull())
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsInPlayMode())
        return;
    m_Runtime->culled = true;
    Clear(false);
    m_Runtime->culledAtTime = CurrentTime();
    RemoveFromUpdateList();
}

void ParticleSystem::Uncull()
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    if (!runtime.culled)
        return;
    runtime.culled = false;
    if (runtime.stopEmitting || !runtime.playing || !IsInPlayMode())
        return;
    if (CanCull())
    {
        const double elapsed = (CurrentTime() - runtime.culledAtTime) + (double(runtime.loopCount) * m_Settings->lengthInSec + runtime.time);
        Simulate(float(elapsed), true);
        Play(false);
    }
    else
    {
        // The system can no longer be fast-forwarded (scripts changed it while culled), but it is
        // visible and playing: it rejoins the update where it stands rather than stay frozen.
        Play(false);
    }
}

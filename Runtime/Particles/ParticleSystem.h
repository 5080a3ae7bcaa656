#pragma once
// The particle system component (class 198): its settings, its sixteen modules, its particles and
// its playback state. Playback, fast-forward, prewarm and culling while invisible are here; the
// per-frame simulation, sub-emitters and the script surface are separate steps. Every operation
// runs on the main thread after the system's pending update has been synchronised.

#include <cstdint>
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
    bool ComputeSupportsProcedural() const;

    bool CanCull();
    void CheckCull();
    void Cull();
    void Uncull();

    // The end of an update for a stopped system: once its last particle has died it stops playing
    // and leaves the update list.
    void FinishStoppedPlayback();

    // One update over dt. The simulation comes with the update pipeline; until then it records
    // the window and the way it was asked for.
    void Update(float dt, bool fixedStep, bool procedural, int32_t raycastBudget);
    struct UpdateRecord
    {
        float dt;
        bool fixedStep;
        bool procedural;
        int32_t raycastBudget;
    };
    const std::vector<UpdateRecord>& GetUpdateRecords() const { return m_UpdateRecords; }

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

private:
    float GetMaxStartLifetime() const;
    float GetMaxSubEmitterLifetime(float parentLife, std::vector<ParticleSystem*>& path);
    void AddToUpdateList();
    void RemoveFromUpdateList();
    void AutoPrewarm();
    void CheckModulesConsistency();

    ParticleStore m_Store;
    ParticleStore m_StagingStore;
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
    std::vector<UpdateRecord> m_UpdateRecords;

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
    if constexpr (!TransferFunction::IsTypeTreeTransfer() && !TransferFunction::IsRemapPPtrTransfer())
        CheckModulesConsistency();
    if constexpr (TransferFunction::IsReading())
    {
        m_Runtime->supportsProcedural = ComputeSupportsProcedural();
        m_Runtime->proceduralInvalid = true;
    }
}

// The update's seams for the force, external forces and colour modules.

#include "Runtime/Particles/ParticleSystem.h"

namespace
{
void ForceStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float step)
{
    system.GetForceModule().Update(system.GetSettings(), system.GetRuntime(), store, from, to, step);
}

// Takes no range or step because it covers the whole store and works from each particle's age.
void ForceProcedural(ParticleSystem& system)
{
    system.GetForceModule().ApplyProcedural(system.GetSettings(), system.GetRuntime(), system.GetStore());
}

// The module's box widens the system's by its own extent on each side.
void ForceBounds(ParticleSystem& system, Vector3f& boundsMin, Vector3f& boundsMax, float maxLife)
{
    Vector3f lo, hi;
    system.GetForceModule().GetProceduralBounds(lo, hi, system.GetRuntime().worldToLocal, maxLife);
    // On one axis, bounds 0 to 4 with lo -2 and hi 3 become -2 to 7.
    boundsMin += lo;
    boundsMax += hi;
}

void ExternalForcesStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float step)
{
    system.GetExternalForcesModule().Update(system.GetSettings(), system.GetRuntime(), store, from, to, step);
}

// Fills the records that ExternalForcesStep reads; they stay valid until ReleaseWindZones runs as
// the post-update step.
void CollectWindZones(ParticleSystem& system)
{
    system.GetExternalForcesModule().CollectWindZones(system.GetSettings(), system.GetRuntime());
}

// Static call: releasing depends on the runtime's records alone, not on the module's settings.
void ReleaseWindZones(ParticleSystem& system)
{
    ExternalForcesModule::ReleaseWindZones(system.GetRuntime());
}

// colors[0] belongs to particle from; lifetime first, then speed.
void ColorValues(ParticleSystem& system, ColorRGBA32* colors, uint32_t from, uint32_t to)
{
    const ParticleStore& store = system.GetStore();
    // The enabled checks sit here because neither module's Update makes one. With both on, the
    // second multiplies what the first left in the same array.
    if (system.GetColorModule().GetEnabled())
        system.GetColorModule().Update(store, colors, from, to);
    if (system.GetColorBySpeedModule().GetEnabled())
        system.GetColorBySpeedModule().Update(store, colors, from, to);
}
}  // namespace

// Sets only the entries of these modules, so it can fill the same table as InstallCollisionSteps
// in either order.
void InstallForceAndColourSteps(ParticleModuleSteps& steps)
{
    steps.force = ForceStep;
    steps.forceProcedural = ForceProcedural;
    steps.forceBounds = ForceBounds;
    steps.externalForces = ExternalForcesStep;
    steps.externalForcesPreUpdate = CollectWindZones;
    steps.externalForcesPostUpdate = ReleaseWindZones;
    steps.colorValues = ColorValues;
}

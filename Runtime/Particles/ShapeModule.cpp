#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

ShapeModule::ShapeModule()
    : ParticleSystemModule(true), type(kShapeCone), radius(1.0f), angle(25.0f), length(5.0f), boxX(1.0f), boxY(1.0f), boxZ(1.0f),
      placementMode(kPlacementVertex), randomDirection(false), random(0)
{
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, int32_t(kShapeSphere), int32_t(kShapeConeVolumeShell));
    placementMode = std::clamp(placementMode, int32_t(kPlacementVertex), int32_t(kPlacementTriangle));
    angle = Clamp(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
}

void ShapeModule::Reseed(const ParticleSystemSettings& settings)
{
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSystemSeed());
}

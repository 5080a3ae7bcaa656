#include "Runtime/Particles/RotationModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

RotationModule::RotationModule() : ParticleSystemModule(false) {}

#include "Runtime/Particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

ExternalForcesModule::ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

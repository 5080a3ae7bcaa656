#include "Runtime/Particles/VelocityModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

VelocityModule::VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

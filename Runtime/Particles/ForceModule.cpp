#include "Runtime/Particles/ForceModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

ForceModule::ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false), random(0) {}

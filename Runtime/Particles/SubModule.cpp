#include "Runtime/Particles/SubModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

SubModule::SubModule() : ParticleSystemModule(false) {}

#include "Runtime/Particles/SizeModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

SizeModule::SizeModule() : ParticleSystemModule(false) {}

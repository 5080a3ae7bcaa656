#include "Runtime/Particles/ColorModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

ColorModule::ColorModule() : ParticleSystemModule(false) {}

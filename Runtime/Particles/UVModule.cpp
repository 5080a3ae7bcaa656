#include "Runtime/Particles/UVModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

UVModule::UVModule() : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(0), rowIndex(0), cycles(1.0f), randomRow(true) {}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(1, tilesX);
    tilesY = std::max(1, tilesY);
    // Truncated toward zero; anything below 2 (NaN and the negatives too) runs once.
    cycles = cycles >= 2.0f ? std::trunc(cycles) : 1.0f;
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    const bool optimized = frameOverTime.IsOptimized();
    frameOverTime.SetScalar(Clamp(frameOverTime.GetScalar(), 0.0f, 1.0f));
    frameOverTime.SetIsOptimized(optimized);
}

#include "Runtime/Particles/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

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

void UVModule::UpdateSheetIndices(const ParticleStore& store, float* sheetIndices, uint32_t first, uint32_t end) const
{
    if (animationType == 0)
    {
        for (uint32_t i = first; i < end; ++i)
        {
            const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
            const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kCurveStream));
            const float v = cycles * frameOverTime.Evaluate(t, r);
            sheetIndices[i] = v - std::floor(v);
        }
        return;
    }
    if (animationType != 1)
        return;
    // One row's share of the sheet, in this form so that it rounds as the tile arithmetic expects.
    const float c = float(tilesX) * (1.0f / float(tilesX * tilesY));
    const float fixedRow = std::floor(float(tilesY) * (float(rowIndex) * c));
    for (uint32_t i = first; i < end; ++i)
    {
        const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kCurveStream));
        const float v = cycles * frameOverTime.Evaluate(t, r);
        // A row value of exactly 1 picks the row below the sheet; the renderer draws it as it comes.
        const float row = randomRow ? std::floor(float(tilesY) * Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRowStream))) : fixedRow;
        const float rowStart = c * row;
        const float f = v - std::floor(v);
        sheetIndices[i] = (1.0f - f) * rowStart + f * (rowStart + c);
    }
}

#pragma once
// Texture sheet animation: which tile of a tilesX by tilesY sheet a particle shows over its life,
// through the whole sheet or along one row.
// Disabled from construction.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class UVModule : public ParticleSystemModule
{
public:
    UVModule();

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    enum : uint32_t
    {
        // The stream of a particle's random position between the two curves, and of its row.
        kCurveStream = 0x13740583u,
        kRowStream = 0xAF502044u
    };
    void GetTiles(int32_t& x, int32_t& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    // The sheet index of particles [first, end) into sheetIndices at the same places: the tile
    // (times the tile count) and the blend towards the next, from the particle's age and seed.
    void UpdateSheetIndices(const ParticleStore& store, float* sheetIndices, uint32_t first, uint32_t end) const;

    MinMaxCurve frameOverTime;
    int32_t tilesX;
    int32_t tilesY;
    // 0 whole sheet, 1 single row.
    int32_t animationType;
    int32_t rowIndex;
    // A whole number of runs per lifetime.
    float cycles;
    bool randomRow;
};

template <class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
}

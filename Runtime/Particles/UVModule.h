#pragma once
// Texture sheet animation: which tile of a tilesX by tilesY sheet a particle shows over its life,
// through the whole sheet or along one row.
// Disabled from construction; its per-particle work comes with its own step.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    UVModule();

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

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

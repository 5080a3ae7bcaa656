#pragma once
// Sub-emitters: the systems each particle drives while it lives, when it collides and when it
// dies, two a kind.
// Disabled from construction; its per-particle work comes with its own step.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class ParticleSystem;

class SubModule : public ParticleSystemModule
{
public:
    SubModule();

    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum
    {
        kSlotsPerKind = 2,
        kSlotCount = 6
    };

    // Birth 0, birth 1, collision 0, collision 1, death 0, death 1: the stored order.
    PPtr<ParticleSystem> subEmitters[kSlotCount];
};

template <class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    static const char* const kNames[kSlotCount] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                                   "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
    for (int i = 0; i < kSlotCount; ++i)
        transfer.Transfer(subEmitters[i], kNames[i]);
}

#pragma once
// A scene component that marks where light probes were placed; at run time it carries no probe
// data and joins no behaviour manager.

#include "Runtime/Core/Behaviours/Behaviour.h"

class LightProbeGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour, 220)
public:
    LightProbeGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~LightProbeGroup() override {}

    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

void RegisterLightProbeGroupClass();

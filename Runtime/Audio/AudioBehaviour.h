#pragma once
// The abstract base of the audio components (sources and listeners): what filter components
// require to be on their game object.

#include "Runtime/Core/Behaviours/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~AudioBehaviour() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

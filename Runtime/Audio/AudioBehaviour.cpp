/*
 * Supplies the out-of-line parts of AudioBehaviour: its class record, serialization code and
 * defaulted destructor.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

AudioBehaviour::~AudioBehaviour() = default;

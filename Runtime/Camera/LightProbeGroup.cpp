/*
 * Registers LightProbeGroup with the class registry and brings in its serialization code, passing
 * null for the three callbacks after RegisterClass.
 */
#include "Runtime/Camera/LightProbeGroup.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(LightProbeGroup)
IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

void RegisterLightProbeGroupClass()
{
    RegisterClassCallbacks(LightProbeGroup::kClassID, &LightProbeGroup::RegisterClass, nullptr, nullptr, nullptr);
}

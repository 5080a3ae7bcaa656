// The internal calls of VaravEngine.LightProbeGroup. The group carries no probe data at run time:
// its positions read as a new empty array on every call, and writes are dropped.

#include "Runtime/Camera/LightProbeGroup.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

using BindingHelpers::Register;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* LightProbeGroup_get_probePositions(MonoObject* self)
{
    ResolveManagedObjectWrapperOrRaise<LightProbeGroup>(self);
    return NewManagedValueArray(kManagedVector3, nullptr, 0, 3 * sizeof(float));
}

VARAV_RAISES_MANAGED_EXCEPTION void LightProbeGroup_set_probePositions(MonoObject* self, MonoArray*)
{
    ResolveManagedObjectWrapperOrRaise<LightProbeGroup>(self);
}
} // namespace

void RegisterLightProbeGroupBindings()
{
    Register("VaravEngine.LightProbeGroup::get_probePositions", &LightProbeGroup_get_probePositions);
    Register("VaravEngine.LightProbeGroup::set_probePositions", &LightProbeGroup_set_probePositions);
}

#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedStrings.h"

#include <mono/metadata/object.h>

namespace
{
// Outside 0..31 the tag manager logs "Layer index out of bounds" and answers the empty name.
MonoString* LayerMask_LayerToName(int layer)
{
    return NewManagedStringFromStdString(TagManager::LayerToString(layer));
}

int LayerMask_NameToLayer(MonoString* name)
{
    return TagManager::StringToLayer(ManagedStringToEngineString(name));
}
} // namespace

void RegisterLayerMaskBindings()
{
    mono_add_internal_call("VaravEngine.LayerMask::LayerToName", reinterpret_cast<const void*>(&LayerMask_LayerToName));
    mono_add_internal_call("VaravEngine.LayerMask::NameToLayer", reinterpret_cast<const void*>(&LayerMask_NameToLayer));
}

/*
 * Lets scripts ask a GUI layer what lies at a screen position: the one call raises for a missing
 * layer, runs the layer's hit test and hands back the managed wrapper of the result.
 */
#include "Runtime/LegacyEffects/Scripting/GUILayerBindings.h"

#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, Vector3f* screenPosition)
{
    GUILayer& layer = ResolveManagedObjectWrapperOrRaise<GUILayer>(self);
    return ManagedWrapperOf(layer.HitTest(*screenPosition));
}
} // namespace

void RegisterGUILayerBindings()
{
    BindingHelpers::Register("VaravEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
}

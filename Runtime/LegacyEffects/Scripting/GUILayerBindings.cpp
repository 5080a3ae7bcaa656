#include "Runtime/LegacyEffects/Scripting/GUILayerBindings.h"

#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, Vector3f* screenPosition)
{
    Object* object = GetEngineObjectOfManagedObject(self, GUILayer::kClassID);
    if (object == nullptr)
        BindingHelpers::RaiseNullReferenceException();
    GUIElement* element = static_cast<GUILayer*>(object)->HitTest(*screenPosition);
    return element != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(element)) : nullptr;
}

void RegisterGUILayerBindings()
{
    BindingHelpers::Register("VaravEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
}
} // namespace

void InstallLegacyEffectBindings()
{
    AddInternalCallRegistration(&RegisterGUILayerBindings);
    AddInternalCallRegistration(&RegisterGUITextureBindings);
    AddInternalCallRegistration(&RegisterGUITextBindings);
}

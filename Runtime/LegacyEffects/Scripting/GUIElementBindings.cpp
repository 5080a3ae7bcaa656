// Both calls measure within the camera's pixel rectangle, or the window's when no camera is given.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

namespace
{
// The camera is resolved tolerantly, unlike the element in the two calls below, so leaving it out
// is no error: the null goes on to GetCameraOrWindowPixelRect, which picks the rectangle.
Rectf PixelRectOfCameraArgument(MonoObject* camera)
{
    return GetCameraOrWindowPixelRect(ResolveManagedObjectWrapper<Camera>(camera));
}

// Only x and y take part in the test; the z of the screen position is dropped.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
{
    GUIElement& element = ResolveManagedObjectWrapperOrRaise<GUIElement>(self);
    return BoolToManaged(element.HitTest(Vector2f(screenPosition->x, screenPosition->y), PixelRectOfCameraArgument(camera)));
}

VARAV_RAISES_MANAGED_EXCEPTION Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    // Resolved in a statement of its own, so a missing element raises before the camera argument
    // is looked at.
    GUIElement& element = ResolveManagedObjectWrapperOrRaise<GUIElement>(self);
    return element.GetScreenRect(PixelRectOfCameraArgument(camera));
}
} // namespace

void RegisterGUIElementBindings()
{
    BindingHelpers::Register("VaravEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElement_INTERNAL_CALL_HitTest);
    BindingHelpers::Register("VaravEngine.GUIElement::GetScreenRect", &GUIElement_GetScreenRect);
}

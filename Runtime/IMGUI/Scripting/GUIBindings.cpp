#include "Runtime/IMGUI/Scripting/GUIBindings.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// The managed matrix has the native layout: sixteen singles, column by column.
struct ManagedMatrix
{
    float m[16];
};
static_assert(sizeof(ManagedMatrix) == sizeof(Matrix4x4f), "a matrix crosses as a plain 64-byte copy");

GUIClipState& Clips() { return GetIMGUIState().clipState; }
InputEvent& CurrentEvent() { return *GetIMGUIState().currentEvent; }

void GUIClip_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset, MonoBoolean resetOffset)
{
    GUIClip::Push(Clips(), CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
}

void GUIClip_Pop() { GUIClip::Pop(Clips(), CurrentEvent()); }

Rectf GUIClip_GetTopRect() { return GUIClip::GetTopRect(Clips()); }

MonoBoolean GUIClip_get_enabled() { return GUIClip::GetEnabled(Clips()) ? 1 : 0; }

void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* position) { *position = GUIClip::Unclip(Clips(), *position); }

Rectf GUIClip_get_topmostRect() { return GUIClip::GetTopmostRect(Clips()); }

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect) { *rect = GUIClip::Unclip(Clips(), *rect); }

void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* absolutePosition) { *absolutePosition = GUIClip::Clip(Clips(), *absolutePosition); }

void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* absoluteRect) { *absoluteRect = GUIClip::Clip(Clips(), *absoluteRect); }

void GUIClip_Reapply() { GUIClip::Reapply(Clips(), CurrentEvent()); }

ManagedMatrix GUIClip_GetMatrix()
{
    ManagedMatrix result;
    std::memcpy(result.m, GUIClip::GetMatrix(Clips()).GetPtr(), sizeof(result.m));
    return result;
}

void GUIClip_INTERNAL_CALL_SetMatrix(const ManagedMatrix* matrix)
{
    GUIClip::SetMatrix(Clips(), CurrentEvent(), Matrix4x4f(matrix->m));
}

Rectf GUIClip_get_visibleRect() { return GUIClip::GetVisibleRect(Clips()); }

void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* output) { *output = GUIClip::GetAbsoluteMousePosition(Clips()); }

// The platform's cursor flash period in seconds.
float GUISettings_Internal_GetCursorFlashSpeed() { return 2.0f; }
} // namespace

void RegisterGUIClipBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_INTERNAL_CALL_Push);
    Register("VaravEngine.GUIClip::Pop", &GUIClip_Pop);
    Register("VaravEngine.GUIClip::GetTopRect", &GUIClip_GetTopRect);
    Register("VaravEngine.GUIClip::get_enabled", &GUIClip_get_enabled);
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &GUIClip_INTERNAL_CALL_Unclip_Vector2);
    Register("VaravEngine.GUIClip::get_topmostRect", &GUIClip_get_topmostRect);
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Unclip_Rect", &GUIClip_INTERNAL_CALL_Unclip_Rect);
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Clip_Vector2", &GUIClip_INTERNAL_CALL_Clip_Vector2);
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Internal_Clip_Rect", &GUIClip_INTERNAL_CALL_Internal_Clip_Rect);
    Register("VaravEngine.GUIClip::Reapply", &GUIClip_Reapply);
    Register("VaravEngine.GUIClip::GetMatrix", &GUIClip_GetMatrix);
    Register("VaravEngine.GUIClip::INTERNAL_CALL_SetMatrix", &GUIClip_INTERNAL_CALL_SetMatrix);
    Register("VaravEngine.GUIClip::get_visibleRect", &GUIClip_get_visibleRect);
    Register("VaravEngine.GUIClip::Internal_GetAbsoluteMousePosition", &GUIClip_Internal_GetAbsoluteMousePosition);
}

void RegisterGUISettingsBindings()
{
    BindingHelpers::Register("VaravEngine.GUISettings::Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed);
}

void RegisterIMGUIBindings()
{
    RegisterGUIClipBindings();
    RegisterGUISettingsBindings();
}

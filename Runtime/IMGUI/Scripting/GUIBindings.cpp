/*
 * Turns script calls on the GUI classes into operations on the one global GUI state, its clip
 * stack and its windows. Each body fetches that state, converts the managed arguments (booleans,
 * strings, content, styles), calls the native function and converts the result back. Content goes
 * through a single shared temporary that borrows the managed strings, so a converted content is
 * good only until the next conversion. The register functions at the end bind the bodies to their
 * managed names, and RegisterIMGUIBindings runs them in class order.
 */
#include "Runtime/IMGUI/Scripting/GUIBindings.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIContentScripting.h"
#include "Runtime/IMGUI/SystemCopyBuffer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The managed matrix has the native layout: sixteen singles, column by column.
struct ManagedMatrix
{
    // Column c, row r lies at index c * 4 + r, so column 1, row 2 is m[6].
    float m[16];
};
// Sixteen singles of 4 bytes make 64. GUIClip_GetMatrix copies that many bytes straight out of the
// native matrix, so a change in its size has to stop the build here.
static_assert(sizeof(ManagedMatrix) == sizeof(Matrix4x4f), "a matrix crosses as a plain 64-byte copy");

// The state is looked up on each call and no reference is kept between calls. Clips() is a part of
// the same state, so clip calls and control calls work on one object.
GUIState& State() { return GetIMGUIState(); }
GUIClipState& Clips() { return GetIMGUIState().clipState; }


// A null native object becomes a managed null, which is how a script sees a material or skin that
// is not there.
MonoObject* WrapperOf(Object* object) { return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr; }

// An owned copy: the managed string may go once the call returns.
UTF16String OwnedUTF16(MonoString* string)
{
    // A null string counts as empty text, and the early return keeps null away from the Mono
    // string accessors below.
    if (string == nullptr)
        return UTF16String();
    // The length is in 16-bit units and is passed along, so a NUL inside the text does not cut it
    // short. A character outside the basic plane counts as two.
    return UTF16String(reinterpret_cast<const uint16_t*>(mono_string_chars(string)), size_t(mono_string_length(string)));
}

// A style address of zero would be read through: the control goes on with a default style.
const GUIStyle& StyleOrDefault(const GUIStyle* style)
{
    // Built on first use and kept for the life of the process, so the returned reference stays
    // valid after this function ends. It is shared by every control that comes without a style,
    // hence const.
    static const GUIStyle fallback;
    return style != nullptr ? *style : fallback;
}

// ---- GUI ----

void GUI_INTERNAL_get_color(ColorRGBAf* value) { *value = State().color; }
// Colours cross by address: a getter fills the caller's colour and a setter copies from it. The
// values are stored as given, with no clamping here, and the pointer must not be null.
void GUI_INTERNAL_set_color(const ColorRGBAf* value) { State().color = *value; }
void GUI_INTERNAL_get_backgroundColor(ColorRGBAf* value) { *value = State().backgroundColor; }
void GUI_INTERNAL_set_backgroundColor(const ColorRGBAf* value) { State().backgroundColor = *value; }
void GUI_INTERNAL_get_contentColor(ColorRGBAf* value) { *value = State().contentColor; }
void GUI_INTERNAL_set_contentColor(const ColorRGBAf* value) { State().contentColor = *value; }
// The native flag is a number in which anything but zero means true. Scripts get exactly 0 or 1: a
// stored 4 would come back as 1. The setters store only 0 or 1 too.
MonoBoolean GUI_get_changed() { return State().changed != 0 ? 1 : 0; }
void GUI_set_changed(ManagedBool value) { State().changed = (BoolFromManaged(value) ? 1 : 0); }
MonoBoolean GUI_get_enabled() { return State().enabled != 0 ? 1 : 0; }
void GUI_set_enabled(ManagedBool value) { State().enabled = (BoolFromManaged(value) ? 1 : 0); }

MonoString* GUI_Internal_GetTooltip()
{
    const GUIState& state = State();
    // The mouse tooltip wins whenever it is set, even to an empty text, because the test asks
    // whether the optional holds a value and not whether the text has characters. The keyboard
    // tooltip is used only when no mouse tooltip is set.
    const std::optional<UTF16String>& chosen = state.mouseTooltip ? state.mouseTooltip : state.keyTooltip;
    // ToManagedString gives null for an empty text, so a script cannot tell an empty tooltip from
    // one that was never set.
    return chosen ? ToManagedString(*chosen) : nullptr;
}

void GUI_Internal_SetTooltip(MonoString* tooltip)
{
    // One copy serves both slots. A null tooltip arrives here as empty text, so it sets both slots
    // to empty and does not unset them.
    const UTF16String text = OwnedUTF16(tooltip);
    State().SetMouseTooltip(text);
    State().SetKeyTooltip(text);
}

// Unlike GUI_Internal_GetTooltip this does not fall back on the keyboard tooltip: with only that
// one set, the result is null.
MonoString* GUI_Internal_GetMouseTooltip()
{
    const GUIState& state = State();
    return state.mouseTooltip ? ToManagedString(*state.mouseTooltip) : nullptr;
}

// A plain field of the state, separate from the `onGUIDepth` that GUIUtility_Internal_GetGUIDepth
// reports.
int GUI_get_depth() { return State().depth; }
void GUI_set_depth(int depth) { State().depth = depth; }

void GUI_INTERNAL_CALL_DoLabel(const Rectf* position, MonoObject* content, const GUIStyle* style)
{
    // The temporary content borrows the characters of the managed strings without copying them, so
    // it must not be kept past the call. A null content logs a warning and goes on as empty text
    // with no image.
    GUI::DoLabel(*position, GetTempGUIContent(content), StyleOrDefault(style));
}

void GUI_InitializeGUIClipTexture() { InitializeGUIClipTexture(); }
// Both material getters go through WrapperOf, so the script receives a managed wrapper or null,
// never a native address.
MonoObject* GUI_get_blendMaterial() { return WrapperOf(GetGUIClipMaterial()); }
MonoObject* GUI_get_blitMaterial() { return WrapperOf(GetGUIBlitMaterial()); }

MonoBoolean GUI_INTERNAL_CALL_DoButton(const Rectf* position, MonoObject* content, const GUIStyle* style)
{
    // The content and style rules are those of the label. The native bool is spelled out as 1 or 0
    // because MonoBoolean is an integer type on the managed boundary.
    return GUI::DoButton(*position, GetTempGUIContent(content), StyleOrDefault(style)) ? 1 : 0;
}

// Control names cross as std::string, unlike tooltips, which stay in 16-bit units. The naming and
// focus calls all work on the same GUI state.
void GUI_SetNextControlName(MonoString* name) { State().SetNextControlName(StringFromManagedString(name)); }
MonoString* GUI_GetNameOfFocusedControl() { return NewManagedStringFromStdString(State().GetNameOfFocusedControl()); }
void GUI_FocusControl(MonoString* name) { State().FocusControl(StringFromManagedString(name)); }

// The control id comes from the script here, whereas the label and button calls pass none to the
// native control.
MonoBoolean GUI_INTERNAL_CALL_DoToggle(const Rectf* position, int id, ManagedBool value, MonoObject* content, const GUIStyle* style)
{
    return GUI::DoToggle(*position, id, BoolFromManaged(value), GetTempGUIContent(content), StyleOrDefault(style)) ? 1 : 0;
}

// A fixed answer that does not depend on the GUI state.
MonoBoolean GUI_get_usePageScrollbars() { return 1; }
// Does nothing, but the name is registered all the same, so a script that calls it finds a body.
void GUI_InternalRepaintEditorWindow() {}

Rectf GUI_INTERNAL_CALL_DoModalWindow(int id, const Rectf* clientRect, MonoObject* function, MonoObject* content, MonoObject* style,
                                      MonoObject* skin)
{
    // Shares DoWindow with the ordinary window call. The last argument is true only here, and the
    // one before it, which ordinary windows take from the script, is fixed to true.
    return DoWindow(State(), id, *clientRect, function, GetTempGUIContent(content), style, skin, true, true);
}

// Style and skin stay managed objects here, as does the window function, while the simple controls
// take a native style address. StyleOrDefault therefore plays no part, and a null style or skin is
// passed on as it is.
Rectf GUI_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, MonoObject* function, MonoObject* title, MonoObject* style, MonoObject* skin,
                                 ManagedBool forceRectOnLayout)
{
    return DoWindow(State(), id, *clientRect, function, GetTempGUIContent(title), style, skin, BoolFromManaged(forceRectOnLayout), false);
}

// The window calls from here on hand over the whole GUI state, and windows are named by their
// integer id rather than by an object.
void GUI_INTERNAL_CALL_DragWindow(const Rectf* position) { DragWindow(State(), *position); }
void GUI_BringWindowToFront(int windowID) { BringWindowToFront(State(), windowID); }
void GUI_BringWindowToBack(int windowID) { BringWindowToBack(State(), windowID); }
void GUI_FocusWindow(int windowID) { FocusWindow(State(), windowID); }
// Taking the focus away is a FocusWindow call with the id -1, so a script passing -1 to
// GUI_FocusWindow gets the same effect.
void GUI_UnfocusWindow() { FocusWindow(State(), -1); }
// The flags of this call and of the matching end call are fixed here; the script has no say in
// them.
void GUI_Internal_BeginWindows() { BeginWindows(State(), false, true); }
void GUI_Internal_EndWindows() { EndWindows(State(), true); }

// ---- GUILayoutUtility ----

Rectf GUILayoutUtility_Internal_GetWindowRect(int windowID) { return GetWindowRect(State(), windowID); }
// The rectangle is read through the pointer during the call, so it must not be null. The two
// getters around it return theirs by value.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int windowID, const Rectf* rect) { MoveWindow(State(), windowID, *rect); }
Rectf GUILayoutUtility_GetWindowsBounds() { return GetWindowsBounds(State()); }

// ---- GUIUtility ----

int GUIUtility_GetControlID(int hint, int focus) { return State().GetControlID(hint, focus); }
// The same request as GetControlID with a rectangle added. The pointer itself is passed on, not
// the value behind it.
int GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, const Rectf* rect)
{
    return State().GetControlIDWithRect(hint, focus, rect);
}
// Returns the present counter and then advances it: at 5 the caller gets 5 and the next caller 6.
// Nothing here hands an id back, so each call uses one up.
int GUIUtility_GetPermanentControlID() { return State().eternal->nextControlId++; }
// The hot control sits in the `eternal` part of the state, next to the permanent id counter, while
// the keyboard control below is a field of the state itself.
int GUIUtility_Internal_GetHotControl() { return State().eternal->hotControl; }
void GUIUtility_Internal_SetHotControl(int id) { State().eternal->hotControl = id; }
// An empty body: the call is accepted and changes nothing.
void GUIUtility_UpdateUndoName() {}
int GUIUtility_get_keyboardControl() { return State().keyboardControl; }
void GUIUtility_set_keyboardControl(int id) { State().keyboardControl = id; }

void GUIUtility_SetDidGUIWindowsEatLastEvent(ManagedBool ate)
{
    // Without a manager there is nowhere to keep the flag, so the call is dropped silently.
    if (IMGUIManager* manager = GetIMGUIManager())
        manager->SetDidGUIWindowsEatLastEvent(BoolFromManaged(ate));
}

// The text passes through std::string in both directions, so what the script reads is a new
// managed string and not the one it once stored.
MonoString* GUIUtility_get_systemCopyBuffer() { return NewManagedStringFromStdString(GetSystemCopyBuffer()); }
void GUIUtility_set_systemCopyBuffer(MonoString* text) { SetSystemCopyBuffer(StringFromManagedString(text)); }
// Every skin mode has the one default skin.
MonoObject* GUIUtility_Internal_GetDefaultSkin(int) { return WrapperOf(GetDefaultGUISkin()); }
// Here the number does choose the skin, unlike in the default skin call, which ignores its
// argument. If the lookup yields null, the script gets null.
MonoObject* GUIUtility_Internal_GetBuiltinSkin(int skin) { return WrapperOf(GetBuiltinGUISkin(skin)); }
// Returns normally and leaves the GUI state as it was; no unwinding starts here.
void GUIUtility_Internal_ExitGUI() {}
int GUIUtility_Internal_GetGUIDepth() { return State().onGUIDepth; }
// Reduced to 0 or 1 in both directions, in the same way as the changed and enabled flags.
MonoBoolean GUIUtility_get_mouseUsed() { return State().mouseUsed != 0 ? 1 : 0; }
void GUIUtility_set_mouseUsed(ManagedBool value) { State().mouseUsed = (BoolFromManaged(value) ? 1 : 0); }

MonoBoolean GUIUtility_get_hasModalWindow()
{
    const GUIState& state = State();
    // `windows` may be null, so it is tested first; the && then keeps `modalWindow` from being
    // read through a null pointer. No window state simply means no modal window.
    return state.windows != nullptr && state.windows->modalWindow != nullptr ? 1 : 0;
}

MonoBoolean GUIUtility_get_textFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    // The flag belongs to the input manager, not to the GUI state. With no manager the answer is
    // false, and the setter below drops its value.
    return input != nullptr && input->GetTextFieldInput() ? 1 : 0;
}

void GUIUtility_set_textFieldInput(ManagedBool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(BoolFromManaged(value));
}

// ---- GUIClip ----

InputEvent& CurrentEvent() { return *GetIMGUIState().currentEvent; }

// Push, Pop, Reapply and SetMatrix are handed the current event along with the clip stack.
// CurrentEvent() dereferences the state's pointer unchecked, so these four need a current event to
// be set. The rectangle and both offsets must be non-null as well.
void GUIClip_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset, ManagedBool resetOffset)
{
    GUIClip::Push(Clips(), CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, BoolFromManaged(resetOffset));
}

// Takes no argument to say which clip is meant: it works on the stack as it stands, so scripts
// have to pair it with their pushes.
void GUIClip_Pop() { GUIClip::Pop(Clips(), CurrentEvent()); }

// The queries need only the clip stack, so unlike Push and Pop they can run while there is no
// current event.
Rectf GUIClip_GetTopRect() { return GUIClip::GetTopRect(Clips()); }

MonoBoolean GUIClip_get_enabled() { return GUIClip::GetEnabled(Clips()) ? 1 : 0; }

// The pointer is both input and output: the old position is read, converted and written back over
// itself. The three conversions below work the same way, so a script that still needs the original
// must keep a copy.
void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* position) { *position = GUIClip::Unclip(Clips(), *position); }

Rectf GUIClip_get_topmostRect() { return GUIClip::GetTopmostRect(Clips()); }

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect) { *rect = GUIClip::Unclip(Clips(), *rect); }

void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* absolutePosition) { *absolutePosition = GUIClip::Clip(Clips(), *absolutePosition); }

void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* absoluteRect) { *absoluteRect = GUIClip::Clip(Clips(), *absoluteRect); }

void GUIClip_Reapply() { GUIClip::Reapply(Clips(), CurrentEvent()); }

ManagedMatrix GUIClip_GetMatrix()
{
    ManagedMatrix result;
    // Copies all sixteen floats into a plain struct, so the script receives a snapshot; changing
    // it has no effect until it is passed to SetMatrix.
    std::memcpy(result.m, GUIClip::GetMatrix(Clips()).GetPtr(), sizeof(result.m));
    return result;
}

void GUIClip_INTERNAL_CALL_SetMatrix(const ManagedMatrix* matrix)
{
    // Builds a native matrix from the sixteen floats in the same column order in which GetMatrix
    // gives them, so a matrix that is read and set again keeps its layout.
    GUIClip::SetMatrix(Clips(), CurrentEvent(), Matrix4x4f(matrix->m));
}

Rectf GUIClip_get_visibleRect() { return GUIClip::GetVisibleRect(Clips()); }

// The result is written through the pointer, as for the other vector calls, while the rectangle
// queries return by value.
void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* output) { *output = GUIClip::GetAbsoluteMousePosition(Clips()); }

// The platform's cursor flash period in seconds.
float GUISettings_Internal_GetCursorFlashSpeed() { return 2.0f; }
} // namespace

// Each entry ties a managed name, in the form namespace.class::method, to the body that serves it.
// A misspelt name still compiles, and a body's parameters have to match the managed declaration in
// number, order and type.
void RegisterGUIBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUI::INTERNAL_get_color", &GUI_INTERNAL_get_color);
    Register("VaravEngine.GUI::INTERNAL_set_color", &GUI_INTERNAL_set_color);
    Register("VaravEngine.GUI::INTERNAL_get_backgroundColor", &GUI_INTERNAL_get_backgroundColor);
    Register("VaravEngine.GUI::INTERNAL_set_backgroundColor", &GUI_INTERNAL_set_backgroundColor);
    Register("VaravEngine.GUI::INTERNAL_get_contentColor", &GUI_INTERNAL_get_contentColor);
    Register("VaravEngine.GUI::INTERNAL_set_contentColor", &GUI_INTERNAL_set_contentColor);
    Register("VaravEngine.GUI::get_changed", &GUI_get_changed);
    Register("VaravEngine.GUI::set_changed", &GUI_set_changed);
    Register("VaravEngine.GUI::get_enabled", &GUI_get_enabled);
    Register("VaravEngine.GUI::set_enabled", &GUI_set_enabled);
    Register("VaravEngine.GUI::Internal_GetTooltip", &GUI_Internal_GetTooltip);
    Register("VaravEngine.GUI::Internal_SetTooltip", &GUI_Internal_SetTooltip);
    Register("VaravEngine.GUI::Internal_GetMouseTooltip", &GUI_Internal_GetMouseTooltip);
    Register("VaravEngine.GUI::get_depth", &GUI_get_depth);
    Register("VaravEngine.GUI::set_depth", &GUI_set_depth);
    Register("VaravEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_INTERNAL_CALL_DoLabel);
    Register("VaravEngine.GUI::InitializeGUIClipTexture", &GUI_InitializeGUIClipTexture);
    Register("VaravEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
    Register("VaravEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
    Register("VaravEngine.GUI::INTERNAL_CALL_DoButton", &GUI_INTERNAL_CALL_DoButton);
    Register("VaravEngine.GUI::SetNextControlName", &GUI_SetNextControlName);
    Register("VaravEngine.GUI::GetNameOfFocusedControl", &GUI_GetNameOfFocusedControl);
    Register("VaravEngine.GUI::FocusControl", &GUI_FocusControl);
    Register("VaravEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_INTERNAL_CALL_DoToggle);
    Register("VaravEngine.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars);
    Register("VaravEngine.GUI::InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow);
    Register("VaravEngine.GUI::INTERNAL_CALL_DoModalWindow", &GUI_INTERNAL_CALL_DoModalWindow);
    // The modal and the ordinary window are separate managed calls with different parameter lists,
    // although both end in the same native DoWindow.
    Register("VaravEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_INTERNAL_CALL_DoWindow);
    Register("VaravEngine.GUI::INTERNAL_CALL_DragWindow", &GUI_INTERNAL_CALL_DragWindow);
    Register("VaravEngine.GUI::BringWindowToFront", &GUI_BringWindowToFront);
    Register("VaravEngine.GUI::BringWindowToBack", &GUI_BringWindowToBack);
    Register("VaravEngine.GUI::FocusWindow", &GUI_FocusWindow);
    Register("VaravEngine.GUI::UnfocusWindow", &GUI_UnfocusWindow);
    Register("VaravEngine.GUI::Internal_BeginWindows", &GUI_Internal_BeginWindows);
    Register("VaravEngine.GUI::Internal_EndWindows", &GUI_Internal_EndWindows);
}

// The layout calls share the window list of the GUI state with the GUI class's window calls, so
// both see the same windows by the same ids.
void RegisterGUILayoutUtilityBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUILayoutUtility::Internal_GetWindowRect", &GUILayoutUtility_Internal_GetWindowRect);
    Register("VaravEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow);
    Register("VaravEngine.GUILayoutUtility::GetWindowsBounds", &GUILayoutUtility_GetWindowsBounds);
}

void RegisterGUIUtilityBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
    Register("VaravEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", &GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2);
    Register("VaravEngine.GUIUtility::GetPermanentControlID", &GUIUtility_GetPermanentControlID);
    Register("VaravEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
    Register("VaravEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
    // Bound to an empty body, as Internal_ExitGUI is further down; removing either entry would
    // leave the managed method without a native one.
    Register("VaravEngine.GUIUtility::UpdateUndoName", &GUIUtility_UpdateUndoName);
    Register("VaravEngine.GUIUtility::get_keyboardControl", &GUIUtility_get_keyboardControl);
    Register("VaravEngine.GUIUtility::set_keyboardControl", &GUIUtility_set_keyboardControl);
    Register("VaravEngine.GUIUtility::SetDidGUIWindowsEatLastEvent", &GUIUtility_SetDidGUIWindowsEatLastEvent);
    Register("VaravEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    Register("VaravEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
    Register("VaravEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
    Register("VaravEngine.GUIUtility::Internal_GetBuiltinSkin", &GUIUtility_Internal_GetBuiltinSkin);
    Register("VaravEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
    Register("VaravEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
    Register("VaravEngine.GUIUtility::get_mouseUsed", &GUIUtility_get_mouseUsed);
    Register("VaravEngine.GUIUtility::set_mouseUsed", &GUIUtility_set_mouseUsed);
    Register("VaravEngine.GUIUtility::get_hasModalWindow", &GUIUtility_get_hasModalWindow);
    Register("VaravEngine.GUIUtility::get_textFieldInput", &GUIUtility_get_textFieldInput);
    Register("VaravEngine.GUIUtility::set_textFieldInput", &GUIUtility_set_textFieldInput);
}

void RegisterGUIClipBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_INTERNAL_CALL_Push);
    Register("VaravEngine.GUIClip::Pop", &GUIClip_Pop);
    Register("VaravEngine.GUIClip::GetTopRect", &GUIClip_GetTopRect);
    Register("VaravEngine.GUIClip::get_enabled", &GUIClip_get_enabled);
    // The names carry no parameter list, so the native overloads of Unclip and Clip cannot share
    // one; the vector and rectangle forms are bound under different names.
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

// Called in the middle of RegisterGUIAndTextBindings, after the GUI layer and before the style
// classes. Reordering the calls here therefore also changes the order of that larger block.
void RegisterIMGUIBindings()
{
    RegisterGUIBindings();
    RegisterGUILayoutUtilityBindings();
    RegisterGUIUtilityBindings();
    RegisterGUIClipBindings();
    RegisterGUISettingsBindings();
}

#pragma once
// The internal calls of VaravEngine.GUIStyleState, RectOffset and GUIStyle: the managed objects
// keep the address of a native record in their first field, and these bodies read and write it.
// A style always owns its record; a state or offset owns a separate one or borrows a slot of a
// style. A call on an object without a record raises a null-reference exception "GetRef".

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

// What the managed drawing calls hand over by reference, field for field as the managed structs
// declare them (sequential layout). The style's address is pointer-wide.
struct GUIStyleDrawArguments
{
    intptr_t target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

struct GUIStyleDrawWithTextSelectionArguments
{
    intptr_t target;
    Rectf position;
    int32_t firstPos;
    int32_t lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

// Each class's members in table order: the state's, the offset's, then the style's.
void RegisterGUIStyleStateBindings();
void RegisterRectOffsetBindings();
void RegisterGUIStyleBindings();
// The three above in that order.
void RegisterGUIStyleClassBindings();

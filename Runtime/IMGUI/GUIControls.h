#pragma once
// The label, button and toggle, run natively for the script GUI with the global GUI state: they
// read the current event as filtered for their id, take and release the hot control and draw
// through their style at a repaint.

struct GUIContent;
struct GUIStyle;
#include "Runtime/Core/Math/Rect.h"

namespace GUI
{
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True on the event that completes a click (release inside after a press inside, or space while
// it has the keyboard focus).
bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The new value: inverted by a click, else unchanged.
bool DoToggle(const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style);
} // namespace GUI

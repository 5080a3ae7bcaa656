/*
 * Runs labels, buttons and toggles against the current event. A label only draws and offers its
 * tooltip, while button and toggle share one click routine that presses, releases, reacts to the
 * keyboard and draws by control id. A press stores the id as the hot control, and the release that
 * finds it there ends the click. An event that a control consumes is turned into kUsed.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Shared by the buttons, so only the order of calls within a pass tells one from another.
const int kButtonHint = 2001146706;

bool Inside(const InputEvent& event, const Rectf& rect) { return rect.Contains(event.mousePosition.x, event.mousePosition.y); }

// The shared press-and-release logic; true when a click completes on this event.
bool Clicked(GUIState& s, const Rectf& rect, int id, const GUIContent& content, const GUIStyle& style, bool on)
{
    if (s.currentEvent == nullptr)
        return false;
    InputEvent& event = *s.currentEvent;
    EternalGUIState& eternal = *s.eternal;
    // The switch looks at the type as filtered for this control, while the cases mark the event
    // itself as used.
    switch (s.GetEventTypeForControl(event, id))
    {
    case InputEvent::kMouseDown:
        if (Inside(event, rect))
        {
            eternal.hotControl = id;
            event.type = InputEvent::kUsed;
        }
        return false;
    case InputEvent::kMouseUp:
        // The release can reach other controls too, so only the one that took the press may act on
        // it.
        if (eternal.hotControl == id)
        {
            // Let go even when the release lands outside, which abandons the click without leaving
            // the control hot.
            eternal.hotControl = 0;
            event.type = InputEvent::kUsed;
            if (Inside(event, rect))
            {
                s.changed = 1;
                return true;
            }
        }
        return false;
    case InputEvent::kMouseDrag:
        if (eternal.hotControl == id)
            event.type = InputEvent::kUsed;
        return false;
    case InputEvent::kKeyDown:
        if (event.character == 32 && s.keyboardControl == id)
        {
            event.type = InputEvent::kUsed;
            s.changed = 1;
            return true;
        }
        return false;
    case InputEvent::kRepaint:
        style.DrawWithControlID(rect, content, id, on);
        return false;
    default:
        return false;
    }
}
} // namespace

namespace GUI
{
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& s = GetIMGUIState();
    // A label asks for no control id, so adding one does not shift the id sequence.
    if (s.currentEvent == nullptr || s.currentEvent->type != InputEvent::kRepaint)
        return;
    style.Draw(rect, content, false, false, false, false);
    if (!content.tooltip.IsEmpty() && Inside(*s.currentEvent, rect))
    {
        const Vector2f p = s.currentEvent->mousePosition;
        // The mouse can be over a part of the label that is clipped away; no tooltip is set there.
        if (GUIClip::GetVisibleRect(s.clipState).Contains(p.x, p.y))
            s.SetMouseTooltip(content.tooltip);
    }
}

bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& s = GetIMGUIState();
    // kFocusNative keeps buttons out of the Tab order but lets them be named, so FocusControl can
    // give one the keyboard and space then clicks it.
    const int id = s.GetControlIDWithRect(kButtonHint, kFocusNative, &rect);
    return Clicked(s, rect, id, content, style, false);
}

bool DoToggle(const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style)
{
    GUIState& s = GetIMGUIState();
    return Clicked(s, rect, controlID, content, style, value) ? !value : value;
}
} // namespace GUI

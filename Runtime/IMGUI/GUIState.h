#pragma once
// The immediate-mode GUI's global state: the current event, the block of values one OnGUI call
// starts afresh (colours, enabled, changed, depth, the pending control name, tooltips), the
// keyboard control and named controls lent by the dispatcher, the clip stack, and the control ids.
// A control is identified from one event to the next by the id it is handed in call order: each
// behaviour keeps the list of (hint, id) it asked for and the same hints in the same order get the
// same ids in every pass. Event types are filtered through the state, so that a disabled GUI or a
// control without the hot or keyboard focus does not see input meant for others. Main thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/IMGUI/GUIClip.h"

struct InputEvent;
struct GUIWindowList;

// How a control takes part in keyboard focus.
enum FocusType
{
    // Neither focusable nor kept from being named.
    kFocusNative = 0,
    // May take the keyboard focus and is visited by Tab.
    kFocusKeyboard = 1,
    // Never focused, never named.
    kFocusPassive = 2
};

// Process-wide: made on first use and never freed, so that ids stay unique for the whole run.
struct EternalGUIState
{
    int nextControlId = 1;
    int hotControl = 0;
    // Hover looks are drawn only while set; the windows clear it for what lies under another window.
    uint8_t hoverAllowed = 1;
};
EternalGUIState& GetEternalGUIState();

struct ControlIdEntry
{
    int hint;
    int id;
    uint8_t keyboardFocusable;
    // (-1, -1, -1, -1) until a rect is recorded.
    Rectf rect;
};

// Per behaviour (and per window): its control ids and what the current key event found out about
// its focusable controls.
struct IMGUIObjectState
{
    enum TabState
    {
        kLookingForFocused = 1,
        kLookingForNext = 2,
        kTabDone = 3
    };

    IMGUIObjectState();
    IMGUIObjectState(const IMGUIObjectState&) = delete;
    IMGUIObjectState& operator=(const IMGUIObjectState&) = delete;

    int tabState;
    // -1 for none.
    int firstKeyboardControl;
    int lastKeyboardControl;
    int previousKeyboardControl;
    int nextKeyboardControl;
    uint8_t hasKeyboardControl;
    // Only grows: entries are never removed, so a hint sequence that varies from pass to pass
    // leaves every id it was ever given behind.
    dynamic_array<ControlIdEntry> ids;
    int cursor;
};

struct NamedControl
{
    int id;
    // -1 outside windows.
    int windowId;
};
// Ordered by plain byte comparison of the names; a name added again replaces its entry.
typedef std::map<std::string, NamedControl> NamedControlMap;

// The control to focus after a Tab over the objects in dispatch order, forwards or backwards;
// 0 when no object has a focusable control.
int CycleKeyboardControl(IMGUIObjectState* const* records, int count, bool forward);

struct GUIState
{
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Starts the OnGUI block for the object; answers how many OnGUI calls are now running.
    int BeginOnGUI(IMGUIObjectState& object);
    void EndOnGUI();
    // The record becomes the current event; the state neither copies nor frees it.
    void SetCurrentEvent(InputEvent* event) { currentEvent = event; }

    int GetControlID(int hint, int focusType) { return GetControlIDWithRect(hint, focusType, nullptr); }
    // -1 during a used event. Outside OnGUI every call takes a fresh id from the counter.
    int GetControlIDWithRect(int hint, int focusType, const Rectf* rect);

    void SetNextControlName(const std::string& name) { nextControlName = name; }
    void ClearNextControlName() { nextControlName.reset(); }
    void SetMouseTooltip(const UTF16String& text) { mouseTooltip = text; }
    void SetKeyTooltip(const UTF16String& text) { keyTooltip = text; }
    // An unknown name clears the keyboard focus.
    void FocusControl(const std::string& name);
    // Empty when the focused control has no name.
    std::string GetNameOfFocusedControl() const;

    // The event's type as the GUI must see it: while disabled only repaint, layout and used pass,
    // everything else reads as ignore; outside the clip rectangle presses and releases read as
    // ignore.
    int GetEventType(const InputEvent& event) const;
    // The type as the given control must see it while a control is hot: keys and the wheel reach
    // the hot and the keyboard control, pointer events only the hot one (or any inside the clip).
    int GetEventTypeForControl(const InputEvent& event, int controlID) const;

    int keyboardControl;
    // Owned while lent; freed with the state.
    NamedControlMap* namedControls;
    // Lent by the dispatcher and handed back after each event; null until the first window.
    GUIWindowList* windows;

    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    int enabled;
    int changed;
    int depth;
    int showKeyboardControl;
    std::optional<std::string> nextControlName;
    std::optional<UTF16String> mouseTooltip;
    std::optional<UTF16String> keyTooltip;

    IMGUIObjectState* objectState;
    GUIClipState clipState;
    int mouseUsed;
    EternalGUIState* eternal;
    InputEvent* currentEvent;
    int onGUIDepth;

private:
    // The event the state starts with, until one is made current.
    InputEvent* m_OwnEvent;
};

// The dispatcher makes the state when it starts and destroys it when it stops; until it is made,
// the first use makes it.
void CreateIMGUIState();
void DestroyIMGUIState();
GUIState& GetIMGUIState();

#pragma once
// The immediate-mode GUI's global state, as far as the GUI event calls read it: the current
// event, the enabled flag, the hot and keyboard controls and whether the pointer lies inside the
// current clip rectangle. Event types are filtered through it, so that a disabled GUI or a control
// without the hot or keyboard focus does not see input meant for others. Main thread.

struct InputEvent;

struct GUIState
{
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // The event's type as the GUI must see it: while disabled only repaint, layout and used pass,
    // everything else reads as ignore; outside the clip rectangle presses and releases read as
    // ignore.
    int GetEventType(const InputEvent& event) const;
    // The type as the given control must see it while a control is hot: keys and the wheel reach
    // the hot and the keyboard control, pointer events only the hot one (or any inside the clip).
    int GetEventTypeForControl(const InputEvent& event, int controlID) const;
    // The record becomes the current event; the state neither copies nor frees it.
    void SetCurrentEvent(InputEvent* event) { currentEvent = event; }

    int enabled;
    int hotControl;
    int keyboardControl;
    // Set while the pointer lies inside the current clip rectangle.
    bool clipEnabled;
    InputEvent* currentEvent;

private:
    // The event the state starts with, until one is made current.
    InputEvent* m_OwnEvent;
};

// Made on first use, with the GUI enabled, no hot or keyboard control and a default event.
GUIState& GetIMGUIState();

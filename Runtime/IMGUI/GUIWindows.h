#pragma once
// Floating windows of the script GUI. Scripts declare a window by id once per GUI event; the GUI
// keeps one record per id across events and frames, with its own control ids, and runs the
// window's function inside the window's clip rect and GUI matrix. The dispatcher runs an input
// pass before the scripts below the windows (so the windows, drawn above them, see input first),
// a layout-and-repaint pass after them, and at the end of a repaint the modal window on top of
// everything. A window not declared during a layout pass is destroyed when that pass ends.
// Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"

struct GUIStyle;
struct GUIWindowRecord;

// What the windows need of the script side: pinned runtime handles for the managed window
// function, skin and style, the native record of a managed style, and the call of the window
// function itself. The script module installs these when it starts; while an entry is null the
// windows hold no handles, draw no style and call nothing.
struct GUIWindowScriptCalls
{
    // A pinned handle of the object; 0 for null.
    uint32_t (*pin)(void* object);
    void (*release)(uint32_t handle);
    // The object a handle holds; null for 0 or a released handle.
    void* (*target)(uint32_t handle);
    const GUIStyle* (*nativeStyle)(void* managedStyle);
    // Runs the window's function for the current event with the window's state already in place;
    // answers true when it ended with an exception.
    bool (*callWindowFunction)(const GUIWindowRecord& window);
};
void SetGUIWindowScriptCalls(const GUIWindowScriptCalls& calls);
const GUIWindowScriptCalls& GetGUIWindowScriptCalls();

struct GUIWindowRecord
{
    explicit GUIWindowRecord(int windowId);
    // Releases the handles first.
    ~GUIWindowRecord();
    GUIWindowRecord(const GUIWindowRecord&) = delete;
    GUIWindowRecord& operator=(const GUIWindowRecord&) = delete;

    // Runs the window's function for the current event of the state, inside the window's clip,
    // control ids and matrix. The colours, enabled flag and matrix it sets are left in place: the
    // passes restore the whole state around their calls.
    void CallWindowFunction(GUIState& state);
    void ReleaseScriptObjects();
    bool HoldsWindowFunction() const;

    int id;
    IMGUIObjectState objectState;
    // In the coordinates of the window's GUI matrix.
    Rectf position;
    // Smaller stands further in front; a new window starts at -1.
    int depth;
    // Owns its texts.
    GUIContent title;
    // Set by every DoWindow; windows still clear when a layout pass ends are destroyed.
    bool used;
    // The next DoWindow keeps the stored position instead of the rect it is given.
    bool moved;
    uint8_t forceRect;
    uint32_t windowFunction;
    uint32_t skin;
    uint32_t style;
    // The GUI state at the time of DoWindow.
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    Matrix4x4f matrix;
    bool enabled;
};

struct GUIWindowList
{
    GUIWindowList();
    // Destroys every window, the modal one included.
    ~GUIWindowList();
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    // In the array, then the modal window; null when no window has the id.
    GUIWindowRecord* Find(int id) const;
    // The front-most window whose rect holds the pointer of (a copy of) the current event, the
    // modal window first. Leaves the GUI matrix at the last window tested.
    GUIWindowRecord* FindWindowUnderMouse(GUIState& state) const;
    // Ascending depth, equal depths in array order; then the depths become the indices.
    void SortByDepth();
    void ReleaseScriptObjects();

    // Ordinary windows, front first once sorted.
    dynamic_array<GUIWindowRecord*> windows;
    // -1 for none.
    int focusedWindowId;
    bool needsSort;
    // The window whose function is running.
    GUIWindowRecord* currentWindow;
    // Never also in the array.
    GUIWindowRecord* modalWindow;
};

// Process-wide: where a drag started, read while it lasts.
struct WindowDragState
{
    Vector2f dragOffset;
    Vector2f dragSize;
};
WindowDragState& GetWindowDragState();

// The GUI state that the passes put back after their window calls.
struct SavedWindowGUIState
{
    Matrix4x4f matrix;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    int enabled;
};
SavedWindowGUIState SaveWindowGUIState(const GUIState& state);
// The matrix goes back through the clip stack, so the event's pointer follows it.
void RestoreWindowGUIState(GUIState& state, const SavedWindowGUIState& saved);

// Registers or updates the window for this event and answers its position. The objects are the
// script's window function, style and skin; they are pinned until the next release.
Rectf DoWindow(GUIState& state, int id, const Rectf& rect, void* windowFunction, const GUIContent& title, void* style, void* skin,
               bool forceRect, bool modal);
// Inside a window function: a press in the handle rect starts dragging the window.
void DragWindow(GUIState& state, const Rectf& handleRect);
// The input pass (at a layout, it marks every window unused).
void BeginWindows(GUIState& state, bool beginClipFrame, bool ignoreModal);
// The layout pass (destroys the windows not declared since the pass began) and the repaint pass.
void EndWindows(GUIState& state, bool ignoreModal);
void RepaintModalWindow(GUIState& state);
GUIWindowRecord* FindFocusedWindow(GUIState& state);
void MoveWindow(GUIState& state, int id, const Rectf& rect);
// (0, 0, 0, 0) for an unknown id.
Rectf GetWindowRect(GUIState& state, int id);
// The union of every window's rect. Its right and bottom edges start at 0, so windows lying only
// at negative coordinates still reach 0; with no window it is (max, max, -max, -max).
Rectf GetWindowsBounds(GUIState& state);
void BringWindowToFront(GUIState& state, int id);
void BringWindowToBack(GUIState& state, int id);
// -1 for none. While a modal window exists, only its id is taken.
void FocusWindow(GUIState& state, int id);

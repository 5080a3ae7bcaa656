/*
 * Keeps the GUI windows alive between events and runs their script functions under the GUI state
 * captured when they were declared. DoWindow creates or updates a record, BeginWindows routes an
 * input event to at most one window, EndWindows runs the layout and repaint passes, and
 * RepaintModalWindow draws the modal window. A layout event also drives cleanup: BeginWindows
 * clears the used flags, DoWindow sets them again, and EndWindows destroys the windows left
 * unmarked. The list hangs off the GUI state and owns its records; after a sort, index 0 is the
 * front window.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// The file the window errors are reported from.
const char kWindowsFile[] = "Runtime/IMGUI/GUIWindows";

// Starts with all callbacks null. Until a table is set, Pin gives 0 and Target gives null, so
// windows exist but have nothing to call.
GUIWindowScriptCalls gScriptCalls = {};

// Left edge and top inclusive, right edge and bottom exclusive.
bool Holds(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

bool SameRect(const Rectf& a, const Rectf& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

uint32_t Pin(void* object) { return gScriptCalls.pin != nullptr && object != nullptr ? gScriptCalls.pin(object) : 0u; }

void* Target(uint32_t handle) { return gScriptCalls.target != nullptr && handle != 0 ? gScriptCalls.target(handle) : nullptr; }

// Clears the handle through the reference, so releasing the same field twice has no further
// effect.
void Release(uint32_t& handle)
{
    if (handle != 0 && gScriptCalls.release != nullptr)
        gScriptCalls.release(handle);
    handle = 0;
}

// Records come from VARAV_NEW with the same memory label, and both sides have to keep using it.
void DestroyWindow(GUIWindowRecord* window) { VARAV_DELETE(window, kMemManager); }

// Keeps the order of the others.
void RemoveFromArray(dynamic_array<GUIWindowRecord*>& windows, const GUIWindowRecord* window)
{
    // Compacts the array in place. The record itself is not destroyed, so the caller either
    // deletes it or keeps it elsewhere, as DoWindow does for a window turned modal.
    uint32_t out = 0;
    for (uint32_t i = 0; i < windows.size(); ++i)
        if (windows[i] != window)
            windows[out++] = windows[i];
    windows.resize_uninitialized(out);
}

// The array window with the focused id, else the modal window when it has it.
GUIWindowRecord* FocusedWindowOf(const GUIWindowList& list)
{
    for (GUIWindowRecord* window : list.windows)
        if (window->id == list.focusedWindowId)
            return window;
    if (list.modalWindow != nullptr && list.modalWindow->id == list.focusedWindowId)
        return list.modalWindow;
    return nullptr;
}

// (x, y, 0) through the full matrix, without a divide.
Vector2f ThroughMatrix(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(p.x, p.y);
}
} // namespace

void SetGUIWindowScriptCalls(const GUIWindowScriptCalls& calls) { gScriptCalls = calls; }
const GUIWindowScriptCalls& GetGUIWindowScriptCalls() { return gScriptCalls; }

// One state serves all windows. That is enough because only one control can be hot, and so only
// one window dragged, at a time.
WindowDragState& GetWindowDragState()
{
    static WindowDragState state = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    return state;
}

// A depth of -1 puts a new window ahead of those already numbered from 0, so it opens in front
// after the next sort.
GUIWindowRecord::GUIWindowRecord(int windowId)
    : id(windowId), position(0.0f, 0.0f, 0.0f, 0.0f), depth(-1), used(false), moved(false), forceRect(0), windowFunction(0), skin(0), style(0),
      color(1.0f, 1.0f, 1.0f, 1.0f), backgroundColor(1.0f, 1.0f, 1.0f, 1.0f), contentColor(1.0f, 1.0f, 1.0f, 1.0f), enabled(true)
{
    matrix.SetIdentity();
}

GUIWindowRecord::~GUIWindowRecord() { ReleaseScriptObjects(); }

// Drops the pinned objects but keeps the record with its position and depth. Until DoWindow pins
// new ones, the window has no function to run.
void GUIWindowRecord::ReleaseScriptObjects()
{
    Release(windowFunction);
    Release(skin);
    Release(style);
}

// Asks for the object and not just the handle, since a non-zero handle may no longer lead to one.
bool GUIWindowRecord::HoldsWindowFunction() const { return Target(windowFunction) != nullptr; }

// Runs one window for the current event: sets up its state, draws its frame on repaint, then calls
// the function inside a clip at the window's position. Colors, enabled flag and matrix are left
// changed, so callers wrap this in SaveWindowGUIState and RestoreWindowGUIState.
void GUIWindowRecord::CallWindowFunction(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    GUIWindowList* list = state.windows;

    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled ? 1 : 0;
    // Must come before the pointer test below, because setting the matrix also updates the event's
    // mouse position to this window's space.
    GUIClip::SetMatrix(state.clipState, event, matrix);

    // Kept so that a window run from within another gives the outer one back its place as current
    // window.
    GUIWindowRecord* outerWindow = list != nullptr ? list->currentWindow : nullptr;
    if (list != nullptr)
        list->currentWindow = this;
    const bool focused = list != nullptr && list->focusedWindowId == id;
    const bool pointerInside = Holds(position, event.mousePosition);

    if (event.type == InputEvent::kRepaint && pointerInside)
        state.mouseUsed = 1;

    const int savedShowKeyboardControl = state.showKeyboardControl;
    // The frame is drawn as focused only if keyboard control was already showing and this window
    // has the focus.
    state.showKeyboardControl = savedShowKeyboardControl != 0 && focused ? 1 : 0;

    if (event.type == InputEvent::kRepaint && gScriptCalls.nativeStyle != nullptr)
        if (void* managedStyle = Target(style))
            if (const GUIStyle* native = gScriptCalls.nativeStyle(managedStyle))
                native->Draw(position, title, pointerInside, false, focused, false);

    // A function left by an exception may have pushed clips of its own; everything above this
    // depth goes with the window's clip, so the stack stays balanced for the passes that follow.
    const uint32_t clipDepth = state.clipState.stack.size();
    // From here on coordinates count from the window's own corner, and drawing is limited to its
    // rect.
    GUIClip::Push(state.clipState, event, position, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);

    IMGUIObjectState* savedObjectState = state.objectState;
    // Each window brings its own object state, so its controls are tracked apart from those of the
    // surrounding GUI.
    state.BeginOnGUI(objectState);
    state.showKeyboardControl = focused ? 1 : 0;
    const bool threw = gScriptCalls.callWindowFunction != nullptr && gScriptCalls.callWindowFunction(*this);

    // Runs after a throw as well, since BeginOnGUI has to be matched either way.
    state.EndOnGUI();
    state.objectState = savedObjectState;
    // If the stack was 2 deep, the window's clip makes it 3. A function that throws at 5 is
    // unwound to 3 here, and the pop below returns it to 2.
    if (threw)
        while (state.clipState.stack.size() > clipDepth + 1)
            GUIClip::Pop(state.clipState, event);
    // The test guards against a function that popped the window's clip itself; popping again would
    // take a clip of the caller.
    if (state.clipState.stack.size() > clipDepth)
        GUIClip::Pop(state.clipState, event);
    if (list != nullptr)
        list->currentWindow = outerWindow;
    state.showKeyboardControl = savedShowKeyboardControl;
}

GUIWindowList::GUIWindowList() : windows(kMemManager), focusedWindowId(-1), needsSort(false), currentWindow(nullptr), modalWindow(nullptr) {}

GUIWindowList::~GUIWindowList()
{
    // The modal window is never in the array at the same time, so each record is destroyed once.
    for (GUIWindowRecord* window : windows)
        DestroyWindow(window);
    windows.clear();
    if (modalWindow != nullptr)
        DestroyWindow(modalWindow);
    modalWindow = nullptr;
}

GUIWindowRecord* GUIWindowList::Find(int id) const
{
    for (GUIWindowRecord* window : windows)
        if (window->id == id)
            return window;
    if (modalWindow != nullptr && modalWindow->id == id)
        return modalWindow;
    return nullptr;
}

// Returns the frontmost window at the pointer, which relies on the array being sorted. It leaves
// the clip state's matrix at that of the last window tested, so the caller has to restore it.
GUIWindowRecord* GUIWindowList::FindWindowUnderMouse(GUIState& state) const
{
    // Works on a copy, so the real event keeps its mouse position while the matrices of the
    // windows are tried.
    InputEvent probe(*state.currentEvent);
    if (modalWindow != nullptr && Holds(modalWindow->position, probe.mousePosition))
        return modalWindow;
    for (GUIWindowRecord* window : windows)
    {
        GUIClip::SetMatrix(state.clipState, probe, window->matrix);
        if (Holds(window->position, probe.mousePosition))
            return window;
    }
    return nullptr;
}

// Sorts and then renumbers from 0 with no gaps. Depths 0, 1 and -1 put the third window first, and
// the three become 0, 1 and 2. Equal depths keep their order.
void GUIWindowList::SortByDepth()
{
    std::stable_sort(windows.begin(), windows.end(), [](const GUIWindowRecord* a, const GUIWindowRecord* b) { return a->depth < b->depth; });
    for (uint32_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int(i);
    needsSort = false;
}

void GUIWindowList::ReleaseScriptObjects()
{
    for (GUIWindowRecord* window : windows)
        window->ReleaseScriptObjects();
    if (modalWindow != nullptr)
        modalWindow->ReleaseScriptObjects();
}

SavedWindowGUIState SaveWindowGUIState(const GUIState& state)
{
    SavedWindowGUIState saved;
    saved.matrix = state.clipState.matrix;
    saved.color = state.color;
    saved.backgroundColor = state.backgroundColor;
    saved.contentColor = state.contentColor;
    saved.enabled = state.enabled;
    return saved;
}

void RestoreWindowGUIState(GUIState& state, const SavedWindowGUIState& saved)
{
    // Goes through SetMatrix instead of assigning the field, so that the event's mouse position is
    // brought back along with the matrix.
    GUIClip::SetMatrix(state.clipState, *state.currentEvent, saved.matrix);
    state.color = saved.color;
    state.backgroundColor = saved.backgroundColor;
    state.contentColor = saved.contentColor;
    state.enabled = saved.enabled;
}

// Declares a window for this event and returns where it really is. The script function does not
// run here but later, from BeginWindows, EndWindows or RepaintModalWindow.
Rectf DoWindow(GUIState& state, int id, const Rectf& rect, void* windowFunction, const GUIContent& title, void* style, void* skin,
               bool forceRect, bool modal)
{
    if (state.windows == nullptr)
        state.windows = VARAV_NEW(GUIWindowList, kMemManager)();
    GUIWindowList& list = *state.windows;

    GUIWindowRecord* window = list.Find(id);
    if (window == nullptr)
    {
        // A new window cannot become modal while another one is. No record is made, and the caller
        // gets its own rect back.
        if (modal && list.modalWindow != nullptr)
        {
            LogMessage("You cannot show two modal windows at once", 0, kWindowsFile, 145, kLogModeError);
            return rect;
        }
        window = VARAV_NEW(GUIWindowRecord, kMemManager)(id);
        if (modal)
        {
            list.modalWindow = window;
        }
        else
        {
            list.windows.push_back(window);
            list.needsSort = true;
        }
    }
    else if (modal && window != list.modalWindow)
    {
        if (list.modalWindow == nullptr)
        {
            // An ordinary window turned modal leaves the array before it takes the modal slot, so
            // that it has one owner and is not run twice.
            RemoveFromArray(list.windows, window);
            list.modalWindow = window;
            list.needsSort = true;
        }
        else
        {
            LogMessage("Attempting to show modal windows at once; the newer windows will not be modal", 0, kWindowsFile, 183, kLogModeError);
        }
    }

    // A drag or MoveWindow has changed the position since the last declaration, and the caller may
    // still be passing the old rect. The stored position wins once; the caller learns it from the
    // return value, and its rect counts again from the next call.
    if (window->moved)
        window->moved = false;
    else
        window->position = rect;
    window->title.text.Assign(title.text);
    window->title.tooltip.Assign(title.tooltip);
    window->title.image = title.image;

    // The old handles have to go before new ones are stored, or they could no longer be released.
    window->ReleaseScriptObjects();
    window->style = Pin(style);
    window->windowFunction = Pin(windowFunction);
    window->skin = Pin(skin);

    window->used = true;
    // The GUI state at the declaration is recorded because the function runs later, when the state
    // may have changed.
    window->enabled = state.enabled != 0;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipState.matrix;
    window->forceRect = forceRect ? 1 : 0;
    return window->position;
}

// Makes handleRect, given in the window's own coordinates, a grip for moving the window. It
// follows the press, drag and release of a control of its own.
void DragWindow(GUIState& state, const Rectf& handleRect)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr || list->currentWindow == nullptr)
    {
        LogMessage("Dragwindow can only be called within a window callback", 0, "", 222, kLogModeError);
        return;
    }
    GUIWindowRecord& window = *list->currentWindow;
    InputEvent& event = *state.currentEvent;
    // The ID is requested on every event, whether or not it is used, so that the controls after
    // this one get the same IDs in each pass.
    const int id = state.GetControlID(0, kFocusPassive);
    const int type = state.GetEventTypeForControl(event, id);
    EternalGUIState& eternal = *state.eternal;
    WindowDragState& drag = GetWindowDragState();
    // The absolute position is used because the local one shifts as the window moves beneath the
    // pointer.
    const Vector2f absolute = GUIClip::GetAbsoluteMousePosition(state.clipState);

    if (type == InputEvent::kMouseDown && Holds(handleRect, event.mousePosition))
    {
        eternal.hotControl = id;
        event.type = InputEvent::kUsed;
        // Remembers where the window was gripped. With an identity matrix, a corner at (100, 50)
        // and a press at (130, 60) give (30, 10); a drag to (180, 90) then puts the corner at
        // (150, 80).
        drag.dragOffset = absolute - ThroughMatrix(window.matrix, Vector2f(window.position.x, window.position.y));
        drag.dragSize = Vector2f(window.position.width, window.position.height);
    }
    else if (type == InputEvent::kMouseDrag && eternal.hotControl == id)
    {
        Matrix4x4f inverse;
        // A matrix that cannot be inverted is treated as identity, so the drag goes on in absolute
        // coordinates.
        if (!InvertMatrix4x4Full(window.matrix.GetPtr(), inverse.GetPtr()))
            inverse.SetIdentity();
        const Vector2f corner = ThroughMatrix(inverse, absolute - drag.dragOffset);
        window.position = Rectf(corner.x, corner.y, drag.dragSize.x, drag.dragSize.y);
        // Keeps the next DoWindow from putting the window back at the caller's rect.
        window.moved = true;
        event.type = InputEvent::kUsed;
    }
    else if (type == InputEvent::kMouseUp && eternal.hotControl == id)
    {
        eternal.hotControl = 0;
        event.type = InputEvent::kUsed;
    }
}

// Gives an input event to the window it belongs to and marks the windows as unused at the start of
// a layout.
void BeginWindows(GUIState& state, bool beginClipFrame, bool ignoreModal)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    const SavedWindowGUIState saved = SaveWindowGUIState(state);
    if (beginClipFrame)
        GUIClip::BeginFrameFromEvent(state.clipState, event);
    // The hit tests below take the first window that matches, so a pending change of order has to
    // be applied first.
    if (list->needsSort)
        list->SortByDepth();

    const bool modalRouting = !ignoreModal && list->modalWindow != nullptr;
    // Kept because the window function may change the event, for instance to used, and the
    // decisions after the call need the original type.
    const int type = event.type;
    GUIWindowRecord* target = nullptr;
    switch (type)
    {
        case InputEvent::kMouseDown:
            // A press outside all windows leaves none focused.
            list->focusedWindowId = -1;
            target = modalRouting ? list->modalWindow : list->FindWindowUnderMouse(state);
            if (target != nullptr)
            {
                // -1 is below every number SortByDepth hands out, so the sort brings the pressed
                // window to the front at once.
                target->depth = -1;
                list->focusedWindowId = target->id;
                list->SortByDepth();
            }
            break;
        case InputEvent::kMouseUp:
        case InputEvent::kMouseMove:
        case InputEvent::kMouseDrag:
            if (modalRouting)
                target = list->modalWindow;
            else if (state.eternal->hotControl != 0)
                target = FocusedWindowOf(*list);
            else
                target = list->FindWindowUnderMouse(state);
            break;
        case InputEvent::kScrollWheel:
        case 9:
        case 10:
        case 15:
            target = modalRouting ? list->modalWindow : list->FindWindowUnderMouse(state);
            break;
        // Only decides whether controls outside the windows may show hover, which is when no
        // window is under the pointer and no modal window holds the input.
        case InputEvent::kRepaint:
            // The frame stays open and the state as the hit test left it: the repaint pass that
            // follows begins its own frames.
            state.eternal->hoverAllowed = !modalRouting && list->FindWindowUnderMouse(state) == nullptr ? 1 : 0;
            return;
        case InputEvent::kLayout:
            // DoWindow sets the flag again for each window that is still declared; EndWindows
            // removes the others.
            for (GUIWindowRecord* window : list->windows)
                window->used = false;
            if (!ignoreModal && list->modalWindow != nullptr)
                list->modalWindow->used = false;
            break;
        default:
            // Events not tied to the pointer follow the focus.
            target = modalRouting ? list->modalWindow : FocusedWindowOf(*list);
            break;
    }

    if (type != InputEvent::kLayout)
    {
        if (target != nullptr && target->HoldsWindowFunction())
            target->CallWindowFunction(state);
        if (modalRouting)
        {
            const bool press = type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel;
            const bool pointer = type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag;
            // A modal window keeps presses and scrolling from everything behind it. Other pointer
            // events are let through while a control is hot, so that a control which began a drag
            // still gets its release.
            if (press || (pointer && state.eternal->hotControl == 0))
                event.type = InputEvent::kIgnore;
        }
    }

    RestoreWindowGUIState(state, saved);
    if (beginClipFrame)
        GUIClip::EndFrameAndCheckBalance(state.clipState, event);
}

// Repaints or lays out the windows and removes the ones no longer declared. Other event types run
// no window here and only reach the release at the end.
void EndWindows(GUIState& state, bool ignoreModal)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    const SavedWindowGUIState saved = SaveWindowGUIState(state);

    if (event.type == InputEvent::kRepaint)
    {
        GUIWindowRecord* hovered = list->modalWindow != nullptr ? list->modalWindow : list->FindWindowUnderMouse(state);
        // Goes from back to front, so that the front window at index 0 is painted last, over the
        // rest.
        for (uint32_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindowRecord* window = list->windows[i];
            // Only the topmost window under the pointer may show hover, and none in the array may
            // while a modal window is up.
            state.eternal->hoverAllowed = window == hovered && list->modalWindow == nullptr ? 1 : 0;
            window->CallWindowFunction(state);
        }
        state.eternal->hoverAllowed = ignoreModal || list->modalWindow == nullptr ? 1 : 0;
    }
    else if (event.type == InputEvent::kLayout)
    {
        bool focusRemains = false;
        // Counting down keeps the index valid when the current entry is removed, as only entries
        // already visited move.
        for (uint32_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindowRecord* window = list->windows[i];
            if (!window->used)
            {
                RemoveFromArray(list->windows, window);
                DestroyWindow(window);
                list->needsSort = true;
            }
            else if (window->id == list->focusedWindowId)
            {
                focusRemains = true;
            }
        }
        // With ignoreModal the flag was not cleared in BeginWindows either, so it says nothing
        // about whether the window is still declared.
        if (!ignoreModal && list->modalWindow != nullptr && !list->modalWindow->used)
        {
            DestroyWindow(list->modalWindow);
            list->modalWindow = nullptr;
        }
        if (!focusRemains)
            list->focusedWindowId = -1;
        // Closes the gaps that removed windows left in the numbering and places the new ones
        // before any function runs.
        if (list->needsSort)
            list->SortByDepth();
        if (!ignoreModal && list->modalWindow != nullptr)
            list->modalWindow->CallWindowFunction(state);
        // By index: a window function may declare further windows, which grows the array.
        for (uint32_t i = 0; i < list->windows.size(); ++i)
            list->windows[i]->CallWindowFunction(state);
    }

    RestoreWindowGUIState(state, saved);
    // Layout keeps the handles, so a following BeginWindows can still call the window functions.
    // They are also kept while a modal window waits for RepaintModalWindow, which releases them
    // itself.
    if (event.type != InputEvent::kLayout && (ignoreModal || list->modalWindow == nullptr))
        list->ReleaseScriptObjects();
}

// Runs the modal window on repaint, with hover allowed, after EndWindows has painted the others
// and left it out.
void RepaintModalWindow(GUIState& state)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    if (event.type == InputEvent::kRepaint)
    {
        state.eternal->hoverAllowed = 1;
        if (list->modalWindow == nullptr)
        {
            list->ReleaseScriptObjects();
            return;
        }
        list->modalWindow->CallWindowFunction(state);
    }
    if (event.type != InputEvent::kLayout)
        list->ReleaseScriptObjects();
}

GUIWindowRecord* FindFocusedWindow(GUIState& state) { return state.windows != nullptr ? FocusedWindowOf(*state.windows) : nullptr; }

// An unchanged rect does not set the moved flag, so the rect of the next DoWindow applies as
// usual.
void MoveWindow(GUIState& state, int id, const Rectf& rect)
{
    if (state.windows == nullptr)
        return;
    GUIWindowRecord* window = state.windows->Find(id);
    if (window != nullptr && !SameRect(window->position, rect))
    {
        window->position = rect;
        window->moved = true;
    }
}

// An unknown ID gives a rect of zeros.
Rectf GetWindowRect(GUIState& state, int id)
{
    GUIWindowRecord* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    return window != nullptr ? window->position : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Returns the smallest rect around all windows, the modal one included. A single window at (10,
// 20) of size 100 by 50 gives just that rect.
Rectf GetWindowsBounds(GUIState& state)
{
    if (state.windows == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const GUIWindowList& list = *state.windows;
    Rectf bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // An existing but empty list returns the start rect with its negative size, unlike a missing
    // list, which gives zeros.
    if (list.windows.empty() && list.modalWindow == nullptr)
        return bounds;
    // The running right and bottom edges start at x + width and y + height of the start rect: 0.
    float left = bounds.x, top = bounds.y;
    float right = bounds.x + bounds.width, bottom = bounds.y + bounds.height;
    auto merge = [&](const GUIWindowRecord& window) {
        left = std::min(left, window.position.x);
        top = std::min(top, window.position.y);
        right = std::max(right, window.position.x + window.position.width);
        bottom = std::max(bottom, window.position.y + window.position.height);
    };
    for (const GUIWindowRecord* window : list.windows)
        merge(*window);
    if (list.modalWindow != nullptr)
        merge(*list.modalWindow);
    return Rectf(left, top, right - left, bottom - top);
}

// Takes a depth one below the lowest and leaves the sort for later. With depths 0, 1 and 2 the
// window gets -1; a second call before the sort gives its window -2, so the latest call wins. The
// modal window has no place in this order and is skipped.
void BringWindowToFront(GUIState& state, int id)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr || (list->modalWindow != nullptr && list->modalWindow->id == id))
        return;
    GUIWindowRecord* window = nullptr;
    int front = 0;
    for (GUIWindowRecord* w : list->windows)
    {
        front = std::min(front, w->depth);
        if (w->id == id)
            window = w;
    }
    if (window == nullptr)
        return;
    window->depth = front - 1;
    list->needsSort = true;
}

// The mirror of BringWindowToFront: with depths 0, 1 and 2 the window gets 3 and moves to the end
// at the next sort.
void BringWindowToBack(GUIState& state, int id)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr || (list->modalWindow != nullptr && list->modalWindow->id == id))
        return;
    GUIWindowRecord* window = nullptr;
    int back = 0;
    for (GUIWindowRecord* w : list->windows)
    {
        back = std::max(back, w->depth);
        if (w->id == id)
            window = w;
    }
    if (window == nullptr)
        return;
    window->depth = back + 1;
    list->needsSort = true;
}

// While a modal window is up, only that window can take the focus. The ID is not checked against
// the list; an unknown one simply matches no window when the focused one is looked up.
void FocusWindow(GUIState& state, int id)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    if (list->modalWindow == nullptr || list->modalWindow->id == id)
        list->focusedWindowId = id;
}

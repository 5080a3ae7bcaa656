/*
 * Keeps the state that immediate-mode controls share and decides which control sees which event.
 * BeginOnGUI resets the per-call values and rewinds the object's id list, controls then ask for
 * their ids in call order, and EndOnGUI detaches the object. While a key press is handled, handing
 * out ids also records the neighbours of the focused control, from which CycleKeyboardControl
 * picks the next focus. The hot control lives in the eternal state, outside the GUIState, and
 * steers the filtering of input.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// The two pointer kinds without a name of their own take part in the press filter too.
bool IsPressOrRelease(int type)
{
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == 9 || type == 10;
}

bool IsKeyOrWheel(int type)
{
    return type == InputEvent::kKeyDown || type == InputEvent::kKeyUp || type == InputEvent::kScrollWheel;
}

bool IsPointer(int type)
{
    // A range test, so it relies on the order of the event codes: every code from kMouseDown to
    // kMouseDrag counts as a pointer event.
    return type >= InputEvent::kMouseDown && type <= InputEvent::kMouseDrag;
}

bool TakesFocus(int focusType)
{
    // Any value other than these two counts as focusable, not just kFocusKeyboard.
    return focusType != kFocusNative && focusType != kFocusPassive;
}

// The window whose function is running, -1 outside windows.
int CurrentWindowID(const GUIState& state)
{
    return state.windows != nullptr && state.windows->currentWindow != nullptr ? state.windows->currentWindow->id : -1;
}

const ColorRGBAf kWhiteColour(1.0f, 1.0f, 1.0f, 1.0f);

GUIState* g_IMGUIState = nullptr;
} // namespace

EternalGUIState& GetEternalGUIState()
{
    // Never freed: the counter must not start again while anything still holds an id.
    static EternalGUIState* state = VARAV_NEW(EternalGUIState, kMemManager)();
    return *state;
}

IMGUIObjectState::IMGUIObjectState()
    : tabState(kLookingForFocused), firstKeyboardControl(-1), lastKeyboardControl(-1), previousKeyboardControl(-1),
      nextKeyboardControl(-1), hasKeyboardControl(0), ids(kMemDynamicArray), cursor(0)
{
}

// Works on what the last key press pass left in the records, so it must run before BeginOnGUI
// resets them. A neighbour inside the focused object wins; otherwise the search moves on to the
// other objects and wraps round.
int CycleKeyboardControl(IMGUIObjectState* const* records, int count, bool forward)
{
    if (count <= 0)
        return 0;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (records[i]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    if (forward)
    {
        if (current >= 0 && records[current]->nextKeyboardControl != -1)
            return records[current]->nextKeyboardControl;
        // From the object after the focused one round to the focused one itself.
        const int start = current >= 0 ? (current + 1) % count : 0;
        // With 3 objects and the focus in object 2, start is 0 and the order is 0, 1, 2. Reaching
        // the focused object last lets Tab wrap to its own first control when no other object has
        // one.
        for (int k = 0; k < count; ++k)
        {
            const IMGUIObjectState& record = *records[(start + k) % count];
            if (record.firstKeyboardControl != -1)
                return record.firstKeyboardControl;
        }
        return 0;
    }
    if (current >= 0 && records[current]->previousKeyboardControl != -1)
        return records[current]->previousKeyboardControl;
    // From the object before the focused one back round to the focused one, examined last.
    const int start = current >= 0 ? (current - 1 + count) % count : count - 1;
    // With 3 objects and the focus in object 0, start is 2 and the order is 2, 1, 0. Adding count
    // keeps the left side of % from going negative, which would give a negative index.
    for (int k = 0; k < count; ++k)
    {
        const IMGUIObjectState& record = *records[(start - k + count) % count];
        if (record.lastKeyboardControl != -1)
            return record.lastKeyboardControl;
    }
    return 0;
}

GUIState::GUIState()
    : keyboardControl(0), namedControls(nullptr), windows(nullptr), color(kWhiteColour), backgroundColor(kWhiteColour), contentColor(kWhiteColour),
      enabled(1), changed(0), depth(0), showKeyboardControl(1), objectState(nullptr), mouseUsed(0), eternal(&GetEternalGUIState()),
      currentEvent(nullptr), onGUIDepth(0), m_OwnEvent(VARAV_NEW(InputEvent, kMemInput)())
{
    // There is a current event from the start, before the dispatcher has set one.
    currentEvent = m_OwnEvent;
}

GUIState::~GUIState()
{
    VARAV_DELETE(m_OwnEvent, kMemInput);
    // Whatever is still attached is freed here, so a lender that wants to keep its map or window
    // list must take the pointer back first.
    if (namedControls)
        VARAV_DELETE(namedControls, kMemManager);
    if (windows)
        VARAV_DELETE(windows, kMemManager);
}

int GUIState::BeginOnGUI(IMGUIObjectState& object)
{
    objectState = &object;
    color = backgroundColor = contentColor = kWhiteColour;
    enabled = 1;
    changed = 0;
    // Behaviours that never set a depth draw behind the windows, which stand between 1 and 0.
    depth = 1;
    object.tabState = IMGUIObjectState::kLookingForFocused;
    object.firstKeyboardControl = object.lastKeyboardControl = -1;
    object.previousKeyboardControl = object.nextKeyboardControl = -1;
    object.hasKeyboardControl = 0;
    // Only the cursor is rewound and the ids stay, which is how the same calls get the same ids
    // again in the next pass.
    object.cursor = 0;
    return ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    // A name that no control took must not stick to the first control of the next object.
    nextControlName.reset();
    mouseTooltip.reset();
    keyTooltip.reset();
    objectState = nullptr;
    --onGUIDepth;
}

int GUIState::GetControlIDWithRect(int hint, int focusType, const Rectf* rect)
{
    if (objectState == nullptr)
        return eternal->nextControlId++;

    const int type = currentEvent->type;
    int id = -1;
    // A used event leaves the list and the cursor alone, and the control gets -1.
    if (type != InputEvent::kUsed)
    {
        IMGUIObjectState& object = *objectState;
        const int count = int(object.ids.size());
        int found = -1;
        // The search starts at the cursor and skips entries with other hints. With hints A, B, C
        // holding ids 5, 6, 7, a pass asking for A and C gets 5 and 7, and B keeps 6 for a later
        // pass. A pass asking for C and then A gets 7 and a new id, because the cursor is already
        // past A.
        for (int i = object.cursor; i < count; ++i)
            if (object.ids[i].hint == hint)
            {
                if (object.ids[i].id != 0)
                    found = i;
                break;
            }
        if (found >= 0)
        {
            object.cursor = found + 1;
            id = object.ids[found].id;
        }
        else
        {
            // Once the sequence went astray every later control of this pass is appended: matching
            // further on could hand a later control the id of another.
            id = eternal->nextControlId++;
            // The new entry holds no defined values, so every field has to be set here.
            ControlIdEntry& entry = object.ids.push_back_uninitialized();
            entry.hint = hint;
            entry.id = id;
            entry.keyboardFocusable = TakesFocus(focusType) ? 1 : 0;
            entry.rect = Rectf(-1.0f, -1.0f, -1.0f, -1.0f);
            // The old count is the index of the appended entry, which the rect is written to
            // below.
            found = count;
            object.cursor = int(object.ids.size());
        }

        // One pass collects everything Tab needs. With focusable ids 5, 6, 7 and the focus on 6,
        // control 5 becomes first and previous, 6 sets hasKeyboardControl, and 7 becomes next and
        // last. When no control matches the focus, previous ends up as the last one seen, but
        // CycleKeyboardControl ignores it because hasKeyboardControl stays 0.
        if (type == InputEvent::kKeyDown && enabled == 1 && TakesFocus(focusType))
        {
            if (object.tabState == IMGUIObjectState::kLookingForNext)
            {
                object.nextKeyboardControl = id;
                object.tabState = IMGUIObjectState::kTabDone;
            }
            else if (object.tabState == IMGUIObjectState::kLookingForFocused)
            {
                if (object.firstKeyboardControl == -1)
                    object.firstKeyboardControl = id;
                if (id == keyboardControl)
                {
                    object.tabState = IMGUIObjectState::kLookingForNext;
                    object.hasKeyboardControl = 1;
                }
                else
                    object.previousKeyboardControl = id;
            }
            object.lastKeyboardControl = id;
        }

        // A rect passed during a layout event is not recorded; the entry keeps what it had.
        if (rect && type != InputEvent::kLayout && TakesFocus(focusType))
            object.ids[found].rect = *rect;
    }

    // A passive control leaves the pending name for the next control that can take it.
    if (focusType != kFocusPassive && nextControlName)
    {
        if (namedControls == nullptr)
            namedControls = VARAV_NEW(NamedControlMap, kMemManager)();
        (*namedControls)[*nextControlName] = NamedControl{id, CurrentWindowID(*this)};
        nextControlName.reset();
    }
    return id;
}

void GUIState::FocusControl(const std::string& name)
{
    if (namedControls)
    {
        NamedControlMap::const_iterator it = namedControls->find(name);
        if (it != namedControls->end())
        {
            keyboardControl = it->second.id;
            // The control's window gets the focus as well, or no window when the control was named
            // outside one.
            FocusWindow(*this, it->second.windowId);
            return;
        }
    }
    keyboardControl = 0;
    FocusWindow(*this, -1);
}

std::string GUIState::GetNameOfFocusedControl() const
{
    // The map is keyed by name, so this scans the values; if several names hold the same id, the
    // first in name order is returned.
    if (namedControls)
        for (const NamedControlMap::value_type& named : *namedControls)
            if (named.second.id == keyboardControl)
                return named.first;
    return std::string();
}

int GUIState::GetEventType(const InputEvent& event) const
{
    const int type = event.type;
    if (enabled == 0)
        return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed ? type : int(InputEvent::kIgnore);
    if (clipState.clipEnabled != 0)
        return type;
    // Drags, keys and the wheel still pass outside the clip rectangle; only presses and releases
    // are held back.
    return IsPressOrRelease(type) ? int(InputEvent::kIgnore) : type;
}

int GUIState::GetEventTypeForControl(const InputEvent& event, int controlID) const
{
    // With no hot control the general filter is enough. With one, the release has to reach it even
    // outside the clip rectangle, or it would stay hot: if 7 is hot and the mouse goes up outside,
    // 7 sees the release and 8 sees kIgnore.
    const int hotControl = eternal->hotControl;
    if (hotControl == 0)
        return GetEventType(event);
    const int type = event.type;
    const bool inside = clipState.clipEnabled != 0;
    if (IsKeyOrWheel(type))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        return inside || controlID == hotControl || controlID == keyboardControl ? type : int(InputEvent::kIgnore);
    }
    if (IsPointer(type))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        return inside || controlID == hotControl ? type : int(InputEvent::kIgnore);
    }
    // What is neither key, wheel nor pointer input, such as repaint and layout, passes even while
    // the GUI is disabled.
    return type;
}

void CreateIMGUIState()
{
    if (g_IMGUIState == nullptr)
        g_IMGUIState = VARAV_NEW(GUIState, kMemManager)();
}

// References from GetIMGUIState end here, and a later call makes a new state. The eternal state
// survives, so its ids go on counting.
void DestroyIMGUIState()
{
    if (g_IMGUIState)
        VARAV_DELETE(g_IMGUIState, kMemManager);
    g_IMGUIState = nullptr;
}

GUIState& GetIMGUIState()
{
    CreateIMGUIState();
    return *g_IMGUIState;
}

#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Core/Memory/MemoryManager.h"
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
    return type >= InputEvent::kMouseDown && type <= InputEvent::kMouseDrag;
}
}

GUIState::GUIState()
    : enabled(1), hotControl(0), keyboardControl(0), clipEnabled(false), currentEvent(nullptr), m_OwnEvent(VARAV_NEW(InputEvent, kMemInput)())
{
    currentEvent = m_OwnEvent;
}

GUIState::~GUIState()
{
    VARAV_DELETE(m_OwnEvent, kMemInput);
}

int GUIState::GetEventType(const InputEvent& event) const
{
    const int type = event.type;
    if (enabled == 0)
        return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed ? type : int(InputEvent::kIgnore);
    if (clipEnabled)
        return type;
    return IsPressOrRelease(type) ? int(InputEvent::kIgnore) : type;
}

int GUIState::GetEventTypeForControl(const InputEvent& event, int controlID) const
{
    if (hotControl == 0)
        return GetEventType(event);
    const int type = event.type;
    if (IsKeyOrWheel(type))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        return clipEnabled || controlID == hotControl || controlID == keyboardControl ? type : int(InputEvent::kIgnore);
    }
    if (IsPointer(type))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        return clipEnabled || controlID == hotControl ? type : int(InputEvent::kIgnore);
    }
    return type;
}

GUIState& GetIMGUIState()
{
    // Lives for the whole run, like the GUI it stands for.
    static GUIState* state = VARAV_NEW(GUIState, kMemInput)();
    return *state;
}

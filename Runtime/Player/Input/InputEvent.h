#pragma once
// One event of the immediate-mode GUI, as the platform layer produces it from touches, and the
// process-wide first-in first-out queue the GUI reads once per frame and the player loop clears
// after rendering. Positions are GUI pixels: origin top left, y growing downwards. Main thread.
//
// Only what the shell's mouse emulation writes and the GUI reads is here; the GUI's own
// dispatch builds on these names.

#include <deque>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"

struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12
    };

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    int type;
    Vector2f mousePosition;
    Vector2f delta;
    int button;
    int modifiers;
    float pressure;
    int clickCount;
    unsigned short character;
    unsigned short keyCode;
    // Owned; copies duplicate it.
    char* commandName;
};

class InputEventQueue
{
public:
    // An event of type Ignore is dropped.
    void Push(const InputEvent& event);
    // False on an empty queue, which leaves the record untouched.
    bool Pop(InputEvent& out);
    int GetCount() const { return static_cast<int>(m_Events.size()); }
    // 0 is the oldest; callers stay within 0 .. count - 1.
    const InputEvent& GetEvent(int index) const { return m_Events[static_cast<size_t>(index)]; }
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemInput>> m_Events;
};

// The process-wide queue, on the Input label. The start-up callback makes it and its shutdown
// partner destroys it with every event still queued; a program that runs no start-up gets it made
// on first use.
InputEventQueue& GetInputEventQueue();
void CreateInputEventQueue();
void DestroyInputEventQueue();

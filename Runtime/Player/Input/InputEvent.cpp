/*
 * Gives input events value semantics although they own a heap string, and implements the queue
 * that carries them in order of arrival. Push stores a full copy, so the sender keeps its own
 * event, and Pop copies the oldest one out before removing it. The single process-wide queue is
 * built on demand and can be destroyed and built again.
 */
#include "Runtime/Player/Input/InputEvent.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
char* CopyCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The size includes the terminating zero, so "Copy" takes 5 bytes.
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(VARAV_MALLOC(kMemInput, size));
    std::memcpy(copy, name, size);
    return copy;
}
}

InputEvent::InputEvent()
    : type(kIgnore), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0), pressure(0.0f), clickCount(0),
      character(0), keyCode(0), commandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button), modifiers(other.modifiers),
      pressure(other.pressure), clickCount(other.clickCount), character(other.character), keyCode(other.keyCode),
      commandName(CopyCommandName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // Self-assignment leaves the name in place and avoids a needless copy.
    if (this == &other)
        return *this;
    char* name = CopyCommandName(other.commandName);
    // The old name belongs to this event alone, so it is released before its pointer is
    // overwritten; otherwise each reassignment would leak it.
    if (commandName != nullptr)
        VARAV_FREE(kMemInput, commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = name;
    return *this;
}

InputEvent::~InputEvent()
{
    if (commandName != nullptr)
        VARAV_FREE(kMemInput, commandName);
}

void InputEventQueue::Push(const InputEvent& event)
{
    if (event.type != InputEvent::kIgnore)
        m_Events.push_back(event);
}

bool InputEventQueue::Pop(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    // The assignment duplicates the command name and frees the one the receiver held. Removing the
    // front element then frees the queue's own copy, so the receiver's name stays valid.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

namespace
{
InputEventQueue* gInputEventQueue = nullptr;
}

void CreateInputEventQueue()
{
    if (gInputEventQueue == nullptr)
        gInputEventQueue = VARAV_NEW(InputEventQueue, kMemInput)();
}

void DestroyInputEventQueue()
{
    VARAV_DELETE(gInputEventQueue, kMemInput);
    // Clearing the pointer lets the next access build a new, empty queue. References obtained
    // earlier must not be used after this.
    gInputEventQueue = nullptr;
}

InputEventQueue& GetInputEventQueue()
{
    // Programs that run no start-up callbacks (tools, tests) still find a queue.
    CreateInputEventQueue();
    return *gInputEventQueue;
}

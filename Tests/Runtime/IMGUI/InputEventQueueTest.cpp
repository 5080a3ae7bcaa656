// The input event record and queue as the GUI reads them, and the GUI's copy buffer.
#include "Runtime/Player/Input/InputEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/SystemCopyBuffer.h"

namespace
{
// Sums what the whole input allocator holds, so the tests compare two readings and never an
// absolute figure.
size_t QueueInputBytes()
{
    return MemoryManager::Get().GetAllocator(kMemInput)->GetAllocatedMemorySize();
}

// The record owns its name, so an old one is freed before the new one is stored. `name` must
// therefore not point into `event.commandName`, which is gone by the time it is measured.
void NameEvent(InputEvent& event, const char* name)
{
    if (event.commandName != nullptr)
        VARAV_FREE(kMemInput, event.commandName);
    const size_t size = std::strlen(name) + 1;
    event.commandName = static_cast<char*>(VARAV_MALLOC(kMemInput, size));
    std::memcpy(event.commandName, name, size);
}

InputEvent QueueEvent(int type, const char* name = nullptr)
{
    InputEvent event;
    event.type = type;
    if (name != nullptr)
        NameEvent(event, name);
    return event;
}
} // namespace

TEST(InputEventQueue, PoppingIntoANamedRecordFreesItsOldName)
{
    InputEventQueue queue;
    // One round first, so that the queue's own storage is in place before the count is taken.
    InputEvent warm;
    queue.Push(QueueEvent(InputEvent::kMouseDown));
    ASSERT_TRUE(queue.Pop(warm));

    InputEvent out;
    // The text has 31 characters and its terminator makes 32 bytes, the amount the pop must give
    // back.
    NameEvent(out, "a name of thirty-two characters");
    queue.Push(QueueEvent(InputEvent::kKeyDown, "Copy"));
    // Read after the push, so the figure holds both the old name in `out` and the queue's "Copy".
    // The pop may release only the former.
    const size_t before = QueueInputBytes();
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(InputEvent::kKeyDown, out.type);
    ASSERT_NE(nullptr, out.commandName);
    EXPECT_STREQ("Copy", out.commandName);
    EXPECT_EQ(before - 32, QueueInputBytes()) << "the old name is freed, the queue's copy handed over";

    // An unnamed event leaves no name behind.
    queue.Push(QueueEvent(InputEvent::kMouseUp));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(nullptr, out.commandName);
}

TEST(InputEventQueue, ClearEmptiesTheQueueAndPopThenLeavesTheRecordAlone)
{
    InputEventQueue queue;
    queue.Push(QueueEvent(InputEvent::kMouseDown, "Cut"));
    queue.Push(QueueEvent(InputEvent::kIgnore));
    queue.Push(QueueEvent(InputEvent::kMouseDrag));
    EXPECT_EQ(2, queue.GetCount()) << "Ignore is never queued";
    queue.Clear();
    EXPECT_EQ(0, queue.GetCount());
    // Type and name are both set beforehand, so a failed pop that wrote to either would show.
    InputEvent out = QueueEvent(InputEvent::kRepaint, "Keep");
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(InputEvent::kRepaint, out.type);
    EXPECT_STREQ("Keep", out.commandName);
}

TEST(SystemCopyBuffer, StartsEmptyAndKeepsWhatWasSet)
{
    // Holds only while nothing earlier in the process has set the buffer; the case sets it empty
    // again at its end.
    EXPECT_EQ("", GetSystemCopyBuffer());
    SetSystemCopyBuffer("\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ("\xC3\xA9\xE2\x82\xAC", GetSystemCopyBuffer());
    SetSystemCopyBuffer("");
    EXPECT_EQ("", GetSystemCopyBuffer());
}

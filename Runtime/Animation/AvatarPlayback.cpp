/*
 * Records timed byte snapshots and finds them again by time. AllocateFrames picks ring or list and
 * resets the indices; until it has run, AddFrame records nothing. New frames follow the cursor,
 * which SeekFrame moves, so recording after a seek backwards makes the new frame the newest.
 * Snapshot memory is freed on overwrite, on trimming and in Clear.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

AvatarPlayback::AvatarPlayback(MemoryLabel label)
    : m_FrameCount(-1), m_StartIndex(-1), m_StopIndex(-1), m_CursorIndex(-1), m_Allocator(label), m_Scratch(kMemDynamicArray)
{
}

AvatarPlayback::~AvatarPlayback() { Clear(); }

void AvatarPlayback::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        if (frame.m_Data != nullptr)
            m_Allocator.Deallocate(frame.m_Data);
    m_Frames.clear();
}

void AvatarPlayback::AllocateFrames(int frameCount)
{
    Clear();
    if (frameCount > 0)
    {
        if (frameCount > kMaxFrameCount)
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
        m_Frames.resize(size_t(frameCount > kMaxFrameCount ? int(kMaxFrameCount) : frameCount));
    }
    // 0 selects the growing list, while the constructor's -1 means nothing was allocated yet.
    m_FrameCount = int32_t(m_Frames.size());
    m_StartIndex = -1;
    m_StopIndex = -1;
    m_CursorIndex = -1;
}

int32_t AvatarPlayback::Next(int32_t index) const
{
    // From -1 both forms give 0; in a ring of 3, index 2 wraps to 0.
    return m_FrameCount > 0 ? (index + 1) % m_FrameCount : index + 1;
}

float AvatarPlayback::TimeAt(int32_t index) const
{
    // The size test also catches indices that Clear left behind.
    return m_CursorIndex == -1 || index < 0 || size_t(index) >= m_Frames.size() ? -1.0f : m_Frames[size_t(index)].m_Time;
}

void AvatarPlayback::AddFrame(float deltaTime, SnapshotWriter write, void* source)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    // Read before the cursor moves, since it is the time of the frame being followed.
    const float time = m_StartIndex == -1 ? 0.0f : m_Frames[size_t(m_CursorIndex)].m_Time + deltaTime;

    dynamic_array<uint8_t>& bytes = m_Scratch;
    bytes.clear();
    RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
    write(writer, source);
    uint8_t* data = bytes.size() != 0 ? static_cast<uint8_t*>(m_Allocator.Allocate(bytes.size(), 16)) : nullptr;
    // A frame that cannot be had is not recorded: the indices stay on the last whole one.
    if (data == nullptr)
        return;
    std::memcpy(data, bytes.data(), bytes.size());

    m_CursorIndex = Next(m_CursorIndex);
    // In a ring of 3 the fourth frame lands on slot 0, still the start, so the start moves to 1
    // and the oldest frame is given up.
    if (m_StartIndex == -1 || m_StartIndex == m_CursorIndex)
        m_StartIndex = Next(m_StartIndex);
    m_StopIndex = m_CursorIndex;

    const RecordedFrame frame{data, bytes.size(), time};
    if (m_FrameCount > 0)
    {
        RecordedFrame& slot = m_Frames[size_t(m_CursorIndex)];
        if (slot.m_Data != nullptr)
            m_Allocator.Deallocate(slot.m_Data);
        slot = frame;
        return;
    }
    // After a rewind the frames past the cursor are dropped, as the ring overwrites them: appending
    // behind them would leave the new frame where no index reaches it and later seeks on stale ones.
    while (m_Frames.size() > size_t(m_CursorIndex))
    {
        if (m_Frames.back().m_Data != nullptr)
            m_Allocator.Deallocate(m_Frames.back().m_Data);
        m_Frames.pop_back();
    }
    // The list now holds exactly m_CursorIndex entries, so the frame lands at the cursor.
    m_Frames.push_back(frame);
}

const uint8_t* AvatarPlayback::SeekFrame(float time, float& frameTime, uint32_t* size)
{
    if (m_StartIndex == -1)
        return nullptr;
    int32_t result = m_StopIndex;
    int32_t previous = -1;
    // With frames at 0, 0.5 and 1, time 0.7 stops at the third and yields the second; -1 yields
    // the first and 5 the last.
    for (int32_t index = m_StartIndex;; index = Next(index))
    {
        if (m_Frames[size_t(index)].m_Time > time)
        {
            result = previous == -1 ? m_StartIndex : previous;
            break;
        }
        if (index == m_StopIndex)
            break;
        previous = index;
    }
    const RecordedFrame& frame = m_Frames[size_t(result)];
    frameTime = frame.m_Time;
    if (size != nullptr)
        *size = frame.m_Size;
    m_CursorIndex = result;
    // The recorder keeps ownership: the pointer dies when its slot is overwritten, trimmed or
    // cleared.
    return frame.m_Data;
}

float AvatarPlayback::GetCursorTime() const { return TimeAt(m_CursorIndex); }

float AvatarPlayback::GetStartTime() const { return TimeAt(m_StartIndex); }

float AvatarPlayback::GetStopTime() const { return TimeAt(m_StopIndex); }

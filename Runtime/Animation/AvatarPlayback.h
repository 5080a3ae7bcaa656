#pragma once
// An animator's recorder: the snapshots of its evaluation data, one per recorded frame, each
// stamped with the time since the first. A bounded ring that drops its oldest frame when full, or,
// asked for no bound, a list that grows. It stores the bytes a snapshot writer gives it and knows
// nothing of what they hold. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class RelocatableBlobWriter;

struct RecordedFrame
{
    // Null for an empty slot.
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    float m_Time = 0.0f;
};

class AvatarPlayback
{
public:
    // The ring is never larger: it bounds the memory of a recording.
    enum { kMaxFrameCount = 10000 };
    // Writes one snapshot of source through the writer.
    typedef void (*SnapshotWriter)(RelocatableBlobWriter& writer, void* source);

    explicit AvatarPlayback(MemoryLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Frees every snapshot and empties the frames; the indices stay as they are.
    void Clear();
    // Discards every frame; a count of 0 or less records without bound, a larger one keeps a ring
    // of at most kMaxFrameCount.
    void AllocateFrames(int frameCount);
    // Records a frame deltaTime after the cursor frame (the first one at 0).
    void AddFrame(float deltaTime, SnapshotWriter write, void* source);
    // The last frame recorded at or before the time, clamped to the oldest and the newest, which
    // becomes the cursor; null (frameTime and size untouched) before any frame.
    const uint8_t* SeekFrame(float time, float& frameTime, uint32_t* size = nullptr);

    // -1 before any frame.
    float GetCursorTime() const;
    float GetStartTime() const;
    float GetStopTime() const;

    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetCursorIndex() const { return m_CursorIndex; }
    const std::vector<RecordedFrame>& GetFrames() const { return m_Frames; }

private:
    int32_t Next(int32_t index) const;
    float TimeAt(int32_t index) const;

    std::vector<RecordedFrame> m_Frames;
    int32_t m_FrameCount;
    int32_t m_StartIndex;
    int32_t m_StopIndex;
    int32_t m_CursorIndex;
    rezizuv::memory::RezizuvAllocator m_Allocator;
    // The snapshot is written here first. The writer grows its array by exactly each block it
    // adds, so a fresh array would be copied again for every record of the memory; this one keeps
    // the capacity of the largest snapshot so far.
    dynamic_array<uint8_t> m_Scratch;
};

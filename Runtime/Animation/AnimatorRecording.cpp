/*
 * Records snapshots of an animator's state memory and restores them later for playback.
 * StartRecording and SeekPlayback first pack the live memory into one contiguous block, and
 * RecordFrame hands the recorder a callback that writes the same format, so a recorded frame can
 * be copied straight over the live block. A frame is accepted only if its records and counts match
 * those of the live memory. One mode value decides which calls take effect: frames are added only
 * while recording, and SetPlaybackTime acts only during playback. Packing and seeking can both
 * move the memory root, so a pointer to it must be read again afterwards.
 */
#include "Runtime/Animation/Animator.h"

#include <cstring>

#include "Runtime/Animation/Rezizuv/InPlaceAllocator.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

namespace recording_detail
{
const int kModeOff = 0;
const int kModePlayback = 1;
const int kModeRecording = 2;
// Snapshots hold float4 and xform records.
const uint32_t kSnapshotAlignment = 16;

// Two absent arrays match, while an absent one never matches a present one. Only the counts are
// compared; the values are expected to differ from frame to frame.
bool SameCounts(const rezizuv::ValueArray* a, const rezizuv::ValueArray* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->m_BoolCount == b->m_BoolCount && a->m_IntCount == b->m_IntCount && a->m_FloatCount == b->m_FloatCount &&
           a->m_PositionCount == b->m_PositionCount && a->m_QuaternionCount == b->m_QuaternionCount &&
           a->m_ScaleCount == b->m_ScaleCount;
}

bool SameCounts(const rezizuv::ValueArrayMask* a, const rezizuv::ValueArrayMask* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->m_IntCount == b->m_IntCount && a->m_FloatCount == b->m_FloatCount && a->m_PositionCount == b->m_PositionCount &&
           a->m_QuaternionCount == b->m_QuaternionCount && a->m_ScaleCount == b->m_ScaleCount;
}

bool SameShape(const rezizuv::StateMachineMemory* a, const rezizuv::StateMachineMemory* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // Presence is compared along with the counts, so the loop below can test only a's array. With
    // a count of 2 on both sides but an array on just one, the result is false before anything is
    // indexed.
    if (a->m_MotionSetCount != b->m_MotionSetCount || a->m_StateMemoryCount != b->m_StateMemoryCount ||
        a->m_StateMemoryArray.IsNull() != b->m_StateMemoryArray.IsNull())
        return false;
    for (uint32_t s = 0; !a->m_StateMemoryArray.IsNull() && s < a->m_StateMemoryCount; ++s)
    {
        const rezizuv::StateMemory* sa = a->m_StateMemoryArray[s].Get();
        const rezizuv::StateMemory* sb = b->m_StateMemoryArray[s].Get();
        if (sa == nullptr || sb == nullptr)
        {
            // Reached when at least one is null, so inequality here means that exactly one is. Two
            // missing states match and have no trees to compare.
            if (sa != sb)
                return false;
            continue;
        }
        if (sa->m_BlendTreeCount != sb->m_BlendTreeCount || sa->m_BlendTreeMemoryArray.IsNull() != sb->m_BlendTreeMemoryArray.IsNull())
            return false;
        for (uint32_t t = 0; !sa->m_BlendTreeMemoryArray.IsNull() && t < sa->m_BlendTreeCount; ++t)
        {
            const rezizuv::BlendTreeMemory* ta = sa->m_BlendTreeMemoryArray[t].Get();
            const rezizuv::BlendTreeMemory* tb = sb->m_BlendTreeMemoryArray[t].Get();
            // The first test rejects a tree present on one side only; the second reads node counts
            // only once both are known to exist. Two null trees pass.
            if ((ta == nullptr) != (tb == nullptr) || (ta != nullptr && ta->m_NodeCount != tb->m_NodeCount))
                return false;
        }
    }
    return true;
}

// Whether a recorded frame has the records and counts of the live memory. Frames outlive the
// runtime they were recorded from: one recorded before the controller or avatar changed would
// otherwise become memory that the new constants index past.
bool SameShape(const rezizuv::AvatarMemory& a, const rezizuv::AvatarMemory& b)
{
    const rezizuv::ControllerMemory* ca = a.m_ControllerMemory.Get();
    const rezizuv::ControllerMemory* cb = b.m_ControllerMemory.Get();
    // Without a controller on either side there is nothing further to compare, and the frame is
    // accepted.
    if (ca == nullptr || cb == nullptr)
        return ca == cb;
    if (ca->m_StateMachineCount != cb->m_StateMachineCount || ca->m_LayerCount != cb->m_LayerCount ||
        ca->m_StateMachineMemory.IsNull() != cb->m_StateMachineMemory.IsNull() ||
        ca->m_InteruptedTransitionsBlendingStateArray.IsNull() != cb->m_InteruptedTransitionsBlendingStateArray.IsNull() ||
        ca->m_LayerWeights.IsNull() != cb->m_LayerWeights.IsNull() || !SameCounts(ca->m_Values.Get(), cb->m_Values.Get()))
        return false;
    for (uint32_t m = 0; !ca->m_StateMachineMemory.IsNull() && m < ca->m_StateMachineCount; ++m)
        if (!SameShape(ca->m_StateMachineMemory[m].Get(), cb->m_StateMachineMemory[m].Get()))
            return false;
    // Blending states are indexed by layer, not by state machine, so this loop has its own bound.
    for (uint32_t l = 0; !ca->m_InteruptedTransitionsBlendingStateArray.IsNull() && l < ca->m_LayerCount; ++l)
    {
        const rezizuv::BlendingState& ba = ca->m_InteruptedTransitionsBlendingStateArray[l];
        const rezizuv::BlendingState& bb = cb->m_InteruptedTransitionsBlendingStateArray[l];
        // Value and mask arrays must agree in their counts, but the motion and human pose records
        // only in being present or absent.
        if (!SameCounts(ba.m_DynamicValuesBlending.Get(), bb.m_DynamicValuesBlending.Get()) ||
            !SameCounts(ba.m_DynamicValuesBlendingMask.Get(), bb.m_DynamicValuesBlendingMask.Get()) ||
            ba.m_MotionBlending.IsNull() != bb.m_MotionBlending.IsNull() ||
            ba.m_HumanPoseBlending.IsNull() != bb.m_HumanPoseBlending.IsNull())
            return false;
    }
    return true;
}
} // namespace recording_detail

void Animator::WriteMemorySnapshot(RelocatableBlobWriter& writer, rezizuv::AvatarMemory& memory)
{
    writer.TransferRoot(memory);
}

// Adapter with the untyped signature that the recorder's callback takes. The cast is unchecked, so
// the pointer must be to an AvatarMemory, as the one RecordFrame passes is.
void Animator::WriteSnapshotOf(RelocatableBlobWriter& writer, void* memory)
{
    WriteMemorySnapshot(writer, *static_cast<rezizuv::AvatarMemory*>(memory));
}

void Animator::FlattenMemory()
{
    // A nonzero flat size marks memory that is already one block, which makes repeated calls
    // harmless.
    if (m_Runtime.m_AvatarMemory == nullptr || m_Runtime.m_FlatMemorySize != 0)
        return;
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    // The native target matters because these bytes are used directly as live memory, not read
    // back through a loader.
    RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
    WriteMemorySnapshot(writer, *m_Runtime.m_AvatarMemory);
    void* block = m_Allocator.Allocate(bytes.size(), recording_detail::kSnapshotAlignment);
    // Without the block the memory stays piecewise, and whole.
    if (block == nullptr)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    m_Runtime.m_FlatMemorySize = int32_t(bytes.size());
    // The old controller memory stays the runtime's until it is released; from now on the live
    // one is the block's, reached through its m_ControllerMemory link.
    rezizuv::AvatarMemory* old = m_Runtime.m_AvatarMemory;
    m_Runtime.m_AvatarMemory = static_cast<rezizuv::AvatarMemory*>(block);
    m_Allocator.Deallocate(old);
}

bool Animator::StartRecording(int frameCount)
{
    if (m_Runtime.m_AvatarMemory == nullptr)
        return false;
    FlattenMemory();
    // An animator in playback stays there and its frame storage is not reallocated. True therefore
    // means that there was memory to work with, not that recording has begun.
    if (m_RecorderMode == recording_detail::kModePlayback)
        return true;
    m_Recorder.AllocateFrames(frameCount);
    m_RecorderMode = recording_detail::kModeRecording;
    return true;
}

void Animator::StopRecording() { m_RecorderMode = recording_detail::kModeOff; }

void Animator::StartPlayback()
{
    // Ignored while recording: StopRecording has to come first. It only changes the mode; no frame
    // is applied until a seek.
    if (m_RecorderMode != recording_detail::kModeRecording)
        m_RecorderMode = recording_detail::kModePlayback;
}

void Animator::StopPlayback() { m_RecorderMode = recording_detail::kModeOff; }

// Outside playback the result is -1, which tells that case apart from a position of 0.
float Animator::GetPlaybackTime() const { return m_RecorderMode == recording_detail::kModePlayback ? m_PlaybackTime : -1.0f; }

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == recording_detail::kModePlayback)
        SeekPlayback(time);
}

float Animator::GetRecorderStartTime() const { return m_Recorder.GetStartTime(); }

float Animator::GetRecorderStopTime() const { return m_Recorder.GetStopTime(); }

float Animator::GetRecorderCursorTime() const { return m_Recorder.GetCursorTime(); }

void Animator::RecordFrame(float deltaTime)
{
    // A negative speed plays the recording backwards instead of adding to it.
    if (m_RecorderMode != recording_detail::kModeRecording || m_Speed < 0.0f || m_Runtime.m_AvatarMemory == nullptr)
        return;
    // The delta is scaled so that recorded time follows animation speed: 0.02 at speed 2 adds
    // 0.04. Speed 0 still adds a frame, with a delta of 0.
    m_Recorder.AddFrame(deltaTime * m_Speed, &Animator::WriteSnapshotOf, m_Runtime.m_AvatarMemory);
}

void Animator::SeekPlayback(float time)
{
    float frameTime = 0.0f;
    uint32_t size = 0;
    const uint8_t* frame = m_Recorder.SeekFrame(time, frameTime, &size);
    // The null tests come first because the shape test dereferences both pointers. A rejected seek
    // leaves the memory untouched and playback mode on, with the time reset to 0.
    if (frame == nullptr || m_Runtime.m_AvatarMemory == nullptr ||
        !recording_detail::SameShape(*reinterpret_cast<const rezizuv::AvatarMemory*>(frame), *m_Runtime.m_AvatarMemory))
    {
        m_PlaybackDeltaTime = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    // Done only after the frame is accepted. If packing fails, the flat size stays 0 and the
    // in-place attempt below is skipped, since piecewise memory has no single block to overwrite.
    FlattenMemory();
    m_PlaybackTime = time;

    // The frame goes into the animator's block when it fits (the block's own size, not the
    // frame's, bounds the placement); else into a new block, obtained before the old one goes so
    // that a failed allocation leaves the memory as it was.
    void* placed = nullptr;
    if (m_Runtime.m_FlatMemorySize != 0)
    {
        rezizuv::memory::InPlaceAllocator inPlace(m_Runtime.m_AvatarMemory, uint32_t(m_Runtime.m_FlatMemorySize));
        placed = inPlace.Allocate(size, recording_detail::kSnapshotAlignment);
    }
    if (placed == nullptr)
    {
        void* block = m_Allocator.Allocate(size, recording_detail::kSnapshotAlignment);
        if (block != nullptr)
        {
            rezizuv::memory::InPlaceAllocator inPlace(block, size);
            placed = inPlace.Allocate(size, recording_detail::kSnapshotAlignment);
            // The old block, or the piecewise root when there was no memory to flatten into.
            m_Allocator.Deallocate(m_Runtime.m_AvatarMemory);
        }
    }
    if (placed == nullptr)
    {
        m_PlaybackDeltaTime = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    // The animator runs on a copy, so later updates don't alter the recorder's frame and it can be
    // sought again.
    std::memcpy(placed, frame, size);
    m_Runtime.m_AvatarMemory = static_cast<rezizuv::AvatarMemory*>(placed);
    m_Runtime.m_FlatMemorySize = int32_t(size);
    // Keeps the part of the request that the frame doesn't cover: seeking 1.27 with a frame time
    // of 1.25 leaves 0.02.
    m_PlaybackDeltaTime = time - frameTime;
}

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
} // namespace recording_detail

void Animator::WriteMemorySnapshot(RelocatableBlobWriter& writer, rezizuv::AvatarMemory& memory)
{
    writer.TransferRoot(memory);
}

void Animator::WriteSnapshotOf(RelocatableBlobWriter& writer, void* memory)
{
    WriteMemorySnapshot(writer, *static_cast<rezizuv::AvatarMemory*>(memory));
}

void Animator::FlattenMemory()
{
    if (m_Runtime.m_AvatarMemory == nullptr || m_Runtime.m_FlatMemorySize != 0)
        return;
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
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
    if (m_RecorderMode == recording_detail::kModePlayback)
        return true;
    m_Recorder.AllocateFrames(frameCount);
    m_RecorderMode = recording_detail::kModeRecording;
    return true;
}

void Animator::StopRecording() { m_RecorderMode = recording_detail::kModeOff; }

void Animator::StartPlayback()
{
    if (m_RecorderMode != recording_detail::kModeRecording)
        m_RecorderMode = recording_detail::kModePlayback;
}

void Animator::StopPlayback() { m_RecorderMode = recording_detail::kModeOff; }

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
    m_Recorder.AddFrame(deltaTime * m_Speed, &Animator::WriteSnapshotOf, m_Runtime.m_AvatarMemory);
}

void Animator::SeekPlayback(float time)
{
    float frameTime = 0.0f;
    uint32_t size = 0;
    const uint8_t* frame = m_Recorder.SeekFrame(time, frameTime, &size);
    if (frame == nullptr || m_Runtime.m_AvatarMemory == nullptr)
    {
        m_PlaybackDeltaTime = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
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
    std::memcpy(placed, frame, size);
    m_Runtime.m_AvatarMemory = static_cast<rezizuv::AvatarMemory*>(placed);
    m_Runtime.m_FlatMemorySize = int32_t(size);
    m_PlaybackDeltaTime = time - frameTime;
}

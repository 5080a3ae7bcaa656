#pragma once
// The sampled data of an animator clip in its three forms: streamed keys for curves that change
// unevenly, dense frames at a fixed rate, and constants for curves that never change, with the
// value table saying which value each curve drives. Records link their arrays with OffsetPtr and
// live in the owning clip's allocator.
//
// Evaluation turns a time into curve values. Curves are numbered across the three forms: streamed
// first, then dense, then constant. A streamed stream is a run of key frames in ascending time,
// each a time word, an entry count and per entry a curve index and the four coefficients of a
// cubic (highest power first) that holds from that time on. The per-context memory caches every
// streamed curve's current cubic, so moving forward reads only the key frames passed. Clip data
// comes from files: every read is bounded by the clip's own counts, and nothing is ever written
// into the clip.

#include <cstdint>
#include <string>
#include <limits>

#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

struct ClipMuscleConstant;

namespace rezizuv
{
struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, dataSize, data, "data", 4);
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferBlobArray(transfer, m_SampleArraySize, m_SampleArray, "m_SampleArray", 4);
    }
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, dataSize, data, "data", 4);
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferBlobPointer(transfer, m_Binding, "m_Binding", 4);
    }
};

// Run-time records: one memory per clip and evaluation context, created when the context is
// built; evaluating never allocates.

// The cubic a streamed curve follows since the key frame at time.
struct StreamedCurveSegment
{
    float time = 0.0f;
    float coefficients[4] = {};
};

struct StreamedClipMemory
{
    StreamedCurveSegment* m_Segments = nullptr;
    uint32_t m_SegmentCount = 0;
    // The time the segments hold for; -infinity before the first evaluation.
    float m_Time = -std::numeric_limits<float>::infinity();
    // Byte offset in the stream of the first key frame not applied yet.
    uint32_t m_ReadByteOffset = 0;
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    // How many constants an evaluation copies: the value count asked for less the streamed and
    // dense curves.
    int32_t m_ConstantClipValueCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
};

struct ClipInput
{
    float m_Time = 0.0f;
};

// Whether a clip read from a file has counts its arrays can hold: every streamed curve can be
// keyed in the stream, the dense frames fill their sample array, the curve count fits 32 bits.
// Memory for a clip is sized by its counts, so a loader keeps no muscle clip that fails this.
bool CheckClip(const Clip& clip);
// What of those counts the arrays cannot back, in words for a line ("a dense clip of 4 frames of 2
// curves with 6 samples, where each frame holds a sample of each curve"); empty when they can.
std::string FindClipCountFault(const Clip& clip);

// Times further from 0 than this, and values larger, are taken for damage: evaluating them, or a
// cubic over so long a span, passes the largest float and gives infinities and NaN.
constexpr float kFarthestClipTime = 1e12f;
constexpr float kLargestClipValue = 1e12f;

// The first time or value of a clip read from a file that its evaluation cannot use, in a player's
// words: a time (a key frame's, the first dense frame's, the clip's start or stop) that is no number
// or further than kFarthestClipTime from 0, a frame rate that is no number or below 0, a stop before
// the start, a value (a key's cubic, a dense frame's, a constant, the start pose's) that is no number
// or larger than kLargestClipValue. A key frame past kFarthestClipTime is the stream's end, as no
// evaluated time reaches it. `what` is null when every one is usable; `count` counts them all.
struct UnplayableClipValue
{
    const char* what = nullptr;
    float value = 0.0f;
    uint32_t count = 0;
};
// Walks only as far as the clip's counts and arrays reach, as evaluation does.
UnplayableClipValue FindUnplayableValue(const Clip& clip);
UnplayableClipValue FindUnplayableValue(const ClipMuscleConstant& constant);

// valueCount is normally the clip's curve count; fewer evaluates fewer constants. Null when the
// allocator has no memory.
ClipMemory* CreateClipMemory(const Clip& clip, int32_t valueCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t valueCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Streamed, dense and constant curves together (saturating at the 32-bit range).
uint32_t GetClipCurveCount(const Clip& clip);
// 0 for a constant without a clip.
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// Every curve at the input time into the output, in curve order.
void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
// One curve; 0 for an index past the clip's curves.
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index);

// A state's normalized time as a time in [start, stop]: clamped without looping, the fraction of
// normalized time plus cycle offset when looping (negative before the start), mirrored when
// reversed. Writes the normalized time used and the whole cycles of normalized time plus offset.
float NormalizedToClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                           bool reverse, float* outNormalizedTime, float* outCycle);

// The per-form steps EvaluateClip is made of.
StreamedClipMemory CreateStreamedClipMemory(const StreamedClip& clip, memory::Allocator& allocator);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator);
// Brings the segments up to time: forward from the last key frame applied, or from the start of
// the stream when time went back.
void StreamedClipSeek(const StreamedClip& clip, StreamedClipMemory& memory, float time);
// curveCount values; four curves at a time in vector lanes, equal to StreamedClipSampleCurve.
void StreamedClipSample(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output);
float StreamedClipSampleCurve(const StreamedClip& clip, StreamedClipMemory& memory, float time, uint32_t index);
// The two frames around time and the fraction between them; both rows null when the clip holds
// no whole frame.
void DenseClipFindFrames(const DenseClip& clip, float time, const float*& row0, const float*& row1, float& fraction);
// m_CurveCount values.
void DenseClipSample(const DenseClip& clip, float time, float* output);
float DenseClipSampleCurve(const DenseClip& clip, float time, uint32_t index);
// The first count constants (at most as many as the clip holds).
void ConstantClipSample(const ConstantClip& clip, uint32_t count, float* output);
float ConstantClipSampleCurve(const ConstantClip& clip, uint32_t index);
} // namespace rezizuv

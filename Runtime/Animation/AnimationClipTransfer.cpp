// The stored form of a clip: the curve lists, the frame rate, wrap mode and bounds, the muscle clip
// with its binding table, then the events.
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/ClipCurveTransfer.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Mono/MonoScript.h"

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

// A frame rate of 0 or no number froze every curve the clip plays at its first key.
const StoredFieldRange kAnimationClipRanges[] = {
    StoredBetween("m_SampleRate", 0.0, 1e5, 60.0),
    // 0 (the animation's own), 1 once, 2 loop, 4 ping-pong, 8 clamp forever: a state knows no other.
    StoredOneOf("m_WrapMode", (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8), 0),
    StoredFinite("m_Bounds", 0.0, 1e6),
    // The dense samples' frame is (time - begin) * rate; a clip without dense curves may store 0.
    StoredFinite("m_MuscleClip.m_Clip.m_DenseClip.m_BeginTime", 0.0, 1e6),
    // 0 holds the first frame, which a dense clip of one frame may store; one of more frames is
    // held to a rate above 0 as it is read (below).
    StoredFromTo("m_MuscleClip.m_Clip.m_DenseClip.m_SampleRate", 0.0, 1e5, 0.0),
};
REGISTER_STORED_FIELD_RANGES(AnimationClip, kAnimationClipRanges)

namespace ClipTransferDetail
{
// Flags of the two stored switches.
const TransferMetaFlags kClipSwitchFlag = 0x10;

// The fewest bytes a stored element of each list takes: counts and empty strings, no keys.
const size_t kStoredRotationCurve = 16;
const size_t kStoredVector3Curve = 16;
const size_t kStoredFloatCurve = 32;
const size_t kStoredPPtrCurve = 24;
const size_t kStoredCompressedCurve = 52;
const size_t kStoredEvent = 32;

template <class TransferFunction>
void TransferStoredVector3(TransferFunction& transfer, Vector3f& value, const char* name)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.BeginField(name, "Vector3f", &value, kFlattenedVectorFlag);
    const StoredFieldScope<TransferFunction> level(transfer, name);
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.EndField();
}

template <class TransferFunction>
void TransferStoredBounds(TransferFunction& transfer, AABB& bounds, const char* name)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.BeginField(name, "AABB", &bounds, 0);
        const StoredFieldScope<TransferFunction> level(transfer, name);
        TransferStoredVector3(transfer, bounds.m_Center, "m_Center");
        TransferStoredVector3(transfer, bounds.m_Extent, "m_Extent");
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.EndField();
    }
}
} // namespace ClipTransferDetail

template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    using namespace ClipTransferDetail;
    if constexpr (TransferFunction::IsReading())
    {
        // Both lists are always stored; the switch says which one holds the curves.
        QuaternionCurves plain;
        std::vector<CompressedAnimationCurve> packed;
        TransferRecordList(transfer, plain, "m_RotationCurves", kCurveListFlag, kStoredRotationCurve);
        TransferRecordList(transfer, packed, "m_CompressedRotationCurves", kCurveListFlag, kStoredCompressedCurve);
        if (!m_Compressed)
            m_RotationCurves.swap(plain);
        else if (!DecompressRotationCurves(packed))
            rezizuv::RefuseStoredData(transfer);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        QuaternionCurves noCurves;
        std::vector<CompressedAnimationCurve> packed;
        if (m_Compressed)
        {
            CompressRotationCurves(packed);
            TransferRecordList(transfer, noCurves, "m_RotationCurves", kCurveListFlag, kStoredRotationCurve);
        }
        else
            TransferRecordList(transfer, m_RotationCurves, "m_RotationCurves", kCurveListFlag, kStoredRotationCurve);
        TransferRecordList(transfer, packed, "m_CompressedRotationCurves", kCurveListFlag, kStoredCompressedCurve);
    }
    else
    {
        std::vector<CompressedAnimationCurve> noPackedCurves;
        TransferRecordList(transfer, m_RotationCurves, "m_RotationCurves", kCurveListFlag, kStoredRotationCurve);
        TransferRecordList(transfer, noPackedCurves, "m_CompressedRotationCurves", kCurveListFlag, kStoredCompressedCurve);
    }
}

template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    // The muscle clip holds no references.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        ClipMuscleConstant layout;
        transfer.Transfer(layout, "m_MuscleClip");
    }
    else
    {
        if (m_MuscleClip == nullptr)
        {
            // The stored size is a hint from the file; the bytes left bound what a read can need.
            if constexpr (TransferFunction::IsReading())
                m_MuscleAllocator.Reserve(uint32_t(std::min<size_t>(m_MuscleClipSize, transfer.GetCachedReader().GetBytesLeft())));
            m_MuscleClip = rezizuv::memory::Construct<ClipMuscleConstant>(m_MuscleAllocator, 16);
        }
        if (m_MuscleClip == nullptr)
        {
            ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
            return;
        }
        if constexpr (TransferFunction::IsWriting())
        {
            // The stored form always holds the clip and its value table; the defaults made for it
            // stay with the clip.
            if (m_MuscleClip->m_Clip.IsNull())
                m_MuscleClip->m_Clip.Set(rezizuv::memory::Construct<rezizuv::Clip>(m_MuscleAllocator, 16));
            rezizuv::Clip* clip = m_MuscleClip->m_Clip.Get();
            if (clip != nullptr && clip->m_Binding.IsNull())
                clip->m_Binding.Set(rezizuv::memory::Construct<rezizuv::ValueArrayConstant>(m_MuscleAllocator, 16));
        }
        rezizuv::memory::Allocator* previous = transfer.GetAllocator();
        transfer.SetAllocator(&m_MuscleAllocator);
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        transfer.SetAllocator(previous);
        // The animator sizes its clip memory by these counts: counts the arrays cannot back leave
        // the clip without its muscle clip, as does a number evaluation cannot use (it would move
        // the animated object to nowhere); it says so when it wakes. The stream is in step still,
        // so the rest of the clip and of its level read on (one such clip refused the whole level).
        if constexpr (TransferFunction::IsReading())
        {
            rezizuv::Clip* clip = m_MuscleClip->m_Clip.Get();
            m_DamagedMuscleClipCounts = clip != nullptr ? rezizuv::FindClipCountFault(*clip) : std::string();
            // The dense frame is (time - begin) * rate: at a rate of 0 a clip of frames holds its
            // first one, a stride frozen with nothing said. Its frames span the clip from their first
            // time to its stop, which gives their rate; else the clip's own rate, held above 0.
            if (clip != nullptr && m_DamagedMuscleClipCounts.empty())
            {
                rezizuv::DenseClip& dense = clip->m_DenseClip;
                if (dense.m_FrameCount > 1 && dense.m_CurveCount != 0 && dense.m_SampleRate == 0.0f)
                {
                    const float span = m_MuscleClip->m_StopTime - dense.m_BeginTime;
                    const float spanned = float(dense.m_FrameCount - 1) / span;
                    const float rate = std::isfinite(span) && span > 0.0f && std::isfinite(spanned) && spanned > 0.0f ? spanned : m_SampleRate;
                    NoteStoredPutBack(transfer, "dense clip sample rate", "0", FormatString("above 0 for %d frames", int(dense.m_FrameCount)),
                                      FormatString("%g", double(rate)));
                    dense.m_SampleRate = rate;
                }
            }
            if (m_DamagedMuscleClipCounts.empty())
                m_RefusedMuscleClip = rezizuv::FindUnplayableValue(*m_MuscleClip);
            if (!m_DamagedMuscleClipCounts.empty() || m_RefusedMuscleClip.what != nullptr)
                DropMuscleClip();
        }
    }
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    using namespace ClipTransferDetail;
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipSwitchFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipSwitchFlag);
    transfer.Align();
    TransferRotationCurves(transfer);
    TransferRecordList(transfer, m_PositionCurves, "m_PositionCurves", kCurveListFlag, kStoredVector3Curve);
    TransferRecordList(transfer, m_ScaleCurves, "m_ScaleCurves", kCurveListFlag, kStoredVector3Curve);
    TransferRecordList(transfer, m_FloatCurves, "m_FloatCurves", kCurveListFlag, kStoredFloatCurve);
    TransferRecordList(transfer, m_PPtrCurves, "m_PPtrCurves", kCurveListFlag, kStoredPPtrCurve);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    TransferStoredBounds(transfer, m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    TransferRecordList(transfer, m_Events, "m_Events", kCurveListFlag, kStoredEvent);
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
        m_StoredFile.TakeWhileRead(GetInstanceID());
}

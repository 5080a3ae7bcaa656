#pragma once
// An animation asset: curves keyed over time, a list of events sorted by time and, for clips made
// for the animator layer, a precomputed muscle clip with its binding table. Legacy clips
// (animation type 1) keep every curve as an editable list and may change at run time; animator
// clips (types 2 and 3) play from the muscle clip and refuse run-time curve edits.
//
// Every change of curves or events ends in NotifyModified (or the after-load awake), so that the
// cached range is recomputed on its next use, dependants hear "OnDidModifyMotion" and the states
// playing the clip refresh through the clip-modified callback. Main thread only, apart from reading.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/OwnedListNode.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Serialize/StoredFileNote.h"

class AnimationState;
struct ClipMuscleConstant;
class CompressedAnimationCurve;

// A node of a clip's list of the animation states that play it; the states own their nodes. A
// node on no list has both links null; the list head is a node that links to itself when empty.
using ClipStateNode = OwnedListNode<AnimationState>;

struct ClipStateList
{
    ClipStateNode head;

    ClipStateList() { head.prev = head.next = &head; }
    ~ClipStateList() { Clear(); }
    ClipStateList(const ClipStateList&) = delete;
    ClipStateList& operator=(const ClipStateList&) = delete;

    bool IsEmpty() const { return head.next == &head; }
    void PushBack(ClipStateNode& node) { node.InsertBefore(head); }
    // Unlinks node by node.
    void Clear();
};

// Told about every clip change: the clip (null while the clip is being destroyed, so that every
// state lets go of it) and the clip's state list.
typedef void (*AnimationClipModifiedCallback)(class AnimationClip* clip, ClipStateList& states);

class alignas(16) AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74)
public:
    enum AnimationType
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3
    };
    enum
    {
        kMuscleBlockSize = 4096
    };
    typedef std::vector<AnimationEvent, stl_allocator<AnimationEvent, kMemAnimation, 16>> Events;

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;

    // Registers the class with the old names of two stored fields.
    static void RegisterClassWithFieldRenames();

    void AwakeAfterLoad(int awakeMode) override;
    // An animation type outside 1 to 3 becomes legacy and drops the muscle clip.
    void CheckConsistency() override;
    virtual bool IsAnimatorClip() const;

    // The stored form, version 4; the body is in AnimationClipTransfer.cpp. A clip marked compressed
    // stores its rotation curves packed; a read that finds damaged data refuses the clip.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // What a level's reader does with a clip that did not read as stored (`what` says how): it is
    // left empty, so that its level plays on without it, and says so in one line when it wakes.
    void DropDamagedStoredForm(const std::string& what);

    // Drops the muscle clip and binding table when asked, then resets the cached range, tells the
    // dependants and the states.
    void NotifyModified(bool clearMuscleClip);

    // Adds, replaces or removes one legacy curve: a transform's rotation, position or scale
    // component merges into that curve list, anything else is a float curve matched by class,
    // path, property and script. A null curve removes. Refusals are logged and change nothing.
    void SetCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& property,
                  const AnimationCurve* curve);
    // Every curve list emptied; the events stay.
    void ClearCurves();
    // Every rotation curve on one side of the double cover, with smoothed tangents; only the
    // states are told.
    void EnsureQuaternionContinuity();

    // The packed form of every rotation curve, in list order, for a clip stored compressed.
    // Times are kept from 0 on: the first rotation curve with keys before 0 is logged.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed);
    // The rotation curves rebuilt from their packed form. A packed curve whose vectors do not hold
    // their keys refuses the whole list with a logged error, leaving no rotation curves; false then.
    bool DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    // A copy goes before the first event of equal or later time.
    void AddEvent(const AnimationEvent& event);
    bool HasEvents() const { return !m_Events.empty(); }
    const Events& GetEvents() const { return m_Events; }
    // Fires the events passed when the time moves from `from` to `to` (wrapping past the end of
    // a loop when `to` is earlier) on the target's scripts.
    void FireEventsInRange(float from, float to, Varav::Component& target);

    // (start, stop) over every curve and event, cached until the next change; (0, 1) for a clip
    // with neither. Object-reference curves hold their last key for one frame.
    std::pair<float, float> GetRange();
    // The stop time of the range for legacy clips (not stop - start), else the muscle clip's span.
    float GetLength();
    // Null while the clip holds no muscle clip or its stored size is 0.
    ClipMuscleConstant* GetMuscleClip() const;

    static void SetModifiedCallback(AnimationClipModifiedCallback callback);
    static AnimationClipModifiedCallback GetModifiedCallback();

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    ClipStateList& GetStateList() { return m_States; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    rezizuv::memory::ChainedAllocator& GetMuscleAllocator() { return m_MuscleAllocator; }

private:
    // The three steps every change and every load ends in.
    void ResetRangeAndTell();
    // Keys read from a file that no curve may hold: values that are no number and times too far to
    // evaluate are left out, keys out of time order put in order, with one warning naming the clip
    // and its file.
    void MendStoredKeys();
    // The one line for a muscle clip left out at its read.
    void TellRefusedMuscleClip();
    void DropMuscleClip();
    void CallModifiedCallback(AnimationClip* clip);
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    rezizuv::memory::ChainedAllocator m_MuscleAllocator;
    StoredFileNote m_StoredFile;
    ClipStateList m_States;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int32_t m_AnimationType;
    ClipMuscleConstant* m_MuscleClip;
    // What the last read found unplayable in the stored muscle clip, until the clip wakes.
    rezizuv::UnplayableClipValue m_RefusedMuscleClip;
    // Or what of its counts its arrays could not back.
    std::string m_DamagedMuscleClipCounts;
    // How the whole stored form did not read, for the line of a clip left empty.
    std::string m_DamagedStoredForm;
    uint32_t m_MuscleClipSize;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

/*
 * Mixes the curves of several animation states into one pose and writes it straight into the
 * transforms and fields of a game object. States are made on demand from the clip list; calls such
 * as Play, CrossFade and Blend change their weights and the queue, and sampling turns that into
 * values. Curves that drive the same target share one index, the binding, and a state has a slot
 * per binding pointing at its curve. Changes raise dirty flags, and the next sampling pass brings
 * bindings and order up to date before it blends, adds the additive states and notifies the
 * transforms.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Animation/CurveID.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

// The wrap modes are 0 (the clip's own), 1 once, 2 loop, 4 ping-pong and 8 clamp forever.
const StoredFieldRange kAnimationRanges[] = {
    StoredOneOf("m_WrapMode", (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8), 0),
};
// The mask has one bit per allowed value: bits 0, 1, 2, 4 and 8 make 279, so a stored 3, for
// example, is outside the set.
REGISTER_STORED_FIELD_RANGES(Animation, kAnimationRanges)

namespace
{
// A state at or below this weight takes no part in blending, and a sum of weights at or below it
// is not divided by.
const float kContributingWeight = 0.0001f;
// A quaternion shorter than this has no usable direction left to normalise.
const float kShortestRotation = 0.00001f;
const int kBindingSetSize = 1024;
// Physics moves the transforms this pass wrote as well.
const uint32_t kAnimatedPhysicsChange = 16;

// n floats on the stack while (4n + 15) / 16 is at most 124, else from the temporary label.
class ScratchWeights
{
public:
    explicit ScratchWeights(size_t count)
    {
        // 496 floats are 1984 bytes, or 124 blocks of 16, and still fit m_Stack; 497 floats round
        // up to 125 blocks and go to the heap.
        if ((4 * count + 15) / 16 <= 124)
            m_Data = m_Stack;
        else
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    float* Get() { return m_Data; }

private:
    float m_Stack[496];
    std::vector<float, stl_allocator<float, kMemTempAlloc, 16>> m_Heap;
    // Points into this same object when the stack array is used, so the object must stay where it
    // was made and outlive the pointer from Get.
    float* m_Data;
};

// The blend mode is 0 for states that are averaged together and 1 for those added on top.
bool ContributesToBlend(const AnimationState& state, int blendMode)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kContributingWeight &&
           state.GetBlendMode() == blendMode;
}

// Null when the state has no slots yet or no curve for this binding; callers take both to mean
// that the state leaves the target alone.
void* SlotOf(AnimationState& state, size_t binding)
{
    AnimationState::CurveSlot* slots = state.GetCurves();
    return slots != nullptr ? slots[binding] : nullptr;
}

// Rotations that cancel out sum to nearly zero, and dividing by that length would give garbage, so
// identity is returned instead.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kShortestRotation ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : q / length;
}

void WriteBlendedVector(BoundCurve& bound, const Vector3f& value)
{
    *static_cast<Vector3f*>(bound.targetPtr) = value;
    // The value was stored through a raw pointer, past the transform's own methods, so after a
    // scale the transform has to be told to work out its type again.
    if (bound.GetKind() == kBindTransformScale)
        static_cast<Transform*>(bound.targetObject)->UpdateTransformType();
}

// Blends one binding from the members with the given weights; `lastField` carries the field owner
// awaiting its awake between calls. False when nothing was written.
bool BlendBinding(BoundCurve& bound, size_t binding, AnimationState* const* states, const float* weights, int count,
                  float threshold, Object*& lastField)
{
    const uint32_t kind = bound.GetKind();
    bool any = false;
    if (kind == kBindTransformPosition || kind == kBindTransformScale)
    {
        // The sum is not divided afterwards: the weights must already add up to 1, as
        // CalculateLayerWeights leaves them.
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
        {
            void* slot = weights[k] > threshold ? SlotOf(*states[k], binding) : nullptr;
            if (slot == nullptr)
                continue;
            sum = sum + static_cast<AnimationCurveVec3*>(slot)->EvaluateClamped(states[k]->GetWrappedTime()) * weights[k];
            any = true;
        }
        if (any)
            WriteBlendedVector(bound, sum);
        return any;
    }
    if (kind == kBindTransformRotation)
    {
        // Starts at all zeros, so the dot product with the first rotation is 0 and that one keeps
        // its sign; later ones are flipped to match the running sum.
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
        {
            void* slot = weights[k] > threshold ? SlotOf(*states[k], binding) : nullptr;
            if (slot == nullptr)
                continue;
            Quaternionf q = static_cast<AnimationCurveQuat*>(slot)->EvaluateClamped(states[k]->GetWrappedTime());
            // Both covers of a rotation blend towards the same side.
            if (Dot(q, sum) < 0.0f)
                q = -q;
            sum = sum + q * weights[k];
            any = true;
        }
        // A weighted sum of unit quaternions is shorter than 1 unless they agree, so it is brought
        // back to unit length before it is stored.
        if (any)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizedOrIdentity(sum);
        return any;
    }
    // Whatever is neither a position, a scale nor a rotation is blended as a plain float, booleans
    // included; the binder stores the result in the target.
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        void* slot = weights[k] > threshold ? SlotOf(*states[k], binding) : nullptr;
        if (slot == nullptr)
            continue;
        sum += static_cast<AnimationCurve*>(slot)->EvaluateClamped(states[k]->GetWrappedTime()) * weights[k];
        any = true;
    }
    if (!any)
        return false;
    GetLegacyCurveBinder()->SetFloatValue(bound, sum);
    if (kind == kBindFloatField || kind == kBindBoolField)
    {
        // Awaking is put off until the fields of one object are done. Bindings on A, A and B awake
        // A once, when B is written; B is left in lastField for the caller, which must awake it
        // after its loop.
        if (lastField != nullptr && lastField != bound.targetObject)
            lastField->AwakeAfterLoad(0);
        lastField = bound.targetObject;
    }
    return true;
}

template <class Record>
CurveID TransformCurveID(Record& record, const char* attribute)
{
    CurveID id(record.path.c_str(), 4, attribute, nullptr, 0);
    id.HashCached(record.hash);
    return id;
}

// RebuildBindings makes this ID twice for a curve, once to collect it and once to find it again,
// so both must come from the same path, class, attribute and script.
CurveID FloatCurveID(FloatCurve& record)
{
    CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script.Deref(), 0);
    id.HashCached(record.hash);
    return id;
}
} // namespace

Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_CullingType(0), m_AnimatePhysics(false),
      m_AnimatedChannelMask(0), m_ActiveStates(), m_ActiveCount(0), m_DirtyFlags(0), m_UpdateNode(this), m_Visible(false)
{
}

void Animation::InitializeClass()
{
    // Lets changes to a clip reach the states that play it.
    AnimationClip::SetModifiedCallback(&AnimationState::OnClipModified);
    CreateAnimationManager();
    // The player loop calls the second slot in every fixed step and once a frame.
    GetModuleHookTable().slots[kLegacyAnimationUpdateSpare] = &AnimationManager::Update;
    GetModuleHookTable().slots[kLegacyAnimationUpdate] = &AnimationManager::Update;
    CreateAnimationStateNetworkProvider();
    // Data stored under the first name is read into the field of the second.
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_PlayFixedFrameRate", "m_AnimatePhysics");
    // Kept under a name the stored form no longer has: such old data is dropped on reading.
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetModifiedCallback(nullptr);
    DestroyAnimationManager();
    DestroyAnimationStateNetworkProvider();
}

void Animation::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ClearRendererTracking();
    if (m_CullingType == 1 && !m_States.empty())
        ReloadRendererTracking();
    // Automatic play needs one of the bits 1, 4 or 8 in awakeMode: 0 or 2 plays nothing, 6 does
    // because of its 4.
    if (!m_PlayAutomatically || (awakeMode & (0x1 | 0x4 | 0x8)) == 0 || !IsInPlayMode())
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        PlayDefaultAnimation(kPlayAllLayers);
}

void Animation::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Operation 1 leaves states, queue and bindings as they are; the others stop playback and drop
    // the bindings.
    if (operation == 1)
        return;
    Stop();
    // Bindings hold raw pointers into their targets, so they are not kept while the component is
    // inactive; the next sampling pass binds again.
    if (!m_BoundCurves.empty())
    {
        ClearBoundCurves();
        m_DirtyFlags |= kRebuildBindings;
    }
}

Animation::~Animation()
{
    ClearRendererTracking();
    // The component owns its states. Those in m_RetiredStates had their cleanup in DestroyStateAt,
    // which is why they are only deleted below.
    for (AnimationState* state : m_States)
    {
        state->CleanupBeforeDestroy();
        delete state;
    }
    m_States.clear();
    for (AnimationState* state : m_RetiredStates)
        delete state;
    m_RetiredStates.clear();
    m_ActiveCount = 0;
    ClearBoundCurves();
    m_Queue.clear();
    m_Animations.clear();
    m_UpdateNode.Unlink();
}

// Checks neither the clip nor whether the name is taken, and leaves the clip list alone. The
// returned state belongs to the component.
AnimationState& Animation::AddState(const std::string& name, AnimationClip* clip, int wrapMode)
{
    AnimationState* state = new AnimationState();
    state->Init(name, clip, 0.0, wrapMode, false);
    m_States.push_back(state);
    m_DirtyFlags |= kRebuildBindings | kResortStates;
    return *state;
}

void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_DirtyFlags |= kRebuildBindings;
}

// Looks each target up by instance ID and compares addresses without touching the stored pointer,
// which may lead to a destroyed object. One stale target drops the whole table, since the bindings
// are rebuilt together.
void Animation::ValidateBoundCurves()
{
    for (const BoundCurve& bound : m_BoundCurves)
    {
        if (Object::FindLoadedObject(bound.targetInstanceID) != bound.targetObject)
        {
            ClearBoundCurves();
            return;
        }
    }
}

// Works in two passes: the first collects the IDs of the curves of all states in one set, the
// second hangs each state's curves into slots. Between them the binder resolves the IDs to
// targets.
void Animation::RebuildBindings()
{
    CurveIDSet ids(kBindingSetSize);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    LegacyCurveBinder* binder = GetLegacyCurveBinder();
    if (root != nullptr && binder != nullptr)
    {
        for (AnimationState* state : m_States)
        {
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            for (QuaternionCurve& curve : clip->GetRotationCurves())
                ids.Insert(TransformCurveID(curve, "m_LocalRotation"));
            for (Vector3Curve& curve : clip->GetPositionCurves())
                ids.Insert(TransformCurveID(curve, "m_LocalPosition"));
            for (Vector3Curve& curve : clip->GetScaleCurves())
                ids.Insert(TransformCurveID(curve, "m_LocalScale"));
            for (FloatCurve& curve : clip->GetFloatCurves())
                ids.Insert(FloatCurveID(curve));
        }
        // The rest relies on m_BoundCurves having the order of the set, so that an ID's index in
        // the set is also its binding and its slot.
        binder->BindCurves(ids, *root, m_BoundCurves, m_AnimatedTransforms, m_AnimatedChannelMask);

        for (AnimationState* state : m_States)
        {
            // Done before the clip is checked, so that a state without a clip also has slots
            // matching the new table, left empty.
            state->AllocateCurves(static_cast<int>(m_BoundCurves.size()));
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            AnimationState::CurveSlot* slots = state->GetCurves();
            auto place = [&](const CurveID& id, void* curve, int keyCount) {
                // A curve with fewer than two keys gets no slot. Its binding still exists, but
                // this state does not contribute to it.
                if (keyCount < 2)
                    return;
                const int32_t index = ids.Find(id);
                if (index < 0)
                    return;
                const BoundCurve& bound = m_BoundCurves[static_cast<size_t>(index)];
                const uint32_t kind = bound.GetKind();
                // Relies on position, rotation and scale lying next to each other in the
                // enumeration, from kBindTransformPosition to kBindTransformScale.
                const bool transformChannel = kind >= kBindTransformPosition && kind <= kBindTransformScale;
                // Mixing transforms limit a state to parts of the hierarchy. The limit applies to
                // transform channels only; float curves are placed regardless.
                if (transformChannel && !state->ShouldUseMixingTransform(*static_cast<Transform*>(bound.targetObject)))
                    return;
                // The slot points into the clip's own curve list, so a change to that list calls
                // for a rebuild. If a clip has two curves with one ID, the later one wins.
                slots[index] = curve;
            };
            for (QuaternionCurve& curve : clip->GetRotationCurves())
                place(TransformCurveID(curve, "m_LocalRotation"), &curve.curve, curve.curve.GetKeyCount());
            for (Vector3Curve& curve : clip->GetPositionCurves())
                place(TransformCurveID(curve, "m_LocalPosition"), &curve.curve, curve.curve.GetKeyCount());
            for (Vector3Curve& curve : clip->GetScaleCurves())
                place(TransformCurveID(curve, "m_LocalScale"), &curve.curve, curve.curve.GetKeyCount());
            for (FloatCurve& curve : clip->GetFloatCurves())
                place(FloatCurveID(curve), &curve.curve, curve.curve.GetKeyCount());
        }
    }
    // Forces BuildActiveStates to make the state masks again, as the old ones described the old
    // bindings.
    m_ActiveCount = 0;
    m_DirtyFlags &= ~uint32_t(kRebuildBindings);
}

// Puts higher layers first and, within a layer, names in descending order. CalculateLayerWeights
// needs this: it takes a run of neighbours with equal layers as one layer and serves the runs from
// the front.
void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetName() > b->GetName();
    });
    m_ActiveCount = 0;
    m_DirtyFlags &= ~uint32_t(kResortStates);
}

// Collects the blending states into the fixed array and notes per binding which of them have a
// curve for it. False means the array may be too small, and the caller must take BlendAllStates
// instead.
bool Animation::BuildActiveStates()
{
    int placed = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!ContributesToBlend(*state, 0))
            continue;
        // Compared with the array of the previous pass. DestroyStateAt puts null in place of a
        // deleted state, so a new state at the same address still counts as a change.
        if (m_ActiveStates[placed] != state)
            changed = true;
        m_ActiveStates[placed++] = state;
        if (placed == kMaxActiveStates)
        {
            // A full array with states left in the list counts as too many, even if none of the
            // rest would blend; only when the last state filled it is the result complete.
            if (i + 1 < m_States.size())
            {
                // The masks no longer describe the set; the next pass that fits rebuilds them.
                m_ActiveCount = 0;
                return false;
            }
            break;
        }
    }
    // Same states in the same places: the masks still hold and the loop over all bindings is
    // saved.
    if (!changed && placed == m_ActiveCount)
        return true;
    m_ActiveCount = placed;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        // Bit k stands for m_ActiveStates[k]: curves from states 0 and 2 give mask 5. An unsigned
        // of 32 bits therefore limits kMaxActiveStates to 32.
        uint32_t mask = 0;
        for (int k = 0; k < placed; ++k)
            if (SlotOf(*m_ActiveStates[k], j) != nullptr)
                mask |= 1u << k;
        m_BoundCurves[j].stateMask = mask;
    }
    return true;
}

void Animation::CalculateLayerWeights(AnimationState* const* states, const bool* members, int count, float* weights)
{
    float remaining = 1.0f;
    int begin = 0;
    while (begin < count)
    {
        const int layer = states[begin]->GetLayer();
        int end = begin;
        float sum = 0.0f;
        while (end < count && states[end]->GetLayer() == layer)
        {
            if (members[end])
                sum += states[end]->GetWeight();
            ++end;
        }
        // Only a sum above 1 is scaled down: two weights of 1 get half of the remainder each,
        // while a single 0.25 stays a quarter and leaves three quarters to the layers below.
        const float scale = remaining / std::max(sum, 1.0f);
        for (int k = begin; k < end; ++k)
            weights[k] = members[k] ? states[k]->GetWeight() * scale : 0.0f;
        // A sum above 1 would make the remainder negative; the clamp leaves lower layers 0
        // instead.
        remaining = std::max(0.0f, remaining - remaining * sum);
        begin = end;
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
        total += weights[k];
    // With hardly any weight in total, the results are set to 0 rather than blown up by the
    // division.
    for (int k = 0; k < count; ++k)
        weights[k] = total > kContributingWeight ? weights[k] / total : 0.0f;
}

// Spreads the mask into one flag per active state. The mask must come from the current
// BuildActiveStates pass, since its bits are positions in m_ActiveStates.
void Animation::CalculateLayerWeights(uint32_t mask, float* weights) const
{
    bool members[kMaxActiveStates];
    for (int k = 0; k < m_ActiveCount; ++k)
        members[k] = (mask & (1u << k)) != 0;
    CalculateLayerWeights(m_ActiveStates, members, m_ActiveCount, weights);
}

void Animation::BlendActiveStates()
{
    float weights[kMaxActiveStates] = {};
    bool haveWeights = false;
    uint32_t weightsMask = 0;
    Object* lastField = nullptr;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        BoundCurve& bound = m_BoundCurves[j];
        // Unbound entries stay in the table, because removing one would shift the indexes that the
        // slots depend on.
        if (bound.stateMask == 0 || bound.GetKind() == kUnbound)
            continue;
        // Weights depend only on the mask within one pass, so neighbouring bindings with the same
        // mask share one calculation.
        if (!haveWeights || bound.stateMask != weightsMask)
        {
            CalculateLayerWeights(bound.stateMask, weights);
            weightsMask = bound.stateMask;
            haveWeights = true;
        }
        // Members of the mask only: a weight of 0 marks the others.
        float masked[kMaxActiveStates];
        for (int k = 0; k < m_ActiveCount; ++k)
            masked[k] = (bound.stateMask & (1u << k)) != 0 ? weights[k] : 0.0f;
        // With a threshold of -1 no weight is filtered out here; non-members drop out by their
        // empty slots, and a member left with 0 by the layers above adds nothing to the sum.
        BlendBinding(bound, j, m_ActiveStates, masked, m_ActiveCount, -1.0f, lastField);
    }
    if (lastField != nullptr)
        lastField->AwakeAfterLoad(0);
}

// The slower way for more states than the active array takes: membership and weights are worked
// out anew for each binding, without masks.
void Animation::BlendAllStates()
{
    const int count = static_cast<int>(m_States.size());
    ScratchWeights weights(m_States.size());
    // Bytes rather than std::vector<bool>, which packs its bits and could not be passed on as an
    // array of bool.
    std::vector<char, stl_allocator<char, kMemTempAlloc, 16>> memberBytes(m_States.size());
    bool* members = reinterpret_cast<bool*>(memberBytes.data());
    Object* lastField = nullptr;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        BoundCurve& bound = m_BoundCurves[j];
        if (bound.GetKind() == kUnbound)
            continue;
        for (int k = 0; k < count; ++k)
            members[k] = ContributesToBlend(*m_States[k], 0) && SlotOf(*m_States[k], j) != nullptr;
        CalculateLayerWeights(m_States.data(), members, count, weights.Get());
        for (int k = 0; k < count; ++k)
            if (!members[k])
                weights.Get()[k] = 0.0f;
        // Unlike in BlendActiveStates, a share that ends at or below the threshold is skipped, so
        // its curve is not evaluated.
        BlendBinding(bound, j, m_States.data(), weights.Get(), count, kContributingWeight, lastField);
    }
    if (lastField != nullptr)
        lastField->AwakeAfterLoad(0);
}

// Adds to a target how far each curve has moved from its first key, scaled by the state's weight.
// It reads the value now in the target, so it must follow the blending pass. Only transform
// channels take part; float curves of additive states have no effect.
void Animation::BlendAdditiveStates()
{
    std::vector<AnimationState*, stl_allocator<AnimationState*, kMemTempAlloc, 16>> additive;
    for (AnimationState* state : m_States)
        if (ContributesToBlend(*state, 1))
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
        BoundCurve& bound = m_BoundCurves[j];
        const uint32_t kind = bound.GetKind();
        if (kind == kBindTransformPosition || kind == kBindTransformScale)
        {
            Vector3f value = *static_cast<Vector3f*>(bound.targetPtr);
            bool applied = false;
            for (AnimationState* state : additive)
            {
                AnimationCurveVec3* curve = static_cast<AnimationCurveVec3*>(SlotOf(*state, j));
                if (curve == nullptr)
                    continue;
                const float a = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                // With 10 in the target, a first key of 2, a current value of 5 and weight 0.5,
                // the result is 10 + (5 - 2) * 0.5 = 11.5.
                value = value + (curve->EvaluateClamped(state->GetWrappedTime()) - curve->GetKey(0).value) * a;
                applied = true;
            }
            if (applied)
                WriteBlendedVector(bound, value);
        }
        else if (kind == kBindTransformRotation)
        {
            Quaternionf value = *static_cast<Quaternionf*>(bound.targetPtr);
            bool applied = false;
            for (AnimationState* state : additive)
            {
                AnimationCurveQuat* curve = static_cast<AnimationCurveQuat*>(SlotOf(*state, j));
                if (curve == nullptr)
                    continue;
                const float a = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                // The turn that leads from the first key to the current rotation; its sign is then
                // chosen so that the shorter way round is scaled.
                Quaternionf d = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamped(state->GetWrappedTime());
                if (d.w < 0.0f)
                    d = -d;
                // Goes from no rotation towards d: weight 0 gives (0, 0, 0, 1) and weight 1 gives
                // d. In between the length falls below 1, hence the Normalize.
                const Quaternionf s = Normalize(Quaternionf(a * d.x, a * d.y, a * d.z, a * (d.w - 1.0f) + 1.0f));
                value = value * s;
                applied = true;
            }
            if (applied)
                *static_cast<Quaternionf*>(bound.targetPtr) = NormalizedOrIdentity(value);
        }
    }
}

// The blend wrote through raw pointers, so the transforms learn of it only here, once each after
// all channels are written instead of once per channel.
void Animation::NotifyAnimatedTransforms()
{
    const uint32_t change = m_AnimatedChannelMask | (m_AnimatePhysics ? kAnimatedPhysicsChange : 0u);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(change);
}

// The order matters: validation may ask for a rebuild, and rebuilding and sorting both void the
// active states, so these are collected afterwards.
void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if ((m_DirtyFlags & kRebuildBindings) != 0)
        RebuildBindings();
    if ((m_DirtyFlags & kResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    // No active state is not a failure: the averaged blend is then skipped, and additive states
    // can still act.
    if (!BuildActiveStates())
        BlendAllStates();
    else if (m_ActiveCount > 0)
        BlendActiveStates();
    BlendAdditiveStates();
    NotifyAnimatedTransforms();
}

namespace
{
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Without the all-layers bit, an operation reaches only states on the given layer.
bool ActsOn(int playMode, const AnimationState& state, int layer)
{
    return (playMode & Animation::kPlayAllLayers) != 0 || state.GetLayer() == layer;
}

// A clone answers to the name of the state it was cloned from.
bool AnswersTo(const AnimationState& state, const std::string& name)
{
    return state.HasFlag(AnimationState::kIsClone) ? state.GetParentName() == name : state.GetName() == name;
}
} // namespace

// A null clip is turned down silently, one of another type with a warning that points at the clip.
bool Animation::CheckIsLegacyClip(AnimationClip* clip)
{
    if (clip == nullptr)
        return false;
    if (clip->GetAnimationType() != AnimationClip::kLegacy)
    {
        WarningStringObject(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                                         clip->GetName(), GetName()),
                            clip->GetInstanceID());
        return false;
    }
    return true;
}

// Runs only while there are no states, so lookups can call it each time. Clips that are null or
// not legacy get no state, which is why positions in m_States and m_Animations need not agree.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    const double now = CurrentTime();
    for (const PPtr<AnimationClip>& ref : m_Animations)
    {
        AnimationClip* clip = ref.Deref();
        if (!CheckIsLegacyClip(clip))
            continue;
        AnimationState* state = new AnimationState();
        // The component's wrap mode serves only clips whose own mode is 0.
        state->Init(clip->GetName(), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
        m_States.push_back(state);
    }
    if (m_CullingType == 1)
        ReloadRendererTracking();
    m_DirtyFlags |= kRebuildBindings;
    AddToManagers();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

// Queued clones carry the clip of their source, so several states may match; the first in the
// current order is returned.
AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

// Compares addresses, so a state of the same name on another component is not taken for one of
// ours.
bool Animation::HasState(const AnimationState& state) const
{
    return std::find(m_States.begin(), m_States.end(), &state) != m_States.end();
}

// Removes the state from the queue and the active array before it goes, so neither keeps a
// dangling pointer.
void Animation::DestroyStateAt(size_t index)
{
    AnimationState* state = m_States[index];
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueueEntry& e) { return e.state == state; }),
                  m_Queue.end());
    // Leaves a gap of null within m_ActiveCount, so BuildActiveStates has to run again before the
    // array is read for blending.
    for (int i = 0; i < m_ActiveCount; ++i)
        if (m_ActiveStates[i] == state)
            m_ActiveStates[i] = nullptr;
    m_States.erase(m_States.begin() + std::ptrdiff_t(index));
    state->CleanupBeforeDestroy();
    // While an update is running, its loops may still hold the pointer, so deletion is put off;
    // the destructor frees what is left.
    if (m_UpdateDepth > 0)
        m_RetiredStates.push_back(state);
    else
        delete state;
}

void Animation::LogNotFound(const std::string& name) const
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                                   "animation clip with the name '%s' or call this function only for existing animations.",
                                   name.c_str(), name.c_str()),
                      GetInstanceID());
}

void Animation::LogNotAttached(const AnimationState& state) const
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the animation "
                                   "component!\nYou have to provide an animation state that is attached to the same animation "
                                   "component.",
                                   state.GetName().c_str()),
                      GetInstanceID());
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name);
        // True is returned for an unknown name as well, so the result does not tell callers
        // whether anything plays.
        return true;
    }
    return Play(*state, playMode);
}

bool Animation::Play(AnimationState& state, int playMode)
{
    // Queued play becomes a clone that waits in the queue; any other mode is a cross-fade of
    // length 0, which switches at once.
    if (playMode == kPlayQueued)
        QueueCrossFade(state, 0.0f, kQueueWaitForOthers, kPlayLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name);
        return;
    }
    CrossFade(*state, fadeLength, playMode, true);
}

// Brings one state to full weight and takes the others in reach down to 0, over fadeLength or at
// once. Reach is the played state's layer, or all layers if playMode says so.
void Animation::CrossFade(AnimationState& played, float fadeLength, int playMode, bool clearQueue)
{
    const int layer = played.GetLayer();
    // Compared in float: a length of 0.001f is a hair above 0.001 in double and must still act at once.
    const bool fades = fadeLength > 0.001f;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!ActsOn(playMode, *state, layer))
            continue;
        if (state == &played)
        {
            state->SetEnabled(true);
            if (fades)
                state->BeginFade(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
            found = true;
        }
        else if (fades)
            state->BeginFade(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (clearQueue)
    {
        // The index moves on only past kept entries, because erasing brings the next one to the
        // same place. What counts is the layer of the queued state, not the mode it was queued
        // with.
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (!ActsOn(playMode, *queued, layer))
            {
                ++i;
                continue;
            }
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            queued->Stop();
            // The clone is only marked, not deleted, so m_States does not change under the caller.
            queued->SetFlag(AnimationState::kShouldDestroy | AnimationState::kAutoCleanup, true);
        }
    }
    if (!found)
        LogNotAttached(played);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name);
        return;
    }
    Blend(*state, targetWeight, fadeLength);
}

// Unlike CrossFade, this leaves the other states and the queue untouched, so several states can be
// mixed.
void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(state))
    {
        LogNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.BeginFade(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

// A queued animation plays on a copy, so its time and weight do not disturb the source, which may
// still be running.
AnimationState* Animation::CloneAnimationStateForQueue(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(source))
    {
        LogNotAttached(source);
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), CurrentTime(), source.GetWrapMode(), true);
    // Cloning "walk" gives "walk - Queued Clone" with the parent name "walk". Lookups by name thus
    // still find the source, while stopping by name and IsPlayingByName reach the clone too.
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone drives the same bindings with the same curves, so the list needs sorting but the
    // bindings need no rebuild.
    clone->ShareCurvesOf(source);
    m_States.push_back(clone);
    m_DirtyFlags |= kResortStates;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimationStateForQueue(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    // Any mode other than waiting starts the clone now, which also clears queued entries in its
    // reach. A waiting clone keeps its play mode and fade length in the queue entry.
    if (queueMode != kQueueWaitForOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueueEntry{playMode, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::StopByName(const std::string& name)
{
    for (AnimationState* state : m_States)
        if (AnswersTo(*state, name))
            state->Stop();
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&name](const QueueEntry& e) { return e.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

void Animation::RewindByName(const std::string& name)
{
    // GetState would create the states first, and fresh ones need no rewinding.
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_States)
    {
        // Takes over the changes that the states recorded and resets them, so one change is
        // handled once. They are collected even if nothing is sampled now, and then wait in
        // m_DirtyFlags.
        m_DirtyFlags |= uint32_t(state->GetDirtyMask());
        state->SetDirtyMask(0);
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kContributingWeight)
            any = true;
    }
    if (any)
        SampleInternal();
}

// Being enabled is what counts: a state with weight 0 that is enabled still plays.
bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingByName(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        if (state->GetEnabled())
            return true;
    for (const AnimationState* state : m_States)
        if (state->HasFlag(AnimationState::kIsClone) && state->GetEnabled() && state->GetParentName() == name)
            return true;
    return false;
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation.Deref();
    if (clip == nullptr)
        return false;
    if (AnimationState* state = GetState(clip))
    {
        Play(*state, playMode);
        return true;
    }
    LogMessage("Default clip could not be found in attached animations list.", 0, "", __LINE__, kLogModeLog, GetInstanceID());
    return false;
}

// Overrides the mode of existing states, also where the clip had its own. States made later take
// the clip's mode first again.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::AddClip(AnimationClip& clip) { AddClip(clip, clip.GetName(), kWholeClipFirstFrame, kWholeClipLastFrame, false); }

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (!CheckIsLegacyClip(&source))
        return;
    const bool wholeClip = firstFrame == kWholeClipFirstFrame && lastFrame == kWholeClipLastFrame && !addLoopFrame;
    AnimationClip* added = &source;
    // The clip itself is listed only if it is used whole and under its own name. Otherwise a copy
    // is made, so that renaming or cutting leaves the source unchanged.
    if (!wholeClip || newName != source.GetName())
    {
        added = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(added);
        CopySerializedState(source, *added);
        added->SetName(newName.c_str());
        if (!wholeClip)
        {
            // The copied state brought along all curves of the source, which must go before the
            // chosen range is put in.
            added->ClearCurves();
            const float rate = source.GetSampleRate();
            // Frames become seconds: 30 to 60 at a sample rate of 30 is the range from 1.0 to 2.0.
            CopyClipCurveRange(source, *added, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        added->AwakeAfterLoad(4);
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* listed = entry.Deref();
        if (listed != nullptr && newName == listed->GetName())
        {
            entry = added;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(added));
    // Without states there is nothing to update; BuildAnimationStates will find the clip in the
    // list.
    if (m_States.empty())
        return;
    m_DirtyFlags |= kRebuildBindings;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (m_States[i]->GetName() == newName)
        {
            // Ends the loop at once, because the erased entry has shifted the rest. Clones of the
            // old state have another name and stay.
            DestroyStateAt(i);
            break;
        }
    }
    AnimationState* state = new AnimationState();
    state->Init(newName, added, CurrentTime(), added->GetWrapMode() != 0 ? added->GetWrapMode() : m_WrapMode, false);
    m_States.push_back(state);
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    // Walks backwards, so erasing an entry does not move those still to be looked at. The clip may
    // be listed more than once, and all its entries go.
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        if (m_Animations[i].Deref() == &clip)
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // Matching by clip also removes queued clones that play it.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetClip() == &clip)
            DestroyStateAt(i);
    m_DirtyFlags |= kRebuildBindings;
}

void Animation::RemoveClipByName(const std::string& name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i].Deref();
        if (clip != nullptr && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            removed = true;
        }
    }
    // A state made by AddState under a name that no listed clip has is therefore left alone.
    if (!removed)
        return;
    // Matches the state's name, so clones with their longer names stay, unlike in RemoveClip.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetName() == name)
            DestroyStateAt(i);
    m_DirtyFlags |= kRebuildBindings;
}

#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CurveID.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const float kContributingWeight = 0.0001f;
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
    float* m_Data;
};

bool ContributesToBlend(const AnimationState& state, int blendMode)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kContributingWeight &&
           state.GetBlendMode() == blendMode;
}

void* SlotOf(AnimationState& state, size_t binding)
{
    AnimationState::CurveSlot* slots = state.GetCurves();
    return slots != nullptr ? slots[binding] : nullptr;
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kShortestRotation ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : q / length;
}

void WriteBlendedVector(BoundCurve& bound, const Vector3f& value)
{
    *static_cast<Vector3f*>(bound.targetPtr) = value;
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
        if (any)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizedOrIdentity(sum);
        return any;
    }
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

CurveID FloatCurveID(FloatCurve& record)
{
    CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script.Deref(), 0);
    id.HashCached(record.hash);
    return id;
}
} // namespace

Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_AnimatePhysics(false), m_AnimatedChannelMask(0), m_ActiveStates(), m_ActiveCount(0),
      m_DirtyFlags(0)
{
}

Animation::~Animation()
{
    for (AnimationState* state : m_States)
    {
        state->CleanupBeforeDestroy();
        delete state;
    }
}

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
        binder->BindCurves(ids, *root, m_BoundCurves, m_AnimatedTransforms, m_AnimatedChannelMask);

        for (AnimationState* state : m_States)
        {
            state->AllocateCurves(static_cast<int>(m_BoundCurves.size()));
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            AnimationState::CurveSlot* slots = state->GetCurves();
            auto place = [&](const CurveID& id, void* curve, int keyCount) {
                if (keyCount < 2)
                    return;
                const int32_t index = ids.Find(id);
                if (index < 0)
                    return;
                const BoundCurve& bound = m_BoundCurves[static_cast<size_t>(index)];
                const uint32_t kind = bound.GetKind();
                const bool transformChannel = kind >= kBindTransformPosition && kind <= kBindTransformScale;
                if (transformChannel && !state->ShouldUseMixingTransform(*static_cast<Transform*>(bound.targetObject)))
                    return;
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
    m_ActiveCount = 0;
    m_DirtyFlags &= ~uint32_t(kRebuildBindings);
}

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

bool Animation::BuildActiveStates()
{
    int placed = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!ContributesToBlend(*state, 0))
            continue;
        if (m_ActiveStates[placed] != state)
            changed = true;
        m_ActiveStates[placed++] = state;
        if (placed == kMaxActiveStates)
        {
            if (i + 1 < m_States.size())
            {
                // The masks no longer describe the set; the next pass that fits rebuilds them.
                m_ActiveCount = 0;
                return false;
            }
            break;
        }
    }
    if (!changed && placed == m_ActiveCount)
        return true;
    m_ActiveCount = placed;
    for (size_t j = 0; j < m_BoundCurves.size(); ++j)
    {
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
        const float scale = remaining / std::max(sum, 1.0f);
        for (int k = begin; k < end; ++k)
            weights[k] = members[k] ? states[k]->GetWeight() * scale : 0.0f;
        remaining = std::max(0.0f, remaining - remaining * sum);
        begin = end;
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
        total += weights[k];
    for (int k = 0; k < count; ++k)
        weights[k] = total > kContributingWeight ? weights[k] / total : 0.0f;
}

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
        if (bound.stateMask == 0 || bound.GetKind() == kUnbound)
            continue;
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
        BlendBinding(bound, j, m_ActiveStates, masked, m_ActiveCount, -1.0f, lastField);
    }
    if (lastField != nullptr)
        lastField->AwakeAfterLoad(0);
}

void Animation::BlendAllStates()
{
    const int count = static_cast<int>(m_States.size());
    ScratchWeights weights(m_States.size());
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
        BlendBinding(bound, j, m_States.data(), weights.Get(), count, kContributingWeight, lastField);
    }
    if (lastField != nullptr)
        lastField->AwakeAfterLoad(0);
}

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
                Quaternionf d = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamped(state->GetWrappedTime());
                if (d.w < 0.0f)
                    d = -d;
                const Quaternionf s = Normalize(Quaternionf(a * d.x, a * d.y, a * d.z, a * (d.w - 1.0f) + 1.0f));
                value = value * s;
                applied = true;
            }
            if (applied)
                *static_cast<Quaternionf*>(bound.targetPtr) = NormalizedOrIdentity(value);
        }
    }
}

void Animation::NotifyAnimatedTransforms()
{
    const uint32_t change = m_AnimatedChannelMask | (m_AnimatePhysics ? kAnimatedPhysicsChange : 0u);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(change);
}

void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if ((m_DirtyFlags & kRebuildBindings) != 0)
        RebuildBindings();
    if ((m_DirtyFlags & kResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!BuildActiveStates())
        BlendAllStates();
    else if (m_ActiveCount > 0)
        BlendActiveStates();
    BlendAdditiveStates();
    NotifyAnimatedTransforms();
}

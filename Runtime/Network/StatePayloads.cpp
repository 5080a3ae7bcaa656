#include "Runtime/Network/StatePayloads.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

Quaternionf NormalisedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kVectorEpsilon ? Quaternionf() : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

bool Refuse(const char* kind, const StatePacker& packer, int context)
{
    ErrorStringObject(std::string("Dropped ") + kind + " state " + (packer.IsOk() ? "holding a value that is not finite" : "that is too short"),
                      context);
    return false;
}
} // namespace

bool SerializeTransformState(Transform& transform, StatePacker& packer)
{
    if (packer.IsWriting())
    {
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.SerializeVector3(position, kNetworkPositionDelta);
        packer.SerializeQuaternion(rotation, kNetworkRotationDelta);
        packer.SerializeVector3(scale, kNetworkPositionDelta);
        return packer.HasChanged();
    }
    Vector3f position(0.0f, 0.0f, 0.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f scale(0.0f, 0.0f, 0.0f);
    packer.SerializeVector3(position, kNetworkPositionDelta);
    packer.SerializeQuaternion(rotation, kNetworkRotationDelta);
    packer.SerializeVector3(scale, kNetworkPositionDelta);
    if (!packer.IsOk() || !Finite(position) || !Finite(rotation) || !Finite(scale))
        return Refuse("a transform", packer, transform.GetInstanceID());
    transform.SetLocalPositionAndRotation(position, NormalisedOrIdentity(rotation), scale);
    return true;
}

bool SerializeRigidbodyState(Varav::Component& rigidbody, StatePacker& packer)
{
    IPhysics* physics = GetIPhysics();
    RigidbodyState state{Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    if (packer.IsWriting() && physics != nullptr)
        physics->GetRigidbodyState(rigidbody, state);
    packer.SerializeVector3(state.position, kNetworkPositionDelta);
    packer.SerializeQuaternion(state.rotation, kNetworkRotationDelta);
    packer.SerializeVector3(state.velocity, kNetworkPositionDelta);
    packer.SerializeVector3(state.angularVelocity, kNetworkPositionDelta);
    if (packer.IsWriting())
        return packer.HasChanged();
    if (!packer.IsOk() || !Finite(state.position) || !Finite(state.rotation) || !Finite(state.velocity) || !Finite(state.angularVelocity))
        return Refuse("a rigid-body", packer, rigidbody.GetInstanceID());
    state.rotation = NormalisedOrIdentity(state.rotation);
    if (physics != nullptr)
        physics->SetRigidbodyState(rigidbody, state);
    return true;
}

bool SerializeAnimationState(Varav::Component& animation, StatePacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    const int32_t count = provider->GetNetworkStateCount(animation);
    if (count <= 0)
        return packer.IsWriting() ? packer.HasChanged() : true;
    // Most animations have a handful of states: their records stay on the stack.
    constexpr size_t kStackBytes = 1984;
    alignas(16) unsigned char stackRecords[kStackBytes];
    std::unique_ptr<AnimationStateNetworkRecord[]> heapRecords;
    AnimationStateNetworkRecord* records = reinterpret_cast<AnimationStateNetworkRecord*>(stackRecords);
    if (size_t(count) * sizeof(AnimationStateNetworkRecord) > kStackBytes)
    {
        heapRecords.reset(new AnimationStateNetworkRecord[size_t(count)]);
        records = heapRecords.get();
    }
    for (int32_t i = 0; i < count; ++i)
        records[i] = AnimationStateNetworkRecord{0, 0.0f, 0.0f};
    if (packer.IsWriting())
        provider->ReadNetworkStates(animation, records, count);
    for (int32_t i = 0; i < count; ++i)
    {
        bool enabled = records[i].enabled != 0;
        packer.SerializeBool(enabled);
        packer.SerializeFloat(records[i].weight, kNetworkAnimationDelta);
        packer.SerializeFloat(records[i].time, kNetworkAnimationDelta);
        records[i].enabled = enabled ? 1 : 0;
    }
    if (packer.IsWriting())
        return packer.HasChanged();
    if (!packer.IsOk())
        return Refuse("an animation", packer, animation.GetInstanceID());
    // The provider skips records that are not finite itself.
    provider->WriteNetworkStates(animation, records, count);
    return true;
}

/*
 * Moves the state of a transform, a rigid body or an animation through a StatePacker, with one
 * function per kind serving both directions. When writing, a function gathers the component's
 * values, hands them to the packer and returns whether the packer has changes. When reading, it
 * takes the values out in the same order, checks them, and only then touches the component. Writer
 * and reader share the same code path and delta tables, so the order and number of values must
 * stay identical for both.
 */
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
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Scales a rotation to unit length, so (0, 0, 0, 2) becomes (0, 0, 0, 1). A length below
// kVectorEpsilon gives the default quaternion instead, because dividing by it would blow up.
// Callers check that the parts are finite first.
Quaternionf NormalisedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kVectorEpsilon ? Quaternionf() : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Received from a peer, the line goes through the manager's refusal log as the sender's.
bool Refuse(const char* kind, const StatePacker& packer, int context)
{
    // Callers arrive here for one of two reasons, so a packer that is still ok means a value was
    // not finite.
    const std::string what = std::string(kind) + " state " + (packer.IsOk() ? "holding a value that is not finite" : "that is too short");
    RefuseReceivedLine(what, "Dropped " + what, context);
    // The constant false lets a caller refuse and report failure in one return statement.
    return false;
}
// A transform's and a body's floats in the order they go, handed to the packer as one run.
constexpr float P = kNetworkPositionDelta;
constexpr float R = kNetworkRotationDelta;
// Each entry pairs with the float at the same index: 3 for position, 4 for rotation, 3 for scale.
// Reordering the Put calls means reordering this table too.
constexpr float kTransformDeltas[10] = {P, P, P, R, R, R, R, P, P, P};
// Both velocities use the position delta, which makes 3 + 4 + 3 + 3 = 13 entries.
constexpr float kBodyDeltas[13] = {P, P, P, R, R, R, R, P, P, P, P, P, P};

// The pointer is taken by reference and left just past the written floats, so successive calls
// fill one array without index arithmetic.
void Put(float*& at, const Vector3f& v)
{
    *at++ = v.x;
    *at++ = v.y;
    *at++ = v.z;
}

void Put(float*& at, const Quaternionf& q)
{
    *at++ = q.x;
    *at++ = q.y;
    *at++ = q.z;
    *at++ = q.w;
}

Vector3f TakeVector(const float*& at)
{
    const Vector3f v(at[0], at[1], at[2]);
    at += 3;
    return v;
}

Quaternionf TakeRotation(const float*& at)
{
    const Quaternionf q(at[0], at[1], at[2], at[3]);
    at += 4;
    return q;
}
} // namespace

bool SerializeTransformState(Transform& transform, StatePacker& packer)
{
    float values[10] = {};
    if (packer.IsWriting())
    {
        float* at = values;
        Put(at, transform.GetLocalPosition());
        Put(at, transform.GetLocalRotation());
        Put(at, transform.GetLocalScale());
        packer.SerializeFloats(values, kTransformDeltas, 10);
        return packer.HasChanged();
    }
    packer.SerializeFloats(values, kTransformDeltas, 10);
    const float* at = values;
    const Vector3f position = TakeVector(at);
    const Quaternionf rotation = TakeRotation(at);
    const Vector3f scale = TakeVector(at);
    // All three parts are checked before any is set, so a bad scale cannot leave a new position
    // behind.
    if (!packer.IsOk() || !Finite(position) || !Finite(rotation) || !Finite(scale))
        return Refuse("a transform", packer, transform.GetInstanceID());
    transform.SetLocalPositionAndRotation(position, NormalisedOrIdentity(rotation), scale);
    return true;
}

bool SerializeRigidbodyState(Varav::Component& rigidbody, StatePacker& packer)
{
    IPhysics* physics = GetIPhysics();
    float values[13] = {};
    // Without physics the zeros above are still packed, which keeps the run at 13 floats for
    // whatever follows in the packer.
    if (packer.IsWriting() && physics != nullptr)
    {
        RigidbodyState current{Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
        physics->GetRigidbodyState(rigidbody, current);
        float* at = values;
        Put(at, current.position);
        Put(at, current.rotation);
        Put(at, current.velocity);
        Put(at, current.angularVelocity);
    }
    packer.SerializeFloats(values, kBodyDeltas, 13);
    if (packer.IsWriting())
        return packer.HasChanged();
    const float* at = values;
    // A braced list takes them in order.
    RigidbodyState state{TakeVector(at), TakeRotation(at), TakeVector(at), TakeVector(at)};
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
    // The count comes from the local component and is not sent, so both ends need the same number
    // of states for the records to line up.
    const int32_t count = provider->GetNetworkStateCount(animation);
    if (count <= 0)
        return packer.IsWriting() ? packer.HasChanged() : true;
    // Most animations have a handful of states: their records stay on the stack.
    constexpr size_t kStackBytes = 1984;
    alignas(16) unsigned char stackRecords[kStackBytes];
    std::unique_ptr<AnimationStateNetworkRecord[]> heapRecords;
    AnimationStateNetworkRecord* records = reinterpret_cast<AnimationStateNetworkRecord*>(stackRecords);
    // The count is widened before the multiplication, so a large count cannot overflow 32 bits and
    // wrongly pick the stack buffer.
    if (size_t(count) * sizeof(AnimationStateNetworkRecord) > kStackBytes)
    {
        heapRecords.reset(new AnimationStateNetworkRecord[size_t(count)]);
        records = heapRecords.get();
    }
    // The stack buffer starts as raw bytes, so every record gets defined values before the
    // provider or the packer sees it.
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
    // Only a short payload is refused here, before the provider receives any record.
    if (!packer.IsOk())
        return Refuse("an animation", packer, animation.GetInstanceID());
    // The provider skips records that are not finite itself.
    provider->WriteNetworkStates(animation, records, count);
    return true;
}

#pragma once
// What each kind of observed component puts through the state packer: a transform's local
// position, rotation and scale; a rigid body's position, rotation, velocity and angular velocity;
// an animation's (enabled, weight, time) per state. Writing answers whether anything changed;
// reading answers whether the values were applied: a payload that runs short or carries a value
// that is not finite is dropped with an error and nothing of it is applied.

class StatePacker;
class Transform;
namespace Varav
{
class Component;
}

inline constexpr float kNetworkPositionDelta = 0.00001f;
inline constexpr float kNetworkRotationDelta = 0.0001f;
inline constexpr float kNetworkAnimationDelta = 0.01f;

bool SerializeTransformState(Transform& transform, StatePacker& packer);
bool SerializeRigidbodyState(Varav::Component& rigidbody, StatePacker& packer);
// Without the animation module nothing is written and nothing changed.
bool SerializeAnimationState(Varav::Component& animation, StatePacker& packer);

#include "Runtime/Physics2D/Physics2DBody.h"

#include <box2d/b2_body.h>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"

void Physics2DBody::ResetInvalidPose()
{
    b2Body* body = GetBox2DBody();
    if (body == nullptr)
        return;
    Box2DGuard::SetTransform(*body, b2Vec2(0, 0), 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetAngularVelocity(0);
}

bool Physics2DBody::IsSimulated() const
{
    const b2Body* body = GetBox2DBody();
    return body != nullptr && body->IsEnabled();
}

bool Physics2DBody::IsAwake() const
{
    const b2Body* body = GetBox2DBody();
    return body == nullptr || body->IsAwake();
}

Vector2f Physics2DBody::GetVelocity() const
{
    const b2Body* body = GetBox2DBody();
    if (body == nullptr)
        return Vector2f(0, 0);
    const b2Vec2 velocity = body->GetLinearVelocity();
    return Vector2f(velocity.x, velocity.y);
}

float Physics2DBody::GetAngularVelocity() const
{
    const b2Body* body = GetBox2DBody();
    return body != nullptr ? body->GetAngularVelocity() : 0.0f;
}

Vector3f Physics2DBody::GetWorldPosition3D()
{
    Transform* transform = GetBodyTransform();
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    if (const b2Body* body = GetBox2DBody())
    {
        position.x = body->GetPosition().x;
        position.y = body->GetPosition().y;
    }
    return position;
}

Quaternionf Physics2DBody::GetWorldRotation3D() const
{
    const b2Body* body = GetBox2DBody();
    return EulerToQuaternion(Vector3f(0, 0, body != nullptr ? body->GetAngle() : 0.0f));
}

void Physics2DBody::CaptureInterpolationPose()
{
    previousPosition = GetWorldPosition3D();
    previousRotation = GetWorldRotation3D();
    poseValid = true;
}

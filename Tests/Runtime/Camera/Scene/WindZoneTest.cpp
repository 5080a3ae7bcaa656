#include "Runtime/Camera/WindZone.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"

namespace
{
class WindZoneTest : public testing::Test
{
protected:
    WindZone& MakeZone(const Vector3f& position, int mode)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(transform);
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        transform->SetPosition(position);
        WindZone* zone = ProduceObject<WindZone>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(zone);
        zone->SetMode(mode);
        gameObject->AddComponentInternal(zone);
        gameObject->Activate();
        return *zone;
    }
    Vector4f Force(const AABB& bounds)
    {
        Vector4f f;
        WindZone::ComputeWindForce(f, GetWindZoneList(), bounds);
        return f;
    }
    SceneTestScope m_Scope;
    const AABB m_AtOrigin = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
};

void ExpectNear(const Vector4f& expected, const Vector4f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

TEST_F(WindZoneTest, DirectionalZonesBlowAlongTheirForwardAxisAndAdd)
{
    ExpectNear(Vector4f(0, 0, 0, 0), Force(m_AtOrigin));
    WindZone& zone = MakeZone(Vector3f(0, 0, 0), WindZone::kDirectional);
    // At t = 0 over the origin the pulse is 1 + 0.5 x 3 x 0.333.
    ExpectNear(Vector4f(0, 0, 1.4995f, 1.4995f), Force(m_AtOrigin));
    zone.GetGameObject().GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707963f, 0)));
    ExpectNear(Vector4f(1.4995f, 0, 0, 1.4995f), Force(m_AtOrigin));
    MakeZone(Vector3f(5, 5, 5), WindZone::kDirectional).GetGameObject().GetTransformPtr()->SetRotation(
        EulerToQuaternion(Vector3f(0, 1.5707963f, 0)));
    ExpectNear(Vector4f(2.999f, 0, 0, 2.999f), Force(m_AtOrigin));
    // A disabled zone leaves the list.
    zone.SetEnabled(false);
    ExpectNear(Vector4f(1.4995f, 0, 0, 1.4995f), Force(m_AtOrigin));
}

TEST_F(WindZoneTest, SphericalZonesFadeToNothingAtTheirRadius)
{
    WindZone& zone = MakeZone(Vector3f(-20, 0, 0), WindZone::kSpherical);
    ExpectNear(Vector4f(0, 0, 0, 0), Force(m_AtOrigin));
    zone.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(-10, 0, 0));
    // a = 1 - (10 / 20)^2; the sample point sits half the half-height above the centre.
    const float a = 0.75f;
    const Vector3f d = Normalize(Vector3f(10, 0.5f, 0));
    const float pulse = 1.0f + 0.5f * (1.0f + std::cos(0.0f) + 1.0f) * 0.333f;
    ExpectNear(Vector4f(d.x * pulse * a, d.y * pulse * a, 0, pulse * a), Force(m_AtOrigin));
}
}

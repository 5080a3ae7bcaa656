/*
 * Checks that box, sphere and capsule colliders turn their settings and their transform's scale
 * and position into the right kit shapes, and that a shape exists only while its collider is
 * enabled and its object active. The tests build objects mostly through the fixture's Add, change
 * the component through its setters and read the result back from the kit through GetShape.
 * Nothing here steps the simulation: the setters and transform changes must reach the live shape
 * at once. The fixture's scope member gives access to the manager and the log.
 */
#include "Runtime/Physics/Collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

using Varav::GameObject;

namespace
{
const char* const kInvalidPose = "Invalid parameter because it was infinity or nan.";

class ColliderTest : public testing::Test
{
protected:
    // A member, not a local, so it is built before the test body runs and destroyed after it;
    // gtest makes a fresh fixture for each test.
    PhysicsTestScope scope;

    // Scale and position are set before the component is added, so the first shape is already
    // built from them. Tests that need a change on a live shape make it afterwards.
    template <class T>
    T& Add(const Vector3f& scale = Vector3f(1, 1, 1), const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& gameObject = MakePhysicsGameObject("collider");
        TransformOf(gameObject).SetLocalScale(scale);
        TransformOf(gameObject).SetLocalPosition(position);
        return AddPhysicsComponent<T>(gameObject);
    }

    // Works only on an enabled box: both the shape and the result of isBox are dereferenced
    // unchecked. The values are half extents, so a size of 4 at scale 1 reads as 2.
    static PhysicsKit::Vec3 Extents(Collider& collider)
    {
        return collider.GetShape()->isBox()->getDimensions();
    }
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
}

TEST_F(ColliderTest, ABoxFollowsTheAbsoluteScaleWithoutAMinimum)
{
    // Half extents are |scale| x size / 2 per axis: 2 x 1 / 2 = 1, 1 x 4 / 2 = 2 and 0 x 3 / 2 =
    // 0. The zero stays zero, unlike the radius of a sphere.
    BoxCollider& box = Add<BoxCollider>(Vector3f(-2, 1, 0));
    box.SetSize(Vector3f(1, 4, 3));
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(PhysicsKit::kShapeBox, box.GetShape()->getType());
    EXPECT_FLOAT_EQ(1.0f, Extents(box).x) << "a negative scale still gives a positive half extent";
    EXPECT_FLOAT_EQ(2.0f, Extents(box).y);
    EXPECT_FLOAT_EQ(0.0f, Extents(box).z);
    // The shape points back to its collider, while the actor that carries it has no user data
    // because no rigidbody owns it.
    EXPECT_EQ(&box, box.GetShape()->userData);
    EXPECT_EQ(nullptr, box.GetShape()->getActor().userData) << "its own static actor";
}

TEST_F(ColliderTest, ASphereTakesTheLargestScaleAndAMinimumRadius)
{
    // The largest of the three scales counts: 0.5 x 3 = 1.5.
    SphereCollider& sphere = Add<SphereCollider>(Vector3f(1, 3, 2));
    sphere.SetRadius(0.5f);
    EXPECT_FLOAT_EQ(1.5f, sphere.GetShape()->isSphere()->getRadius());
    // A zero scale would give radius 0, which is raised to 0.00001. The collider's own radius is
    // untouched by that, so scale 2 brings the shape to 0.5 x 2 = 1.
    SphereCollider& flat = Add<SphereCollider>(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(0.00001f, flat.GetShape()->isSphere()->getRadius());
    TransformOf(flat.GetGameObject()).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(1.0f, flat.GetShape()->isSphere()->getRadius()) << "a scale change resizes the live shape";
}

TEST_F(ColliderTest, ACapsuleScalesItsLengthWithYAndItsRadiusWithXOrZ)
{
    CapsuleCollider& shortOne = Add<CapsuleCollider>();
    // With radius 0.5 the caps alone take 1.0, so a height of 0.8 leaves 0.8 - 1.0 = -0.2 for the
    // cylinder, which is raised to the minimum.
    shortOne.SetHeight(0.8f);
    PhysicsKit::CapsuleShape& kitShort = *shortOne.GetShape()->isCapsule();
    EXPECT_FLOAT_EQ(0.5f, kitShort.getRadius());
    EXPECT_FLOAT_EQ(0.00001f, kitShort.getHeight()) << "never below the minimum, even shorter than its caps";

    CapsuleCollider& plain = Add<CapsuleCollider>();
    plain.SetHeight(3);
    plain.SetDirection(0);
    // The capsule lies along x, yet the x scale widens it and the y scale sets its length. Plain
    // has radius 0.5 and cylinder 3 - 1 = 2; wide has radius 1 and cylinder 3 - 2 = 1, so both are
    // 3 long in total.
    CapsuleCollider& wide = Add<CapsuleCollider>(Vector3f(2, 1, 1));
    wide.SetHeight(3);
    wide.SetDirection(0);
    const PhysicsKit::CapsuleShape& a = *plain.GetShape()->isCapsule();
    const PhysicsKit::CapsuleShape& b = *wide.GetShape()->isCapsule();
    EXPECT_FLOAT_EQ(2 * a.getRadius(), b.getRadius());
    EXPECT_FLOAT_EQ(a.getHeight() + 2 * a.getRadius(), b.getHeight() + 2 * b.getRadius()) << "the same total length";

    // The reference b is still read after this call, so the setter has to resize the kit shape in
    // place. The radius becomes 0.25 x 2 = 0.5 and the cylinder 3 - 2 x 0.5 = 2.
    wide.SetRadius(0.25f);
    EXPECT_FLOAT_EQ(0.5f, b.getRadius());
    EXPECT_FLOAT_EQ(2.0f, b.getHeight()) << "a new radius changes the cylinder height too";
}

TEST_F(ColliderTest, ACapsuleTurnsOntoItsAxis)
{
    // Directions 0, 1 and 2 are x, y and z; the out-of-range 7 must act as y.
    const struct
    {
        int direction;
        Vector3f along;
    } cases[] = {{0, Vector3f(1, 0, 0)}, {1, Vector3f(0, 1, 0)}, {2, Vector3f(0, 0, 1)}, {7, Vector3f(0, 1, 0)}};
    for (const auto& c : cases)
    {
        CapsuleCollider& capsule = Add<CapsuleCollider>(Vector3f(1, 1, 1), Vector3f(5, 0, 0));
        capsule.SetHeight(4);
        capsule.SetDirection(c.direction);
        // The qualified call runs the base class's GetBounds, and the last check of the loop
        // compares it with the capsule's own. Height 4 gives a half length of 2, that is 0.5 for
        // the radius plus 1.5 along the axis.
        const AABB bounds = capsule.Collider::GetBounds();
        ExpectNear(Vector3f(5, 0, 0), bounds.m_Center, 1e-4f);
        ExpectNear(Vector3f(0.5f, 0.5f, 0.5f) + c.along * 1.5f, bounds.m_Extent, 1e-4f);
        ExpectNear(bounds.m_Extent, capsule.GetBounds().m_Extent, 1e-4f);
    }
    // The rotation for y is a half turn about x, which leaves a symmetric capsule on the y axis.
    // The comparison is exact on purpose: w is the cosine of a quarter turn in float, a tiny
    // negative number and not 0.
    const Quaternionf yRotation = CapsuleCollider::DirectionRotation(1);
    EXPECT_EQ(1.0f, yRotation.x);
    EXPECT_EQ(-4.371139e-8f, yRotation.w);
}

TEST_F(ColliderTest, PrimitivesSitAtTheirCentreAndFollowTheirTransform)
{
    // The centre is scaled before it is moved: (1,0,0) + 2 x (0,1,0) = (1,2,0). The unit box at
    // scale 2 has half extents of 1.
    BoxCollider& box = Add<BoxCollider>(Vector3f(2, 2, 2), Vector3f(1, 0, 0));
    box.SetCenter(Vector3f(0, 1, 0));
    const PhysicsKit::Pose pose = box.GetShape()->getGlobalPose();
    ExpectNear(Vector3f(1, 2, 0), Vector3f(pose.t.x, pose.t.y, pose.t.z));
    ExpectNear(Vector3f(1, 2, 0), box.GetBounds().m_Center);
    ExpectNear(Vector3f(1, 1, 1), box.GetBounds().m_Extent);
    TransformOf(box.GetGameObject()).SetLocalPosition(Vector3f(0, 0, 4));
    ExpectNear(Vector3f(0, 2, 4), box.GetBounds().m_Center);

    SphereCollider& sphere = Add<SphereCollider>(Vector3f(1, 1, 1), Vector3f(0, 3, 0));
    sphere.SetCenter(Vector3f(1, 0, 0));
    ExpectNear(Vector3f(1, 3, 0), sphere.GetBounds().m_Center);
    ExpectNear(Vector3f(1, 3, 0), sphere.Collider::GetBounds().m_Center);

    Vector3f closest;
    float sqrDistance = 0;
    // The box now spans z from 3 to 5, so the point at z = 10 is 5 away and the result is the
    // square, 25.
    box.ClosestPointOnBounds(Vector3f(0, 2, 10), closest, sqrDistance);
    ExpectNear(Vector3f(0, 2, 5), closest);
    EXPECT_FLOAT_EQ(25.0f, sqrDistance);
}

TEST_F(ColliderTest, TheCCDSkeletonsAreTheFixedMeshes)
{
    BoxCollider& box = Add<BoxCollider>();
    box.SetSize(Vector3f(2, 4, 6));
    // The argument scales the skeleton: half extents (1,2,3) x 0.5 give the corner (0.5,-1,-1.5).
    // Triangles are a flat index list, so 36 entries are 12 triangles.
    PhysicsKit::CCDSkeleton* boxSkeleton = box.CreateCCDSkeleton(0.5f);
    ASSERT_NE(nullptr, boxSkeleton);
    ASSERT_EQ(8u, boxSkeleton->getVertices().size());
    ASSERT_EQ(36u, boxSkeleton->getTriangles().size());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 3}),
              std::vector<uint32_t>(boxSkeleton->getTriangles().begin(), boxSkeleton->getTriangles().begin() + 3));
    const PhysicsKit::Vec3 first = boxSkeleton->getVertices()[0];
    ExpectNear(Vector3f(0.5f, -1, -1.5f), Vector3f(first.x, first.y, first.z));

    PhysicsKit::CCDSkeleton* sphere = Add<SphereCollider>().CreateCCDSkeleton(0.5f);
    EXPECT_EQ(6u, sphere->getVertices().size());
    EXPECT_EQ(24u, sphere->getTriangles().size());
    EXPECT_FLOAT_EQ(-0.25f, sphere->getVertices()[0].y);

    PhysicsKit::CCDSkeleton* capsule = Add<CapsuleCollider>().CreateCCDSkeleton(0.5f);
    EXPECT_EQ(10u, capsule->getVertices().size());
    EXPECT_EQ(48u, capsule->getTriangles().size());
    // The skeletons are not tied to their colliders here; the caller gives each one back to the
    // SDK.
    for (PhysicsKit::CCDSkeleton* skeleton : {boxSkeleton, sphere, capsule})
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
}

TEST_F(ColliderTest, EnablingAndActivationDecideWhetherThereIsAShape)
{
    BoxCollider& box = Add<BoxCollider>(Vector3f(1, 1, 1), Vector3f(3, 4, 5));
    ASSERT_NE(nullptr, box.GetShape());
    // Counted while the box still has its shape, so disabling must lower it by exactly one and
    // enabling must restore it.
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    box.SetEnabled(false);
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(actors - 1, GetPhysicsScene()->getNbActors()) << "the static actor goes with the shape";
    // Without a shape the bounds shrink to a point at the transform's position. The closest point
    // is then that position, at infinite distance.
    const AABB bounds = box.GetBounds();
    ExpectNear(Vector3f(3, 4, 5), bounds.m_Center);
    ExpectNear(Vector3f(0, 0, 0), bounds.m_Extent);
    Vector3f closest;
    float sqrDistance = 0;
    box.ClosestPointOnBounds(Vector3f(0, 0, 0), closest, sqrDistance);
    ExpectNear(Vector3f(3, 4, 5), closest);
    EXPECT_TRUE(std::isinf(sqrDistance));

    box.SetEnabled(true);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(actors, GetPhysicsScene()->getNbActors());
    ExpectNear(Vector3f(3, 4, 5), box.GetBounds().m_Center);

    box.GetGameObject().SetActive(false);
    EXPECT_EQ(nullptr, box.GetShape());
    box.GetGameObject().SetActive(true);
    box.AwakeAfterLoad(0);
    EXPECT_NE(nullptr, box.GetShape());

    BoxCollider& inactive = AddPhysicsComponent<BoxCollider>(MakePhysicsGameObject("inactive", false));
    EXPECT_EQ(nullptr, inactive.GetShape());
}

TEST_F(ColliderTest, TriggersLayersAndMaterialsReachTheShape)
{
    BoxCollider& box = Add<BoxCollider>();
    box.SetIsTrigger(true);
    EXPECT_TRUE(box.GetShape()->getFlag(Collider::kShapeFlagTrigger));
    EXPECT_FALSE(box.GetShape()->getFlag(Collider::kShapeFlagNoRaycast));
    scope.Manager().SetRaycastsHitTriggers(false);
    // The manager's setting is read when a shape is made, so the box is disabled and enabled to
    // get a new shape. Clearing the trigger below also drops the no-raycast flag, without another
    // rebuild.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_TRUE(box.GetShape()->getFlag(Collider::kShapeFlagNoRaycast)) << "a new trigger shape hides from rays";
    box.SetIsTrigger(false);
    EXPECT_FALSE(box.GetShape()->getFlag(Collider::kShapeFlagTrigger));
    EXPECT_FALSE(box.GetShape()->getFlag(Collider::kShapeFlagNoRaycast));

    box.GetGameObject().SetLayer(9);
    EXPECT_EQ(9, box.GetShape()->getGroup());

    PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
    material.AwakeAfterLoad(0);
    box.SetMaterial(&material);
    EXPECT_EQ(material.GetMaterialIndex(), box.GetShape()->getMaterial());
    EXPECT_EQ(material.GetMaterialIndex(), box.GetMaterialIndex());
    box.SetMaterial(nullptr);
    EXPECT_EQ(0, box.GetShape()->getMaterial());
}

TEST_F(ColliderTest, TheStaticActorsGroupFollowsTheMessagesItsObjectWants)
{
    BoxCollider& box = Add<BoxCollider>();
    // Bit 1 wins over bit 2: mask 2 gives group 1, while masks 1 and 3 both give group 2.
    const struct
    {
        uint32_t mask;
        uint16_t group;
    } cases[] = {{0, 0}, {2, 1}, {1, 2}, {3, 2}};
    for (const auto& c : cases)
    {
        box.SupportedMessagesDidChange(c.mask);
        EXPECT_EQ(c.group, box.GetShape()->getActor().getGroup()) << c.mask;
    }
}

TEST_F(ColliderTest, ANonFinitePoseNeverReachesTheKit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject& gameObject = MakePhysicsGameObject("lost");
    // The bad position is in place before the collider exists, so creation itself has to refuse:
    // no shape, no extra actor and one message. The log is cleared first so that the count covers
    // only this creation.
    TransformOf(gameObject).SetLocalPosition(Vector3f(nan, 0, 0));
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    scope.ClearLog();
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(actors, GetPhysicsScene()->getNbActors());
    EXPECT_EQ(1, scope.CountLog(kInvalidPose));

    // Here the shape exists before the centre becomes infinite. It must survive with its earlier
    // pose, since GetShape is dereferenced without a check.
    CapsuleCollider& capsule = Add<CapsuleCollider>();
    capsule.SetCenter(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    const PhysicsKit::Pose pose = capsule.GetShape()->getGlobalPose();
    EXPECT_TRUE(std::isfinite(pose.t.x)) << "a moved shape keeps its last good pose";
}

TEST_F(ColliderTest, RaysHitTheLiveShape)
{
    // The default radius of 0.5 puts the near surface at 10 - 0.5 = 9.5. An infinite range is
    // accepted, a range of 5 ends before the surface, and a disabled sphere cannot be hit.
    SphereCollider& sphere = Add<SphereCollider>(Vector3f(1, 1, 1), Vector3f(0, 0, 10));
    RaycastHit hit;
    ASSERT_TRUE(sphere.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), std::numeric_limits<float>::infinity(), hit));
    EXPECT_NEAR(9.5f, hit.distance, 1e-3f);
    ExpectNear(Vector3f(0, 0, 9.5f), hit.point, 1e-3f);
    ExpectNear(Vector3f(0, 0, -1), hit.normal, 1e-3f);
    EXPECT_EQ(&sphere, hit.collider);
    EXPECT_FALSE(sphere.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 5.0f, hit));
    EXPECT_FALSE(sphere.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), 100.0f, hit));
    sphere.SetEnabled(false);
    EXPECT_FALSE(sphere.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 100.0f, hit));
}

TEST_F(ColliderTest, IgnoreCollisionNeedsTwoLiveShapes)
{
    BoxCollider& a = Add<BoxCollider>();
    BoxCollider& b = Add<BoxCollider>();
    scope.Manager().IgnoreCollision(a, b, true);
    EXPECT_EQ(uint32_t(PhysicsKit::kIgnorePair), GetPhysicsScene()->getShapePairFlags(*a.GetShape(), *b.GetShape()));
    // The arguments are swapped on purpose: a pair ignored as (a, b) must be restored by (b, a).
    scope.Manager().IgnoreCollision(b, a, false);
    EXPECT_EQ(0u, GetPhysicsScene()->getShapePairFlags(*a.GetShape(), *b.GetShape()));
    b.SetEnabled(false);
    scope.ClearLog();
    scope.Manager().IgnoreCollision(a, b, true);
    EXPECT_EQ(1, scope.CountLog(
                     "Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision"));
}

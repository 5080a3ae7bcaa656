/*
 * Checks how a transform turns its local position, rotation and scale, and those of its parents,
 * into world space and back. Fixtures build parent-child chains, set local values on them and
 * compare world answers with results worked out by hand or by multiplying the local matrices.
 * World matrices are cached per transform, so several tests depend on the order of reads and
 * writes: a read fills the cache, a notifying setter on an ancestor drops it. Matrix getters fill
 * an out parameter and also return the scale type of the whole chain.
 */
#include "Runtime/Core/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
// A quarter turn in radians. About Y it takes +X to -Z, which is where the negative z values in
// the expected positions come from.
const float kTransformWorldSpaceRight = 1.5707963f;

// Builds a unit quaternion from the normalized axis and half the angle, so the axis may have any
// length but zero. A quarter turn about (0, 1, 0) gives roughly (0, 0.7071, 0, 0.7071).
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const Vector3f a = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
}

class TransformWorldSpaceTest : public testing::Test
{
protected:
    SceneTestScope scope;

    // A chain of bare transforms (no game objects), each the child of the previous.
    std::vector<Transform*> MakeChain(int length)
    {
        // Index 0 is the root and back() the deepest child, so a caller that uses back() must ask
        // for a length of at least 1.
        std::vector<Transform*> chain;
        for (int i = 0; i < length; ++i)
        {
            Transform* t = NewSceneObject<Transform>();
            // Tests set only the values they care about and rely on the rest being identity, so
            // the reset has to come before any of their setters.
            t->ResetToDefaults();
            if (!chain.empty())
                t->SetParent(chain.back(), kLinksOnly);
            chain.push_back(t);
        }
        return chain;
    }
};

// Compares element by element with an absolute tolerance, so large translations are held to the
// same error as the rotation part.
bool MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > tolerance)
            return false;
    return true;
}
}

TEST_F(TransformWorldSpaceTest, AChildOfARotatedScaledParent)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalPosition(Vector3f(10, 0, 0));
    chain[0]->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), kTransformWorldSpaceRight));
    chain[0]->SetLocalScale(Vector3f(2, 2, 2));
    chain[1]->SetLocalPosition(Vector3f(1, 0, 0));
    // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns to (0, 0, -2) and
    // moves to (10, 0, -2).
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 0, -2), chain[1]->GetPosition(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), chain[0]->InverseTransformPoint(Vector3f(10, 0, -2)), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 0, -2), chain[0]->TransformPoint(Vector3f(1, 0, 0)), 1e-5f));

    Matrix4x4f world;
    // The child's own scale is one, so the uniform type can come only from the parent: the
    // returned type describes the chain, not the single transform.
    EXPECT_EQ(kUniformScaleTransformType, chain[1]->GetLocalToWorldMatrix(world));
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 0, -2), world.GetPosition(), 1e-5f));

    Matrix4x4f inverse;
    chain[1]->GetWorldToLocalMatrix(inverse);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), inverse.MultiplyPoint3(Vector3f(10, 0, -2)), 1e-5f));

    // World setters convert into the parent's space.
    chain[1]->SetPosition(Vector3f(10, 0, -4));
    // Undoing the parent in reverse order: (10, 0, -4) less (10, 0, 0) is (0, 0, -4), turned back
    // it is (4, 0, 0), and halved (2, 0, 0).
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 0, 0), chain[1]->GetLocalPosition(), 1e-5f));
    chain[1]->SetRotation(AxisAngle(Vector3f(0, 1, 0), kTransformWorldSpaceRight));
    // The requested world rotation equals the parent's, so nothing is left for the local one.
    EXPECT_TRUE(CompareApproximately(Quaternionf(0, 0, 0, 1), chain[1]->GetLocalRotation(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 2, 2), chain[1]->GetLossyScale(), 1e-5f));
}

TEST_F(TransformWorldSpaceTest, TheCacheIsComputedOnceAndDroppedByANotifiedChange)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalPosition(Vector3f(1, 0, 0));
    Matrix4x4f m;
    // This read fills the cache that the silent change below must leave untouched.
    chain[1]->GetLocalToWorldMatrix(m);
    EXPECT_EQ(1.0f, m.m_Data[12]);
    // A silent change proves the next answer comes from the cache.
    chain[0]->SetPositionWithoutNotification(Vector3f(5, 0, 0));
    chain[1]->GetLocalToWorldMatrix(m);
    EXPECT_EQ(1.0f, m.m_Data[12]);
    chain[0]->SetLocalPosition(Vector3f(7, 0, 0));
    // Has to be checked before the next matrix read, which would compute the matrix again. The
    // setter was called on the parent, so the child's cache is dropped through the hierarchy.
    EXPECT_FALSE(chain[1]->IsCacheValid());
    chain[1]->GetLocalToWorldMatrix(m);
    EXPECT_EQ(7.0f, m.m_Data[12]);
}

TEST_F(TransformWorldSpaceTest, DeepChainsEqualTheProductOfTheirLocalMatrices)
{
    // Longer than the recomputation's stack, with a valid cache part-way up for the second pass.
    const int lengths[] = {1, 31, 32, 40, 70};
    for (int length : lengths)
    {
        std::vector<Transform*> chain = MakeChain(length);
        for (int i = 0; i < length; ++i)
        {
            chain[i]->SetLocalPosition(Vector3f(0.1f * i, 0.2f, -0.05f * i));
            chain[i]->SetLocalRotation(AxisAngle(Vector3f(1, 2 + i, 3), 0.05f * i));
            // Slightly non-uniform scales at indices 3, 10, 17 and so on, combined with rotations,
            // introduce shear. A shortcut that merged only rotations and scales would then differ
            // from the matrix product.
            if (i % 7 == 3)
                chain[i]->SetLocalScale(Vector3f(1.01f, 0.99f, 1.0f));
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            Matrix4x4f expected;
            expected.SetIdentity();
            Matrix4x4f local;
            for (Transform* t : chain)
            {
                // The reference is multiplied from root to leaf out of local matrices alone, so it
                // doesn't depend on the world cache being tested.
                t->GetLocalMatrix(local);
                expected = expected * local;
            }
            Matrix4x4f world;
            chain.back()->GetLocalToWorldMatrix(world);
            // The tolerance is looser than elsewhere because rounding errors add up over as many
            // as 70 multiplications.
            EXPECT_TRUE(MatricesNear(expected, world, 1e-3f)) << length << " pass " << pass;
            if (length > 5)
            {
                // Invalidate the lower part only; the upper caches anchor the next computation.
                chain[length / 2]->SetLocalPosition(Vector3f(0, 1, 0));
                // With length 40, transform 20 was moved, so 0 to 19 keep their caches and only 20
                // to 39 need new matrices. The second pass compares that result with a fresh
                // product.
                chain[length - 1]->GetLocalToWorldMatrix(world);
            }
        }
    }
}

TEST_F(TransformWorldSpaceTest, WorldTypesCombineAlongTheChain)
{
    // In the expected values 1 stands for uniform and 2 for non-uniform scale, and 4 is added for
    // an odd number of mirrors. Non-uniform wins over uniform, so 1 with 2 gives 2 and not 3. A
    // scale of (-2, -2, -2) gives 6: a negative scale is not treated as uniform even when its axes
    // are equal.
    const struct
    {
        Vector3f parent;
        Vector3f child;
        int combined;
    } cases[] = {
        {{-1, 2, 3}, {-1, 2, 3}, 2},  // two mirrors cancel
        {{2, 2, 2}, {1, 1, 1}, 1},
        {{2, 2, 2}, {1, 2, 3}, 2},
        {{1, 1, 1}, {-1, 2, 3}, 6},
        {{-2, -2, -2}, {1, 1, 1}, 6},
        {{1, 1, 1}, {1, 1, 1}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<Transform*> chain = MakeChain(2);
        chain[0]->SetLocalScale(c.parent);
        chain[1]->SetLocalScale(c.child);
        Matrix4x4f m;
        EXPECT_EQ(c.combined, chain[1]->GetLocalToWorldMatrix(m)) << c.parent.x << " / " << c.child.x;
        Vector3f p;
        Quaternionf q;
        // All three ways of asking must agree on the type, whatever else they compute.
        EXPECT_EQ(c.combined, chain[1]->GetPositionAndRotationWithType(p, q));
        Matrix4x4f scale;
        float uniform = 0;
        EXPECT_EQ(c.combined, chain[1]->CalculateTransformMatrixAndScale(m, scale, uniform));
    }
}

TEST_F(TransformWorldSpaceTest, NearlyUnitScaleIsIgnoredByMatricesButNotByPositions)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalScale(Vector3f(1.00005f, 1, 1));
    chain[1]->SetLocalPosition(Vector3f(1000, 0, 0));
    Matrix4x4f m;
    chain[0]->GetLocalToWorldMatrix(m);
    // Exact equality is intended: the matrix path treats a scale this close to one as no scale at
    // all.
    EXPECT_EQ(1.0f, m.m_Data[0]);
    // The position path does apply the factor: 1000 * 1.00005 = 1000.05. Far from the origin the
    // two paths therefore differ visibly.
    EXPECT_FLOAT_EQ(1000.05f, chain[1]->GetPosition().x);
}

TEST_F(TransformWorldSpaceTest, RotationAboutAnAxis)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[1]->RotateAroundLocal(Vector3f(0.002f, 0, 0), 1.0f);
    // An axis as short as 0.002 is ignored and the rotation stays exactly identity, while the axis
    // of length 5 below is normalized and gives a plain quarter turn.
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), chain[1]->GetLocalRotation());
    chain[1]->RotateAroundLocal(Vector3f(0, 5, 0), kTransformWorldSpaceRight);
    EXPECT_TRUE(CompareApproximately(AxisAngle(Vector3f(0, 1, 0), kTransformWorldSpaceRight), chain[1]->GetLocalRotation(), 1e-5f));

    chain[0]->SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), kTransformWorldSpaceRight));
    chain[1]->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    // A world axis is first taken into the transform's own space.
    chain[1]->RotateAround(Vector3f(0, 1, 0), kTransformWorldSpaceRight);
    // The parent's quarter turn about Z takes X to Y, so world Y is the child's own X axis.
    EXPECT_TRUE(CompareApproximately(AxisAngle(Vector3f(1, 0, 0), kTransformWorldSpaceRight), chain[1]->GetLocalRotation(), 1e-5f));
}

TEST_F(TransformWorldSpaceTest, ZeroScaleAxesMapToZeroInsteadOfDividing)
{
    std::vector<Transform*> chain = MakeChain(1);
    chain[0]->SetLocalScale(Vector3f(0, 1, 1));
    const Vector3f v = chain[0]->InverseTransformPoint(Vector3f(5, 6, 7));
    // The collapsed x axis has no inverse. It yields 0, while y and z are still converted
    // normally.
    EXPECT_EQ(0.0f, v.x);
    EXPECT_EQ(6.0f, v.y);
    Matrix4x4f m;
    chain[0]->GetWorldToLocalMatrix(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m.m_Data[i]));
}

TEST_F(TransformWorldSpaceTest, WorldScaleFromAShearedMatrixKeepsTheDiagonal)
{
    std::vector<Transform*> chain = MakeChain(1);
    Matrix3x3f sheared(2, 0.5f, 0, 0, 3, 0.25f, 0, 0, 4);
    chain[0]->SetWorldScaleFromMatrix(sheared);
    // The off-diagonal 0.5 and 0.25 are shear, which a scale vector can't hold, so they are
    // dropped.
    EXPECT_EQ(Vector3f(2, 3, 4), chain[0]->GetLocalScale());
    EXPECT_EQ(kNonUniformScaleTransformType, chain[0]->GetTransformType());

    Matrix3x3f singular;
    singular.SetZero();
    std::vector<Transform*> under = MakeChain(2);
    under[0]->SetLocalScale(Vector3f(0, 1, 1));
    under[1]->SetWorldScaleFromMatrix(Matrix3x3f(1, 0, 0, 0, 1, 0, 0, 0, 1));
    // One zero axis on the parent makes its matrix singular, and the child's whole scale becomes
    // zero, including y and z, which the parent left at one.
    EXPECT_EQ(Vector3f(0, 0, 0), under[1]->GetLocalScale());
}

TEST_F(TransformWorldSpaceTest, SeparatingNonUniformScale)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalPosition(Vector3f(1, 2, 3));
    chain[0]->SetLocalScale(Vector3f(2, 3, 4));
    chain[1]->SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 0.4f));
    Matrix4x4f matrix, scale, world, recombined;
    float uniform = 0;
    EXPECT_EQ(kNonUniformScaleTransformType, chain[1]->CalculateTransformMatrixAndScale(matrix, scale, uniform));
    // For non-uniform scale the factor is reported as 1 and the scale matrix carries everything.
    // It starts at 0 to show that the call writes it.
    EXPECT_EQ(1.0f, uniform);
    chain[1]->GetLocalToWorldMatrix(world);
    // The order matters: scale is applied first, and the translation stays in the left matrix,
    // which is why element 12 of the scale matrix is 0.
    recombined = matrix * scale;
    EXPECT_TRUE(MatricesNear(world, recombined, 1e-5f));
    EXPECT_EQ(0.0f, scale.m_Data[12]);

    Matrix4x4f scaleOnly;
    EXPECT_EQ(kNonUniformScaleTransformType, chain[1]->CalculateScaleMatrix(scaleOnly));
    EXPECT_TRUE(MatricesNear(scale, scaleOnly, 1e-5f));

    std::vector<Transform*> uniformChain = MakeChain(2);
    uniformChain[0]->SetLocalScale(Vector3f(2, 2, 2));
    uniformChain[1]->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(kUniformScaleTransformType, uniformChain[1]->CalculateTransformMatrixAndScale(matrix, scale, uniform));
    // With uniform scale the roles swap: the factor is 2 * 3 = 6 and the scale matrix is identity.
    EXPECT_FLOAT_EQ(6.0f, uniform);
    EXPECT_TRUE(scale.IsIdentity());
}

TEST_F(TransformWorldSpaceTest, MovingAPointOntoATarget)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), kTransformWorldSpaceRight));
    chain[1]->MovePointTo(Vector3f(5, 5, 5), Vector3f(1, 0, 0));
    // The local point starts at world (0, 0, -1), so the transform must shift by (5, 5, 6) in
    // world space, which is (-6, 5, 5) in the rotated parent's space.
    EXPECT_TRUE(CompareApproximately(Vector3f(5, 5, 5), chain[1]->TransformPoint(Vector3f(1, 0, 0)), 1e-5f));
}

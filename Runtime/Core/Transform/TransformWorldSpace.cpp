// World-space face of the transform: getters that walk the parent chain on every call, setters
// that convert world values into local ones, and the cached local-to-world matrix.

#include <cmath>

#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
// Recomputation collects at most this many transforms on the stack; a deeper chain is anchored
// at an ancestor computed by one walk to the nearest valid cache.
const int kMaxChainOnStack = 31;

// The result is R * S: a vector is scaled along the local axes first and rotated afterwards.
Matrix3x3f RotationAndScale(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    Matrix3x3f s;
    s.SetScale(scale);
    m.MultiplyInPlace(s);
    return m;
}

// Elements 12 to 14 hold the translation. Both callers multiply the inverse of a world position
// and rotation by the world matrix, so what is cleared here is rounding error around zero.
void ClearTranslation(Matrix4x4f& m)
{
    m.m_Data[12] = 0.0f;
    m.m_Data[13] = 0.0f;
    m.m_Data[14] = 0.0f;
}

// ORing the types of a chain can set both scale bits. Non-uniform wins: a uniform parent above a
// non-uniform child leaves the non-uniform bit alone.
int CleanCombinedType(int type)
{
    return (type & kNonUniformScaleTransformType) ? (type & ~kUniformScaleTransformType) : type;
}
}

void Transform::GetLocalMatrix(Matrix4x4f& out) const
{
    // The type decides whether the scale is read at all, so it must agree with m_LocalScale. Code
    // that changes the scale has to call UpdateTransformType, as SetWorldScaleFromMatrix does, or
    // the matrix leaves the scale out.
    if (m_InternalTransformType != kNoScaleTransformType)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
}

// Carries the local position up to the root, applying scale, rotation and translation of each
// ancestor in that order. A local x of 1 below an unrotated parent at x 10 with scale 2 gives 10 +
// 2 * 1 = 12. The object's own rotation and scale play no part.
Vector3f Transform::GetPosition()
{
    Vector3f p = m_LocalPosition;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation()
{
    Quaternionf q = m_LocalRotation;
    // An ancestor's rotation goes on the left because it is applied after those below it;
    // quaternion products don't commute.
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

// Same walk as GetPositionAndRotation, with the scale type of the chain gathered on the way
// instead of taken from the cache.
int Transform::GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int type = m_InternalTransformType;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        const int other = a->m_InternalTransformType;
        // Two mirrorings cancel, so the odd-negative bit is combined by XOR while the other bits
        // are ORed. A mirrored child of a mirrored parent gives 1 ^ 1 = 0, not mirrored.
        type = ((type | other) & ~kOddNegativeScaleTransformType) |
               ((type ^ other) & kOddNegativeScaleTransformType);
    }
    position = p;
    rotation = q;
    return CleanCombinedType(type);
}

Matrix3x3f Transform::GetWorldRotationAndScale()
{
    Matrix3x3f m = RotationAndScale(m_LocalRotation, m_LocalScale);
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix3x3f parent = RotationAndScale(a->m_LocalRotation, a->m_LocalScale);
        // The ancestor has to be the left operand, and the product lands in that operand, hence
        // the copy back into m.
        parent.MultiplyInPlace(m);
        m = parent;
    }
    return m;
}

// Taking the world rotation off the combined matrix leaves the scale. A rotated child of a
// non-uniformly scaled parent also leaves shear outside the diagonal.
Matrix3x3f Transform::GetWorldScaleMatrix()
{
    Matrix3x3f m;
    QuaternionToMatrix(Conjugate(GetRotation()), m);
    m.MultiplyInPlace(GetWorldRotationAndScale());
    return m;
}

// Reads the diagonal, so shear in the world scale is dropped and the three numbers can't describe
// it fully.
Vector3f Transform::GetLossyScale()
{
    const Matrix3x3f m = GetWorldScaleMatrix();
    return Vector3f(m.m_Data[0], m.m_Data[4], m.m_Data[8]);
}

// Converts through the parent's full transform and sends no change message; a caller that wants
// one sends it afterwards, as SetPosition does.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    // World rotation is parent * local, so the parent's inverse goes on the left. The conjugate
    // equals the inverse for unit quaternions, which the rotations of the chain have to be.
    m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    // Normalized after the conversion, so that rounding or scaling from the parent's product is
    // removed too.
    m_LocalRotation = NormalizeRotationSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // Both conversions read the parent and not this object's own values, so neither disturbs the
    // other, and one message covers both changes.
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeRotationSafe(m_LocalRotation);
}

void Transform::SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilent(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetWorldScaleFromMatrix(const Matrix3x3f& worldRotationAndScale)
{
    // With the local scale at one, GetWorldRotationAndScale gives the matrix the object would have
    // unscaled. Its inverse times the wanted matrix is then the missing local scale: below a
    // parent of scale 2, a wanted 6 gives 3. Leaving the old scale in would divide it out as well.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f corrected = GetWorldRotationAndScale();
    corrected.Invert();
    corrected.MultiplyInPlace(worldRotationAndScale);
    // What lies off the diagonal can't be held by a local scale and is dropped.
    m_LocalScale = Vector3f(corrected.Get(0, 0), corrected.Get(1, 1), corrected.Get(2, 2));
    UpdateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

// Shifts the position by the gap between the target and where the point is now. With the object at
// x 10, the point at 12 and the target at 20, the result is 10 + 20 - 12 = 18.
Vector3f Transform::CalculatePositionForPoint(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    return GetPosition() + worldTarget - TransformPoint(localPoint);
}

void Transform::MovePointTo(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(CalculatePositionForPoint(worldTarget, localPoint));
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    Vector3f p = point;
    for (Transform* t = this; t != nullptr; t = t->GetParent())
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

// Undoes TransformPoint from the root down: the recursion first brings the point into the parent's
// space, then translation, rotation and scale are taken off in the reverse of the order they were
// applied.
Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    Transform* parent = GetParent();
    const Vector3f p = parent != nullptr ? parent->InverseTransformPoint(point) : point;
    Vector3f v = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    // An axis scaled to nearly zero has no inverse; its component becomes 0 instead of a huge or
    // infinite value.
    if (m_InternalTransformType != kNoScaleTransformType)
        for (int i = 0; i < 3; ++i)
            v[i] *= std::fabs(m_LocalScale[i]) > 0.00001f ? 1.0f / m_LocalScale[i] : 0.0f;
    return v;
}

// Applies the rotations alone, so position and scale don't affect the result and a direction keeps
// its length.
Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    // Written as a negated comparison so that a NaN axis is refused along with one too short to
    // normalize. Nothing changes and no message is sent then.
    if (!(Dot(axis, axis) > 0.00001f))
        return;
    axis = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    const Quaternionf r(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    // The axis was brought into the object's own space, so the turn goes on the right. The angle
    // is in radians, and normalizing stops repeated small turns from drifting off unit length.
    m_LocalRotation = Normalize(m_LocalRotation * r);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocal(const Vector3f& parentAxis, float angle)
{
    if (!(Dot(parentAxis, parentAxis) > 0.00001f))
        return;
    const Vector3f axis = Normalize(parentAxis);
    const float s = std::sin(angle * 0.5f);
    const Quaternionf r(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    // This axis is given in the parent's space, so the turn goes on the left, opposite to
    // RotateAround.
    m_LocalRotation = Normalize(r * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

// An OR of types shows that some transform is mirrored but not how many are. When the bit is set,
// the chain is walked again to count parity: two mirrored transforms out of three give 0. Without
// the bit there is nothing to count and the walk is saved.
int Transform::CombineWorldType(int accumulated)
{
    int type = accumulated;
    if (type & kOddNegativeScaleTransformType)
    {
        int parity = 0;
        for (Transform* t = this; t != nullptr; t = t->GetParent())
            parity ^= t->m_InternalTransformType & kOddNegativeScaleTransformType;
        type = (type & ~kOddNegativeScaleTransformType) | parity;
    }
    return CleanCombinedType(type);
}

// Builds the matrix from here upwards, holding one product instead of an array, so depth costs no
// stack. It stops at the first valid cache and fills the cache of this transform alone, not those
// it passes.
int Transform::ComputeAncestorMatrixDeep()
{
    if (m_CacheValid)
        return m_CachedWorldType;
    Matrix4x4f m;
    GetLocalMatrix(m);
    int type = m_InternalTransformType;
    Matrix4x4f local;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_CacheValid)
        {
            // The cached matrix already covers everything above that ancestor, so the walk ends
            // here. The output is also an input, which MultiplyMatrices4x4 has to allow.
            MultiplyMatrices4x4(a->m_CachedLocalToWorld.m_Data, m.m_Data, m.m_Data);
            type |= a->m_CachedWorldType;
            break;
        }
        a->GetLocalMatrix(local);
        MultiplyMatrices4x4(local.m_Data, m.m_Data, m.m_Data);
        type |= a->m_InternalTransformType;
    }
    CopyMatrix4x4f(m.m_Data, m_CachedLocalToWorld.m_Data);
    m_CachedWorldType = static_cast<uint8_t>(CombineWorldType(type));
    m_CacheValid = 1;
    return type;
}

// Climbs to the nearest valid cache or the root, then comes back down filling the cache of each
// collected transform, so later calls for them or their children are short.
int Transform::CalculateLocalToWorldMatrix(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        CopyMatrix4x4f(m_CachedLocalToWorld.m_Data, out.m_Data);
        return m_CachedWorldType;
    }

    Transform* chain[kMaxChainOnStack];
    int count = 0;
    Transform* anchor = nullptr;
    int type = 0;
    Transform* t = this;
    while (true)
    {
        chain[count++] = t;
        Transform* parent = t->GetParent();
        if (parent == nullptr)
            break;
        if (parent->m_CacheValid)
        {
            anchor = parent;
            break;
        }
        // The array is full and the parent has no valid cache. In an uncached chain of 40, the
        // nearest 31 are collected and the 32nd is computed by its own walk over the remaining 9,
        // itself included.
        if (count == kMaxChainOnStack)
        {
            type = parent->ComputeAncestorMatrixDeep();
            anchor = parent;
            break;
        }
        t = parent;
    }

    Matrix4x4f local;
    // Runs from the topmost collected transform down, because each step multiplies by the cache
    // the step before it has just filled. A null anchor means the topmost one is a root, whose
    // local matrix is its world matrix.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* x = chain[i];
        x->GetLocalMatrix(local);
        type |= x->m_InternalTransformType;
        if (anchor != nullptr)
        {
            MultiplyMatrices4x4(anchor->m_CachedLocalToWorld.m_Data, local.m_Data, x->m_CachedLocalToWorld.m_Data);
            type |= anchor->m_CachedWorldType;
        }
        else
            CopyMatrix4x4f(local.m_Data, x->m_CachedLocalToWorld.m_Data);
        // The type is stored for x itself, so parity is counted from x upwards while the plain OR
        // goes on to the next one below.
        x->m_CachedWorldType = static_cast<uint8_t>(x->CombineWorldType(type));
        x->m_CacheValid = 1;
        anchor = x;
    }
    CopyMatrix4x4f(m_CachedLocalToWorld.m_Data, out.m_Data);
    return m_CachedWorldType;
}

// Inverts by parts instead of inverting the matrix: inverse scale * inverse rotation and
// translation * the parent's world-to-local. It recurses to the root and doesn't use the cache.
void Transform::GetWorldToLocalMatrix(Matrix4x4f& out)
{
    Transform* parent = GetParent();
    Matrix4x4f parentW2L;
    if (parent != nullptr)
        parent->GetWorldToLocalMatrix(parentW2L);
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (parent != nullptr)
        MultiplyMatrices4x4(m.m_Data, parentW2L.m_Data, m.m_Data);
    if (m_InternalTransformType != kNoScaleTransformType)
    {
        Vector3f inverseScale;
        // Same limit as in InverseTransformPoint, so a flattened axis gives a row of zeros and
        // both ways of converting a point agree.
        for (int i = 0; i < 3; ++i)
            inverseScale[i] = std::fabs(m_LocalScale[i]) > 0.00001f ? 1.0f / m_LocalScale[i] : 0.0f;
        Matrix4x4f s;
        s.SetScale(inverseScale);
        MultiplyMatrices4x4(s.m_Data, m.m_Data, m.m_Data);
    }
    CopyMatrix4x4f(m.m_Data, out.m_Data);
}

// Ancestors' scales still move the position; it is the axes of the matrix that stay unscaled.
void Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& out)
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    out.SetTR(p, q);
}

void Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& out)
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    out.SetTRInverse(p, q);
}

// Splits the world transform by type. Without non-uniform scale, matrix keeps the scale, the scale
// matrix is identity and uniformScale is the product of the factors. With it, matrix holds
// position and rotation, the scale matrix holds the rest and uniformScale is 1.
int Transform::CalculateTransformMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale)
{
    int type = m_InternalTransformType;
    float u = m_LocalScale.x;
    GetLocalMatrix(matrix);
    Matrix4x4f local;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        const int other = a->m_InternalTransformType;
        type = ((type | other) & ~kOddNegativeScaleTransformType) | ((type ^ other) & kOddNegativeScaleTransformType);
        // The x factor stands for all three axes; if the chain turns out non-uniform, the product
        // is thrown away below.
        u *= a->m_LocalScale.x;
        a->GetLocalMatrix(local);
        MultiplyMatrices4x4(local.m_Data, matrix.m_Data, matrix.m_Data);
    }
    type = CleanCombinedType(type);
    if (type & kNonUniformScaleTransformType)
    {
        Vector3f p;
        Quaternionf q;
        GetPositionAndRotation(p, q);
        Matrix4x4f inverse;
        inverse.SetTRInverse(p, q);
        // Must run before matrix is overwritten, since it still needs the full world matrix:
        // inverse(TR) * world leaves scale and shear.
        MultiplyMatrices4x4(inverse.m_Data, matrix.m_Data, scale.m_Data);
        ClearTranslation(scale);
        matrix.SetTR(p, q);
        u = 1.0f;
    }
    else
        scale.SetIdentity();
    uniformScale = u;
    return type;
}

int Transform::CalculateScaleMatrix(Matrix4x4f& scale)
{
    Matrix4x4f world;
    const int type = CalculateLocalToWorldMatrix(world);
    // Without a scale bit the product would be identity up to rounding, so the exact identity is
    // written and the extra walk saved.
    if (type & (kUniformScaleTransformType | kNonUniformScaleTransformType))
    {
        Matrix4x4f inverse;
        GetWorldToLocalMatrixNoScale(inverse);
        MultiplyMatrices4x4(inverse.m_Data, world.m_Data, scale.m_Data);
        ClearTranslation(scale);
    }
    else
        scale.SetIdentity();
    return type;
}

/*
 * Builds, inverts, transposes and tests 4x4 matrices for scripts, with row r and column c stored
 * at index r + c * 4. Results are assembled in local matrices and returned by value, except for
 * Invert, which writes through a pointer and reports success. The builders start from an all-zero
 * matrix and fill in only the elements that differ, so a term not assigned there is zero.
 */
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <cmath>
#include <cstring>

namespace
{
// The managed matrix has the native layout: sixteen singles, column by column.
struct ManagedMatrix
{
    float m[16];
};
static_assert(sizeof(ManagedMatrix) == 64, "a matrix crosses as a plain 64-byte copy");

ManagedMatrix Zero()
{
    ManagedMatrix r;
    std::memset(r.m, 0, sizeof(r.m));
    return r;
}

bool Invert(const ManagedMatrix& source, ManagedMatrix& result)
{
    // A matrix that cannot be inverted yields all zeros, not a half-written result. Inverse drops
    // the bool, so those zeros are the only sign of failure its caller gets.
    if (InvertMatrix4x4Full(source.m, result.m))
        return true;
    result = Zero();
    return false;
}

ManagedMatrix Matrix4x4_INTERNAL_CALL_Inverse(const ManagedMatrix* m)
{
    ManagedMatrix copy = *m;
    ManagedMatrix result;
    Invert(copy, result);
    return result;
}

mono_bool Matrix4x4_INTERNAL_CALL_Invert(const ManagedMatrix* m, ManagedMatrix* result)
{
    // The copy lets a script pass the same matrix as source and result, since writing the result
    // cannot then disturb the input.
    const ManagedMatrix copy = *m;
    return Invert(copy, *result);
}

ManagedMatrix Matrix4x4_INTERNAL_CALL_Transpose(const ManagedMatrix* m)
{
    ManagedMatrix r = *m;
    for (int row = 0; row < 4; ++row)
    {
        // Starting right of the diagonal swaps each pair once; starting at 0 would swap every pair
        // back. For row 1 and column 2, m[9] and m[6] trade places.
        for (int column = row + 1; column < 4; ++column)
        {
            const float t = r.m[row + column * 4];
            r.m[row + column * 4] = r.m[column + row * 4];
            r.m[column + row * 4] = t;
        }
    }
    return r;
}

// The matrix comes by value here, while the INTERNAL_CALL functions take an address; the managed
// declaration has to agree.
mono_bool Matrix4x4_get_isIdentity(ManagedMatrix m)
{
    const float e = 0.00001f;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const float v = m.m[row + column * 4];
            // NaN fails both comparisons, so a matrix holding one is not an identity.
            const bool pass = row == column ? std::fabs(v - 1.0f) < e : std::fabs(v) < e;
            if (!pass)
                return 0;
        }
    }
    return 1;
}

ManagedMatrix Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* pos, const Quaternionf* q, const Vector3f* s)
{
    // The doubled products form a pure rotation only for a unit quaternion; nothing here
    // normalizes q.
    const float x2 = q->x * 2.0f, y2 = q->y * 2.0f, z2 = q->z * 2.0f;
    const float xx = q->x * x2, yy = q->y * y2, zz = q->z * z2;
    const float xy = q->x * y2, xz = q->x * z2, yz = q->y * z2;
    const float wx = q->w * x2, wy = q->w * y2, wz = q->w * z2;
    ManagedMatrix r = Zero();
    float* m = r.m;
    // Each rotation column is multiplied by one scale component, so a point is scaled first, then
    // rotated, then moved by the translation in m[12] to m[14].
    m[0] = (1.0f - (yy + zz)) * s->x;
    m[1] = (xy + wz) * s->x;
    m[2] = (xz - wy) * s->x;
    m[4] = (xy - wz) * s->y;
    m[5] = (1.0f - (xx + zz)) * s->y;
    m[6] = (yz + wx) * s->y;
    m[8] = (xz + wy) * s->z;
    m[9] = (yz - wx) * s->z;
    m[10] = (1.0f - (xx + yy)) * s->z;
    m[12] = pos->x;
    m[13] = pos->y;
    m[14] = pos->z;
    m[15] = 1.0f;
    return r;
}

ManagedMatrix Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    ManagedMatrix r = Zero();
    float* m = r.m;
    // With left 0 and right 10, m[0] is 0.2 and m[12] is -1, so x = 0 lands on -1 and x = 10 on 1.
    // Equal opposite planes would divide by zero.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (zFar - zNear);
    m[12] = -(left + right) / (right - left);
    m[13] = -(bottom + top) / (top - bottom);
    m[14] = -(zNear + zFar) / (zFar - zNear);
    m[15] = 1.0f;
    return r;
}

ManagedMatrix Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    // Turns the full angle in degrees into half of it in radians: 90 goes to 45, 0.125, 0.25 and
    // then about 0.785, which makes c about 1.
    float a = fov * 0.5f;
    a = a / 360.0f;
    a = a + a;
    a = a * 3.14159274f;
    const float c = cosf(a) / sinf(a);
    ManagedMatrix r = Zero();
    float* m = r.m;
    m[0] = c / aspect;
    m[5] = c;
    m[10] = (zNear + zFar) / (zNear - zFar);
    m[14] = ((zNear + zNear) * zFar) / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks distant points. With near 1 and far 3, m[10] is
    // -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m[11] = -1.0f;
    return r;
}
} // namespace

void RegisterMatrixBindings()
{
    BindingHelpers::Register("VaravEngine.Matrix4x4::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Inverse));
    BindingHelpers::Register("VaravEngine.Matrix4x4::INTERNAL_CALL_Invert", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Invert));
    BindingHelpers::Register("VaravEngine.Matrix4x4::INTERNAL_CALL_Transpose", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Transpose));
    BindingHelpers::Register("VaravEngine.Matrix4x4::get_isIdentity", reinterpret_cast<const void*>(&Matrix4x4_get_isIdentity));
    BindingHelpers::Register("VaravEngine.Matrix4x4::INTERNAL_CALL_TRS", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_TRS));
    BindingHelpers::Register("VaravEngine.Matrix4x4::Ortho", reinterpret_cast<const void*>(&Matrix4x4_Ortho));
    BindingHelpers::Register("VaravEngine.Matrix4x4::Perspective", reinterpret_cast<const void*>(&Matrix4x4_Perspective));
}

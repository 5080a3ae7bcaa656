/*
 * Forwards the managed Vector3 operations to the native math functions, adding only a clamp on the
 * slerp factor.
 */
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

namespace
{
Vector3f Vector3_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // Keeps t within 0 to 1, so 1.5 gives the end vector's factor 1 and -0.2 gives 0. NaN fails
    // both comparisons and passes through.
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return SlerpVector3(*from, *to, t);
}

// Both step limits are forwarded unclamped, negative ones included.
Vector3f Vector3_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                                             float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

// The vectors are both input and output: results overwrite the caller's structs, so the pointers
// must be writable.
void Vector3_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    OrthoNormalize(normal, tangent);
}

void Vector3_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    OrthoNormalize3(normal, tangent, binormal);
}
} // namespace

void RegisterVectorBindings()
{
    BindingHelpers::Register("VaravEngine.Vector3::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_Slerp));
    BindingHelpers::Register("VaravEngine.Vector3::INTERNAL_CALL_RotateTowards", reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_RotateTowards));
    BindingHelpers::Register("VaravEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2",
             reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_Internal_OrthoNormalize2));
    BindingHelpers::Register("VaravEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3",
             reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_Internal_OrthoNormalize3));
}

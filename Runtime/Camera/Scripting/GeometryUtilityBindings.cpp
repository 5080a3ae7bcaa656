// The internal calls of VaravEngine.GeometryUtility: the six clipping planes of a matrix and the
// box test against a script's own planes.

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

#include <cstring>

using BindingHelpers::Register;

namespace
{
static_assert(sizeof(Plane) == 4 * sizeof(float), "a managed Plane is four floats");

// Six planes are always written: a shorter array would be written past its end.
VARAV_RAISES_MANAGED_EXCEPTION void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* matrix)
{
    if (ManagedArrayLengthOrZero(planes) < 6)
        RaiseArgumentException("The planes array must hold at least 6 planes");
    Vector4f extracted[6];
    ExtractProjectionPlanes(*matrix, extracted);
    std::memcpy(ManagedArrayElementAddress(planes, 0, int(sizeof(Plane))), extracted, sizeof(extracted));
}

MonoBoolean GeometryUtility_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    const int count = int(ManagedArrayLengthOrZero(planes));
    const Plane* first = static_cast<const Plane*>(ManagedArrayFirstElement(planes, sizeof(Plane)));
    return BoolToManaged(IntersectAABBPlanes(first, count, *bounds));
}
} // namespace

void RegisterGeometryUtilityBindings()
{
    Register("VaravEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", &GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes);
    Register("VaravEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", &GeometryUtility_INTERNAL_CALL_TestPlanesAABB);
}

// The internal calls of VaravEngine.Gizmos. Gizmos are an editor's; the player draws none, keeps no
// colour and no matrix, and answers opaque white and the identity.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/MonoIncludes.h"

using BindingHelpers::Register;

namespace
{
// The drawing calls ignore their arguments, but the parameter lists must still follow the managed
// declarations, because these functions are called through them.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, ManagedBool) {}
void Gizmos_INTERNAL_CALL_DrawGUITexture(const Rectf*, MonoObject*, int, int, int, int, MonoObject*) {}
// The result is written into storage supplied by the caller, which must not be null. The matching
// setter stores nothing, so after a script sets red this still gives 1, 1, 1, 1.
void Gizmos_INTERNAL_get_color(ColorRGBAf* value) { *value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); }
void Gizmos_INTERNAL_set_color(const ColorRGBAf*) {}
void Gizmos_INTERNAL_get_matrix(Matrix4x4f* value) { value->SetIdentity(); }
void Gizmos_INTERNAL_set_matrix(const Matrix4x4f*) {}
void Gizmos_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float) {}

// Builds the managed name and the function name from one word: INTERNAL_get_color becomes
// "VaravEngine.Gizmos::INTERNAL_get_color" and &Gizmos_INTERNAL_get_color. A function must
// therefore be named Gizmos_ plus the exact managed name, or the line fails to compile.
#define GIZMOS_CALL(member) Register("VaravEngine.Gizmos::" #member, &Gizmos_##member)
} // namespace

void RegisterGizmosBindings()
{
    GIZMOS_CALL(INTERNAL_CALL_DrawLine);
    GIZMOS_CALL(INTERNAL_CALL_DrawWireSphere);
    GIZMOS_CALL(INTERNAL_CALL_DrawSphere);
    GIZMOS_CALL(INTERNAL_CALL_DrawWireCube);
    GIZMOS_CALL(INTERNAL_CALL_DrawCube);
    GIZMOS_CALL(INTERNAL_CALL_DrawIcon);
    GIZMOS_CALL(INTERNAL_CALL_DrawGUITexture);
    GIZMOS_CALL(INTERNAL_get_color);
    GIZMOS_CALL(INTERNAL_set_color);
    GIZMOS_CALL(INTERNAL_get_matrix);
    GIZMOS_CALL(INTERNAL_set_matrix);
    GIZMOS_CALL(INTERNAL_CALL_DrawFrustum);
}

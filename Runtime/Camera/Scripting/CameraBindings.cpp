// The internal calls of VaravEngine.Camera. Almost every call resolves the camera and reads or
// writes one of its settings; the camera enumeration, the layer cull distances and the oblique
// projection carry logic of their own.

#include "Runtime/Camera/Scripting/CameraBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"

using BindingHelpers::Register;

namespace
{
// Passed to the raise as an argument of "%s", so its text is not read as a format string.
const char* const kCamerasArrayTooSmall =
    "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.";

// Turns the script's wrapper into the native camera for the calls that take self. It hands back a
// reference, so a wrapper that does not resolve has to end in a raised managed exception and
// callers need no null test. A function that uses it must carry the raising marker too, as each
// one here does.
VARAV_RAISES_MANAGED_EXCEPTION Camera& CameraSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Camera>(self);
}

// The camera lists hold instance IDs, not pointers, so the wrapper is looked up through a PPtr
// made from the ID.
MonoObject* WrapperOfCamera(int32_t instanceID)
{
    return ManagedWrapperOf(PPtr<Camera>(instanceID));
}

// Counts the same two lists that FillCameraArray walks, and the two must stay in step:
// get_allCameras sizes its array by this count and GetAllCameras checks the caller's array against
// it. Two on-screen cameras and one off-screen give 3; without a list manager the count is 0.
int CameraCount()
{
    const CameraListManager* list = GetCameraListManager();
    return list != nullptr ? int(list->GetOffscreenCameras().size() + list->GetCameras().size()) : 0;
}

// The on-screen cameras first, then the off-screen ones, each list in its own (depth) order.
void FillCameraArray(MonoArray* array)
{
    // The array must have at least CameraCount() slots, as no length is checked here. Without a
    // manager it is left untouched, which agrees with a count of 0.
    const CameraListManager* list = GetCameraListManager();
    if (list == nullptr)
        return;
    // One index runs through both loops, so the off-screen cameras follow the on-screen ones
    // without a gap: with two on-screen cameras the first off-screen one lands in slot 2.
    uintptr_t index = 0;
    for (int32_t id : list->GetCameras())
        ManagedArraySetObject(array, index++, WrapperOfCamera(id));
    for (int32_t id : list->GetOffscreenCameras())
        ManagedArraySetObject(array, index++, WrapperOfCamera(id));
}

// Zero gives 0 rather than 1, and so does NaN, since both comparisons fail. For the oblique
// projection a plane with no x or y part thus picks the middle of the far plane on that axis
// instead of a corner.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Properties.

VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_fieldOfView(MonoObject* self) { return CameraSelf(self).GetFieldOfView(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_fieldOfView(MonoObject* self, float value) { CameraSelf(self).SetFieldOfView(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_nearClipPlane(MonoObject* self) { return CameraSelf(self).GetNear(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_nearClipPlane(MonoObject* self, float value) { CameraSelf(self).SetNear(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_farClipPlane(MonoObject* self) { return CameraSelf(self).GetFar(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_farClipPlane(MonoObject* self, float value) { CameraSelf(self).SetFar(value); }
// Gives back the camera's own setting; actualRenderingPath below asks the camera to work out the
// path instead, so the two can differ.
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_renderingPath(MonoObject* self) { return CameraSelf(self).GetRenderingPath(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_renderingPath(MonoObject* self, int value) { CameraSelf(self).SetRenderingPath(value); }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_actualRenderingPath(MonoObject* self) { return CameraSelf(self).CalculateRenderingPath(); }
// Booleans leave as MonoBoolean through BoolToManaged and come in as ManagedBool through
// BoolFromManaged. New boolean properties should follow the same pair rather than pass a C++ bool
// across the boundary.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_hdr(MonoObject* self) { return BoolToManaged(CameraSelf(self).IsHDREnabled()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_hdr(MonoObject* self, ManagedBool value) { CameraSelf(self).SetHDR(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_orthographicSize(MonoObject* self) { return CameraSelf(self).GetOrthographicSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_orthographicSize(MonoObject* self, float value) { CameraSelf(self).SetOrthographicSize(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_orthographic(MonoObject* self) { return BoolToManaged(CameraSelf(self).GetOrthographic()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_orthographic(MonoObject* self, ManagedBool value) { CameraSelf(self).SetOrthographic(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_transparencySortMode(MonoObject* self) { return CameraSelf(self).GetTransparencySortMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_transparencySortMode(MonoObject* self, int value) { CameraSelf(self).SetTransparencySortMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_depth(MonoObject* self) { return CameraSelf(self).GetDepth(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_depth(MonoObject* self, float value) { CameraSelf(self).SetDepth(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_aspect(MonoObject* self) { return CameraSelf(self).GetAspect(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_aspect(MonoObject* self, float value) { CameraSelf(self).SetAspect(value); }
// The script sees the mask as a signed int while the camera takes 32 unsigned bits. The casts keep
// the bit pattern: -1 from a script becomes 0xFFFFFFFF, every layer, and reads back as -1.
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_cullingMask(MonoObject* self) { return int(CameraSelf(self).GetCullingMask()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_cullingMask(MonoObject* self, int value) { CameraSelf(self).SetCullingMask(uint32_t(value)); }
// Crosses as a signed int with the same bits, just like the culling mask.
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_eventMask(MonoObject* self) { return int(CameraSelf(self).GetEventMask()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_eventMask(MonoObject* self, int value) { CameraSelf(self).SetEventMask(uint32_t(value)); }

// Structures do not travel by value: the script passes the address of its own variable, and the
// getter fills it in. The setters read through such a pointer in the same way, so it has to point
// to a whole structure of the native layout.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_backgroundColor(MonoObject* self, ColorRGBAf* value)
{
    *value = CameraSelf(self).GetBackgroundColor();
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_set_backgroundColor(MonoObject* self, const ColorRGBAf* value)
{
    CameraSelf(self).SetBackgroundColor(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_rect(MonoObject* self, Rectf* value) { *value = CameraSelf(self).GetNormalizedViewportRect(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_set_rect(MonoObject* self, const Rectf* value) { CameraSelf(self).SetNormalizedViewportRect(*value); }
// pixelWidth and pixelHeight ask for the rectangle with the same argument, so their values agree
// with this one. Change the argument in all three together.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_pixelRect(MonoObject* self, Rectf* value) { *value = CameraSelf(self).GetPixelRect(true); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_set_pixelRect(MonoObject* self, const Rectf* value) { CameraSelf(self).SetPixelRect(*value); }

// The camera names its target by instance ID, and the PPtr leads from that ID to the wrapper the
// script receives.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Camera_get_targetTexture(MonoObject* self)
{
    return ManagedWrapperOf(PPtr<RenderTexture>(CameraSelf(self).GetTargetTextureID()));
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
{
    // Resolved before the texture, so a bad self raises before anything else is done.
    Camera& camera = CameraSelf(self);
    RenderTexture* target = ResolveManagedObjectWrapper<RenderTexture>(texture);
    // A texture that does not resolve is not an error here: it is passed on as ID 0, which stands
    // for no target texture.
    camera.SetTargetTexture(target != nullptr ? target->GetInstanceID() : 0);
}

// The single-buffer form of the call below: the pointer to one colour buffer serves as an array of
// length 1. The depth buffer is dereferenced at once, so both pointers must be valid.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_SetTargetBuffersImpl(MonoObject* self, const ScriptingRenderBuffer* color,
                                                                const ScriptingRenderBuffer* depth)
{
    CameraSelf(self).SetTargetBuffers(1, color, *depth);
}

// Takes one to four colour buffers that share one depth buffer.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* colors, const ScriptingRenderBuffer* depth)
{
    // A null array counts as length 0 and so ends in the range check below, not in a null
    // reference exception.
    const uintptr_t count = ManagedArrayLengthOrZero(colors);
    if (count < 1 || count > 4)
    {
        // The error is logged and not raised: the script runs on, and the camera keeps the targets
        // it had.
        ErrorString("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    Camera& camera = CameraSelf(self);
    // The elements are read in place, as one run of structures starting at element 0. The managed
    // structure must therefore keep the size and field order of ScriptingRenderBuffer.
    camera.SetTargetBuffers(int(count), reinterpret_cast<const ScriptingRenderBuffer*>(ManagedArrayElementAddress(colors, 0, sizeof(ScriptingRenderBuffer))),
                            *depth);
}

// Taken from the pixel rectangle on each call and returned as a float, so nothing is rounded here.
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_pixelWidth(MonoObject* self) { return CameraSelf(self).GetPixelRect(true).width; }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_pixelHeight(MonoObject* self) { return CameraSelf(self).GetPixelRect(true).height; }

VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_cameraToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraSelf(self).GetCameraToWorldMatrix();
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraSelf(self).GetWorldToCameraMatrix();
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* value)
{
    CameraSelf(self).SetWorldToCameraMatrix(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(MonoObject* self) { CameraSelf(self).ResetWorldToCameraMatrix(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_projectionMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraSelf(self).GetProjectionMatrix();
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value)
{
    CameraSelf(self).SetProjectionMatrix(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ResetProjectionMatrix(MonoObject* self) { CameraSelf(self).ResetProjectionMatrix(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ResetAspect(MonoObject* self) { CameraSelf(self).ResetAspect(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_velocity(MonoObject* self, Vector3f* value) { *value = CameraSelf(self).GetVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_clearFlags(MonoObject* self) { return int(CameraSelf(self).GetClearFlags()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_clearFlags(MonoObject* self, int value) { CameraSelf(self).SetClearFlags(uint32_t(value)); }
// Scripts can only read this one: there is no matching setter in the table, unlike the separation
// and convergence that follow.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_stereoEnabled(MonoObject* self) { return BoolToManaged(CameraSelf(self).GetStereoEnabled()); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_stereoSeparation(MonoObject* self) { return CameraSelf(self).GetStereoSeparation(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_stereoSeparation(MonoObject* self, float value) { CameraSelf(self).SetStereoSeparation(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_stereoConvergence(MonoObject* self) { return CameraSelf(self).GetStereoConvergence(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_stereoConvergence(MonoObject* self, float value) { CameraSelf(self).SetStereoConvergence(value); }

// Point conversions and rays.

VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_WorldToScreenPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).WorldToScreenPoint(*p);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_WorldToViewportPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).WorldToViewportPoint(*p);
}
// The point is handed over whole, z included, as in the other point conversions. The two ray calls
// further down drop z.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ViewportToWorldPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).ViewportToWorldPoint(*p);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ScreenToWorldPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).ScreenToWorldPoint(*p);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ScreenToViewportPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).ScreenToViewportPoint(*p);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ViewportToScreenPoint(MonoObject* self, const Vector3f* p, Vector3f* result)
{
    *result = CameraSelf(self).ViewportToScreenPoint(*p);
}

// Origin, then the normalised direction: the managed Ray's layout.
struct RayResult
{
    // The script's own memory is written through this type, so a field that is added, moved or
    // resized here would put values into the wrong managed fields or past their end.
    Vector3f origin;
    Vector3f direction;
};

// The camera writes the origin and the direction straight into the script's ray through the two
// result fields.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ViewportPointToRay(MonoObject* self, const Vector3f* p, RayResult* result)
{
    // Only x and y choose the ray. With z set to 0, the points (0.5, 0.5, 0) and (0.5, 0.5, 7)
    // give the same one.
    CameraSelf(self).ViewportPointToRay(Vector3f(p->x, p->y, 0.0f), result->origin, result->direction);
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, const Vector3f* p, RayResult* result)
{
    // The z of the screen point is dropped for the same reason as above: a mouse position with any
    // z gives the same ray.
    CameraSelf(self).ScreenPointToRay(Vector3f(p->x, p->y, 0.0f), result->origin, result->direction);
}

// The camera lists.

MonoObject* Camera_get_main()
{
    return ManagedWrapperOf(FindMainCamera());
}

MonoObject* Camera_get_current()
{
    // A missing list manager is treated like having no current camera, so the call can be made at
    // any time without raising.
    const CameraListManager* list = GetCameraListManager();
    return ManagedWrapperOf(list != nullptr ? list->GetCurrentCamera() : nullptr);
}

// Allocates a new array on each call. Scripts that ask often can keep an array of their own and
// use GetAllCameras instead.
MonoArray* Camera_get_allCameras()
{
    // The length is fixed here and the slots are filled by the next call, so the camera lists must
    // not change between the two.
    MonoArray* array = NewManagedArray(GetManagedClassForClassID(Camera::GetClassIDStatic()), uintptr_t(CameraCount()));
    FillCameraArray(array);
    return array;
}

// The length that an array needs for GetAllCameras.
int Camera_get_allCamerasCount() { return CameraCount(); }

// Fills an array owned by the caller and returns how many slots were written. An array longer than
// needed is accepted and keeps its old contents past that count: with 3 cameras and 5 slots, slots
// 0 to 2 are written, 3 and 4 stay as they were, and 3 is returned.
VARAV_RAISES_MANAGED_EXCEPTION int Camera_GetAllCameras(MonoArray* cameras)
{
    // Has to come before the length is read from the array.
    RaiseIfNull(cameras);
    const int count = CameraCount();
    // Tested before the first write, so an array that is too short is left unchanged. The cast
    // keeps the comparison unsigned on both sides; the count is a sum of sizes and not negative.
    if (ManagedArrayLength(cameras) < uintptr_t(count))
        RaiseArgumentException("%s", kCamerasArrayTooSmall);
    FillCameraArray(cameras);
    return count;
}

// The size comes from the screen manager and not from a camera, so no camera is needed and a
// camera's viewport has no effect on it.
float Camera_GetScreenWidth() { return float(GetScreenManager().GetWidth()); }
float Camera_GetScreenHeight() { return float(GetScreenManager().GetHeight()); }

// Rendering on demand.

VARAV_RAISES_MANAGED_EXCEPTION void Camera_DoClear(MonoObject* self) { CameraSelf(self).DoClear(); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_Render(MonoObject* self)
{
    // The null shader means that no replacement is asked for; RenderWithShader makes the same call
    // with one.
    CameraSelf(self).StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    // Resolved in a statement of its own so that a raise comes before the engine string for the
    // tag is built. A managed raise need not run C++ destructors, and a live string could then be
    // lost.
    Camera& camera = CameraSelf(self);
    // A shader that does not resolve arrives as null, the same value that Camera_Render passes.
    camera.StandaloneRender(kRenderFlagSetRenderTarget, ResolveManagedObjectWrapper<Shader>(shader), ManagedStringToEngineString(tag));
}
// Leaves a lasting setting on the camera, whereas RenderWithShader hands its shader to a single
// render.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Camera& camera = CameraSelf(self);
    Shader* resolved = ResolveManagedObjectWrapper<Shader>(shader);
    // The shader is handed over by instance ID and not by pointer, with 0 when there is none.
    camera.SetReplacementShader(resolved != nullptr ? resolved->GetInstanceID() : 0, ManagedStringToEngineString(tag));
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ResetReplacementShader(MonoObject* self) { CameraSelf(self).ResetReplacementShader(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_useOcclusionCulling(MonoObject* self) { return BoolToManaged(CameraSelf(self).GetOcclusionCulling()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_useOcclusionCulling(MonoObject* self, ManagedBool value)
{
    CameraSelf(self).SetOcclusionCulling(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_RenderDontRestore(MonoObject* self)
{
    // The same render as Camera_Render with one more flag. The two flags are separate bits joined
    // by |, so the render target is still set and only the restoring of the render state is left
    // out.
    CameraSelf(self).StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, std::string());
}

// The camera is an ordinary argument here and not self, so null is a valid input: it means that no
// camera is current any more. That is why the wrapper is resolved without raising.
void Camera_SetupCurrent(MonoObject* camera)
{
    if (Camera* resolved = ResolveManagedObjectWrapper<Camera>(camera))
    {
        resolved->SetupCurrent();
        return;
    }
    // Both the current camera and the active render texture are reset when there is no camera. The
    // texture is reset even if the list manager does not exist.
    if (CameraListManager* list = GetCameraListManager())
        list->SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}

// Renders into a render texture, which is passed on by instance ID. The result is 0 after a bad
// target and otherwise what the camera reports. The face mask goes through unchanged.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* cubemap, int faceMask)
{
    RenderTexture* target = ResolveManagedObjectWrapper<RenderTexture>(cubemap);
    // Tested before self is resolved: with a null target the script gets a logged error and false,
    // even if the camera is invalid as well.
    if (target == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return 0;
    }
    return BoolToManaged(CameraSelf(self).RenderToCubemap(target->GetInstanceID(), faceMask));
}

// The counterpart for a Cubemap texture, which the camera takes by pointer and not by ID. Errors
// are handled as in the render texture form.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* cubemap, int faceMask)
{
    Cubemap* target = ResolveManagedObjectWrapper<Cubemap>(cubemap);
    if (target == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return 0;
    }
    return BoolToManaged(CameraSelf(self).RenderToCubemapTexture(target, faceMask));
}

// Layer cull distances.

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    // The script receives a new managed array of 32 floats, one for each layer. Changing its
    // elements does not reach the camera until the array is assigned back.
    return NewManagedValueArray(kManagedSingle, CameraSelf(self).GetLayerCullDistances(), 32, sizeof(float));
}

VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
{
    // A null array raises here, before its length is read.
    RaiseIfNull(distances);
    // The copy below takes 32 floats, 128 bytes, whatever the array's length, so a shorter array
    // would be read past its end. A longer one is refused too, since its extra values would belong
    // to no layer.
    if (ManagedArrayLength(distances) != 32)
        RaiseVaravException("%s", " Array needs to contain exactly 32 floats for layerCullDistances.");
    Camera& camera = CameraSelf(self);
    // The distances are copied out of the managed array first, so the camera works from native
    // memory and not from an address inside a managed object.
    float values[32];
    std::memcpy(values, ManagedArrayElementAddress(distances, 0, sizeof(float)), sizeof(values));
    camera.SetLayerCullDistances(values);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_layerCullSpherical(MonoObject* self) { return BoolToManaged(CameraSelf(self).GetLayerCullSpherical()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_layerCullSpherical(MonoObject* self, ManagedBool value)
{
    CameraSelf(self).SetLayerCullSpherical(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION void Camera_CopyFrom(MonoObject* self, MonoObject* other)
{
    Camera* source = ResolveManagedObjectWrapper<Camera>(other);
    // Logged and not raised. Self has not been resolved yet and is left as it was.
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    CameraSelf(self).CopyFrom(*source);
}

// The mode crosses as a signed int and is stored as unsigned bits, like the masks above.
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_depthTextureMode(MonoObject* self) { return int(CameraSelf(self).GetDepthTextureMode()); }
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_depthTextureMode(MonoObject* self, int value) { CameraSelf(self).SetDepthTextureMode(uint32_t(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Camera_get_clearStencilAfterLightingPass(MonoObject* self)
{
    return BoolToManaged(CameraSelf(self).GetClearStencilAfterLightingPass());
}
VARAV_RAISES_MANAGED_EXCEPTION void Camera_set_clearStencilAfterLightingPass(MonoObject* self, ManagedBool value)
{
    CameraSelf(self).SetClearStencilAfterLightingPass(BoolFromManaged(value));
}

// Answers true for every pair of arguments. Neither is resolved, so null is accepted and nothing
// can raise.
MonoBoolean Camera_IsFiltered(MonoObject*, MonoObject*) { return 1; }

// The projection with its near plane replaced by the clip plane (in camera space), so that
// everything on the plane's negative side is clipped.
VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_CalculateObliqueMatrix(MonoObject* self, const Vector4f* plane, Matrix4x4f* result)
{
    // Only the third row of this matrix will change. The plane need not be normalised: doubling
    // its four values halves k, and the products k * c stay the same.
    const Matrix4x4f projection = CameraSelf(self).GetProjectionMatrix();
    Matrix4x4f inverse;
    // The general inverse is needed because the last row of a perspective projection is not (0, 0,
    // 0, 1), so an inverse meant for affine transforms would be wrong.
    InvertMatrix4x4Full(projection.GetPtr(), inverse.GetPtr());
    // The point of the clip-space far plane that lies furthest towards the plane's positive side.
    // A plane with x > 0 and y < 0 gives (1, -1, 1, 1).
    const float corner[4] = {Sign(plane->x), Sign(plane->y), 1.0f, 1.0f};
    // The same point carried back into camera space by the inverse, row by row. The projection
    // maps q to the corner again, with w equal to 1.
    float q[4];
    for (int r = 0; r < 4; ++r)
        q[r] = inverse.Get(r, 0) * corner[0] + inverse.Get(r, 1) * corner[1] + inverse.Get(r, 2) * corner[2] + inverse.Get(r, 3) * corner[3];
    const float c[4] = {plane->x, plane->y, plane->z, plane->w};
    // Chosen so that the new depth at q is k * (c . q) - 1 = 2 - 1 = 1, equal to w. The new far
    // plane then still passes through that corner, which keeps as much depth range as possible.
    const float k = 2.0f / (c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3]);
    // The x, y and w rows are kept, so every point stays at its place on the screen; only its
    // depth changes.
    Matrix4x4f oblique = projection;
    // Near clipping happens where z + w = 0, and with this row z + w is k times the plane
    // equation. Take a projection with diagonal (1, 1, -1, 1) and the plane (0, 0, -1, -0.5): q is
    // (0, 0, -1, 1), k is 2 / 0.5 = 4 and the row becomes (0, 0, -4, -3). Camera z -0.5 then gives
    // depth -1, the near plane, and z -1 gives 1, the far plane.
    for (int j = 0; j < 4; ++j)
        oblique.Get(2, j) = k * c[j] - projection.Get(3, j);
    *result = oblique;
}

// Builds the script name and the function address from one word, so the two cannot drift apart:
// CAMERA_CALL(get_main) pairs "VaravEngine.Camera::get_main" with Camera_get_main. Renaming a
// function here therefore renames the call that the script class must declare.
#define CAMERA_CALL(member) {"VaravEngine.Camera::" #member, reinterpret_cast<const void*>(&Camera_##member)}

struct CameraBindingEntry
{
    const char* name;
    // The cast to an untyped address drops the signature, so the compiler cannot compare the
    // parameters with the managed declaration. Change both sides together.
    const void* function;
};

// A function is registered only if it has a row here; defining it above is not enough.
const CameraBindingEntry kCameraCalls[] = {
    CAMERA_CALL(get_fieldOfView),
    CAMERA_CALL(set_fieldOfView),
    CAMERA_CALL(get_nearClipPlane),
    CAMERA_CALL(set_nearClipPlane),
    CAMERA_CALL(get_farClipPlane),
    CAMERA_CALL(set_farClipPlane),
    CAMERA_CALL(get_renderingPath),
    CAMERA_CALL(set_renderingPath),
    CAMERA_CALL(get_actualRenderingPath),
    CAMERA_CALL(get_hdr),
    CAMERA_CALL(set_hdr),
    CAMERA_CALL(get_orthographicSize),
    CAMERA_CALL(set_orthographicSize),
    CAMERA_CALL(get_orthographic),
    CAMERA_CALL(set_orthographic),
    CAMERA_CALL(get_transparencySortMode),
    CAMERA_CALL(set_transparencySortMode),
    CAMERA_CALL(get_depth),
    CAMERA_CALL(set_depth),
    CAMERA_CALL(get_aspect),
    CAMERA_CALL(set_aspect),
    CAMERA_CALL(get_cullingMask),
    CAMERA_CALL(set_cullingMask),
    CAMERA_CALL(get_eventMask),
    CAMERA_CALL(set_eventMask),
    CAMERA_CALL(INTERNAL_get_backgroundColor),
    CAMERA_CALL(INTERNAL_set_backgroundColor),
    CAMERA_CALL(INTERNAL_get_rect),
    CAMERA_CALL(INTERNAL_set_rect),
    CAMERA_CALL(INTERNAL_get_pixelRect),
    CAMERA_CALL(INTERNAL_set_pixelRect),
    CAMERA_CALL(get_targetTexture),
    CAMERA_CALL(set_targetTexture),
    CAMERA_CALL(SetTargetBuffersImpl),
    CAMERA_CALL(SetTargetBuffersMRTImpl),
    CAMERA_CALL(get_pixelWidth),
    CAMERA_CALL(get_pixelHeight),
    CAMERA_CALL(INTERNAL_get_cameraToWorldMatrix),
    CAMERA_CALL(INTERNAL_get_worldToCameraMatrix),
    CAMERA_CALL(INTERNAL_set_worldToCameraMatrix),
    CAMERA_CALL(INTERNAL_CALL_ResetWorldToCameraMatrix),
    CAMERA_CALL(INTERNAL_get_projectionMatrix),
    CAMERA_CALL(INTERNAL_set_projectionMatrix),
    CAMERA_CALL(INTERNAL_CALL_ResetProjectionMatrix),
    CAMERA_CALL(INTERNAL_CALL_ResetAspect),
    CAMERA_CALL(INTERNAL_get_velocity),
    CAMERA_CALL(get_clearFlags),
    CAMERA_CALL(set_clearFlags),
    CAMERA_CALL(get_stereoEnabled),
    CAMERA_CALL(get_stereoSeparation),
    CAMERA_CALL(set_stereoSeparation),
    CAMERA_CALL(get_stereoConvergence),
    CAMERA_CALL(set_stereoConvergence),
    CAMERA_CALL(INTERNAL_CALL_WorldToScreenPoint),
    CAMERA_CALL(INTERNAL_CALL_WorldToViewportPoint),
    CAMERA_CALL(INTERNAL_CALL_ViewportToWorldPoint),
    CAMERA_CALL(INTERNAL_CALL_ScreenToWorldPoint),
    CAMERA_CALL(INTERNAL_CALL_ScreenToViewportPoint),
    CAMERA_CALL(INTERNAL_CALL_ViewportToScreenPoint),
    CAMERA_CALL(INTERNAL_CALL_ViewportPointToRay),
    CAMERA_CALL(INTERNAL_CALL_ScreenPointToRay),
    CAMERA_CALL(get_main),
    CAMERA_CALL(get_current),
    CAMERA_CALL(get_allCameras),
    CAMERA_CALL(get_allCamerasCount),
    CAMERA_CALL(GetAllCameras),
    CAMERA_CALL(GetScreenWidth),
    CAMERA_CALL(GetScreenHeight),
    CAMERA_CALL(DoClear),
    CAMERA_CALL(Render),
    CAMERA_CALL(RenderWithShader),
    CAMERA_CALL(SetReplacementShader),
    CAMERA_CALL(INTERNAL_CALL_ResetReplacementShader),
    CAMERA_CALL(get_useOcclusionCulling),
    CAMERA_CALL(set_useOcclusionCulling),
    CAMERA_CALL(RenderDontRestore),
    CAMERA_CALL(SetupCurrent),
    CAMERA_CALL(Internal_RenderToCubemapRT),
    CAMERA_CALL(Internal_RenderToCubemapTexture),
    CAMERA_CALL(get_layerCullDistances),
    CAMERA_CALL(set_layerCullDistances),
    CAMERA_CALL(get_layerCullSpherical),
    CAMERA_CALL(set_layerCullSpherical),
    CAMERA_CALL(CopyFrom),
    CAMERA_CALL(get_depthTextureMode),
    CAMERA_CALL(set_depthTextureMode),
    CAMERA_CALL(get_clearStencilAfterLightingPass),
    CAMERA_CALL(set_clearStencilAfterLightingPass),
    CAMERA_CALL(IsFiltered),
    CAMERA_CALL(INTERNAL_CALL_CalculateObliqueMatrix),
};
// Stops the build when a row is added or lost without this number being changed. It counts rows
// only and does not notice one that is listed twice in place of another.
static_assert(sizeof(kCameraCalls) / sizeof(kCameraCalls[0]) == 90, "VaravEngine.Camera has 90 internal calls");
} // namespace

// Registers the Camera class alone; the GL calls have a table of their own in GLBindings.cpp.
void RegisterCameraBindings()
{
    for (const CameraBindingEntry& entry : kCameraCalls)
        Register(entry.name, entry.function);
}

// The two tables use different class prefixes and share no names, so the order of these calls does
// not matter.
void RegisterCameraModuleBindings()
{
    RegisterCameraBindings();
    RegisterGLBindings();
}

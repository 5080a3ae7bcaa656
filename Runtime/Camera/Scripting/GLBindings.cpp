// The internal calls of VaravEngine.GL: immediate-mode primitives, the device's world, view and
// projection matrices with the scripts' push and pop of all three, clearing and render state.
// Every call goes straight to the graphics device; the matrix stacks are the device module's.

#include "Runtime/Camera/Scripting/CameraBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"

using BindingHelpers::Register;

namespace
{
// Sends one vertex of the primitive opened by GL_Begin. As usual in immediate mode, the colour and
// texture coordinates are set before the vertex they belong to.
void GL_Vertex3(float x, float y, float z) { GetGfxDevice().ImmVertex(x, y, z); }
void GL_INTERNAL_CALL_Vertex(const Vector3f* v) { GetGfxDevice().ImmVertex(v->x, v->y, v->z); }
void GL_INTERNAL_CALL_Color(const ColorRGBAf* c) { GetGfxDevice().ImmColor(c->r, c->g, c->b, c->a); }
// Goes to all texture units at once, whereas the MultiTexCoord calls name a single unit.
void GL_INTERNAL_CALL_TexCoord(const Vector3f* v) { GetGfxDevice().ImmTexCoordAll(v->x, v->y, v->z); }
// The missing third coordinate is sent as 0, so this equals TexCoord3 with z = 0.
void GL_TexCoord2(float x, float y) { GetGfxDevice().ImmTexCoordAll(x, y, 0.0f); }
void GL_TexCoord3(float x, float y, float z) { GetGfxDevice().ImmTexCoordAll(x, y, z); }
void GL_MultiTexCoord2(int unit, float x, float y) { GetGfxDevice().ImmTexCoord(unit, x, y, 0.0f); }
void GL_MultiTexCoord3(int unit, float x, float y, float z) { GetGfxDevice().ImmTexCoord(unit, x, y, z); }
void GL_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v) { GetGfxDevice().ImmTexCoord(unit, v->x, v->y, v->z); }

VARAV_RAISES_MANAGED_EXCEPTION void GL_Begin(int mode)
{
    // Left without a value because each path to ImmBegin sets it: the default case raises and does
    // not come back.
    int primitive;
    switch (mode)
    {
        // The accepted numbers are those of OpenGL's GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP and
        // GL_QUADS. Others, such as 0 for points, raise before the device is touched.
        case 1: primitive = kPrimitiveLines; break;
        case 4: primitive = kPrimitiveTriangles; break;
        case 5: primitive = kPrimitiveTriangleStripDeprecated; break;
        case 7: primitive = kPrimitiveQuads; break;
        default: RaiseVaravException("Invalid mode for GL.Begin");
    }
    GetGfxDevice().ImmBegin(primitive);
}

void GL_End() { GetGfxDevice().ImmEnd(); }

void GL_LoadOrtho() { LoadOrthoMatrix(-1.0f, 100.0f, false); }

void GL_LoadPixelMatrix()
{
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    // Without a current camera there is no pixel rectangle to use, so the call does nothing and
    // the matrices stay as they are.
    if (camera == nullptr)
        return;
    LoadPixelMatrixForRect(camera->GetPixelRect(true), GetGfxDevice(), true, true);
}

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Turns four edges into a corner and a size: (0, 800, 0, 600) gives the rectangle (0, 0, 800,
    // 600). With bottom 600 and top 0 it starts at y = 600 with height -600, and the sign is
    // passed on as it is.
    LoadPixelMatrixForRect(Rectf(left, bottom, right - left, top - bottom), GetGfxDevice(), true, true);
}

void GL_INTERNAL_CALL_Viewport(const Rectf* rect) { SetViewportFromRect(*rect); }
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* m) { GetGfxDevice().LoadProjectionMatrix(m->GetPtr()); }
void GL_LoadIdentity() { GetGfxDevice().SetViewMatrix(Matrix4x4f::identity.GetPtr()); }
// Reads the combined world and view matrix, while the setter below writes the view matrix. After a
// MultMatrix call the value read therefore includes the world matrix as well.
void GL_INTERNAL_get_modelview(Matrix4x4f* m) { GetGfxDevice().GetWorldViewMatrix(m->GetPtr()); }
void GL_INTERNAL_set_modelview(const Matrix4x4f* m) { GetGfxDevice().SetViewMatrix(m->GetPtr()); }
// Sets the world matrix and does not multiply onto the previous one: after a call with A and then
// one with B, it is B.
void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* m) { GetGfxDevice().SetWorldMatrix(m->GetPtr()); }
// Each push needs its own pop, as the entries lie on a shared stack and a pop takes the latest
// one.
void GL_PushMatrix() { PushDeviceMatrices(); }
void GL_PopMatrix() { PopDeviceMatrices(); }

void GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, ManagedBool renderIntoTexture, Matrix4x4f* result)
{
    *result = GL::GetGPUProjectionMatrix(*projection, BoolFromManaged(renderIntoTexture));
}

MonoBoolean GL_get_wireframe() { return BoolToManaged(GetGfxDevice().GetWireframe()); }
void GL_set_wireframe(ManagedBool value) { GetGfxDevice().SetWireframe(BoolFromManaged(value)); }
MonoBoolean GL_get_sRGBWrite() { return BoolToManaged(GetGfxDevice().GetSRGBWrite()); }
void GL_set_sRGBWrite(ManagedBool value) { GetGfxDevice().SetSRGBWrite(BoolFromManaged(value)); }
void GL_SetRevertBackfacing(ManagedBool value) { GetGfxDevice().SetRevertBackfacing(BoolFromManaged(value)); }

void GL_INTERNAL_CALL_Internal_Clear(ManagedBool clearDepth, ManagedBool clearColor, const ColorRGBAf* color, float depth)
{
    uint32_t flags = 0;
    if (BoolFromManaged(clearColor))
        flags |= kGfxClearColor;
    // Depth and stencil are cleared together, so a script cannot clear one and keep the other with
    // this call.
    if (BoolFromManaged(clearDepth))
        flags |= kGfxClearDepth | kGfxClearStencil;
    // The colour is read even when only depth is cleared, so the pointer must be valid either way.
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    ClearRenderTarget(flags, rgba, depth, 0);
}

void GL_ClearWithSkybox(ManagedBool clearDepth, MonoObject* cameraObject)
{
    Camera* camera = ResolveManagedObjectWrapper<Camera>(cameraObject);
    if (camera == nullptr)
        return;
    Varav::Material* skybox = camera->GetSkyboxMaterial();
    // Returns before any clearing: with no skybox material even a requested depth clear does not
    // happen.
    if (skybox == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The camera's own matrices are loaded for the sky, and this function does not put the earlier
    // ones back. A script that still needs them can enclose the call in PushMatrix and PopMatrix.
    device.LoadProjectionMatrix(camera->GetSkyboxProjectionMatrix(camera->GetNear()).GetPtr());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    SetClippingPlaneShaderProps();
    if (BoolFromManaged(clearDepth))
    {
        // Only fills the colour parameter; the flags leave the colour buffer alone. Depth is
        // cleared to 1.0, the far end of the range, before the sky is drawn.
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ClearRenderTarget(kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
    }
    RenderSkybox(skybox, *camera);
}

// The device's matrices are kept here rather than on the script stacks: with those full the push
// would be refused and the pop would then take the script's own entry.
void GL_InvalidateState()
{
    GfxDevice& device = GetGfxDevice();
    // Copied into local matrices before the invalidation, so that the values loaded back do not
    // depend on what the device holds afterwards.
    const Matrix4x4f world(device.GetWorldMatrix()), view(device.GetViewMatrix()), projection(device.GetProjectionMatrix());
    device.InvalidateState();
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.LoadProjectionMatrix(projection.GetPtr());
}

void GL_IssuePluginEvent(int eventID)
{
    // Uses the unchecked getter and tests for null, so with no graphics device the event is
    // dropped quietly.
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->IssuePluginEvent(eventID);
}

// GL_CALL(End) pairs "VaravEngine.GL::End" with GL_End, so the function name must follow the
// script's name exactly.
#define GL_CALL(member) {"VaravEngine.GL::" #member, reinterpret_cast<const void*>(&GL_##member)}

struct GLBindingEntry
{
    const char* name;
    // The address carries no signature; a changed parameter list has to be matched by hand in the
    // managed declaration.
    const void* function;
};

const GLBindingEntry kGLCalls[] = {
    GL_CALL(Vertex3),
    GL_CALL(INTERNAL_CALL_Vertex),
    GL_CALL(INTERNAL_CALL_Color),
    GL_CALL(INTERNAL_CALL_TexCoord),
    GL_CALL(TexCoord2),
    GL_CALL(TexCoord3),
    GL_CALL(MultiTexCoord2),
    GL_CALL(MultiTexCoord3),
    GL_CALL(INTERNAL_CALL_MultiTexCoord),
    GL_CALL(Begin),
    GL_CALL(End),
    GL_CALL(LoadOrtho),
    GL_CALL(LoadPixelMatrix),
    GL_CALL(LoadPixelMatrixArgs),
    GL_CALL(INTERNAL_CALL_Viewport),
    GL_CALL(INTERNAL_CALL_LoadProjectionMatrix),
    GL_CALL(LoadIdentity),
    GL_CALL(INTERNAL_get_modelview),
    GL_CALL(INTERNAL_set_modelview),
    GL_CALL(INTERNAL_CALL_MultMatrix),
    GL_CALL(PushMatrix),
    GL_CALL(PopMatrix),
    GL_CALL(INTERNAL_CALL_GetGPUProjectionMatrix),
    GL_CALL(get_wireframe),
    GL_CALL(set_wireframe),
    GL_CALL(get_sRGBWrite),
    GL_CALL(set_sRGBWrite),
    GL_CALL(SetRevertBackfacing),
    GL_CALL(INTERNAL_CALL_Internal_Clear),
    GL_CALL(ClearWithSkybox),
    GL_CALL(InvalidateState),
    GL_CALL(IssuePluginEvent),
};
// Must be raised or lowered with the table, or the build stops.
static_assert(sizeof(kGLCalls) / sizeof(kGLCalls[0]) == 32, "VaravEngine.GL has 32 internal calls");
} // namespace

// Can be called by itself or through RegisterCameraModuleBindings, but not both, as each way
// registers the whole table.
void RegisterGLBindings()
{
    for (const GLBindingEntry& entry : kGLCalls)
        Register(entry.name, entry.function);
}

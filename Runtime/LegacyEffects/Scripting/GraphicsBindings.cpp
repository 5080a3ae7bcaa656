// The internal calls of VaravEngine.Graphics: queued and immediate mesh draws, textured
// rectangles, blits, procedural draws, the render-target and random-write bindings. Each converts
// its arguments and forwards to one engine operation; none keeps state of its own.

#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsArguments.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Textures/Scripting/ComputeShaderBindings.h"
#include "Runtime/Shaders/Scripting/MaterialPropertyBlockHandle.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

using BindingHelpers::Register;

namespace
{
// The messages are picked by CheckBufferOwners and name the side that has no render texture, so a
// script sees which of its two buffers came from the screen.
const char* const kMixedDepthFromScreen =
    "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.";
const char* const kMixedColorFromScreen =
    "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.";

// The shared end of both queued draws. Nothing here raises: a missing mesh or camera is passed on
// as null and a missing material as instance ID 0. The shadow flags arrive as ints, and any value
// but zero means yes.
void QueueMesh(const Matrix4x4f& matrix, int layer, int submesh, int castShadows, int receiveShadows, MonoObject* properties,
               MonoObject* material, MonoObject* mesh, MonoObject* camera)
{
    Varav::Material* resolvedMaterial = ResolveManagedObjectWrapper<Varav::Material>(material);
    // The material travels as an instance ID, not a pointer. The property block is looked up only
    // when one was given, so a draw without properties passes null.
    DrawMeshIntermediate(matrix, ResolveManagedObjectWrapper<Mesh>(mesh), resolvedMaterial != nullptr ? resolvedMaterial->GetInstanceID() : 0, layer,
                         castShadows != 0, receiveShadows != 0, submesh, ResolveManagedObjectWrapper<Camera>(camera),
                         properties != nullptr ? GetMaterialPropertyBlockOfManagedObject(properties) : nullptr);
}

// Builds the matrix from position and rotation alone, so the mesh is drawn unscaled; a scaled draw
// has to come in through Graphics_Internal_DrawMeshMatrix.
void Graphics_Internal_DrawMeshTR(const ScriptingDrawMeshTRArguments* arguments, MonoObject* properties, MonoObject* material, MonoObject* mesh,
                                  MonoObject* camera)
{
    Matrix4x4f matrix;
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMesh(matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows, properties, material, mesh,
              camera);
}

void Graphics_Internal_DrawMeshMatrix(const ScriptingDrawMeshMatrixArguments* arguments, MonoObject* properties, MonoObject* material,
                                      MonoObject* mesh, MonoObject* camera)
{
    QueueMesh(arguments->matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows, properties,
              material, mesh, camera);
}

// The pass check comes first: before any pass a missing mesh only logs; after one it raises.
VARAV_RAISES_MANAGED_EXCEPTION void DrawMeshNowWithLastPass(MonoObject* mesh, const Matrix4x4f& matrix, int submesh)
{
    const VertexChannelBindings* channels = LastSetPassChannels();
    // There are two ways to have no usable pass: none has been set yet, or the shader it came from
    // no longer exists. The second test is needed because channels can still be there after the
    // shader has gone.
    if (channels == nullptr || LastSetPassShader.Deref() == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    // Drawn at once with the state of the last pass, hence the vertex channels of that pass and no
    // material argument.
    DrawMeshNow(ResolveManagedObjectWrapperOrRaise<Mesh>(mesh), matrix, submesh, *channels);
}

// The position and rotation form; like the queued one it has no scale. The matrix form below takes
// any transform.
VARAV_RAISES_MANAGED_EXCEPTION void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation, int submesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(*position, *rotation);
    DrawMeshNowWithLastPass(mesh, matrix, submesh);
}

VARAV_RAISES_MANAGED_EXCEPTION void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int submesh)
{
    DrawMeshNowWithLastPass(mesh, *matrix, submesh);
}

// Draws a textured rectangle through the same helper header as the GUI texture element. A missing
// texture or material is passed on as null, with no message at this level.
void Graphics_DrawTexture(const ScriptingDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, ResolveManagedObjectWrapper<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder, arguments->color,
                   ResolveManagedObjectWrapper<Varav::Material>(arguments->material));
}

void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination, MonoObject* material, MonoArray* offsets)
{
    // The material is the one argument checked here, before the offsets are read; source and
    // destination are passed on as null when missing.
    Varav::Material* resolved = ResolveManagedObjectWrapper<Varav::Material>(material);
    if (resolved == nullptr)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    const int count = int(ManagedArrayLengthOrZero(offsets));
    // The taps are read in place from the managed array, without a copy, so its elements must have
    // the layout of Vector2f. A null or empty array counts as zero, and then no element address is
    // asked for, as there is no first element.
    const Vector2f* taps = count > 0 ? reinterpret_cast<const Vector2f*>(ManagedArrayElementAddress(offsets, 0, sizeof(Vector2f))) : nullptr;
    Graphics::BlitMultiTap(ResolveManagedObjectWrapper<Texture>(source), ResolveManagedObjectWrapper<RenderTexture>(destination), resolved, count,
                           taps);
}

void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    Graphics::DrawProcedural(topology, vertexCount, instanceCount);
}

// A missing buffer reaches the engine as none, which reports it.
void Graphics_DrawProceduralIndirect(int topology, MonoObject* buffer, int argumentOffset)
{
    const ComputeBuffer* native = GetComputeBufferOfManagedObject(buffer);
    // A local copy of the ID, since the engine takes it by address; the pointer is good only for
    // the length of the call below.
    const ComputeBufferID id = native != nullptr ? native->GetBufferID() : ComputeBufferID();
    Graphics::DrawProceduralIndirect(topology, native != nullptr ? &id : nullptr, uint32_t(argumentOffset));
}

// The form without a material, so there is nothing to refuse here: missing textures go on as null.
void Graphics_Blit(MonoObject* source, MonoObject* destination)
{
    Graphics::Blit(ResolveManagedObjectWrapper<Texture>(source), ResolveManagedObjectWrapper<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass, ManagedBool setTarget)
{
    Varav::Material* resolved = ResolveManagedObjectWrapper<Varav::Material>(material);
    // Checked here because this form is defined by its material; the pass number is handed on as
    // it came.
    if (resolved == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    Graphics::BlitMaterial(ResolveManagedObjectWrapper<Texture>(source), ResolveManagedObjectWrapper<RenderTexture>(destination), resolved,
                           pass, BoolFromManaged(setTarget));
}

void Graphics_Internal_SetRT(MonoObject* texture, int mipLevel, int face)
{
    // A null or destroyed texture arrives as null, the same argument the buffer calls below use to
    // go back to the screen.
    RenderTexture::SetActive(ResolveManagedObjectWrapper<RenderTexture>(texture), mipLevel, face, 0);
}

// Both buffers of render textures, or both of the screen; a mix is refused with its message.
bool CheckBufferOwners(RenderTexture* color, RenderTexture* depth)
{
    // Null stands for the screen. Colour from a texture with depth from the screen gets the depth
    // message, the reverse gets the colour message, and two textures or two nulls pass.
    if (color != nullptr && depth == nullptr)
    {
        ErrorString(kMixedDepthFromScreen);
        return false;
    }
    if (color == nullptr && depth != nullptr)
    {
        ErrorString(kMixedColorFromScreen);
        return false;
    }
    return true;
}

void Graphics_Internal_SetRTBuffer(const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth)
{
    // A buffer names its texture by instance ID. ID 0 gives null, and so does the ID of a
    // destroyed texture, which is therefore treated like the screen from here on.
    RenderTexture* colorTexture = PPtr<RenderTexture>(color->renderTextureID).Deref();
    RenderTexture* depthTexture = PPtr<RenderTexture>(depth->renderTextureID).Deref();
    if (!CheckBufferOwners(colorTexture, depthTexture))
        return;
    // After the owner check a null colour texture means that depth is null as well, so both belong
    // to the screen.
    if (colorTexture == nullptr)
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return;
    }
    RenderSurfaceHandle colorHandle(color->surface);
    // The depth surface comes from its own buffer, so it may belong to another render texture than
    // the colour; the colour's texture is the one named as active.
    RenderTexture::SetActiveBuffers(1, &colorHandle, RenderSurfaceHandle(depth->surface), colorTexture, 0, -1, 0);
}

void Graphics_Internal_SetRTBuffers(MonoArray* colors, const ScriptingRenderBuffer* depth)
{
    const uintptr_t count = ManagedArrayLengthOrZero(colors);
    // The upper bound is the size of the handles array below and must change with it. A null array
    // counts as zero and is refused here too, so the first element can be read without a further
    // test.
    if (count < 1 || count > 4)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    const ScriptingRenderBuffer* buffers =
        reinterpret_cast<const ScriptingRenderBuffer*>(ManagedArrayElementAddress(colors, 0, sizeof(ScriptingRenderBuffer)));
    // The first colour buffer speaks for the set: its texture is checked against the depth buffer
    // and named as active.
    RenderTexture* colorTexture = PPtr<RenderTexture>(buffers[0].renderTextureID).Deref();
    RenderTexture* depthTexture = PPtr<RenderTexture>(depth->renderTextureID).Deref();
    if (!CheckBufferOwners(colorTexture, depthTexture))
        return;
    if (colorTexture == nullptr)
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return;
    }
    RenderSurfaceHandle handles[4];
    // Surfaces keep their array order, so the buffer at index 2 becomes colour target 2.
    for (uintptr_t i = 0; i < count; ++i)
        handles[i] = RenderSurfaceHandle(buffers[i].surface);
    RenderTexture::SetActiveBuffers(int(count), handles, RenderSurfaceHandle(depth->surface), colorTexture, 0, -1, 0);
}

// For the screen it writes ID 0 and a null surface. Handed back to Graphics_Internal_SetRTBuffer
// together with the matching depth buffer, that pair selects the screen again, so a script can
// save and restore its target.
void Graphics_GetActiveColorBuffer(ScriptingRenderBuffer* result)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* active = device.GetActiveRenderTexture();
    result->renderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    // With several colour targets bound, only the one at index 0 is reported.
    result->surface = active != nullptr ? device.GetActiveRenderColorSurface(0).object : nullptr;
}

// Follows the same convention as the colour call, so the two results agree on whether the target
// is the screen.
void Graphics_GetActiveDepthBuffer(ScriptingRenderBuffer* result)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* active = device.GetActiveRenderTexture();
    result->renderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    result->surface = active != nullptr ? device.GetActiveRenderDepthSurface().object : nullptr;
}

void Graphics_ClearRandomWriteTargets() { GetGfxDevice().ClearRandomWriteTargets(); }

void Graphics_Internal_SetRandomWriteTargetRT(int index, MonoObject* texture)
{
    RenderTexture* resolved = ResolveManagedObjectWrapper<RenderTexture>(texture);
    // A missing texture binds texture ID 0 and does not raise, unlike the buffer form below.
    GetGfxDevice().SetRandomWriteTargetTexture(index, resolved != nullptr ? resolved->GetTextureID() : 0);
}

VARAV_RAISES_MANAGED_EXCEPTION void Graphics_Internal_SetRandomWriteTargetBuffer(int index, MonoObject* buffer)
{
    const ComputeBuffer* native = GetComputeBufferOfManagedObject(buffer);
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    GetGfxDevice().SetRandomWriteTargetBuffer(index, native->GetBufferID());
}

// Null and destroyed lights stay empty places: they take no light slot.
void Graphics_SetupVertexLights(MonoArray* lights)
{
    const uintptr_t count = ManagedArrayLengthOrZero(lights);
    // Sized to the full array and filled with nulls, so places are kept: a light, a null and a
    // light arrive as three entries with the middle one null. A null array gives an empty list,
    // which is still passed on.
    std::vector<Light*> resolved(size_t(count), nullptr);
    for (uintptr_t i = 0; i < count; ++i)
        resolved[size_t(i)] = ResolveManagedObjectWrapper<Light>(ManagedArrayGetObject(lights, i));
    SetupVertexLights(resolved);
}

// Builds a row from one word: Blit gives the name VaravEngine.Graphics::Blit and the address of
// Graphics_Blit. The part after Graphics_ must therefore be spelled exactly like the managed
// method.
#define GRAPHICS_CALL(member) {"VaravEngine.Graphics::" #member, reinterpret_cast<const void*>(&Graphics_##member)}

struct GraphicsBindingEntry
{
    const char* name;
    // The function's type is dropped so that calls of different signatures fit one table; the
    // compiler then no longer checks them against the managed declarations.
    const void* function;
};

// A call is reachable from scripts only through its row here, so a new function needs one as well.
const GraphicsBindingEntry kGraphicsCalls[] = {
    GRAPHICS_CALL(Internal_DrawMeshTR),
    GRAPHICS_CALL(Internal_DrawMeshMatrix),
    GRAPHICS_CALL(INTERNAL_CALL_Internal_DrawMeshNow1),
    GRAPHICS_CALL(INTERNAL_CALL_Internal_DrawMeshNow2),
    GRAPHICS_CALL(DrawProcedural),
    GRAPHICS_CALL(DrawProceduralIndirect),
    GRAPHICS_CALL(DrawTexture),
    GRAPHICS_CALL(Blit),
    GRAPHICS_CALL(Internal_BlitMaterial),
    GRAPHICS_CALL(Internal_BlitMultiTap),
    GRAPHICS_CALL(Internal_SetRT),
    GRAPHICS_CALL(Internal_SetRTBuffer),
    GRAPHICS_CALL(Internal_SetRTBuffers),
    GRAPHICS_CALL(GetActiveColorBuffer),
    GRAPHICS_CALL(GetActiveDepthBuffer),
    GRAPHICS_CALL(ClearRandomWriteTargets),
    GRAPHICS_CALL(Internal_SetRandomWriteTargetRT),
    GRAPHICS_CALL(Internal_SetRandomWriteTargetBuffer),
    GRAPHICS_CALL(SetupVertexLights),
};
} // namespace

void RegisterGraphicsBindings()
{
    for (const GraphicsBindingEntry& entry : kGraphicsCalls)
        Register(entry.name, entry.function);
}

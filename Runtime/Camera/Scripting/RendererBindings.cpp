// The internal calls of VaravEngine.Renderer: flags, the material list and its per-renderer
// instances, lightmap placement, light probes, sorting, the property block, matrices and bounds,
// and Render, which draws with the pass a script set last through Material.SetPass.

#include "Runtime/Camera/Scripting/RendererBindings.h"

#include <cstring>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Scripting/MaterialPropertyBlockHandle.h"
#include "Runtime/Shaders/Shader.h"

using BindingHelpers::Register;

namespace
{
// Turns the managed self into its Renderer or raises a managed exception, so it returns a
// reference and callers need no null check. Changes to the renderer or the device belong after
// this call, so that a raise leaves nothing half done.
VARAV_RAISES_MANAGED_EXCEPTION Renderer& RendererSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Renderer>(self);
}

MonoObject* MaterialWrapper(int32_t instanceID)
{
    return ManagedWrapperOf(PPtr<Varav::Material>(instanceID));
}

MonoObject* TransformWrapper(int32_t instanceID)
{
    return ManagedWrapperOf(PPtr<Transform>(instanceID));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
{
    return TransformWrapper(RendererSelf(self).GetStaticBatchRoot());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* transform)
{
    // Only the instance ID is stored, taken from the managed object without dereferencing it here;
    // the getter goes back from the ID to a wrapper.
    RendererSelf(self).SetStaticBatchRoot(ScriptingObjectToPPtr<Transform>(transform).GetInstanceID());
}

VARAV_RAISES_MANAGED_EXCEPTION int Renderer_get_staticBatchIndex(MonoObject* self)
{
    // The script's index is the renderer's batch key as it is, with 0 meaning no batch, which is
    // the test get_isPartOfStaticBatch makes.
    return RendererSelf(self).GetStaticBatchKey();
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_SetSubsetIndex(MonoObject* self, int materialIndex, int subsetIndex)
{
    Renderer& renderer = RendererSelf(self);
    // Grows the list just far enough for the index and never shrinks it: with one material and
    // materialIndex 2, 1 < 3 holds and the list becomes 3 long; with five materials nothing is
    // resized. The slot has to exist before the subset is set on it.
    if (renderer.GetMaterialCount() < materialIndex + 1)
        renderer.ResizeMaterialList(materialIndex + 1);
    renderer.SetSubsetIndex(materialIndex, subsetIndex);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_isPartOfStaticBatch(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).GetStaticBatchKey() != 0);
}

// The matrix is filled in place through the caller's pointer, and only after self has resolved, so
// a raise leaves it untouched.
VARAV_RAISES_MANAGED_EXCEPTION void Renderer_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* matrix)
{
    RendererSelf(self).GetWorldToLocalMatrix(*matrix);
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* matrix)
{
    RendererSelf(self).GetLocalToWorldMatrix(*matrix);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_enabled(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).GetEnabled());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_enabled(MonoObject* self, ManagedBool enabled)
{
    RendererSelf(self).SetEnabled(BoolFromManaged(enabled));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_castShadows(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).GetCastShadows());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_castShadows(MonoObject* self, ManagedBool cast)
{
    RendererSelf(self).SetCastShadows(BoolFromManaged(cast));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_receiveShadows(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).GetReceiveShadows());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_receiveShadows(MonoObject* self, ManagedBool receive)
{
    RendererSelf(self).SetReceiveShadows(BoolFromManaged(receive));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Renderer_get_material(MonoObject* self)
{
    // Reading this can create a material: GetMaterialInstance leads to the renderer's own copy
    // through the hook set in RegisterRendererBindings. get_sharedMaterial reads the listed
    // material instead.
    return MaterialWrapper(RendererSelf(self).GetMaterialInstance(0));
}

// A list of none or one entry becomes one entry; a longer list keeps its length.
VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_material(MonoObject* self, MonoObject* material)
{
    Renderer& renderer = RendererSelf(self);
    if (renderer.GetMaterialCount() < 1)
        renderer.ResizeMaterialList(1);
    renderer.SetMaterial(ScriptingObjectToPPtr<Varav::Material>(material).GetInstanceID(), 0);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer& renderer = RendererSelf(self);
    // Checks the count first, as an empty list has no slot 0; the script then gets null.
    return renderer.GetMaterialCount() != 0 ? MaterialWrapper(renderer.GetMaterial(0)) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    Renderer& renderer = RendererSelf(self);
    const Renderer::MaterialArray& materials = renderer.GetMaterials();
    std::vector<int32_t> ids;
    ids.reserve(materials.size());
    // Collects the IDs as listed, in slot order, without asking for per-renderer copies as
    // get_materials does.
    for (const MaterialRef& material : materials)
        ids.push_back(material.instanceID);
    return NewManagedObjectArrayFromInstanceIDs(Varav::Material::kClassID, ids.data(), ids.size());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* materials)
{
    Renderer& renderer = RendererSelf(self);
    // Comes before the resize, so a null array raises and leaves the renderer's list as it was. An
    // empty array is accepted and empties the list.
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    const int count = int(ManagedArrayLength(materials));
    // Sets the exact length first, growing or shrinking, so that each SetMaterial below has a
    // slot; with four materials and an array of two, the last two slots go.
    renderer.ResizeMaterialList(count);
    for (int i = 0; i < count; ++i)
    {
        Varav::Material* material = ResolveManagedObjectWrapper<Varav::Material>(ManagedArrayGetObject(materials, uintptr_t(i)));
        // An element that does not resolve stores 0 and keeps its place, so the materials after it
        // stay at their own index.
        renderer.SetMaterial(material != nullptr ? material->GetInstanceID() : 0, i);
    }
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Renderer_get_materials(MonoObject* self)
{
    Renderer& renderer = RendererSelf(self);
    const int count = renderer.GetMaterialCount();
    std::vector<int32_t> ids(static_cast<size_t>(count), 0);
    // Asks for an instance of every slot, so this one getter can create as many materials as the
    // renderer has slots.
    for (int i = 0; i < count; ++i)
        ids[size_t(i)] = renderer.GetMaterialInstance(i);
    return NewManagedObjectArrayFromInstanceIDs(Varav::Material::kClassID, ids.data(), ids.size());
}

VARAV_RAISES_MANAGED_EXCEPTION AABB Renderer_get_bounds(MonoObject* self)
{
    Renderer& renderer = RendererSelf(self);
    AABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The box is calculated for the game object, not read from this renderer. The zero box is put
    // back when the calculation fails, so nothing the failed call may have written reaches the
    // script; without a game object the zero box is the answer too.
    if (Varav::GameObject* gameObject = renderer.GetGameObjectPtr())
        if (!CalculateGameObjectBounds(*gameObject, bounds))
            bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return bounds;
}

VARAV_RAISES_MANAGED_EXCEPTION int Renderer_get_lightmapIndex(MonoObject* self)
{
    return RendererSelf(self).GetLightmapIndex();
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_lightmapIndex(MonoObject* self, int index)
{
    RendererSelf(self).SetLightmapIndex(index);
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_INTERNAL_get_lightmapTilingOffset(MonoObject* self, Vector4f* value)
{
    *value = RendererSelf(self).GetLightmapTilingOffset();
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_INTERNAL_set_lightmapTilingOffset(MonoObject* self, const Vector4f* value)
{
    RendererSelf(self).SetLightmapTilingOffset(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_isVisible(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).IsVisible());
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Renderer_get_useLightProbes(MonoObject* self)
{
    return BoolToManaged(RendererSelf(self).GetUseLightProbes());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_useLightProbes(MonoObject* self, ManagedBool use)
{
    RendererSelf(self).SetUseLightProbes(BoolFromManaged(use));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Renderer_get_lightProbeAnchor(MonoObject* self)
{
    return TransformWrapper(RendererSelf(self).GetLightProbeAnchor());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_lightProbeAnchor(MonoObject* self, MonoObject* anchor)
{
    RendererSelf(self).SetLightProbeAnchor(ScriptingObjectToPPtr<Transform>(anchor).GetInstanceID());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_SetPropertyBlock(MonoObject* self, MonoObject* properties)
{
    Renderer& renderer = RendererSelf(self);
    // When no native block is found for the argument, the renderer's block is cleared rather than
    // an exception raised, unlike in GetPropertyBlock.
    if (const MaterialPropertyBlock* block = GetMaterialPropertyBlockOfManagedObject(properties))
        renderer.SetPropertyBlock(*block);
    else
        renderer.ClearPropertyBlock();
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_GetPropertyBlock(MonoObject* self, MonoObject* destination)
{
    Renderer& renderer = RendererSelf(self);
    MaterialPropertyBlock* block = GetMaterialPropertyBlockOfManagedObject(destination);
    // The raise has to leave the function, because the line after it dereferences the block to
    // fill it. The block belongs to the managed destination; this call only writes into it.
    if (block == nullptr)
        RaiseNullReferenceException("dest property block is null");
    renderer.GetPropertyBlock(*block);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Renderer_get_sortingLayerName(MonoObject* self)
{
    return NewManagedStringFromStdString(RendererSelf(self).GetSortingLayerName());
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_sortingLayerName(MonoObject* self, MonoString* name)
{
    // Resolved in a statement of its own, so that a raise comes before the name is converted and
    // no temporary string exists at that moment.
    Renderer& renderer = RendererSelf(self);
    renderer.SetSortingLayerName(ManagedStringToEngineString(name));
}

VARAV_RAISES_MANAGED_EXCEPTION int Renderer_get_sortingLayerID(MonoObject* self)
{
    return RendererSelf(self).GetSortingLayerID();
}

VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_sortingLayerID(MonoObject* self, int id)
{
    RendererSelf(self).SetSortingLayerID(id);
}

VARAV_RAISES_MANAGED_EXCEPTION int Renderer_get_sortingOrder(MonoObject* self)
{
    return RendererSelf(self).GetSortingOrder();
}

// The low 16 bits, taken as signed.
VARAV_RAISES_MANAGED_EXCEPTION void Renderer_set_sortingOrder(MonoObject* self, int order)
{
    // 40000 is 0x9C40, which as a signed 16-bit value is 40000 - 65536 = -25536; 65536 becomes 0,
    // and -1 stays -1. Values from -32768 to 32767 pass unchanged.
    RendererSelf(self).SetSortingOrder(int16_t(uint16_t(uint32_t(order) & 0xFFFFu)));
}

// Draws at once with the renderer's own world matrix, then puts the device's view and world
// matrices back. The pass is shared state left by an earlier Material.SetPass, so the result
// depends on what the script called before; materialIndex is only handed on to the renderer and
// does not select the pass here.
VARAV_RAISES_MANAGED_EXCEPTION void Renderer_Render(MonoObject* self, int materialIndex)
{
    const VertexChannelBindings* channels = LastSetPassChannels();
    // Both are needed: the channels are handed to the draw, and the shader may have gone since the
    // pass was set, which Deref shows as null. The test comes before self is resolved, so without
    // a pass even a bad self ends in a logged error, not an exception.
    if (channels == nullptr || LastSetPassShader.Deref() == nullptr)
    {
        ErrorString("Render requires material.SetPass before!");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Copies, not references, because the device's world matrix is overwritten below before it is
    // put back.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    // Resolved before the first change to the device, so a raise here leaves the matrices as they
    // were.
    Renderer& renderer = RendererSelf(self);
    Matrix4x4f world;
    // The matrix and its type come from the same call and go to the device together, so the type
    // describes this very matrix.
    const int type = renderer.GetRootTransform().CalculateLocalToWorldMatrix(world);
    SetDeviceWorldMatrixAndType(world, type);
    renderer.Render(materialIndex, *channels);
    // Without the restore, whatever the script draws next would be placed with this renderer's
    // world matrix.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
// A renderer's own copy of its material: made on first use, named "... (Instance)".
int32_t InstantiateMaterial(int32_t materialID, Renderer& owner, bool suppressWarning)
{
    Varav::Material* copy = Varav::Material::GetInstantiated(PPtr<Varav::Material>(materialID).Deref(), &owner, suppressWarning);
    // A null copy becomes 0, the ID that set_sharedMaterials also stores for no material.
    return copy != nullptr ? copy->GetInstanceID() : 0;
}
} // namespace

void RegisterRendererBindings()
{
    // Scripts are the ones that ask for per-renderer materials.
    GetRendererMaterialHooks().getInstantiated = &InstantiateMaterial;
    // Each string is the managed member's full name, and the function beside it takes self first,
    // then the member's own parameters. Unlike the settings tables this list is written out, so a
    // new call needs its own line here.
    Register("VaravEngine.Renderer::get_staticBatchRootTransform", &Renderer_get_staticBatchRootTransform);
    Register("VaravEngine.Renderer::set_staticBatchRootTransform", &Renderer_set_staticBatchRootTransform);
    Register("VaravEngine.Renderer::get_staticBatchIndex", &Renderer_get_staticBatchIndex);
    Register("VaravEngine.Renderer::SetSubsetIndex", &Renderer_SetSubsetIndex);
    Register("VaravEngine.Renderer::get_isPartOfStaticBatch", &Renderer_get_isPartOfStaticBatch);
    Register("VaravEngine.Renderer::INTERNAL_get_worldToLocalMatrix", &Renderer_INTERNAL_get_worldToLocalMatrix);
    Register("VaravEngine.Renderer::INTERNAL_get_localToWorldMatrix", &Renderer_INTERNAL_get_localToWorldMatrix);
    Register("VaravEngine.Renderer::get_enabled", &Renderer_get_enabled);
    Register("VaravEngine.Renderer::set_enabled", &Renderer_set_enabled);
    Register("VaravEngine.Renderer::get_castShadows", &Renderer_get_castShadows);
    Register("VaravEngine.Renderer::set_castShadows", &Renderer_set_castShadows);
    Register("VaravEngine.Renderer::get_receiveShadows", &Renderer_get_receiveShadows);
    Register("VaravEngine.Renderer::set_receiveShadows", &Renderer_set_receiveShadows);
    Register("VaravEngine.Renderer::get_material", &Renderer_get_material);
    Register("VaravEngine.Renderer::set_material", &Renderer_set_material);
    Register("VaravEngine.Renderer::get_sharedMaterial", &Renderer_get_sharedMaterial);
    // Assigning material or sharedMaterial runs the same function; only the getters differ. The
    // two array properties share their setter in the same way.
    Register("VaravEngine.Renderer::set_sharedMaterial", &Renderer_set_material);
    Register("VaravEngine.Renderer::get_sharedMaterials", &Renderer_get_sharedMaterials);
    Register("VaravEngine.Renderer::set_sharedMaterials", &Renderer_set_sharedMaterials);
    Register("VaravEngine.Renderer::get_materials", &Renderer_get_materials);
    Register("VaravEngine.Renderer::set_materials", &Renderer_set_sharedMaterials);
    Register("VaravEngine.Renderer::get_bounds", &Renderer_get_bounds);
    Register("VaravEngine.Renderer::get_lightmapIndex", &Renderer_get_lightmapIndex);
    Register("VaravEngine.Renderer::set_lightmapIndex", &Renderer_set_lightmapIndex);
    Register("VaravEngine.Renderer::INTERNAL_get_lightmapTilingOffset", &Renderer_INTERNAL_get_lightmapTilingOffset);
    Register("VaravEngine.Renderer::INTERNAL_set_lightmapTilingOffset", &Renderer_INTERNAL_set_lightmapTilingOffset);
    Register("VaravEngine.Renderer::get_isVisible", &Renderer_get_isVisible);
    Register("VaravEngine.Renderer::get_useLightProbes", &Renderer_get_useLightProbes);
    Register("VaravEngine.Renderer::set_useLightProbes", &Renderer_set_useLightProbes);
    Register("VaravEngine.Renderer::get_lightProbeAnchor", &Renderer_get_lightProbeAnchor);
    Register("VaravEngine.Renderer::set_lightProbeAnchor", &Renderer_set_lightProbeAnchor);
    Register("VaravEngine.Renderer::SetPropertyBlock", &Renderer_SetPropertyBlock);
    Register("VaravEngine.Renderer::GetPropertyBlock", &Renderer_GetPropertyBlock);
    Register("VaravEngine.Renderer::get_sortingLayerName", &Renderer_get_sortingLayerName);
    Register("VaravEngine.Renderer::set_sortingLayerName", &Renderer_set_sortingLayerName);
    Register("VaravEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
    Register("VaravEngine.Renderer::set_sortingLayerID", &Renderer_set_sortingLayerID);
    Register("VaravEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
    Register("VaravEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
    Register("VaravEngine.Renderer::Render", &Renderer_Render);
}

// The internal calls of VaravEngine.Mesh, VaravEngine.CombineInstance, VaravEngine.MeshFilter and
// VaravEngine.SkinnedMeshRenderer.
// Getters copy a vertex channel stride by stride into one array of the final length; setters hand
// the managed elements to the mesh in place. Members behind the readability gate log and answer
// an empty array on a mesh scripts may not read.

#include "Runtime/Mesh/Scripting/MeshBindings.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshScriptAccess.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"

using BindingHelpers::Register;

namespace
{
enum
{
    // Passed to AwakeAfterLoad by Mesh_Internal_Create, to mark a mesh that a script constructed.
    kMeshAwakeFromScript = 4
};

// Turns the script's object into its native mesh, raising a managed exception if there is none.
// The reference it returns needs no null test, which is why the calls below use it directly.
VARAV_RAISES_MANAGED_EXCEPTION Mesh& MeshSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Mesh>(self);
}

// The table index alone selects the element type, so scripts get a typed array of length zero
// instead of null. No source data is read.
MonoArray* EmptyArray(int tableIndex)
{
    return NewManagedValueArray(tableIndex, nullptr, 0, 0);
}

// An empty array when the mesh lacks the channel or has no vertex storage.
MonoArray* ChannelArray(const Mesh& mesh, int channel, int tableIndex, size_t elementSize)
{
    const VertexData& data = mesh.GetVertexData();
    // The pointer is requested only once the channel is known to exist; it can still be null when
    // there is no vertex storage, which the next test catches.
    const uint8_t* first = data.HasChannel(channel) ? data.GetChannelPointer(channel) : nullptr;
    if (first == nullptr)
        return EmptyArray(tableIndex);
    // Vertices may be interleaved, so the source step and the element size differ. With 12-byte
    // positions and 12-byte normals at a stride of 24, position i is read from first + 24 * i and
    // 12 bytes are copied. The element size must match the managed struct that the table index
    // names.
    return NewManagedValueArrayStrided(tableIndex, first, data.GetVertexCount(), elementSize, size_t(data.GetChannelStride(channel)));
}

// Shared by the index getters below. An empty vector gives an empty array, which is how a refused
// read is answered.
MonoArray* IndexArray(const std::vector<int>& indices)
{
    return NewManagedInt32Array(indices);
}

// Points into the managed array itself, without a copy. T must have the same size and field order
// as the managed element, and the callee has to take what it keeps before the call returns.
template <class T>
const T* Elements(MonoArray* array)
{
    return static_cast<const T*>(ManagedArrayFirstElement(array, sizeof(T)));
}

// Narrowed to int because the mesh setters take int counts.
int Count(MonoArray* array)
{
    return int(ManagedArrayLengthOrZero(array));
}

// Mesh.

void Mesh_Internal_Create(MonoObject* mono)
{
    // Runs while the managed constructor is executing, so there is no native mesh yet and MeshSelf
    // cannot be used. The memory is allocated and the object constructed under the same label.
    Mesh* mesh = Mesh::ConstructInPlace(Mesh::Allocate(kMemBaseObject), kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->ResetToDefaults();
    // The wrapper is linked after the mesh has an id and default contents, and before the awake
    // step, so the mesh is already tied to its script object when it awakes.
    AttachManagedWrapper(ToManagedWrapper(mono), mesh);
    mesh->AwakeAfterLoad(kMeshAwakeFromScript);
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_Clear(MonoObject* self, ManagedBool keepVertexLayout)
{
    // The flag reaches Clear unchanged in meaning: true asks to keep the vertex layout while the
    // contents go.
    MeshSelf(self).Clear(BoolFromManaged(keepVertexLayout));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Mesh_get_isReadable(MonoObject* self)
{
    // Also registered under get_canAccess, so a change here alters both properties.
    return BoolToManaged(MeshSelf(self).IsReadable());
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_vertices(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // The string names the property for the gate's log message. The test comes before vertex data
    // is touched, and a refusal still returns an array of the right element type, so script loops
    // over it simply run zero times.
    if (!MeshAllowsScriptAccess(mesh, "vertices"))
        return EmptyArray(kManagedVector3);
    return ChannelArray(mesh, kShaderChannelVertex, kManagedVector3, sizeof(Vector3f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_vertices(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    // A refused write leaves the mesh as it was. The other gated setters below follow the same
    // pattern.
    if (MeshAllowsScriptAccess(mesh, "vertices"))
        mesh.SetVertices(Elements<Vector3f>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_normals(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!MeshAllowsScriptAccess(mesh, "normals"))
        return EmptyArray(kManagedVector3);
    return ChannelArray(mesh, kShaderChannelNormal, kManagedVector3, sizeof(Vector3f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_normals(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (MeshAllowsScriptAccess(mesh, "normals"))
        mesh.SetNormals(Elements<Vector3f>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_tangents(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!MeshAllowsScriptAccess(mesh, "tangents"))
        return EmptyArray(kManagedVector4);
    // Tangents carry four floats, not three as normals do, so the table index, the element size
    // and the setter's type all have to be the Vector4 ones.
    return ChannelArray(mesh, kShaderChannelTangent, kManagedVector4, sizeof(Vector4f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_tangents(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (MeshAllowsScriptAccess(mesh, "tangents"))
        mesh.SetTangents(Elements<Vector4f>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_uv(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!MeshAllowsScriptAccess(mesh, "uv"))
        return EmptyArray(kManagedVector2);
    // The script's uv is texture coordinate set 0; the setter passes index 0 to match this
    // channel.
    return ChannelArray(mesh, kShaderChannelTexCoord0, kManagedVector2, sizeof(Vector2f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_uv(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (MeshAllowsScriptAccess(mesh, "uv"))
        mesh.SetUV(0, Elements<Vector2f>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_uv2(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    if (!MeshAllowsScriptAccess(mesh, "uv2"))
        return EmptyArray(kManagedVector2);
    // The script's uv2 is the second set, so it reads TexCoord1 here and writes index 1 in the
    // setter. The number in the property name is one higher than the index.
    return ChannelArray(mesh, kShaderChannelTexCoord1, kManagedVector2, sizeof(Vector2f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_uv2(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (MeshAllowsScriptAccess(mesh, "uv2"))
        mesh.SetUV(1, Elements<Vector2f>(values), Count(values));
}

// The result is written through the caller's pointer instead of being returned. Bounds are not
// vertex data, so neither this nor the setter asks the readability gate.
VARAV_RAISES_MANAGED_EXCEPTION void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* bounds)
{
    *bounds = MeshSelf(self).GetBounds();
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* bounds)
{
    MeshSelf(self).SetBounds(*bounds);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_colors(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // The channel test gives meshes without colours an empty array before GetColors is called. If
    // the gate refuses, the channel is not examined at all.
    if (!MeshAllowsScriptAccess(mesh, "colors") || !mesh.GetVertexData().HasChannel(kShaderChannelColor))
        return EmptyArray(kManagedColor);
    // Float and byte colours are both served from the one colour channel, so a raw strided copy
    // cannot suit both. The mesh fills a temporary vector in the requested form, and the managed
    // array is copied from that packed data.
    std::vector<ColorRGBAf> colors;
    mesh.GetColors(colors);
    return NewManagedValueArray(kManagedColor, colors.data(), colors.size(), sizeof(ColorRGBAf));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_colors(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    if (MeshAllowsScriptAccess(mesh, "colors"))
        mesh.SetColors(Elements<ColorRGBAf>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_colors32(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // Gated under the name "colors" as well, so a refusal is logged with that name for colors32
    // too.
    if (!MeshAllowsScriptAccess(mesh, "colors") || !mesh.GetVertexData().HasChannel(kShaderChannelColor))
        return EmptyArray(kManagedColor32);
    std::vector<ColorRGBA32> colors;
    mesh.GetColors32(colors);
    return NewManagedValueArray(kManagedColor32, colors.data(), colors.size(), sizeof(ColorRGBA32));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_colors32(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = MeshSelf(self);
    // Writes the same channel as set_colors, so whichever of the two setters runs last decides the
    // mesh's colours.
    if (MeshAllowsScriptAccess(mesh, "colors"))
        mesh.SetColors32(Elements<ColorRGBA32>(values), Count(values));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_RecalculateBounds(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // Methods go through MeshAllowsScriptCall with a name ending in parentheses, while properties
    // go through MeshAllowsScriptAccess with a bare name. A refusal leaves the existing bounds in
    // place.
    if (MeshAllowsScriptCall(mesh, "RecalculateBounds()"))
        mesh.RecalculateBounds();
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_RecalculateNormals(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    // Needs the same permission as RecalculateBounds; when refused, the present normals stay.
    if (MeshAllowsScriptCall(mesh, "RecalculateNormals()"))
        mesh.RecalculateNormals();
}

// Does nothing, and does not resolve its argument, so it raises no exception even for a destroyed
// mesh. It exists so that the managed method has a function to bind to.
void Mesh_Optimize(MonoObject*)
{
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_triangles(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    std::vector<int> indices;
    // A refusal skips the fill and leaves the vector empty, so both outcomes share one return. The
    // submesh getters below work the same way.
    if (MeshAllowsScriptAccess(mesh, "triangles"))
        mesh.GetTriangles(indices);
    return IndexArray(indices);
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_triangles(MonoObject* self, MonoArray* triangles)
{
    Mesh& mesh = MeshSelf(self);
    if (!MeshAllowsScriptAccess(mesh, "triangles"))
        return;
    // Assigning the whole list replaces the submesh structure. The count is set to 1 first so that
    // submesh 0 exists to receive the indices and the others are gone. A mesh with 3 submeshes
    // given 6 indices ends with one submesh asked to hold 2 triangles.
    mesh.SetSubMeshCount(1);
    mesh.SetTrianglesFromScript(Elements<int32_t>(triangles), Count(triangles), 0, kPrimitiveTriangles);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_GetTriangles(MonoObject* self, int submesh)
{
    Mesh& mesh = MeshSelf(self);
    std::vector<int> indices;
    if (MeshAllowsScriptCall(mesh, "GetTriangles()"))
        mesh.GetSubMeshTriangles(indices, submesh);
    return IndexArray(indices);
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int submesh)
{
    Mesh& mesh = MeshSelf(self);
    // Replaces the list of one submesh and does not change the submesh count, in contrast to the
    // triangles property.
    if (MeshAllowsScriptCall(mesh, "SetTriangles()"))
        mesh.SetTrianglesFromScript(Elements<int32_t>(triangles), Count(triangles), submesh, kPrimitiveTriangles);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_GetIndices(MonoObject* self, int submesh)
{
    Mesh& mesh = MeshSelf(self);
    std::vector<int> indices;
    // Used with GetTopology: the indices alone do not say how they group into primitives.
    if (MeshAllowsScriptCall(mesh, "GetIndices()"))
        mesh.GetIndices(indices, submesh);
    return IndexArray(indices);
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_SetIndices(MonoObject* self, MonoArray* indices, int topology, int submesh)
{
    Mesh& mesh = MeshSelf(self);
    // The same native call as SetTriangles, with the script's topology value in place of
    // kPrimitiveTriangles.
    if (MeshAllowsScriptCall(mesh, "SetIndices()"))
        mesh.SetTrianglesFromScript(Elements<int32_t>(indices), Count(indices), submesh, topology);
}

VARAV_RAISES_MANAGED_EXCEPTION int Mesh_GetTopology(MonoObject* self, int submesh)
{
    return GetSubMeshTopologyFromScript(MeshSelf(self), submesh);
}

VARAV_RAISES_MANAGED_EXCEPTION int Mesh_get_vertexCount(MonoObject* self)
{
    // Not gated, so scripts can read the count even when the vertex arrays are refused. The
    // subMeshCount getter is open in the same way.
    return int(MeshSelf(self).GetVertexCount());
}

VARAV_RAISES_MANAGED_EXCEPTION int Mesh_get_subMeshCount(MonoObject* self)
{
    return MeshSelf(self).GetSubMeshCount();
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_subMeshCount(MonoObject* self, int count)
{
    // Reported before the mesh is looked at, so a destroyed mesh reports it too.
    if (count < 0)
    {
        // Logged as an error, not raised, so the script carries on and the count is unchanged.
        // Zero passes this test and goes on to the mesh.
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    SetSubMeshCountFromScript(MeshSelf(self), count);
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* strip, int submesh)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    // A strip shares two vertices between neighbouring triangles, so n indices describe at most n
    // - 2 triangles. Five strip indices expand to no more than 3 triangles, or 9 list indices.
    AppendStripAsTriangles32(Elements<uint32_t>(strip), Count(strip), triangles);
    // The submesh is stored as a plain triangle list. The strip itself is not kept, so
    // GetTriangleStrip has to build a new one, which may order the vertices differently.
    MeshSelf(self).SetTrianglesFromScript(triangles.data(), int(triangles.size()), submesh, kPrimitiveTriangles);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int submesh)
{
    Mesh& mesh = MeshSelf(self);
    std::vector<int> triangles;
    mesh.GetSubMeshTriangles(triangles, submesh);
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    std::vector<int> result;
    // An empty list is not passed to Stripify, and a failed attempt leaves result empty, so both
    // cases return an empty array. The cast only changes signedness; int and uint32_t elements
    // have the same size here.
    if (!triangles.empty() && Stripify(reinterpret_cast<const uint32_t*>(triangles.data()), uint32_t(triangles.size()), strip))
        result.assign(strip.begin(), strip.end());
    return IndexArray(result);
}

// The managed CombineInstance: the mesh's instance id, the submesh, the transform.
struct ManagedCombineInstance
{
    // These fields are read straight from managed memory through Elements, so their order and
    // sizes must stay equal to the managed struct's. An added or moved field would shift the ones
    // after it and change the array step.
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, ManagedBool mergeSubMeshes,
                                                       ManagedBool useMatrices)
{
    const int count = Count(combine);
    // The combiner wants mesh pointers where scripts store ids, so the managed elements are
    // translated into a native array of the same length and order.
    std::vector<CombineInstance> instances(static_cast<size_t>(count));
    const ManagedCombineInstance* source = Elements<ManagedCombineInstance>(combine);
    for (int i = 0; i < count; ++i)
    {
        instances[size_t(i)].transform = source[i].transform;
        instances[size_t(i)].subMeshIndex = source[i].subMeshIndex;
        // The id is resolved once per element, here; the transform and submesh index are copied as
        // they are.
        instances[size_t(i)].mesh = PPtr<Mesh>(source[i].meshInstanceID).Deref();
    }
    Mesh& target = MeshSelf(self);
    // The first flag concerns merging into one submesh, the second whether the transforms are
    // applied. They are adjacent and of the same type, so swapping them would still compile.
    CombineMeshes(instances.data(), count, target, BoolFromManaged(mergeSubMeshes), BoolFromManaged(useMatrices));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    Mesh& mesh = MeshSelf(self);
    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    // The weights are tightly packed, so no stride is needed. BoneInfluence must keep the managed
    // BoneWeight layout, since the elements are copied as raw bytes here and read in place by the
    // setter.
    return NewManagedValueArray(kManagedBoneWeight, skin.data(), skin.size(), sizeof(BoneInfluence));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_boneWeights(MonoObject* self, MonoArray* weights)
{
    MeshSelf(self).SetBoneWeights(Elements<BoneInfluence>(weights), Count(weights));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    const std::vector<Matrix4x4f>& poses = MeshSelf(self).GetBindposes();
    // One matrix per bind pose, copied in the mesh's own order. Bones are matched to poses by
    // position, so the order must survive the round trip.
    return NewManagedValueArray(kManagedMatrix4x4, poses.data(), poses.size(), sizeof(Matrix4x4f));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_set_bindposes(MonoObject* self, MonoArray* poses)
{
    MeshSelf(self).SetBindposes(Elements<Matrix4x4f>(poses), Count(poses));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_MarkDynamic(MonoObject* self)
{
    // The work is done by a script-access helper, as for UploadMeshData, GetTopology and the
    // submesh count, instead of by a Mesh method called directly.
    MarkDynamicFromScript(MeshSelf(self));
}

VARAV_RAISES_MANAGED_EXCEPTION void Mesh_UploadMeshData(MonoObject* self, ManagedBool markNoLongerReadable)
{
    UploadMeshDataFromScript(MeshSelf(self), BoolFromManaged(markNoLongerReadable));
}

VARAV_RAISES_MANAGED_EXCEPTION int Mesh_get_blendShapeCount(MonoObject* self)
{
    // Counts channels, the unit that GetBlendShapeName indexes.
    return MeshSelf(self).GetBlendShapeData().GetChannelCount();
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Mesh_GetBlendShapeName(MonoObject* self, int index)
{
    // A negative index is refused before the mesh is looked at.
    if (index < 0)
        RaiseArgumentException("%s", kBlendShapeIndexOutOfRange);
    const char* name = GetBlendShapeNameFromScript(MeshSelf(self), index);
    // A null name means the helper found nothing for this index; it is reported with the same text
    // as a negative one, so scripts see one error for both cases.
    if (name == nullptr)
        RaiseArgumentException("%s", kBlendShapeIndexOutOfRange);
    return NewManagedStringFromCString(name);
}

VARAV_RAISES_MANAGED_EXCEPTION int Mesh_GetBlendShapeIndex(MonoObject* self, MonoString* name)
{
    // The converted text is held in a local because c_str() is valid only while that string lives,
    // and the search below needs it.
    const std::string text = ManagedStringToEngineString(name);
    return MeshSelf(self).FindBlendShapeIndex(text.c_str());
}

// CombineInstance.

MonoObject* CombineInstance_InternalGetMesh(void*, int instanceID)
{
    // The first argument is the address of the managed struct and is not used, since the id comes
    // separately. An id of 0 stands for no mesh and returns null without a lookup.
    return instanceID != 0 ? ManagedWrapperOf(DerefInstanceID(instanceID)) : nullptr;
}

// MeshFilter.

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    // The mesh property uses GetMeshInstance and SetMesh, while sharedMesh uses GetSharedMesh and
    // SetSharedMesh. The two pairs must not be mixed, as the native side treats them as separate
    // operations.
    return ManagedWrapperOf(ResolveManagedObjectWrapperOrRaise<MeshFilter>(self).GetMeshInstance());
}

VARAV_RAISES_MANAGED_EXCEPTION void MeshFilter_set_mesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter& filter = ResolveManagedObjectWrapperOrRaise<MeshFilter>(self);
    // Only self goes through the raising lookup. The value uses the plain one, so assigning null
    // to the property is passed on to the filter and not reported as an exception.
    filter.SetMesh(ResolveManagedObjectWrapper<Mesh>(mesh));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    return ManagedWrapperOf(ResolveManagedObjectWrapperOrRaise<MeshFilter>(self).GetSharedMesh());
}

VARAV_RAISES_MANAGED_EXCEPTION void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter& filter = ResolveManagedObjectWrapperOrRaise<MeshFilter>(self);
    // Passes a reference built from the instance id, so the mesh is not looked up here, unlike in
    // set_mesh.
    filter.SetSharedMesh(ScriptingObjectToPPtr<Mesh>(mesh));
}
// SkinnedMeshRenderer.

VARAV_RAISES_MANAGED_EXCEPTION SkinnedMeshRenderer& Skinned(MonoObject* self)
{
    // The skinned renderer's counterpart of MeshSelf, used by the calls below.
    return ResolveManagedObjectWrapperOrRaise<SkinnedMeshRenderer>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
{
    const SkinnedMeshRenderer::BoneArray& bones = Skinned(self).GetBones();
    // Works from ids so that no bone has to be resolved here. Each bone keeps its slot, even one
    // whose id is 0, because skin weights refer to bones by position: ids 12, 0, 15 still give an
    // array of length 3.
    std::vector<int32_t> ids;
    ids.reserve(bones.size());
    for (const PPtr<Transform>& bone : bones)
        ids.push_back(bone.GetInstanceID());
    return NewManagedObjectArrayFromInstanceIDs(Transform::GetClassIDStatic(), ids.data(), ids.size());
}

// Each element's instance id, null elements as 0, without a lookup.
VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    SkinnedMeshRenderer::BoneArray list;
    const uintptr_t count = ManagedArrayLengthOrZero(bones);
    list.reserve(count);
    for (uintptr_t i = 0; i < count; ++i)
        list.push_back(ScriptingObjectToPPtr<Transform>(ManagedArrayGetObject(bones, i)));
    // Handed over in one call after the list is complete, so the renderer does not see a partly
    // filled skeleton. An empty array results in an empty list.
    renderer.SetBones(list);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* SkinnedMeshRenderer_get_rootBone(MonoObject* self)
{
    return ManagedWrapperOf(Skinned(self).GetRootBone());
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_set_rootBone(MonoObject* self, MonoObject* root)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    // The transform is resolved without raising and then wrapped as a reference, so a null root is
    // accepted and clears the setting.
    renderer.SetRootBone(PPtr<Transform>(ResolveManagedObjectWrapper<Transform>(root)));
}

VARAV_RAISES_MANAGED_EXCEPTION int SkinnedMeshRenderer_get_quality(MonoObject* self)
{
    // The quality travels as a plain integer in both directions; this layer neither names nor
    // limits its values.
    return Skinned(self).GetQuality();
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_set_quality(MonoObject* self, int quality)
{
    Skinned(self).SetQuality(quality);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
{
    return ManagedWrapperOf(Skinned(self).GetMesh());
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    // Takes a resolved pointer, where the MeshFilter property of the same name takes an id-based
    // reference.
    renderer.SetSharedMesh(ResolveManagedObjectWrapper<Mesh>(mesh));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self)
{
    return BoolToManaged(Skinned(self).GetUpdateWhenOffscreen());
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, ManagedBool update)
{
    Skinned(self).SetUpdateWhenOffscreen(BoolFromManaged(update));
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_INTERNAL_get_localBounds(MonoObject* self, AABB* bounds)
{
    *bounds = Skinned(self).GetLocalBounds();
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_INTERNAL_set_localBounds(MonoObject* self, const AABB* bounds)
{
    // Replaces the whole box; the pointer is read during the call and not kept here.
    Skinned(self).SetLocalBounds(*bounds);
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_BakeMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    // The target mesh uses the raising lookup, unlike sharedMesh above: baking needs a real mesh
    // to write into, so null is an error here and not a way to clear something. Self is resolved
    // first, so its failure is reported before the target's.
    renderer.BakeMesh(ResolveManagedObjectWrapperOrRaise<Mesh>(mesh));
}

VARAV_RAISES_MANAGED_EXCEPTION float SkinnedMeshRenderer_GetBlendShapeWeight(MonoObject* self, int index)
{
    // The index is a blend shape position and goes to the renderer as given, as does the weight in
    // the setter.
    return Skinned(self).GetBlendShapeWeight(index);
}

VARAV_RAISES_MANAGED_EXCEPTION void SkinnedMeshRenderer_SetBlendShapeWeight(MonoObject* self, int index, float weight)
{
    Skinned(self).SetBlendShapeWeight(index, weight);
}
} // namespace

// Ties each managed method name to its native function. The string must equal the managed
// declaration, and the function's parameters must agree with it in order and type, because the
// runtime calls through the pointer. A new call needs both its function above and a line here.
void RegisterMeshBindings()
{
    Register("VaravEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
    Register("VaravEngine.Mesh::Clear", &Mesh_Clear);
    Register("VaravEngine.Mesh::get_isReadable", &Mesh_get_isReadable);
    // Two managed properties share one function, so canAccess and isReadable give the same answer.
    Register("VaravEngine.Mesh::get_canAccess", &Mesh_get_isReadable);
    Register("VaravEngine.Mesh::get_vertices", &Mesh_get_vertices);
    Register("VaravEngine.Mesh::set_vertices", &Mesh_set_vertices);
    Register("VaravEngine.Mesh::get_normals", &Mesh_get_normals);
    Register("VaravEngine.Mesh::set_normals", &Mesh_set_normals);
    Register("VaravEngine.Mesh::get_tangents", &Mesh_get_tangents);
    Register("VaravEngine.Mesh::set_tangents", &Mesh_set_tangents);
    Register("VaravEngine.Mesh::get_uv", &Mesh_get_uv);
    Register("VaravEngine.Mesh::set_uv", &Mesh_set_uv);
    Register("VaravEngine.Mesh::get_uv2", &Mesh_get_uv2);
    Register("VaravEngine.Mesh::set_uv2", &Mesh_set_uv2);
    Register("VaravEngine.Mesh::INTERNAL_get_bounds", &Mesh_INTERNAL_get_bounds);
    Register("VaravEngine.Mesh::INTERNAL_set_bounds", &Mesh_INTERNAL_set_bounds);
    Register("VaravEngine.Mesh::get_colors", &Mesh_get_colors);
    Register("VaravEngine.Mesh::set_colors", &Mesh_set_colors);
    Register("VaravEngine.Mesh::get_colors32", &Mesh_get_colors32);
    Register("VaravEngine.Mesh::set_colors32", &Mesh_set_colors32);
    Register("VaravEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
    Register("VaravEngine.Mesh::RecalculateNormals", &Mesh_RecalculateNormals);
    Register("VaravEngine.Mesh::Optimize", &Mesh_Optimize);
    Register("VaravEngine.Mesh::get_triangles", &Mesh_get_triangles);
    Register("VaravEngine.Mesh::set_triangles", &Mesh_set_triangles);
    Register("VaravEngine.Mesh::GetTriangles", &Mesh_GetTriangles);
    Register("VaravEngine.Mesh::SetTriangles", &Mesh_SetTriangles);
    Register("VaravEngine.Mesh::GetIndices", &Mesh_GetIndices);
    Register("VaravEngine.Mesh::SetIndices", &Mesh_SetIndices);
    Register("VaravEngine.Mesh::GetTopology", &Mesh_GetTopology);
    Register("VaravEngine.Mesh::get_vertexCount", &Mesh_get_vertexCount);
    Register("VaravEngine.Mesh::get_subMeshCount", &Mesh_get_subMeshCount);
    Register("VaravEngine.Mesh::set_subMeshCount", &Mesh_set_subMeshCount);
    Register("VaravEngine.Mesh::SetTriangleStrip", &Mesh_SetTriangleStrip);
    Register("VaravEngine.Mesh::GetTriangleStrip", &Mesh_GetTriangleStrip);
    Register("VaravEngine.Mesh::CombineMeshes", &Mesh_CombineMeshes);
    Register("VaravEngine.Mesh::get_boneWeights", &Mesh_get_boneWeights);
    Register("VaravEngine.Mesh::set_boneWeights", &Mesh_set_boneWeights);
    Register("VaravEngine.Mesh::get_bindposes", &Mesh_get_bindposes);
    Register("VaravEngine.Mesh::set_bindposes", &Mesh_set_bindposes);
    Register("VaravEngine.Mesh::MarkDynamic", &Mesh_MarkDynamic);
    Register("VaravEngine.Mesh::UploadMeshData", &Mesh_UploadMeshData);
    Register("VaravEngine.Mesh::get_blendShapeCount", &Mesh_get_blendShapeCount);
    Register("VaravEngine.Mesh::GetBlendShapeName", &Mesh_GetBlendShapeName);
    Register("VaravEngine.Mesh::GetBlendShapeIndex", &Mesh_GetBlendShapeIndex);
}

void RegisterCombineInstanceBindings()
{
    // CombineInstance needs native help just to turn its stored id into a mesh object.
    Register("VaravEngine.CombineInstance::InternalGetMesh", &CombineInstance_InternalGetMesh);
}

void RegisterMeshFilterBindings()
{
    // Both property pairs are registered separately, so mesh and sharedMesh keep their different
    // native behaviour.
    Register("VaravEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
    Register("VaravEngine.MeshFilter::set_mesh", &MeshFilter_set_mesh);
    Register("VaravEngine.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh);
    Register("VaravEngine.MeshFilter::set_sharedMesh", &MeshFilter_set_sharedMesh);
}

void RegisterSkinnedMeshRendererBindings()
{
    Register("VaravEngine.SkinnedMeshRenderer::get_bones", &SkinnedMeshRenderer_get_bones);
    Register("VaravEngine.SkinnedMeshRenderer::set_bones", &SkinnedMeshRenderer_set_bones);
    Register("VaravEngine.SkinnedMeshRenderer::get_rootBone", &SkinnedMeshRenderer_get_rootBone);
    Register("VaravEngine.SkinnedMeshRenderer::set_rootBone", &SkinnedMeshRenderer_set_rootBone);
    Register("VaravEngine.SkinnedMeshRenderer::get_quality", &SkinnedMeshRenderer_get_quality);
    Register("VaravEngine.SkinnedMeshRenderer::set_quality", &SkinnedMeshRenderer_set_quality);
    Register("VaravEngine.SkinnedMeshRenderer::get_sharedMesh", &SkinnedMeshRenderer_get_sharedMesh);
    Register("VaravEngine.SkinnedMeshRenderer::set_sharedMesh", &SkinnedMeshRenderer_set_sharedMesh);
    Register("VaravEngine.SkinnedMeshRenderer::get_updateWhenOffscreen", &SkinnedMeshRenderer_get_updateWhenOffscreen);
    Register("VaravEngine.SkinnedMeshRenderer::set_updateWhenOffscreen", &SkinnedMeshRenderer_set_updateWhenOffscreen);
    // The INTERNAL_ names belong to managed methods that pass the box by reference, so the prefix
    // must be kept.
    Register("VaravEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds", &SkinnedMeshRenderer_INTERNAL_get_localBounds);
    Register("VaravEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds", &SkinnedMeshRenderer_INTERNAL_set_localBounds);
    Register("VaravEngine.SkinnedMeshRenderer::BakeMesh", &SkinnedMeshRenderer_BakeMesh);
    Register("VaravEngine.SkinnedMeshRenderer::GetBlendShapeWeight", &SkinnedMeshRenderer_GetBlendShapeWeight);
    Register("VaravEngine.SkinnedMeshRenderer::SetBlendShapeWeight", &SkinnedMeshRenderer_SetBlendShapeWeight);
}

// Gathers the four class registrations, so a caller needs this one call. Another class in the
// group would need its own function and a call here.
void RegisterMeshFamilyBindings()
{
    RegisterMeshBindings();
    RegisterCombineInstanceBindings();
    RegisterMeshFilterBindings();
    RegisterSkinnedMeshRendererBindings();
}

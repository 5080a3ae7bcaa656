// The internal calls of VaravEngine.StaticBatchingUtility: the managed static batching builds one
// combined mesh from the vertices of many mesh instances, then gives it their submeshes.

#include "Runtime/Mesh/Scripting/StaticBatchingUtilityBindings.h"

#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"

using BindingHelpers::Register;

namespace
{
// MeshSubsetCombineUtility.MeshInstance and .SubMeshInstance as they lie in managed arrays.
struct ManagedMeshInstance
{
    int32_t meshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset;
};
// gameObjectInstanceID is not passed on to the combiner, but it has to stay: it keeps subMeshIndex
// and transform at their offsets.
struct ManagedSubMeshInstance
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    int32_t gameObjectInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
// The elements are read in place, so size and field order must match the managed side: 4 + 64 + 16
// = 84 bytes and 4 * 4 + 64 = 80 bytes.
static_assert(sizeof(ManagedMeshInstance) == 84 && sizeof(ManagedSubMeshInstance) == 80, "the managed instance records' sizes");

// Returns a reference into the managed array itself, stepping by sizeof(Managed). The index must
// be below the array's length, which the loops here ensure.
template <class Managed>
const Managed& ElementAt(MonoArray* array, uintptr_t index)
{
    return *reinterpret_cast<const Managed*>(ManagedArrayElementAddress(array, index, int(sizeof(Managed))));
}

MonoObject* StaticBatchingUtility_InternalCombineVertices(MonoArray* meshes, MonoString* meshName)
{
    // A null array counts as empty, and the combiner is then still called, with a count of 0.
    const uintptr_t count = ManagedArrayLengthOrZero(meshes);
    std::vector<CombineInstance> instances(static_cast<size_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
    {
        const ManagedMeshInstance& element = ElementAt<ManagedMeshInstance>(meshes, i);
        CombineInstance& instance = instances[size_t(i)];
        // The record holds an instance ID; one that resolves to no mesh puts a null pointer in
        // this instance, and the entry is still handed on.
        instance.mesh = PPtr<Mesh>(element.meshInstanceID).Deref();
        instance.transform = element.transform;
        instance.lightmapTilingOffset = element.lightmapTilingOffset;
    }
    // The string is a local so that the characters behind c_str() outlive the call below; a null
    // name becomes an empty one.
    const std::string name = meshName != nullptr ? ConvertManagedStringToUtf8(meshName) : std::string();
    return ManagedWrapperOf(StaticBatchCombineVertices(instances.data(), int(count), name.c_str()));
}

// The combined mesh is required: the combiner writes its submeshes.
VARAV_RAISES_MANAGED_EXCEPTION void StaticBatchingUtility_InternalCombineIndices(MonoArray* submeshes, MonoObject* combinedMesh)
{
    // Resolved before the vector is built, so a raise here comes while this call has allocated
    // nothing.
    Mesh& combined = ResolveManagedObjectWrapperOrRaise<Mesh>(combinedMesh);
    const uintptr_t count = ManagedArrayLengthOrZero(submeshes);
    std::vector<CombineInstance> instances(static_cast<size_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
    {
        const ManagedSubMeshInstance& element = ElementAt<ManagedSubMeshInstance>(submeshes, i);
        CombineInstance& instance = instances[size_t(i)];
        instance.mesh = PPtr<Mesh>(element.meshInstanceID).Deref();
        instance.subMeshIndex = element.subMeshIndex;
        instance.vertexOffset = element.vertexOffset;
        instance.transform = element.transform;
    }
    StaticBatchCombineIndices(instances.data(), int(count), combined);
}
} // namespace

void RegisterStaticBatchingUtilityBindings()
{
    Register("VaravEngine.StaticBatchingUtility::InternalCombineVertices", &StaticBatchingUtility_InternalCombineVertices);
    Register("VaravEngine.StaticBatchingUtility::InternalCombineIndices", &StaticBatchingUtility_InternalCombineIndices);
}

// The internal calls of VaravEngine.LODGroup. The level list scripts hand over is converted first
// and checked by the group as a whole, so that a refused list leaves the old levels and bounds.

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"

using BindingHelpers::Register;

namespace
{
// VaravEngine.LOD as it lies in a managed LOD[]: the height, then the renderers.
struct ManagedLOD
{
    // The order and types must match the managed struct, because array memory is read through this
    // type. With 8-byte pointers the float sits at offset 0, four bytes of padding follow, the
    // reference sits at 8 and an element takes 16 bytes; with 4-byte pointers the reference is at
    // 4 and an element takes 8.
    float screenRelativeTransitionHeight;
    // May be null for a level without renderers, which SetLODS reads as an empty list.
    MonoArray* renderers;
};

VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_INTERNAL_get_localReferencePoint(MonoObject* self, Vector3f* value)
{
    *value = ResolveManagedObjectWrapperOrRaise<LODGroup>(self).GetLocalReferencePoint();
}

VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_INTERNAL_set_localReferencePoint(MonoObject* self, const Vector3f* value)
{
    ResolveManagedObjectWrapperOrRaise<LODGroup>(self).SetLocalReferencePoint(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION float LODGroup_get_size(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<LODGroup>(self).GetSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_set_size(MonoObject* self, float value) { ResolveManagedObjectWrapperOrRaise<LODGroup>(self).SetSize(value); }
VARAV_RAISES_MANAGED_EXCEPTION int LODGroup_get_lodCount(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<LODGroup>(self).GetLODCount(); }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean LODGroup_get_enabled(MonoObject* self)
{
    return BoolToManaged(ResolveManagedObjectWrapperOrRaise<LODGroup>(self).GetEnabled());
}

VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_set_enabled(MonoObject* self, ManagedBool value)
{
    ResolveManagedObjectWrapperOrRaise<LODGroup>(self).SetEnabled(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_RecalculateBounds(MonoObject* self) { ResolveManagedObjectWrapperOrRaise<LODGroup>(self).RecalculateBounds(); }

// Levels beyond the eighth are not converted: the group drops them anyway.
VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_SetLODS(MonoObject* self, MonoArray* levels)
{
    // Resolved before the list is touched, so a call on a destroyed group raises without
    // converting anything.
    LODGroup& group = ResolveManagedObjectWrapperOrRaise<LODGroup>(self);
    const uintptr_t count = ManagedArrayLengthOrZero(levels);
    // The size is capped at one more than kMaximumLODLevels, not at the maximum itself, so a list
    // that is too long still reaches the group as too long: maximum + 5 levels arrive as maximum +
    // 1. A null or empty array gives an empty list, which is still handed over.
    LODArray lods(size_t(count > kMaximumLODLevels ? kMaximumLODLevels + 1 : count));
    for (size_t i = 0; i < lods.size(); ++i)
    {
        // LOD is a value type, so the elements lie inline in the array and sizeof(ManagedLOD) is
        // the stride between them.
        const ManagedLOD& level = *reinterpret_cast<const ManagedLOD*>(ManagedArrayElementAddress(levels, i, int(sizeof(ManagedLOD))));
        lods[i].screenRelativeHeight = level.screenRelativeTransitionHeight;
        const uintptr_t rendererCount = ManagedArrayLengthOrZero(level.renderers);
        lods[i].renderers.resize(size_t(rendererCount));
        // A renderer that does not resolve keeps its slot as an empty reference, so the native
        // list stays as long as the script's and the indices agree.
        for (uintptr_t j = 0; j < rendererCount; ++j)
            lods[i].renderers[size_t(j)].renderer = PPtr<Renderer>(ResolveManagedObjectWrapper<Renderer>(ManagedArrayGetObject(level.renderers, j)));
    }
    group.SetLODsFromScript(lods);
}

VARAV_RAISES_MANAGED_EXCEPTION void LODGroup_ForceLOD(MonoObject* self, int level) { ResolveManagedObjectWrapperOrRaise<LODGroup>(self).ForceLOD(level); }

// Builds the registered name and the function name from one token, so the two cannot drift apart;
// a member without a matching LODGroup_ function does not compile.
#define LODGROUP_CALL(member) Register("VaravEngine.LODGroup::" #member, &LODGroup_##member)
} // namespace

void RegisterLODGroupBindings()
{
    LODGROUP_CALL(INTERNAL_get_localReferencePoint);
    LODGROUP_CALL(INTERNAL_set_localReferencePoint);
    LODGROUP_CALL(get_size);
    LODGROUP_CALL(set_size);
    LODGROUP_CALL(get_lodCount);
    LODGROUP_CALL(get_enabled);
    LODGROUP_CALL(set_enabled);
    LODGROUP_CALL(RecalculateBounds);
    LODGROUP_CALL(SetLODS);
    LODGROUP_CALL(ForceLOD);
}

// The one entry point for the scene utility classes. LightmapSettings has no line of its own,
// since RegisterLightProbeBindings registers its calls too.
void RegisterSceneUtilityBindings()
{
    RegisterGeometryUtilityBindings();
    RegisterLODGroupBindings();
    RegisterLightProbeBindings();
    RegisterLightProbeGroupBindings();
    RegisterWindZoneBindings();
}

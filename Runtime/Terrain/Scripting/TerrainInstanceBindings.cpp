// VaravEngine.Terrain: the managed Terrain script keeps the address of its native TerrainInstance
// and hands it to every call; the address is trusted as it comes (the script makes the instance
// before any other call and cleans it up last). Also the test by which the lightmaps know the
// built-in Terrain script.

#include <cstdint>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/Scripting/TerrainScriptingSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"

namespace
{
using namespace TerrainScripting;

// Looked up in the class table on each call and not cached here. Null is a possible answer that
// callers must handle: both active-terrain getters then return null, and IsBuiltinTerrainScript
// answers false.
MonoClass* ManagedTerrainClass()
{
    return GetMonoManager().GetClassTable().GetClass(kManagedTerrainIndex);
}

// The Terrain script beside the instance on its game object, or null.
MonoObject* ManagedTerrainOf(TerrainInstance* instance)
{
    // The null test on the instance has to come before GetGameObject, because
    // Terrain_get_activeTerrain passes on whatever the manager gives it, including null when no
    // terrain is active.
    MonoClass* klass = ManagedTerrainClass();
    if (instance == nullptr || klass == nullptr || instance->GetGameObject() == nullptr)
        return nullptr;
    // The script is found by class through the game object, not by comparing the address it
    // stores, so this works only while script and instance belong to the same game object.
    // Terrain_Construct sets that up by giving the instance the script's own game object.
    return GetComponentOfManagedClass(*instance->GetGameObject(), klass);
}

// Turns the integer held by the script back into a reference. There is no test for 0 here, so the
// address must come from Terrain_Construct and must not have gone through Terrain_Cleanup yet.
TerrainInstance& Instance(intptr_t address)
{
    return *reinterpret_cast<TerrainInstance*>(address);
}

// The pointer found is thrown away, so the call matters only for what the lookup itself does with
// self. Nothing is reported back to the script.
void Terrain_MakeSureObjectIsAlive(MonoObject* self)
{
    (void)ScriptingObjectToObject<MonoBehaviour>::Get(self);
}

// The returned address is the only handle to the new instance that this function gives out. The
// script owns it from then on and has to pass it to Terrain_Cleanup to free it.
VARAV_RAISES_MANAGED_EXCEPTION intptr_t Terrain_Construct(MonoObject* self)
{
    MonoBehaviour* behaviour = ScriptingObjectToObject<MonoBehaviour>::Get(self);
    // The allocation below dereferences behaviour, so this branch depends on the raise leaving the
    // function and not returning here.
    if (behaviour == nullptr)
        RaiseNullException(self, nullptr);
    // Allocated under kMemTerrain, the same label Terrain_Cleanup gives to VARAV_DELETE; keep the
    // two in step.
    TerrainInstance* instance = VARAV_NEW(TerrainInstance, kMemTerrain)(behaviour->GetGameObjectPtr());
    return reinterpret_cast<intptr_t>(instance);
}

// The address arrives by value, so the script's stored copy can't be cleared from here. After this
// call that copy dangles, and passing it again, here or to another binding, would touch freed
// memory.
void Terrain_Cleanup(intptr_t address)
{
    // 0 means that no instance was made, so a script that never got through Terrain_Construct can
    // still be cleaned up. This is also why the cast below doesn't go through Instance, which
    // would form a reference from a null pointer.
    if (address == 0)
        return;
    TerrainInstance* instance = reinterpret_cast<TerrainInstance*>(address);
    VARAV_DELETE(instance, kMemTerrain);
}

int Terrain_GetEditorRenderFlags(intptr_t t) { return Instance(t).GetRenderFlags(); }
void Terrain_SetEditorRenderFlags(intptr_t t, int flags) { Instance(t).SetRenderFlags(flags); }

MonoObject* Terrain_Internal_GetTerrainData(intptr_t t)
{
    return ManagedWrapperOf(Instance(t).GetTerrainData());
}
void Terrain_Internal_SetTerrainData(intptr_t t, MonoObject* data)
{
    // The terrain data is handed over by instance ID, without fetching the native object or
    // testing its class here. Terrain_Internal_SetMaterialTemplate differs: it looks up the native
    // object by class first.
    Instance(t).SetTerrainData(PPtr<TerrainData>(GetInstanceIDOfManagedObject(data)));
}

// The accessor pairs from here on pass numbers through unchanged, with no clamping or range test.
// A tree distance of -5, for example, reaches SetTreeDistance as -5, so any limit has to be
// enforced in TerrainInstance.
float Terrain_Internal_GetTreeDistance(intptr_t t) { return Instance(t).GetTreeDistance(); }
void Terrain_Internal_SetTreeDistance(intptr_t t, float v) { Instance(t).SetTreeDistance(v); }
float Terrain_Internal_GetTreeBillboardDistance(intptr_t t) { return Instance(t).GetTreeBillboardDistance(); }
void Terrain_Internal_SetTreeBillboardDistance(intptr_t t, float v) { Instance(t).SetTreeBillboardDistance(v); }
float Terrain_Internal_GetTreeCrossFadeLength(intptr_t t) { return Instance(t).GetTreeCrossFadeLength(); }
void Terrain_Internal_SetTreeCrossFadeLength(intptr_t t, float v) { Instance(t).SetTreeCrossFadeLength(v); }
int Terrain_Internal_GetTreeMaximumFullLODCount(intptr_t t) { return Instance(t).GetTreeMaximumFullLODCount(); }
void Terrain_Internal_SetTreeMaximumFullLODCount(intptr_t t, int v) { Instance(t).SetTreeMaximumFullLODCount(v); }
float Terrain_Internal_GetDetailObjectDistance(intptr_t t) { return Instance(t).GetDetailObjectDistance(); }
void Terrain_Internal_SetDetailObjectDistance(intptr_t t, float v) { Instance(t).SetDetailObjectDistance(v); }
float Terrain_Internal_GetDetailObjectDensity(intptr_t t) { return Instance(t).GetDetailObjectDensity(); }
void Terrain_Internal_SetDetailObjectDensity(intptr_t t, float v) { Instance(t).SetDetailObjectDensity(v); }
float Terrain_Internal_GetHeightmapPixelError(intptr_t t) { return Instance(t).GetHeightmapPixelError(); }
void Terrain_Internal_SetHeightmapPixelError(intptr_t t, float v) { Instance(t).SetHeightmapPixelError(v); }
int Terrain_Internal_GetHeightmapMaximumLOD(intptr_t t) { return Instance(t).GetHeightmapMaximumLOD(); }
void Terrain_Internal_SetHeightmapMaximumLOD(intptr_t t, int v) { Instance(t).SetHeightmapMaximumLOD(v); }
float Terrain_Internal_GetBasemapDistance(intptr_t t) { return Instance(t).GetBasemapDistance(); }
void Terrain_Internal_SetBasemapDistance(intptr_t t, float v) { Instance(t).SetBasemapDistance(v); }
int Terrain_Internal_GetLightmapIndex(intptr_t t) { return Instance(t).GetLightmapIndex(); }
void Terrain_Internal_SetLightmapIndex(intptr_t t, int v) { Instance(t).SetLightmapIndex(v); }
int Terrain_Internal_GetLightmapSize(intptr_t t) { return Instance(t).GetLightmapSize(); }
void Terrain_Internal_SetLightmapSize(intptr_t t, int v) { Instance(t).SetLightmapSize(v); }
MonoBoolean Terrain_Internal_GetCastShadows(intptr_t t) { return BoolToManaged(Instance(t).GetCastShadows()); }
// Any nonzero value counts as true, so a managed value of 2 turns shadows on just as 1 does.
void Terrain_Internal_SetCastShadows(intptr_t t, MonoBoolean v) { Instance(t).SetCastShadows(v != 0); }

MonoObject* Terrain_Internal_GetMaterialTemplate(intptr_t t)
{
    return ManagedWrapperOf(Instance(t).GetMaterialTemplate());
}
void Terrain_Internal_SetMaterialTemplate(intptr_t t, MonoObject* material)
{
    // Asks for the native object as a Material, by class ID. The result may be null, which the
    // next line allows for.
    Object* native = GetEngineObjectOfManagedObject(material, Varav::Material::GetClassIDStatic());
    // A null lookup becomes instance ID 0, so the setter is still called and the former template
    // is replaced, not silently kept.
    Instance(t).SetMaterialTemplate(PPtr<Varav::Material>(native != nullptr ? native->GetInstanceID() : 0));
}

MonoBoolean Terrain_Internal_GetDrawTreesAndFoliage(intptr_t t) { return BoolToManaged(Instance(t).GetDrawTreesAndFoliage()); }
void Terrain_Internal_SetDrawTreesAndFoliage(intptr_t t, MonoBoolean v) { Instance(t).SetDrawTreesAndFoliage(v != 0); }

// The unnamed first parameter is unused but must stay: arguments are matched by position, and
// without it t and position would each be read from the wrong slot. The position comes by pointer
// and is dereferenced without a null test.
float Terrain_INTERNAL_CALL_Internal_SampleHeight(MonoObject*, intptr_t t, const Vector3f* position)
{
    return Instance(t).SampleHeight(*position);
}
void Terrain_Internal_ApplyDelayedHeightmapModification(intptr_t t) { Instance(t).ApplyDelayedHeightmapModification(); }
// The tree is read in place through the pointer, so the managed struct must have the same field
// order and sizes as the native TreeInstance. Changing one side alone would make the fields read
// as garbage.
void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(MonoObject*, intptr_t t, const TreeInstance* tree)
{
    Instance(t).AddTreeInstance(*tree);
}
void Terrain_Internal_SetNeighbors(intptr_t t, intptr_t left, intptr_t top, intptr_t right, intptr_t bottom)
{
    // The neighbours are cast directly and not through Instance, so an address of 0 becomes a null
    // pointer and can stand for a side without a neighbour. With left = 0 and the rest set,
    // SetNeighbors gets nullptr first and three real pointers after it.
    Instance(t).SetNeighbors(reinterpret_cast<TerrainInstance*>(left), reinterpret_cast<TerrainInstance*>(top),
                             reinterpret_cast<TerrainInstance*>(right), reinterpret_cast<TerrainInstance*>(bottom));
}
Vector3f Terrain_Internal_GetPosition(intptr_t t) { return Instance(t).GetPosition(); }
void Terrain_Internal_Flush(intptr_t t) { Instance(t).Flush(); }
// Only the position comes by pointer; radius and prototypeIndex are plain values and go on
// unchecked, so a negative index reaches RemoveTrees as it is.
void Terrain_INTERNAL_CALL_Internal_RemoveTrees(MonoObject*, intptr_t t, const Vector2f* position, float radius, int prototypeIndex)
{
    Instance(t).RemoveTrees(*position, radius, prototypeIndex);
}
void Terrain_Internal_OnTerrainChanged(intptr_t t, int flags) { Instance(t).OnTerrainChanged(flags); }
// Terrain_Construct and Terrain_Cleanup don't call OnEnable or OnDisable themselves; the script
// sends these as separate calls while its address is still valid.
void Terrain_Internal_OnEnable(intptr_t t) { Instance(t).OnEnable(); }
void Terrain_Internal_OnDisable(intptr_t t) { Instance(t).OnDisable(); }

MonoObject* Terrain_get_activeTerrain()
{
    ITerrainManager* manager = GetITerrainManager();
    // Null can mean that there is no terrain manager, no active terrain, or no Terrain script
    // beside the active one; the caller can't tell these apart.
    return manager != nullptr ? ManagedTerrainOf(manager->GetActiveTerrain()) : nullptr;
}

MonoArray* Terrain_get_activeTerrains()
{
    ITerrainManager* manager = GetITerrainManager();
    // The list is held in a local vector, so the loop below doesn't walk the manager's own
    // storage. Without a manager it is empty, and the script gets an array of length 0, not null.
    const std::vector<TerrainInstance*> terrains =
        manager != nullptr ? manager->GetActiveTerrains() : std::vector<TerrainInstance*>();
    MonoClass* klass = ManagedTerrainClass();
    if (klass == nullptr)
        return nullptr;
    // The length is fixed before the scripts are looked up, so a terrain without a script leaves a
    // null element and isn't skipped. Three terrains of which the second has no script give {
    // script, null, script }; managed callers have to expect such gaps.
    MonoArray* array = NewManagedArray(klass, terrains.size());
    for (size_t i = 0; i < terrains.size(); ++i)
        ManagedArraySetObject(array, i, ManagedTerrainOf(terrains[i]));
    return array;
}
} // namespace

bool IsBuiltinTerrainScript(Object& behaviour)
{
    // This test must come before the static_cast below, which does no checking of its own and
    // would be invalid on an object that isn't a MonoBehaviour.
    if (!behaviour.IsDerivedFrom(MonoBehaviour::kClassID))
        return false;
    MonoClass* klass = static_cast<MonoBehaviour&>(behaviour).GetClass();
    // Classes are compared by pointer, so a script class derived from Terrain doesn't count as the
    // built-in one. The null test matters because ManagedTerrainClass can be null too: without it,
    // a behaviour with no class would then match.
    return klass != nullptr && klass == ManagedTerrainClass();
}

// Ties each managed method name to its native function. The string must spell the managed method
// exactly, and the function's parameters must agree with the managed declaration in order and
// type, so a change to a signature above needs the same change on the managed side.
void RegisterTerrainInstanceBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.Terrain::MakeSureObjectIsAlive", &Terrain_MakeSureObjectIsAlive);
    Register("VaravEngine.Terrain::Construct", &Terrain_Construct);
    Register("VaravEngine.Terrain::Cleanup", &Terrain_Cleanup);
    Register("VaravEngine.Terrain::GetEditorRenderFlags", &Terrain_GetEditorRenderFlags);
    Register("VaravEngine.Terrain::SetEditorRenderFlags", &Terrain_SetEditorRenderFlags);
    Register("VaravEngine.Terrain::Internal_GetTerrainData", &Terrain_Internal_GetTerrainData);
    Register("VaravEngine.Terrain::Internal_SetTerrainData", &Terrain_Internal_SetTerrainData);
    Register("VaravEngine.Terrain::Internal_GetTreeDistance", &Terrain_Internal_GetTreeDistance);
    Register("VaravEngine.Terrain::Internal_SetTreeDistance", &Terrain_Internal_SetTreeDistance);
    Register("VaravEngine.Terrain::Internal_GetTreeBillboardDistance", &Terrain_Internal_GetTreeBillboardDistance);
    Register("VaravEngine.Terrain::Internal_SetTreeBillboardDistance", &Terrain_Internal_SetTreeBillboardDistance);
    Register("VaravEngine.Terrain::Internal_GetTreeCrossFadeLength", &Terrain_Internal_GetTreeCrossFadeLength);
    Register("VaravEngine.Terrain::Internal_SetTreeCrossFadeLength", &Terrain_Internal_SetTreeCrossFadeLength);
    Register("VaravEngine.Terrain::Internal_GetTreeMaximumFullLODCount", &Terrain_Internal_GetTreeMaximumFullLODCount);
    Register("VaravEngine.Terrain::Internal_SetTreeMaximumFullLODCount", &Terrain_Internal_SetTreeMaximumFullLODCount);
    Register("VaravEngine.Terrain::Internal_GetDetailObjectDistance", &Terrain_Internal_GetDetailObjectDistance);
    Register("VaravEngine.Terrain::Internal_SetDetailObjectDistance", &Terrain_Internal_SetDetailObjectDistance);
    Register("VaravEngine.Terrain::Internal_GetDetailObjectDensity", &Terrain_Internal_GetDetailObjectDensity);
    Register("VaravEngine.Terrain::Internal_SetDetailObjectDensity", &Terrain_Internal_SetDetailObjectDensity);
    Register("VaravEngine.Terrain::Internal_GetHeightmapPixelError", &Terrain_Internal_GetHeightmapPixelError);
    Register("VaravEngine.Terrain::Internal_SetHeightmapPixelError", &Terrain_Internal_SetHeightmapPixelError);
    Register("VaravEngine.Terrain::Internal_GetHeightmapMaximumLOD", &Terrain_Internal_GetHeightmapMaximumLOD);
    Register("VaravEngine.Terrain::Internal_SetHeightmapMaximumLOD", &Terrain_Internal_SetHeightmapMaximumLOD);
    Register("VaravEngine.Terrain::Internal_GetBasemapDistance", &Terrain_Internal_GetBasemapDistance);
    Register("VaravEngine.Terrain::Internal_SetBasemapDistance", &Terrain_Internal_SetBasemapDistance);
    Register("VaravEngine.Terrain::Internal_GetLightmapIndex", &Terrain_Internal_GetLightmapIndex);
    Register("VaravEngine.Terrain::Internal_SetLightmapIndex", &Terrain_Internal_SetLightmapIndex);
    Register("VaravEngine.Terrain::Internal_GetLightmapSize", &Terrain_Internal_GetLightmapSize);
    Register("VaravEngine.Terrain::Internal_SetLightmapSize", &Terrain_Internal_SetLightmapSize);
    Register("VaravEngine.Terrain::Internal_GetCastShadows", &Terrain_Internal_GetCastShadows);
    Register("VaravEngine.Terrain::Internal_SetCastShadows", &Terrain_Internal_SetCastShadows);
    Register("VaravEngine.Terrain::Internal_GetMaterialTemplate", &Terrain_Internal_GetMaterialTemplate);
    Register("VaravEngine.Terrain::Internal_SetMaterialTemplate", &Terrain_Internal_SetMaterialTemplate);
    Register("VaravEngine.Terrain::Internal_GetDrawTreesAndFoliage", &Terrain_Internal_GetDrawTreesAndFoliage);
    Register("VaravEngine.Terrain::Internal_SetDrawTreesAndFoliage", &Terrain_Internal_SetDrawTreesAndFoliage);
    // INTERNAL_CALL_ is part of the registered name. The three functions with this prefix are the
    // ones that take the extra leading object and a struct by pointer.
    Register("VaravEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight", &Terrain_INTERNAL_CALL_Internal_SampleHeight);
    Register("VaravEngine.Terrain::Internal_ApplyDelayedHeightmapModification", &Terrain_Internal_ApplyDelayedHeightmapModification);
    Register("VaravEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance", &Terrain_INTERNAL_CALL_Internal_AddTreeInstance);
    Register("VaravEngine.Terrain::Internal_SetNeighbors", &Terrain_Internal_SetNeighbors);
    Register("VaravEngine.Terrain::Internal_GetPosition", &Terrain_Internal_GetPosition);
    Register("VaravEngine.Terrain::Internal_Flush", &Terrain_Internal_Flush);
    Register("VaravEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees", &Terrain_INTERNAL_CALL_Internal_RemoveTrees);
    Register("VaravEngine.Terrain::Internal_OnTerrainChanged", &Terrain_Internal_OnTerrainChanged);
    Register("VaravEngine.Terrain::Internal_OnEnable", &Terrain_Internal_OnEnable);
    Register("VaravEngine.Terrain::Internal_OnDisable", &Terrain_Internal_OnDisable);
    // The get_ prefix is how C# names property getters, so scripts read these two as properties.
    // They take no address because they ask the terrain manager and not one instance.
    Register("VaravEngine.Terrain::get_activeTerrain", &Terrain_get_activeTerrain);
    Register("VaravEngine.Terrain::get_activeTerrains", &Terrain_get_activeTerrains);
    // Passes the test on as a function pointer, so its users can call it without depending on the
    // bindings; it is not installed from here until this function has run.
    SetBuiltinTerrainScriptTest(&IsBuiltinTerrainScript);
}

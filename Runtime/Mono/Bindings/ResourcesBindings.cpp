// Internal calls of VaravEngine.Resources: assets built into the player under resource paths,
// the engine's built-in resources, and unloading of assets.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"

using BindingHelpers::Register;
using BindingHelpers::ToUTF8;

namespace
{
// The first value is an index into the managed class table and the other two are native class ids;
// the two kinds of number are not interchangeable.
enum
{
    kManagedAsyncOperationEntry = 90,
    kGameObjectClassID = 1,
    kEngineObjectClassID = 0
};

// Null for a missing type or before a Mono manager exists. MatchResource then matches nothing, so
// the loading calls find no asset.
MonoClass* ClassOfType(MonoReflectionType* type)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return type != nullptr && manager != nullptr ? ManagedClassOfTypeObject(type, manager->GetTypeCache()) : nullptr;
}

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay intact and the result does
// not depend on the locale. "UI/Icon" becomes "ui/icon".
std::string LowerAscii(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

// The object itself when its wrapper's class fits, else a fitting component of a game object;
// null when neither. Dependencies are loaded before the wrapper is made.
Object* MatchResource(const PPtr<Object>& reference, MonoClass* klass)
{
    Object* object = reference.Deref();
    if (object == nullptr)
        return nullptr;
    GetResourceManager().PreloadDependencies(object->GetInstanceID());
    ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(object);
    if (wrapper == nullptr)
        return nullptr;
    // The test uses the wrapper's managed class rather than the native class, so script-defined
    // types can be matched as well.
    if (klass != nullptr && ManagedClassIsSubclassOf(mono_object_get_class(wrapper), klass))
        return object;
    // Lets a caller ask for a prefab by one of its components: the component is returned, not the
    // game object.
    if (klass != nullptr && object->IsDerivedFrom(kGameObjectClassID))
        return FindComponentOfManagedClass(static_cast<Varav::GameObject&>(*object), klass);
    return nullptr;
}

MonoObject* WrapperOf(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}

MonoClass* AsyncOperationClass()
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    // The class table comes first; the search by name is only for a table that has no such entry.
    if (MonoClass* klass = manager->GetClassTable().GetClass(kManagedAsyncOperationEntry))
        return klass;
    return manager->GetVaravEngineClass("AsyncOperation", true);
}

MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsEverything);
}

// Several assets can share a path, so the entries found are tried in container order and the first
// that fits the type wins. No fit gives null without an error; only a null type raises.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    RaiseIfNull(type);
    MonoClass* klass = ClassOfType(type);
    ResourceManager* resources = GetResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    // The lookup takes the whole lowered path, unlike LoadAll, which matches a prefix.
    ResourceManager::range found = resources->FindByPath(LowerAscii(ToUTF8(path)));
    for (ResourceManager::iterator it = found.first; it != found.second; ++it)
        if (Object* match = MatchResource(it->second, klass))
            return WrapperOf(match);
    return nullptr;
}

// Collects instance ids first, because the array's length must be known before it is made, and
// then fills the array from them. An asset that is stored under two matching paths is listed
// twice.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Resources_LoadAll(MonoString* path, MonoReflectionType* type)
{
    RaiseIfNull(type);
    MonoClass* klass = ClassOfType(type);
    const std::string folder = LowerAscii(ToUTF8(path));
    std::vector<int32_t> ids;
    if (ResourceManager* resources = GetResourceManagerPtr())
    {
        // A prefix cannot be looked up directly here, so every entry of the container is visited.
        // The path test comes first, which spares other assets from being loaded and given
        // wrappers.
        ResourceManager::range all = resources->GetContainerRange();
        for (ResourceManager::iterator it = all.first; it != all.second; ++it)
        {
            if (!PathStartsWith(it->first, folder))
                continue;
            if (Object* match = MatchResource(it->second, klass))
                ids.push_back(match->GetInstanceID());
        }
    }
    // The elements are typed as the engine's base object class whatever type was asked for. If the
    // class id has no mapping, the class table is tried, and without either there is no array.
    MonoClass* elementClass = GetManagedClassForClassIDGlobal(kEngineObjectClassID);
    if (elementClass == nullptr)
        if (MonoManager* manager = GetMonoManagerIfExists())
            elementClass = manager->GetClassTable().GetClass(kManagedEngineObject);
    if (elementClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, ids.size());
    // Each id is resolved again at this point; one that no longer leads to an object leaves null
    // in its slot.
    for (size_t i = 0; i < ids.size(); ++i)
        ManagedArraySetPointer(array, i, WrapperOf(PPtr<Object>(ids[i]).Deref()));
    return array;
}

// Built-in resources are found by native class and name together, so the managed type must map to
// a class id. A null type or an empty name raises; anything not found gives null.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    RaiseIfNull(type);
    // The name keeps its case here, unlike the paths of Load and LoadAll.
    const std::string name = ToUTF8(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    MonoClass* klass = ClassOfType(type);
    // -1 marks a missing class, so it leaves through the same test as a type without a native
    // class id.
    const int classID = klass != nullptr ? ManagedClassToClassID(klass) : -1;
    if (classID < 0)
        return nullptr;
    Object* object = GetBuiltinResourceTable().GetResource(classID, name.c_str());
    if (object == nullptr)
        return nullptr;
    ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(object);
    // The lookup went by native class id, which can be broader than the managed type. The wrapper
    // is checked again so the caller gets an object of the type it asked for.
    return wrapper != nullptr && ManagedClassIsSubclassOf(mono_object_get_class(wrapper), klass) ? ToMonoObject(wrapper)
                                                                                                  : nullptr;
}

// Ignores both arguments and always answers null, so callers have to handle a missing asset.
MonoObject* Resources_LoadAssetAtPath(MonoString*, MonoReflectionType*)
{
    return nullptr;
}

void Resources_UnloadAsset(MonoObject* asset)
{
    UnloadAssetObject(ScriptingObjectToObject<Object>::GetIfObject(asset));
}

MonoObject* Resources_UnloadUnusedAssets()
{
    // The caller gets an operation object to follow the unloading with, not a finished result.
    return NewManagedAsyncOperation(AsyncOperationClass(), CreateUnloadUnusedAssetsOperation());
}
}

// The names must match the managed declarations exactly. The casts hide the signatures from the
// compiler, so a changed parameter list needs the same change on the managed side.
void RegisterResourcesBindings()
{
    Register("VaravEngine.Resources::FindObjectsOfTypeAll", reinterpret_cast<const void*>(&Resources_FindObjectsOfTypeAll));
    Register("VaravEngine.Resources::Load", reinterpret_cast<const void*>(&Resources_Load));
    Register("VaravEngine.Resources::LoadAll", reinterpret_cast<const void*>(&Resources_LoadAll));
    Register("VaravEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(&Resources_GetBuiltinResource));
    Register("VaravEngine.Resources::LoadAssetAtPath", reinterpret_cast<const void*>(&Resources_LoadAssetAtPath));
    Register("VaravEngine.Resources::UnloadAsset", reinterpret_cast<const void*>(&Resources_UnloadAsset));
    Register("VaravEngine.Resources::UnloadUnusedAssets", reinterpret_cast<const void*>(&Resources_UnloadUnusedAssets));
}

// Internal calls of VaravEngine.AssetBundle and VaravEngine.AssetBundleCreateRequest: bundles
// opened from bytes or a file, and assets taken out of them by name and managed type.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Streaming/Scripting/AssetBundleBindings.h"

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleCreateRequest.h"
#include "Runtime/Streaming/AssetBundleLoading.h"

using BindingHelpers::Register;
using BindingHelpers::ToUTF8;

namespace
{
// The first two are positions in the managed class table and must agree with its order. The last
// is an engine class ID, a different numbering, used for the element type of object arrays.
enum
{
    kManagedAssetBundleCreateRequestEntry = 41,
    kManagedAssetBundleRequestEntry = 89,
    kEngineObjectClassID = 0
};

// Takes the class from the table slot and looks it up by name only when the slot is empty, so
// index and name must mean the same class. Without a Mono manager the result is null.
MonoClass* TableClass(int index, const char* name)
{
    if (MonoManager* manager = GetMonoManagerIfExists())
    {
        if (MonoClass* klass = manager->GetClassTable().GetClass(index))
            return klass;
        return manager->GetVaravEngineClass(name, true);
    }
    return nullptr;
}

// A null type or a missing manager gives a null class, with which ManagedTypeQuery matches nothing
// instead of failing.
MonoClass* ClassOfType(MonoReflectionType* type)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return type != nullptr && manager != nullptr ? ManagedClassOfTypeObject(type, manager->GetTypeCache()) : nullptr;
}

// An object fits when its wrapper's class is the requested class or derives from it; a game
// object offers its first component of the class.
class ManagedTypeQuery : public AssetBundleTypeQuery
{
public:
    explicit ManagedTypeQuery(MonoClass* klass) : m_Class(klass) {}
    bool Matches(Object& object) override
    {
        // Creates the wrapper if the object has none yet, so testing an object can allocate on the
        // managed side.
        ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(&object);
        return wrapper != nullptr && m_Class != nullptr && ManagedClassIsSubclassOf(mono_object_get_class(wrapper), m_Class);
    }
    Object* FindComponent(Object& gameObject) override
    {
        if (m_Class == nullptr)
            return nullptr;
        // The cast is unchecked: callers may pass only game objects here.
        return FindComponentOfManagedClass(static_cast<Varav::GameObject&>(gameObject), m_Class);
    }

private:
    MonoClass* m_Class;
};

// Gives null for a handle without a native object as well as for one whose object is not an asset
// bundle, so the cast is made only after the class check.
AssetBundle* BundleOfHandle(MonoObject* self)
{
    Object* object = ScriptingObjectToObject<Object>::GetIfObject(self);
    return object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID) ? static_cast<AssetBundle*>(object)
                                                                             : nullptr;
}

// Turns every such null into a managed NullReferenceException; the calls below can therefore use
// the reference without a test of their own.
VARAV_RAISES_MANAGED_EXCEPTION AssetBundle& BundleOfHandleOrThrow(MonoObject* self)
{
    AssetBundle* bundle = BundleOfHandle(self);
    if (bundle == nullptr)
        RaiseNullReferenceException("");
    return *bundle;
}

// Null goes through as null, so a lookup that found nothing reaches the script as a null
// reference.
MonoObject* WrapperOf(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}

MonoArray* NewObjectArray(const std::vector<Object*>& objects)
{
    // The class registered for the engine's base object is preferred, with the class table as
    // fallback. If neither knows it, the caller gets null and not an empty array.
    MonoClass* elementClass = GetManagedClassForClassIDGlobal(kEngineObjectClassID);
    if (elementClass == nullptr)
        elementClass = TableClass(kManagedEngineObject, "Object");
    if (elementClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, objects.size());
    // Every object keeps its index; one without a wrapper leaves a null element in its place.
    for (size_t i = 0; i < objects.size(); ++i)
        ManagedArraySetPointer(array, i, WrapperOf(objects[i]));
    return array;
}

// A field the class does not have is skipped silently, so a renamed managed field shows up only as
// a value that stays unset. For a reference field Mono takes the object pointer itself, not the
// address of a variable holding it.
void SetObjectField(MonoObject* target, const char* name, MonoObject* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(target), name))
        mono_field_set_value(target, field, value);
}

AssetBundleCreateRequest* CreateRequestOfHandle(MonoObject* self)
{
    // The operation's type is not checked. Only handles made for an AssetBundleCreateRequest may
    // come here, which holds as long as just that class's calls use it.
    return static_cast<AssetBundleCreateRequest*>(GetAsyncOperationOfManagedObject(self));
}

// Finds the loaded script for a class named by a bundle and reports its properties hash. When
// there is no such script it returns false and leaves both outputs untouched.
bool LookUpScriptHash(const AssetBundleScriptInfo& info, std::string& fullName, uint32_t& hash)
{
    MonoScript* script =
        FindMonoScriptByNames(info.className.c_str(), info.nameSpace.c_str(), info.assemblyName.c_str());
    if (script == nullptr)
        return false;
    // Namespace "Game" and class "Door" give "Game.Door"; without a namespace the name is just
    // "Door".
    fullName = info.nameSpace.empty() ? info.className : info.nameSpace + "." + info.className;
    hash = script->GetPropertiesHash();
    return true;
}

// Internal calls.

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
{
    RaiseIfNull(self);
    AssetBundleCreateRequest* request = CreateRequestOfHandle(self);
    if (request == nullptr)
        RaiseNullReferenceException("");
    // The request keeps an instance ID and not a pointer, so the bundle is looked up anew on every
    // call, and the script gets null when the ID leads to no object.
    return WrapperOf(PPtr<AssetBundle>(request->GetBundleInstanceID()).Deref());
}

VARAV_RAISES_MANAGED_EXCEPTION void AssetBundleCreateRequest_DisableCompatibilityChecks(MonoObject* self)
{
    RaiseIfNull(self);
    AssetBundleCreateRequest* request = CreateRequestOfHandle(self);
    if (request == nullptr)
        RaiseNullReferenceException("");
    request->DisableCompatibilityChecks();
}

MonoObject* AssetBundle_CreateFromMemory(MonoArray* binary)
{
    // A null array yields a null request, not an exception.
    if (binary == nullptr)
        return nullptr;
    const uintptr_t length = ManagedArrayLength(binary);
    // Address of the first element, with an element size of 1 because this is a byte array.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(ManagedArrayElementAddress(binary, 0, 1));
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(data, uint32_t(length));
    return NewManagedAsyncOperation(TableClass(kManagedAssetBundleCreateRequestEntry, "AssetBundleCreateRequest"),
                                    request);
}

MonoObject* AssetBundle_CreateFromFile(MonoString* path)
{
    return WrapperOf(CreateAssetBundleFromFile(ToUTF8(path)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
{
    return WrapperOf(BundleOfHandleOrThrow(self).GetMainAsset());
}

VARAV_RAISES_MANAGED_EXCEPTION bool AssetBundle_Contains(MonoObject* self, MonoString* name)
{
    return BundleOfHandleOrThrow(self).Contains(ToUTF8(name));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name,
                                                            MonoReflectionType* type)
{
    // Both checks run before the query or any string exists, so a raised exception leaves no C++
    // object behind on this frame.
    RaiseIfNull(type);
    AssetBundle& bundle = BundleOfHandleOrThrow(self);
    ManagedTypeQuery query(ClassOfType(type));
    // The query carries the managed type into the bundle code, which sees only the
    // AssetBundleTypeQuery interface.
    return WrapperOf(bundle.Load(ToUTF8(name), query));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AssetBundle_LoadAsync(MonoObject* self, MonoString* name,
                                                                 MonoReflectionType* type)
{
    AssetBundle& bundle = BundleOfHandleOrThrow(self);
    MonoObject* handle = NewManagedAsyncOperation(TableClass(kManagedAssetBundleRequestEntry, "AssetBundleRequest"),
                                                  bundle.LoadAsync(ToUTF8(name)));
    // Without a handle there is nothing to fill in.
    if (handle == nullptr)
        return nullptr;
    // The handle keeps the bundle, the name and the type for the managed side. The type takes no
    // part in the native call above; only the name does.
    SetObjectField(handle, "m_AssetBundle", WrapperOf(BundleOfHandle(self)));
    SetObjectField(handle, "m_Path", reinterpret_cast<MonoObject*>(name));
    SetObjectField(handle, "m_Type", reinterpret_cast<MonoObject*>(type));
    return handle;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoReflectionType* type)
{
    RaiseIfNull(type);
    AssetBundle& bundle = BundleOfHandleOrThrow(self);
    ManagedTypeQuery query(ClassOfType(type));
    std::vector<Object*> found;
    bundle.LoadAll(query, found);
    // The vector holds plain object pointers and is turned into a managed array before it goes out
    // of scope.
    return NewObjectArray(found);
}

VARAV_RAISES_MANAGED_EXCEPTION void AssetBundle_Unload(MonoObject* self, ManagedBool unloadAllLoadedObjects)
{
    // The flag arrives in its managed form and is converted before it is used as a C++ bool.
    BundleOfHandleOrThrow(self).Unload(BoolFromManaged(unloadAllLoadedObjects));
}
}

void RegisterAssetBundleBindings()
{
    // Bundle code reaches the script lookup through this pointer.
    SetAssetBundleScriptHashLookup(&LookUpScriptHash);
    // Each string has to match the managed declaration exactly. The casts drop the signatures, so
    // the compiler cannot notice a changed parameter list: the managed and native sides must be
    // changed together.
    Register("VaravEngine.AssetBundleCreateRequest::get_assetBundle",
             reinterpret_cast<const void*>(&AssetBundleCreateRequest_get_assetBundle));
    Register("VaravEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
             reinterpret_cast<const void*>(&AssetBundleCreateRequest_DisableCompatibilityChecks));
    Register("VaravEngine.AssetBundle::CreateFromMemory", reinterpret_cast<const void*>(&AssetBundle_CreateFromMemory));
    Register("VaravEngine.AssetBundle::CreateFromFile", reinterpret_cast<const void*>(&AssetBundle_CreateFromFile));
    Register("VaravEngine.AssetBundle::get_mainAsset", reinterpret_cast<const void*>(&AssetBundle_get_mainAsset));
    Register("VaravEngine.AssetBundle::Contains", reinterpret_cast<const void*>(&AssetBundle_Contains));
    Register("VaravEngine.AssetBundle::Load", reinterpret_cast<const void*>(&AssetBundle_Load));
    Register("VaravEngine.AssetBundle::LoadAsync", reinterpret_cast<const void*>(&AssetBundle_LoadAsync));
    Register("VaravEngine.AssetBundle::LoadAll", reinterpret_cast<const void*>(&AssetBundle_LoadAll));
    Register("VaravEngine.AssetBundle::Unload", reinterpret_cast<const void*>(&AssetBundle_Unload));
}

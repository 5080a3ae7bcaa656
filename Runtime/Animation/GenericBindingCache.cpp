// Built on its own, outside the folder's unity batch: the legacy curve binder declares a
// BoundCurve of its own, which must not meet the seam's.
#include "Runtime/Animation/GenericBindingCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGameObjectQueries.h"

namespace generic_binding_detail
{
enum
{
    kGameObjectClass = 1,
    kAnimatorClass = 95,
    kScriptClass = 114,
    kScriptAssetClass = 115
};

// The after-load awake mode of a field that animation wrote.
const int kAnimatedFieldAwakeMode = 16;
const uint32_t kMetaBoolByte = 0x100;
const uint32_t kMetaNotAnimatable = 0x800000;

// Values within 0.001 of zero count as off, so a small interpolation residue does not switch a
// flag on. Both 0.5 and -0.5 are on; a NaN fails both comparisons and is off.
bool IsOn(float value)
{
    return value > 0.001f || value < -0.001f;
}

typedef std::vector<GenericBindingCache::CachedBinding> CollectedBindings;

// Field addresses of a script tree point into the managed instance; anything outside it (a field
// of the behaviour itself, or a stale address) is no field of the instance to write to.
void CollectAnimatableProperties(const TypeTree& node, MonoObject* instance, uint32_t instanceSize, uint32_t parentRegister,
                                 bool topLevel, CollectedBindings& into)
{
    // The register is passed down unfinished, so a child's hash continues from its parent's.
    // CRC32Finish is applied only to the value stored in an entry.
    const uint32_t reg = AppendAttributeHash(parentRegister, node.m_Name.c_str(), topLevel);
    int32_t offset = -1;
    if (instance != nullptr)
    {
        const uintptr_t field = reinterpret_cast<uintptr_t>(node.m_DirectPtr);
        const uintptr_t base = reinterpret_cast<uintptr_t>(instance);
        // The subtraction is unsigned, so one comparison rejects addresses on both sides of the
        // instance. With base 0x1000 and size 0x40, field 0x1020 gives offset 0x20, while 0x0FF0
        // wraps to a huge number and fails.
        if (node.m_DirectPtr != nullptr && field - base < instanceSize)
            offset = static_cast<int32_t>(field - base);
    }
    else
        offset = node.m_ByteOffset;

    // A node that fails this test is only left out itself; its children are still visited below
    // and may be collected.
    if (offset != -1 && (static_cast<uint32_t>(node.m_MetaFlag) & kMetaNotAnimatable) == 0)
    {
        int32_t type = kBoundNothing;
        if (node.m_Type == "float")
            type = kBoundFloatField;
        else if (node.m_Type == "bool")
            type = kBoundBoolField;
        else if (node.m_Type == "UInt8" && (static_cast<uint32_t>(node.m_MetaFlag) & kMetaBoolByte) != 0)
            type = kBoundBoolField;
        if (type != kBoundNothing)
            into.push_back({CRC32Finish(reg), offset, type});
    }
    for (const TypeTree* child : node.m_Children)
        CollectAnimatableProperties(*child, instance, instanceSize, reg, false, into);
}

// Lists the float and bool fields of one object as (attribute hash, offset, type) entries. Offsets
// count from the managed instance when there is one and from the object otherwise, so the table
// holds no address of the sample object and serves others of the same class.
GenericBindingCache::CachedBindingTable* BuildCachedBindingTable(Object& object, MonoObject* instance, void* scriptClass)
{
    TypeTree tree;
    TypeTree::CopyFrom(object, tree, kNoTransferFlags);
    const uint32_t instanceSize = instance != nullptr ? static_cast<uint32_t>(mono_class_instance_size(mono_object_get_class(instance))) : 0;
    CollectedBindings collected;
    for (const TypeTree* field : tree.m_Children)
        CollectAnimatableProperties(*field, instance, instanceSize, CRC32Begin(), true, collected);
    // FindCachedBinding does a binary search by attribute, so the entries must be in ascending
    // hash order before they are copied into the table.
    std::sort(collected.begin(), collected.end(),
              [](const GenericBindingCache::CachedBinding& a, const GenericBindingCache::CachedBinding& b) { return a.attribute < b.attribute; });

    // Header and entries share a single block, with the entries reached through Entries(), so one
    // deallocation releases the whole table.
    const size_t bytes = sizeof(GenericBindingCache::CachedBindingTable) + collected.size() * sizeof(GenericBindingCache::CachedBinding);
    void* memory = ::operator new(bytes, std::align_val_t(16));
    auto* table = static_cast<GenericBindingCache::CachedBindingTable*>(memory);
    table->scriptClass = scriptClass;
    table->classID = static_cast<uint32_t>(object.GetClassID());
    table->count = static_cast<uint32_t>(collected.size());
    if (!collected.empty())
        std::memcpy(const_cast<GenericBindingCache::CachedBinding*>(table->Entries()), collected.data(),
                    collected.size() * sizeof(GenericBindingCache::CachedBinding));
    return table;
}

// The aligned delete has to match the aligned new in BuildCachedBindingTable; a plain delete would
// not pair with it. Null is accepted because slots of classes that were not bound yet hold no
// table.
void FreeCachedBindingTable(GenericBindingCache::CachedBindingTable* table)
{
    if (table != nullptr)
        ::operator delete(table, std::align_val_t(16));
}

// A free function, so that its address can be given to SetRegisterFunction. A registration that
// arrives while there is no cache is dropped.
void RegisterWithCache(int classID, int customBindingType, IAnimationBinding* binding)
{
    if (GenericBindingCache* cache = GetGenericBindingCache())
        cache->AddBinding(classID, customBindingType, binding);
}

} // namespace generic_binding_detail

using namespace generic_binding_detail;

// Turns a table entry into a direct address. The base must be of the kind the table's offsets were
// measured from: the managed instance for script tables, the component for built-in ones. On a
// miss only bindType is written, so the other fields of bound keep what they held.
int GenericBindingCache::FindCachedBinding(const CachedBindingTable& table, const GenericBinding& binding, Object& target, void* base,
                                           BoundCurve& bound)
{
    const GenericBindingCache::CachedBinding* begin = table.Entries();
    const GenericBindingCache::CachedBinding* end = begin + table.count;
    const GenericBindingCache::CachedBinding* found = std::lower_bound(
        begin, end, binding.attribute, [](const GenericBindingCache::CachedBinding& entry, uint32_t attribute) { return entry.attribute < attribute; });
    // The search returns the first entry not below the wanted hash. For entries 10, 20, 30 and
    // attribute 15 that is 20, so equality still has to be checked.
    if (found == end || found->attribute != binding.attribute)
    {
        bound.bindType = kBoundNothing;
        return kBindFailed;
    }
    bound.targetField = static_cast<uint8_t*>(base) + found->offset;
    bound.bindType = found->bindType;
    bound.customBinding = nullptr;
    bound.targetObject = &target;
    return found->bindType == kBoundFloatField ? kBindFloatValue : kBindBoolValue;
}

// The tables start as null slots and are filled on demand. The hash of the active flag's name is
// computed once here, its length of 10 leaving out the terminator, so that binding compares plain
// integers.
GenericBindingCache::GenericBindingCache()
    : m_CustomBindings(kCustomBindingTypeCount, nullptr), m_BuiltinTables(kBuiltinClassCount, nullptr),
      m_IsActiveHash(CRC32Finish(CRC32Update(CRC32Begin(), "m_IsActive", 10)))
{
}

// Frees the built-in and script tables. The registered binding objects are not deleted here; the
// cache holds plain pointers to them.
GenericBindingCache::~GenericBindingCache()
{
    for (CachedBindingTable* table : m_BuiltinTables)
        FreeCachedBindingTable(table);
    FlushScripts();
}

// A type outside the table is ignored and not recorded. Registering a type twice makes the later
// binding win, while both registrations stay in the list.
void GenericBindingCache::AddBinding(int classID, int customBindingType, IAnimationBinding* binding)
{
    if (customBindingType < 0 || customBindingType >= kCustomBindingTypeCount)
        return;
    m_Registrations.push_back({classID, customBindingType});
    m_CustomBindings[customBindingType] = binding;
}

IAnimationBinding* GenericBindingCache::GetCustomBinding(int customBindingType) const
{
    if (customBindingType < 0 || customBindingType >= kCustomBindingTypeCount)
        return nullptr;
    return m_CustomBindings[customBindingType];
}

const GenericBindingCache::CachedBindingTable* GenericBindingCache::GetBuiltinTable(int classID) const
{
    if (classID < 0 || classID >= kBuiltinClassCount)
        return nullptr;
    return m_BuiltinTables[classID];
}

// Chooses the way to bind, and the order of the tests matters. A custom type is examined before
// the script class, so a script curve with a custom type goes to BindCustom, and the field tables
// serve only curves whose custom type is 0.
int GenericBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    // Animator curves report a float value without bound being filled in, so its fields say
    // nothing about a target in this case.
    if (binding.classID == kAnimatorClass)
        return kBindFloatValue;
    if (binding.classID == kGameObjectClass)
    {
        // The active flag is the only game object property handled here, and a binding whose path
        // is 0 is refused even for that.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return kBindFailed;
        // There is no field address for the active flag: reads and writes go through the game
        // object kept in targetObject.
        bound.targetField = nullptr;
        bound.bindType = kBoundActiveFlag;
        bound.customBinding = nullptr;
        bound.targetObject = transform.GetGameObjectPtr();
        return kBindBoolValue;
    }
    if (binding.customType != 0)
        return BindCustom(binding, transform, bound);
    if (binding.classID == kScriptClass)
        return BindScript(binding, transform, bound);
    return BindBuiltinProperty(binding, transform, bound);
}

// Object references can be bound only through a custom binding, since the field tables collect
// nothing but floats and bools.
int GenericBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    if (binding.customType == 0)
        return kBindFailed;
    return BindCustom(binding, transform, bound);
}

Object* GenericBindingCache::FindScriptBehaviour(const GenericBinding& binding, Transform& transform) const
{
    Object* script = Object::FindLoadedObject(binding.script.GetInstanceID());
    // The class test must come before the cast to MonoScript at the end, because an instance ID
    // may belong to an object of another class.
    if (script == nullptr || !script->IsDerivedFrom(kScriptAssetClass))
        return nullptr;
    Varav::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return FindComponentOfManagedType(*gameObject, kScriptClass, static_cast<MonoScript*>(script));
}

int GenericBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    Object* target = nullptr;
    if (binding.classID == kScriptClass)
        target = FindScriptBehaviour(binding, transform);
    else if (Varav::GameObject* gameObject = transform.GetGameObjectPtr())
        target = FindComponentOfManagedType(*gameObject, binding.classID, nullptr);
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (target == nullptr || custom == nullptr)
        return kBindFailed;
    // The result is prepared in a local and copied out only on success, so a failed custom bind
    // leaves the caller's bound as it was.
    BoundCurve prepared;
    // The custom type doubles as the bind type. The value accessors reach the custom binding
    // through their default case, which requires this number to differ from the kinds they handle
    // themselves.
    prepared.bindType = binding.customType;
    prepared.customBinding = custom;
    prepared.targetObject = target;
    const int result = custom->BindValue(*target, binding.attribute, prepared.attribute);
    if (result == kBindFailed)
        return kBindFailed;
    bound = prepared;
    return result;
}

// Looks up the field table by the instance's managed class, so behaviours of one script class
// share a table built from the first of them that was bound.
int GenericBindingCache::BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    Object* found = FindScriptBehaviour(binding, transform);
    MonoBehaviour* behaviour = found != nullptr ? static_cast<MonoBehaviour*>(found) : nullptr;
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        bound.bindType = kBoundNothing;
        return kBindFailed;
    }
    void* scriptClass = mono_object_get_class(instance);
    CachedBindingTable* table = nullptr;
    for (CachedBindingTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == scriptClass)
        {
            table = candidate;
            break;
        }
    if (table == nullptr)
    {
        table = BuildCachedBindingTable(*behaviour, instance, scriptClass);
        m_ScriptTables.push_back(table);
    }
    // The resulting target is a raw address inside the managed instance, so the bound curve is
    // usable only as long as that instance stays where it is.
    return FindCachedBinding(*table, binding, *behaviour, instance, bound);
}

int GenericBindingCache::BindBuiltinProperty(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    Varav::GameObject* gameObject = transform.GetGameObjectPtr();
    Object* component = gameObject != nullptr && binding.classID < kBuiltinClassCount
                            ? FindComponentOfManagedType(*gameObject, binding.classID, nullptr)
                            : nullptr;
    // The table is the found component's own class's: a class derived from the one the curve
    // names lays out its further fields differently from its siblings.
    const int ownClassID = component != nullptr ? component->GetClassID() : -1;
    if (ownClassID < 0 || ownClassID >= kBuiltinClassCount)
    {
        bound.bindType = kBoundNothing;
        return kBindFailed;
    }
    // A reference to the slot, so the table built below is stored in the cache at once. The null
    // instance passed to the builder selects the type tree's byte offsets in place of field
    // addresses.
    CachedBindingTable*& table = m_BuiltinTables[ownClassID];
    if (table == nullptr)
        table = BuildCachedBindingTable(*component, nullptr, nullptr);
    return FindCachedBinding(*table, binding, *component, component, bound);
}

// Script tables are keyed by managed class pointers, which mean nothing once those classes are
// gone; built-in tables are kept. Curves already bound hold computed addresses and no pointer into
// a table. Clearing the list prevents a second free when the destructor flushes again.
void GenericBindingCache::FlushScripts()
{
    for (CachedBindingTable* table : m_ScriptTables)
        FreeCachedBindingTable(table);
    m_ScriptTables.clear();
}

// Static so that it fits the engine's callback list, and does nothing when no cache exists.
void GenericBindingCache::FlushScriptBindings()
{
    if (GenericBindingCache* cache = GetGenericBindingCache())
        cache->FlushScripts();
}

// Bools and the active flag read as exactly 1 or 0. A bind type without a case of its own asks the
// custom binding, or gives 0 when there is none.
float GenericBindingCache::GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.bindType)
    {
    case kBoundActiveFlag:
        return static_cast<Varav::GameObject*>(bound.targetObject)->IsActiveFlagSet() ? 1.0f : 0.0f;
    case kBoundBoolField:
        return *static_cast<const uint8_t*>(bound.targetField) != 0 ? 1.0f : 0.0f;
    case kBoundFloatField:
        return *static_cast<const float*>(bound.targetField);
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

// Float and bool fields are written straight to memory, so their owner learns nothing of the
// change from here; NotifyAnimatedTargetChanged is the separate step for that.
void GenericBindingCache::SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.bindType)
    {
    case kBoundActiveFlag:
        static_cast<Varav::GameObject*>(bound.targetObject)->SetActive(IsOn(value));
        break;
    case kBoundBoolField:
        *static_cast<uint8_t*>(bound.targetField) = IsOn(value) ? 1 : 0;
        break;
    case kBoundFloatField:
        *static_cast<float*>(bound.targetField) = value;
        break;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        break;
    }
}

// Reads 0 as the instance ID when there is no custom binding, and the setter below then does
// nothing.
int32_t GenericBindingCache::GetBoundCurvePPtrValue(const BoundCurve& bound)
{
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(bound) : 0;
}

void GenericBindingCache::SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
}

// True for the two kinds that SetBoundCurveFloatValue stores by address, false for the active flag
// and custom bindings, whose writes go through a call.
bool GenericBindingCache::IsDirectFieldBinding(const BoundCurve& bound)
{
    return bound.bindType == kBoundFloatField || bound.bindType == kBoundBoolField;
}

void GenericBindingCache::NotifyAnimatedTargetChanged(const BoundCurve& bound)
{
    if (bound.targetObject != nullptr)
        bound.targetObject->AwakeAfterLoad(kAnimatedFieldAwakeMode);
}

void RegisterGenericBindingCacheStartup()
{
    RegisterStartupCallbacks(&CreateGenericBindingCache, &DestroyGenericBindingCache, 0);
}

void InitializeGenericBindingCallbacks()
{
    GetEngineCallbackLists().groups[kAnimationBindingCallbacks].Add(&GenericBindingCache::FlushScriptBindings);
}

// The cache is set before the register function is handed out, because RegisterWithCache drops
// whatever arrives while there is no cache.
void CreateGenericBindingCache()
{
    SetGenericBindingCache(new GenericBindingCache());
    GenericBindingCache::SetRegisterFunction(&RegisterWithCache);
    // Controllers bind their clips through the same cache.
    SetAnimationSetBindingsFunctions(&CreateAnimationSetBindings, &DestroyAnimationSetBindings);
}

// The callback and function pointers are withdrawn before the cache is deleted, so that none of
// them can reach a freed cache. The global pointer is cleared last, because the delete still reads
// it.
void DestroyGenericBindingCache()
{
    GetEngineCallbackLists().groups[kAnimationBindingCallbacks].Remove(&GenericBindingCache::FlushScriptBindings);
    GenericBindingCache::SetRegisterFunction(nullptr);
    SetAnimationSetBindingsFunctions(nullptr, nullptr);
    delete GetGenericBindingCache();
    SetGenericBindingCache(nullptr);
}

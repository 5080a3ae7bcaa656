/*
 * Implements the native side of the managed GameObject class: creation, search, components, tags,
 * layers, activation and messages. Most calls first turn the managed object into a live native one
 * through GameObjectOrThrow, which raises a managed exception instead of returning when there is
 * none, then forward to the engine and wrap the result for scripts. The functions in the
 * GameObjectBindings namespace hold the shared work, and the static functions below them are thin
 * entry points. RegisterGameObjectBindings ties each entry point to its managed name, and a
 * property table generates the component shortcuts.
 */
#include "Runtime/Mono/Bindings/GameObjectBindingHelpers.h"

#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Serialize/Primitives.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transform/TransformNamePaths.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Mono/ScriptingGameObjectQueries.h"

using Varav::Component;
using Varav::GameObject;

namespace GameObjectBindings
{
// The position in this table is the template argument of GameObject_Shortcut, so a row supplies
// the managed name for registration as well as the class and match for the lookup. Rows may be
// reordered freely, but adding or removing one also requires a change to the index count in
// RegisterGameObjectBindings.
const ShortcutProperty kShortcutProperties[] = {
    {"get_transform", 4, true},      {"get_rigidbody", 54, false},     {"get_rigidbody2D", 50, false},
    {"get_camera", 20, true},        {"get_light", 108, true},         {"get_animation", 111, true},
    {"get_constantForce", 75, false}, {"get_renderer", 25, false},     {"get_audio", 82, false},
    {"get_guiText", 132, false},     {"get_networkView", 148, false},  {"get_guiElement", 133, false},
    {"get_guiTexture", 131, false},  {"get_collider", 56, false},      {"get_collider2D", 53, false},
    {"get_hingeJoint", 59, false},   {"get_particleEmitter", 88, false}, {"get_particleSystem", 198, false},
};
const int kShortcutPropertyCount = static_cast<int>(sizeof(kShortcutProperties) / sizeof(kShortcutProperties[0]));

// Both a missing native object and one of another class count as failure, since the static_cast at
// the end checks nothing itself. The code relies on RaiseNullException not returning: the pointer
// is dereferenced right after it.
GameObject& GameObjectOrThrow(MonoObject* self)
{
    Object* object = GetEngineObjectOfManagedObject(self, GameObject::GetClassIDStatic());
    if (object == nullptr || !object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        RaiseNullException(self, nullptr);
    return *static_cast<GameObject*>(object);
}

int TagFromName(MonoString* name)
{
    return TagFromManagedString(name);
}

MonoString* TagName(GameObject& gameObject)
{
    // An empty name is how a number without a tag shows itself here, and it becomes an exception
    // rather than an empty managed string.
    const std::string& name = TagManager::TagToString(gameObject.GetTag());
    if (name.empty())
        RaiseVaravException("GameObject has undefined tag!");
    return NewManagedStringFromStdString(name);
}

void SetTag(GameObject& gameObject, int tag)
{
    // Tags are handed over as 16 bits, so the number has to lie within 0 to 65535; 65537 would
    // arrive as 1. Numbers obtained from TagFromName are the ones passed in by set_tag.
    gameObject.SetTag(static_cast<uint16_t>(tag));
}

MonoObject* ShortcutComponent(GameObject& gameObject, int classID, bool exact)
{
    // With the table's values, get_camera asks for class 20 itself, while get_collider asks for
    // class 56 or a class derived from it.
    Component* component = exact ? gameObject.FindComponentExact(classID) : gameObject.FindComponentDerived(classID);
    return ToMonoObject(GetOrCreateManagedWrapper(component));
}

GameObject* CreateGameObjectWithName(const char* name)
{
    // Only a null name gets the default. An empty string is a valid name and is kept, which is why
    // callers must keep null and empty apart.
    return NewGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

namespace
{
// An empty error text means that there is no reason to report, and the failure then shows only as
// the null returned to the script.
void LogAdditionFailure(const std::string& error, int32_t context)
{
    if (!error.empty())
        LogMessage(error, 0, "", __LINE__, kLogModeLog, context);
}
} // namespace

MonoObject* AddComponentByName(GameObject& gameObject, const char* className)
{
    // The ID is read before the addition because adding can destroy the game object, after which
    // the reference could no longer be asked for it.
    const int32_t instanceID = gameObject.GetInstanceID();
    std::string error;
    // The leading :: selects the global function with the error parameter. Without it, name lookup
    // would stop at the function of the same name in this namespace, which takes no such
    // parameter.
    Component* component = ::AddComponentByName(gameObject, className, error);
    if (component == nullptr)
    {
        LogAdditionFailure(error, instanceID);
        return nullptr;
    }
    return ToMonoObject(GetOrCreateManagedWrapper(component));
}

// Resolves the type to a managed class, then takes one of two routes: a subclass of MonoBehaviour
// is added as a script component carrying that class, and another class is mapped by its name to
// an engine class ID. Both routes report through the same component and error variables.
MonoObject* AddComponentWithType(GameObject& gameObject, MonoReflectionType* type)
{
    MonoManager* manager = GetMonoManagerIfExists();
    // The type cache belongs to the manager, so without a manager no type can be resolved. That
    // case ends in the same silent null as a null type.
    MonoClass* klass = type != nullptr && manager != nullptr ? ManagedClassOfTypeObject(type, manager->GetTypeCache())
                                                              : nullptr;
    if (klass == nullptr)
        return nullptr;
    const int32_t instanceID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    MonoClass* monoBehaviour = manager->GetClassTable().GetClass(kManagedMonoBehaviour);
    // If the class table has no MonoBehaviour entry, the script route is skipped and even a script
    // type is looked up as an engine class.
    if (monoBehaviour != nullptr && ManagedClassIsSubclassOf(klass, monoBehaviour))
    {
        // The script object is made before the component is added, and only when the lookup finds
        // none for the class.
        if (FindMonoScriptForClass(klass) == nullptr)
            NewMonoScriptForClass(klass);
        component = AddComponentWithRequirements(gameObject, kScriptBehaviourClassID, klass, error);
    }
    else
    {
        // An ID of -1 means that the engine knows no class of that name. For a managed class Foo
        // the logged text is "Can't add component because 'Foo' is not derived from Component."
        const int classID = Object::ClassNameToIDFromCString(GetManagedClassName(klass));
        if (classID == -1)
            error = FormatString("Can't add component because '%s' is not derived from Component.",
                                 GetManagedClassName(klass));
        else
            component = AddComponentWithRequirements(gameObject, classID, nullptr, error);
    }
    if (component == nullptr)
    {
        // Adding may have destroyed the game object (a script's Awake can).
        LogAdditionFailure(error, Object::FindLoadedObject(instanceID) != nullptr ? instanceID : 0);
        return nullptr;
    }
    return ToMonoObject(GetOrCreateManagedWrapper(component));
}
} // namespace GameObjectBindings

using namespace GameObjectBindings;

namespace
{
// The legacy animation clip; the class itself comes with the animation module.
const int kAnimationClipClassID = 74;

// Reused by every FindGameObjectsWithTag call, so that its capacity survives.
dynamic_array<GameObject*>& TagSearchResults()
{
    // Being a function-local static, the list is built on first use. It is shared state, so a
    // search must be finished with it before another one begins.
    static dynamic_array<GameObject*> results;
    return results;
}

MonoObject* GameObjectWrapperOf(Object* object)
{
    return ToMonoObject(GetOrCreateManagedWrapper(object));
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    // The string must live in a local, since its c_str() is used in the next statement. Null is
    // passed on as null, so that an unnamed object gets the default name while an empty name stays
    // empty.
    const std::string text = name != nullptr ? ManagedStringToEngineString(name) : std::string();
    GameObject* gameObject = CreateGameObjectWithName(name != nullptr ? text.c_str() : nullptr);
    // The managed object already exists here because this call serves its constructor. The new
    // native object is therefore attached to self instead of getting a wrapper of its own.
    if (gameObject != nullptr && self != nullptr)
        AttachManagedWrapper(ToManagedWrapper(self), gameObject);
}

MonoObject* GameObject_CreatePrimitive(int type)
{
    return GameObjectWrapperOf(CreatePrimitive(type));
}

MonoObject* GameObject_Find(MonoString* name)
{
    // The path search yields a Transform, and the script gets the game object that owns it, or
    // null when nothing matches. The converted string is a temporary that lives until the end of
    // this statement, long enough for c_str().
    Transform* transform = FindGameObjectByPath(ManagedStringToEngineString(name).c_str());
    return transform != nullptr ? GameObjectWrapperOf(transform->GetGameObjectPtr()) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
{
    // An undefined tag name raises in TagFromName before the search starts, so a misspelt tag is
    // not mistaken for a tag that no object carries.
    return GameObjectWrapperOf(FindGameObjectWithTag(TagFromName(tag)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tagName)
{
    dynamic_array<GameObject*>& results = TagSearchResults();
    // Clearing on entry makes the result independent of whatever an earlier call left behind,
    // should it have ended before its own final clear.
    results.clear();
    FindGameObjectsWithTag(TagFromName(tagName), results);
    // The array is made after the search, when the number of matches is known, so it has exactly
    // one slot per match. No match gives an empty array, not null.
    MonoArray* array = NewManagedArray(GetManagedClassForClassIDGlobal(GameObject::GetClassIDStatic()), results.size());
    for (size_t i = 0; i < results.size(); ++i)
        ManagedArraySetPointer(array, i, GameObjectWrapperOf(results[i]));
    // Empties the shared list so that it holds no pointers to game objects that may be destroyed
    // before the next search.
    results.clear();
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    // The object is converted first, so a dead one raises before the class name is looked at.
    GameObject& gameObject = GameObjectOrThrow(self);
    return AddComponentByName(gameObject, ManagedStringToEngineString(className).c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self,
                                                                                    MonoReflectionType* type)
{
    return AddComponentWithType(GameObjectOrThrow(self), type);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfManagedType(GameObjectOrThrow(self), type);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
{
    return GetComponentByName(GameObjectOrThrow(self), ManagedStringToEngineString(name));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoReflectionType* type,
                                                                           ManagedBool typed, ManagedBool recursive,
                                                                           ManagedBool includeInactive, ManagedBool reverse)
{
    // The four flags have the same type, so the compiler would accept a swapped pair. Their order
    // must be kept as typed, recursive, includeInactive, reverse.
    return CollectComponentsOfManagedType(GameObjectOrThrow(self), type, BoolFromManaged(typed), BoolFromManaged(recursive),
                                          BoolFromManaged(includeInactive), BoolFromManaged(reverse));
}

// An internal call receives the managed object but not the name of the property used. Each index
// therefore gets a function of its own, with the table row fixed at compile time.
template <int Index>
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GameObject_Shortcut(MonoObject* self)
{
    const ShortcutProperty& property = kShortcutProperties[Index];
    return ShortcutComponent(GameObjectOrThrow(self), property.classID, property.exact);
}

VARAV_RAISES_MANAGED_EXCEPTION int GameObject_get_layer(MonoObject* self)
{
    return static_cast<int>(GameObjectOrThrow(self).GetLayer());
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_set_layer(MonoObject* self, int layer)
{
    // No range test happens here. The conversion is unsigned, so a layer of -1 reaches SetLayer as
    // 4294967295.
    GameObjectOrThrow(self).SetLayer(static_cast<uint32_t>(layer));
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool GameObject_get_activeSelf(MonoObject* self)
{
    return GameObjectOrThrow(self).IsActiveFlagSet();
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool GameObject_get_activeInHierarchy(MonoObject* self)
{
    return GameObjectOrThrow(self).IsActive();
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_SetActive(MonoObject* self, ManagedBool active)
{
    GameObjectOrThrow(self).SetActive(BoolFromManaged(active));
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_SetActiveRecursively(MonoObject* self, ManagedBool active)
{
    GameObjectOrThrow(self).SetActiveRecursively(BoolFromManaged(active));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* GameObject_get_tag(MonoObject* self)
{
    return TagName(GameObjectOrThrow(self));
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_set_tag(MonoObject* self, MonoString* tag)
{
    // The object is converted before the tag. With a dead object and an undefined tag, the script
    // sees the null reference exception.
    GameObject& gameObject = GameObjectOrThrow(self);
    SetTag(gameObject, TagFromName(tag));
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    // Here the tag is resolved first, the reverse of set_tag, so an undefined tag raises even for
    // a dead object. It also means that an undefined name gives an exception and not false.
    const int number = TagFromName(tag);
    return GameObjectOrThrow(self).GetTag() == number;
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool GameObject_get_isStatic(MonoObject* self)
{
    // The conversion is kept for its exception alone: a dead object raises, and a live one reports
    // false whatever was assigned before.
    GameObjectOrThrow(self);
    return false;
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_set_isStatic(MonoObject* self, ManagedBool)
{
    // The assigned value is dropped, but a dead object still raises as it would with a working
    // setter.
    GameObjectOrThrow(self);
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool GameObject_get_isStaticBatchable(MonoObject* self)
{
    GameObjectOrThrow(self);
    return false;
}

// The unnamed int fills the place of the managed call's last argument and is ignored, here and in
// the two variants below.
VARAV_RAISES_MANAGED_EXCEPTION void GameObject_SendMessage(MonoObject* self, MonoString* method, MonoObject* value, int)
{
    SendScriptMessageToGameObject(GameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_SendMessageUpwards(MonoObject* self, MonoString* method,
                                                                 MonoObject* value, int)
{
    SendScriptMessageUpwards(GameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_BroadcastMessage(MonoObject* self, MonoString* method,
                                                               MonoObject* value, int)
{
    BroadcastScriptMessage(GameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

// Neither argument is touched, so the call logs its error even for a dead object and raises
// nothing.
void GameObject_PlayAnimation(MonoObject*, MonoObject*)
{
    LogMessage("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();", 0, "", __LINE__,
               kLogModeError);
}

VARAV_RAISES_MANAGED_EXCEPTION void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    // The game object is converted before the clip; either raises when it is null or dead.
    Object* gameObject = GetEngineObjectOfManagedObject(self, GameObject::GetClassIDStatic());
    // Tested by hand instead of through GameObjectOrThrow, so the exception is raised with an
    // empty message by the same function as for the clip.
    if (gameObject == nullptr || !gameObject->IsDerivedFrom(GameObject::GetClassIDStatic()))
        RaiseNullReferenceException("");
    Object* animationClip = GetEngineObjectOfManagedObject(clip, kAnimationClipClassID);
    if (animationClip == nullptr || !animationClip->IsDerivedFrom(kAnimationClipClassID))
        RaiseNullReferenceException("");
    // The module is asked for after both arguments are checked, so bad arguments raise whether or
    // not animation is present. Without the module a warning is logged against the game object and
    // nothing is sampled.
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
    {
        LogMessage("SampleAnimation: animation is not available in this player.", 0, "", __LINE__, kLogModeWarning,
                   gameObject->GetInstanceID());
        return;
    }
    // The class test above is what makes the static_cast valid. The clip is passed as a plain
    // Object because its type is not known here.
    animation->SampleAnimation(*static_cast<GameObject*>(gameObject), *animationClip, time);
}

void GameObject_StopAnimation(MonoObject*)
{
    LogMessage("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", 0, "", __LINE__,
               kLogModeError);
}

// Adds the class prefix, so "Find" is registered as "VaravEngine.GameObject::Find".
void RegisterGameObjectCall(const char* name, const void* function)
{
    mono_add_internal_call((std::string("VaravEngine.GameObject::") + name).c_str(), function);
}

// The fold expression expands to one registration per index, pairing the name in row Index with
// the function instantiated for that same row.
template <int... Index>
void RegisterGameObjectShortcuts(std::integer_sequence<int, Index...>)
{
    (RegisterGameObjectCall(kShortcutProperties[Index].name, reinterpret_cast<const void*>(&GameObject_Shortcut<Index>)), ...);
}
} // namespace

void RegisterGameObjectBindings()
{
    InstallComponentScriptHooks();
    RegisterGameObjectCall("Internal_CreateGameObject", reinterpret_cast<const void*>(&GameObject_Internal_CreateGameObject));
    RegisterGameObjectCall("CreatePrimitive", reinterpret_cast<const void*>(&GameObject_CreatePrimitive));
    RegisterGameObjectCall("Find", reinterpret_cast<const void*>(&GameObject_Find));
    RegisterGameObjectCall("FindGameObjectWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectWithTag));
    RegisterGameObjectCall("FindGameObjectsWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectsWithTag));
    RegisterGameObjectCall("AddComponent", reinterpret_cast<const void*>(&GameObject_AddComponent));
    RegisterGameObjectCall("Internal_AddComponentWithType", reinterpret_cast<const void*>(&GameObject_Internal_AddComponentWithType));
    RegisterGameObjectCall("GetComponent", reinterpret_cast<const void*>(&GameObject_GetComponent));
    RegisterGameObjectCall("GetComponentByName", reinterpret_cast<const void*>(&GameObject_GetComponentByName));
    RegisterGameObjectCall("GetComponentsInternal", reinterpret_cast<const void*>(&GameObject_GetComponentsInternal));
    // The literal 18 must equal the number of table rows. A smaller number would leave the last
    // properties without a native function, and a larger one would read past the end of the table.
    RegisterGameObjectShortcuts(std::make_integer_sequence<int, 18>());
    RegisterGameObjectCall("get_layer", reinterpret_cast<const void*>(&GameObject_get_layer));
    RegisterGameObjectCall("set_layer", reinterpret_cast<const void*>(&GameObject_set_layer));
    RegisterGameObjectCall("get_activeSelf", reinterpret_cast<const void*>(&GameObject_get_activeSelf));
    RegisterGameObjectCall("get_activeInHierarchy", reinterpret_cast<const void*>(&GameObject_get_activeInHierarchy));
    // The older active property reads the same function as activeInHierarchy, not activeSelf,
    // while set_active below shares SetActive. A change to either function therefore affects two
    // managed members.
    RegisterGameObjectCall("get_active", reinterpret_cast<const void*>(&GameObject_get_activeInHierarchy));
    RegisterGameObjectCall("SetActive", reinterpret_cast<const void*>(&GameObject_SetActive));
    RegisterGameObjectCall("set_active", reinterpret_cast<const void*>(&GameObject_SetActive));
    RegisterGameObjectCall("SetActiveRecursively", reinterpret_cast<const void*>(&GameObject_SetActiveRecursively));
    RegisterGameObjectCall("get_tag", reinterpret_cast<const void*>(&GameObject_get_tag));
    RegisterGameObjectCall("set_tag", reinterpret_cast<const void*>(&GameObject_set_tag));
    RegisterGameObjectCall("CompareTag", reinterpret_cast<const void*>(&GameObject_CompareTag));
    RegisterGameObjectCall("get_isStatic", reinterpret_cast<const void*>(&GameObject_get_isStatic));
    RegisterGameObjectCall("set_isStatic", reinterpret_cast<const void*>(&GameObject_set_isStatic));
    RegisterGameObjectCall("get_isStaticBatchable", reinterpret_cast<const void*>(&GameObject_get_isStaticBatchable));
    RegisterGameObjectCall("SendMessage", reinterpret_cast<const void*>(&GameObject_SendMessage));
    RegisterGameObjectCall("SendMessageUpwards", reinterpret_cast<const void*>(&GameObject_SendMessageUpwards));
    RegisterGameObjectCall("BroadcastMessage", reinterpret_cast<const void*>(&GameObject_BroadcastMessage));
    RegisterGameObjectCall("PlayAnimation", reinterpret_cast<const void*>(&GameObject_PlayAnimation));
    RegisterGameObjectCall("StopAnimation", reinterpret_cast<const void*>(&GameObject_StopAnimation));
    RegisterGameObjectCall("SampleAnimation", reinterpret_cast<const void*>(&GameObject_SampleAnimation));
}

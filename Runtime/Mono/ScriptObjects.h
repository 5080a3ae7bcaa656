#pragma once
// The engine side of the script calls that find, compare, message and destroy engine objects by
// managed type: component lookups by managed class, script messages, object searches, equality
// of handles, delayed destruction, and the script half of the component rules. The internal
// calls of Object, Component and GameObject convert their arguments and call these. Main thread
// only.
//
// A managed class is a native class when the runtime manager maps it to a class ID, otherwise a
// script class, which only script behaviours (class 114) carry.

#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

class Behaviour;
class MonoBehaviour;
class Object;
namespace Varav
{
class Component;
class GameObject;
}

enum
{
    kFindObjectsAnyLoaded = 0,
    kFindObjectsSceneInUse = 1,
    kFindObjectsEverything = 2
};

// The engine object behind a managed handle: null for a null reference or instance ID 0; the
// cached native pointer when set; otherwise the instance ID dereferenced (loading a stored object)
// and kept only when its class derives from the expected class. GetOrThrow raises
// NullReferenceException with an empty message instead of answering null, so it may be used only
// inside an internal call.
template <class T>
struct ScriptingObjectToObject;

template <>
struct ScriptingObjectToObject<Object>
{
    static Object* GetIfObject(MonoObject* object);
    VARAV_RAISES_MANAGED_EXCEPTION static Object& GetOrThrow(MonoObject* object);
};

template <>
struct ScriptingObjectToObject<Varav::Component>
{
    static Varav::Component* GetIfObject(MonoObject* object);
    VARAV_RAISES_MANAGED_EXCEPTION static Varav::Component& GetOrThrow(MonoObject* object);
};

// The instance ID of a handle, 0 for a null reference; nothing is dereferenced.
int32_t ManagedObjectToInstanceID(MonoObject* object);

MonoClass* GetManagedClassForClassIDGlobal(int classID);
// -1 for a class that is no engine object or whose chain names no native class.
int ManagedClassToClassID(MonoClass* klass);

// Null: false; a set native pointer: true; else the instance ID must name an object that is not
// a script behaviour (a script handle without native pointer is dead).
bool IsManagedObjectAlive(MonoObject* object);
// Dead handles (null or not alive) equal each other; live ones are equal by instance ID.
bool CompareEngineObjects(MonoObject* lhs, MonoObject* rhs);

// The component's managed class (its script's class for a script behaviour) is the class or
// derives from it.
bool ComponentMatchesManagedClass(Varav::Component& component, MonoClass* klass);
// The types named by the required-component attributes of the class and its bases, or null.
MonoArray* GetRequiredComponentsOfClass(MonoClass* klass);

// Transform, Camera and Animation match their exact class only; other native classes any
// derived class; script classes script behaviours whose instance's class derives from them.
Varav::Component* FindComponentOfManagedClass(Varav::GameObject& gameObject, MonoClass* klass);
MonoObject* GetComponentOfManagedClass(Varav::GameObject& gameObject, MonoClass* klass);
// Raises ArgumentException "Type cannot be null." for a null type: only inside an internal call.
MonoObject* GetComponentOfManagedType(Varav::GameObject& gameObject, MonoReflectionType* type);
// Never null for a type with a class; an element class of Component unless typed.
MonoArray* CollectComponentsOfManagedType(Varav::GameObject& gameObject, MonoReflectionType* type, bool typedArray,
                                          bool recursive, bool includeInactive, bool upwards);
MonoObject* GetComponentByName(Varav::GameObject& gameObject, const std::string& name);

// Every script behaviour of an active game object that has the method, disabled ones too, in
// component order; stops when a receiver destroys the game object. True when one was called.
bool SendScriptMessageToGameObject(Varav::GameObject& gameObject, const std::string& methodName, MonoObject* argument);
bool SendScriptMessageUpwards(Varav::GameObject& gameObject, const std::string& methodName, MonoObject* argument);
bool BroadcastScriptMessage(Varav::GameObject& gameObject, const std::string& methodName, MonoObject* argument);

// Logs and answers null for a type without class or one that is no engine object.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode);

void DisableBehavioursOfGameObject(Varav::GameObject& gameObject);
Behaviour* CastToBehaviour(int32_t instanceID);
// A delay of 0 or less switches the object's behaviours off at once (for a game object also those
// of its direct children); the destruction waits for the delayed-call manager.
void DestroyObjectDelayed(int32_t instanceID, float delay);

// Script objects without a game object (scriptable objects). The instance, or null when it could
// not be made; the by-name form logs why.
void AwakeNewScriptObject(MonoBehaviour& behaviour);
MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type);
MonoObject* CreateScriptableObjectByName(const std::string& className);
// Called from the managed constructor: an object the engine did not make (a script wrote `new`)
// gets its native behaviour here, with a warning. Answers the instance ID.
int32_t EnsureNativeScriptableObject(MonoObject* object);

// Deletes at once without touching the object's file, so that it can be loaded again.
void UnloadAssetObject(Object* object);

// The script half of the component rules; installed with the runtime.
void InstallComponentScriptHooks();
void UninstallComponentScriptHooks();

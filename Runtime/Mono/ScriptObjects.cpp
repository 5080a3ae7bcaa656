/*
 * Connects managed script code with native objects: it finds components by managed type, delivers
 * messages to scripts, searches loaded objects, creates scriptable objects and answers the
 * component code's questions about scripts. Managed types are first turned into a class and then
 * into a native class ID or a script class, which decides how candidates are compared. Scripts
 * that run during a call may destroy the objects being walked, so the message and creation paths
 * remember an instance ID and check it before touching the object again.
 * InstallComponentScriptHooks hands the component code a table of functions from here.
 */
#include "Runtime/Mono/ScriptObjects.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"

using Varav::Component;
using Varav::GameObject;

namespace
{
enum
{
    kCameraClassID = 20,
    kAnimationClassID = 111,
    kCubemapClassID = 89,
    // Bit of an object's flag word; FindAllObjectsOfType skips objects that carry it unless it was
    // asked for everything.
    kHiddenFromSearchesFlag = 1u << 17,
    // Positions in the class table's method list. Both methods take one type object as their
    // argument.
    kRequiredComponentsMethod = 78,
    kDisallowingMultipleMethod = 79,
    // Up to this many candidates the search keeps its wrappers on the stack.
    kFindObjectsStackCandidates = 496
};

// Null when there is no manager, so lookups made before it exists or after it is gone simply find
// nothing.
MonoClass* ScriptObjectTableClass(int index)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetClassTable().GetClass(index) : nullptr;
}

ScriptingMethodRecord* TableMethod(int index)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetClassTable().GetMethod(index) : nullptr;
}

MonoClass* ClassOfType(MonoReflectionType* type)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (type == nullptr || manager == nullptr)
        return nullptr;
    return ManagedClassOfTypeObject(type, manager->GetTypeCache());
}

// Returns -1 without a manager or a class. ComponentSelector reads -1 as "not a native class" and
// compares script classes instead.
int NativeClassIDOf(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr && klass != nullptr ? manager->GetClassIDForManagedClass(klass) : -1;
}

// These three classes are matched by equality alone. A component whose class merely derives from
// one of them is not returned when that class is asked for.
bool IsExactMatchClass(int classID)
{
    return classID == Varav::kTransformClassID || classID == kCameraClassID || classID == kAnimationClassID;
}

bool MatchesNativeClass(int componentClassID, int classID)
{
    return IsExactMatchClass(classID) ? componentClassID == classID : IsDerivedFromClassID(componentClassID, classID);
}

// The component must be a script behaviour, because the cast is unchecked. Null means that it has
// no managed instance at the moment.
MonoClass* ScriptInstanceClass(Component& component)
{
    MonoObject* instance = static_cast<MonoBehaviour&>(component).GetInstance();
    return instance != nullptr ? ManagedObjectGetClass(instance) : nullptr;
}

// How a managed class selects components: by native class ID, or as a script class.
struct ComponentSelector
{
    int classID;
    MonoClass* scriptClass;

    explicit ComponentSelector(MonoClass* klass) : classID(NativeClassIDOf(klass)), scriptClass(klass) {}

    // Reads the class ID first and fetches the component only for script behaviours. A selector
    // with neither a native ID nor a class matches nothing.
    bool Matches(GameObject& gameObject, int index) const
    {
        const int componentClassID = gameObject.GetComponentClassIDAtIndex(index);
        if (classID != -1)
            return MatchesNativeClass(componentClassID, classID);
        if (scriptClass == nullptr || componentClassID != kScriptBehaviourClassID)
            return false;
        Component* component = gameObject.GetComponentPtrAtIndex(index);
        MonoClass* instanceClass = component != nullptr ? ScriptInstanceClass(*component) : nullptr;
        // The class of the live instance is compared, so a script matches its own class and its
        // bases, and a behaviour without an instance never matches.
        return instanceClass != nullptr && ManagedClassIsSubclassOf(instanceClass, scriptClass);
    }
};

GameObject* GameObjectOf(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

// Looks the ID up and compares addresses without reading through the pointer, so it may be asked
// about an object that is already deleted. The ID must have been read while the object was alive.
bool StillExists(Object* object, int32_t instanceID)
{
    return instanceID != 0 && Object::FindLoadedObject(instanceID) == object;
}

void CollectMatching(GameObject& gameObject, const ComponentSelector& selector, bool includeInactive,
                     std::vector<Component*>& out)
{
    // An inactive game object adds nothing, whatever components it has.
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (selector.Matches(gameObject, i))
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            {
                if (out.empty())
                    out.reserve(10);
                out.push_back(component);
            }
}

// Depth first, with a parent's components ahead of its children's. An inactive parent is skipped
// but still descended into, and each child is then judged by its own active state.
void CollectInChildren(GameObject& gameObject, const ComponentSelector& selector, bool includeInactive,
                       std::vector<Component*>& out)
{
    CollectMatching(gameObject, selector, includeInactive, out);
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = GameObjectOf(transform->GetChildPtr(i)))
            CollectInChildren(*child, selector, includeInactive, out);
}

// False when the game object did not survive its receivers.
bool BroadcastInto(GameObject& gameObject, const std::string& methodName, MonoObject* argument, bool& called)
{
    // Read before any script runs, since the object may be gone by the time it is needed.
    const int32_t instanceID = gameObject.GetInstanceID();
    called |= SendScriptMessageToGameObject(gameObject, methodName, argument);
    if (!StillExists(&gameObject, instanceID))
        return false;
    Transform* transform = gameObject.GetTransformPtr();
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = GameObjectOf(transform->GetChildPtr(i));
        // A game object destroyed anywhere below ends the whole broadcast: each level returns
        // false to the one above, and the remaining siblings get no message.
        if (child != nullptr && !BroadcastInto(*child, methodName, argument, called))
            return false;
        if (!StillExists(&gameObject, instanceID))
            return false;
        // Receivers can change the hierarchy, so the transform is fetched again and the child
        // count read again for every step.
        transform = gameObject.GetTransformPtr();
    }
    return true;
}

// Calls a managed helper that takes a type and answers with a type. A missing method, a null
// class, an exception and a null answer all come back as null.
MonoClass* InvokeForClass(int methodIndex, MonoClass* klass)
{
    ScriptingMethodRecord* method = TableMethod(methodIndex);
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.PushObject(reinterpret_cast<MonoObject*>(GetManagedTypeObject(klass)));
    MonoObject* result = invocation.ExecuteDiscardingException();
    return result != nullptr ? ClassOfType(reinterpret_cast<MonoReflectionType*>(result)) : nullptr;
}

// Returns null when the script may be added, otherwise a format with one "%s" for the script's
// name. A class that was not found is reported ahead of the editor check, and the editor check
// ahead of the remaining kinds. Of the kinds, only MonoBehaviour scripts pass; a ScriptableObject
// script gets the default text.
const char* ScriptKindRefusal(int scriptType, bool isEditorScript)
{
    if (scriptType == kScriptTypeClassNotFound)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in "
               "the script!";
    if (isEditorScript)
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be "
               "outside the 'Editor' folder.";
    switch (scriptType)
    {
    case kScriptTypeMonoBehaviourDerived: return nullptr;
    case kScriptTypeClassIsInterface: return "Can't add script behaviour %s. The script can't be an interface!";
    case kScriptTypeClassIsAbstract: return "Can't add script behaviour %s. The script class can't be abstract!";
    case kScriptTypeNotInitialized:
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished "
               "and try again.";
    case kScriptTypeClassIsGeneric: return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    default: return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    }
}

// An entry without a script class is a native component, so it is compared through the managed
// class that stands for its class ID.
bool EntryMatchesClass(const ComponentEntry& entry, MonoClass* klass)
{
    MonoClass* entryClass =
        entry.scriptClass != nullptr ? entry.scriptClass : GetManagedClassForClassIDGlobal(entry.classID);
    return entryClass != nullptr && ManagedClassIsSubclassOf(entryClass, klass);
}

// The two skipped components let a caller ask what would still match without them; null skips
// nothing.
bool GameObjectHasMatching(GameObject& gameObject, MonoClass* klass, const Component* skipA, const Component* skipB)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component != skipA && component != skipB &&
            ComponentMatchesManagedClass(*component, klass))
            return true;
    }
    return false;
}

// Checks that a script may be added to a game object and queues the components it requires.
// Returns false with the error text set at the first refusal; a null class has no requirements and
// succeeds.
bool CollectScriptRequirements(GameObject& gameObject, MonoClass* scriptClass, ComponentEntryList& output,
                               ComponentEntryList& pending, std::string& error)
{
    if (scriptClass == nullptr)
        return true;
    MonoScript* script = FindMonoScriptForClass(scriptClass);
    const std::string scriptName = script != nullptr ? script->GetDeclaredName() : GetManagedClassName(scriptClass);
    // The kind can be checked only through a script asset; a class without one goes straight on to
    // the next checks.
    if (script != nullptr)
        if (const char* refusal = ScriptKindRefusal(script->GetScriptType(), script->IsEditorScript()))
        {
            error = FormatString(refusal, scriptName.c_str());
            return false;
        }

    // The helper names the class that may occur only once. An existing script of that class, or of
    // one derived from it, blocks the new one.
    if (MonoClass* disallowing = InvokeForClass(kDisallowingMultipleMethod, scriptClass))
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != kScriptBehaviourClassID)
                continue;
            Component* existing = gameObject.GetComponentPtrAtIndex(i);
            MonoClass* existingClass = existing != nullptr ? static_cast<MonoBehaviour*>(existing)->GetClass() : nullptr;
            if (existingClass != nullptr && ManagedClassIsSubclassOf(existingClass, disallowing))
            {
                error = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                     scriptName.c_str(), gameObject.GetName(), GetManagedClassName(disallowing));
                return false;
            }
        }

    MonoArray* required = GetRequiredComponentsOfClass(scriptClass);
    for (uintptr_t i = 0; i < ManagedArrayLengthOrZero(required); ++i)
    {
        MonoClass* klass = ClassOfType(reinterpret_cast<MonoReflectionType*>(ManagedArrayGetObject(required, i)));
        if (klass == nullptr)
            continue;
        bool satisfied = GameObjectHasMatching(gameObject, klass, nullptr, nullptr);
        // Components already queued count as present, so one that several scripts require is not
        // queued again for each of them.
        for (const ComponentEntry& entry : pending)
            satisfied = satisfied || EntryMatchesClass(entry, klass);
        if (satisfied)
            continue;
        int classID = -1;
        MonoClass* addedScript = nullptr;
        if (StrICmp(GetManagedClassNamespace(klass), "VaravEngine") == 0)
        {
            // An engine class name counts only when it names a component. Otherwise the ID stays
            // -1 and the class is looked up as a script.
            const int engineID = Object::ClassNameToIDFromCString(GetManagedClassName(klass));
            if (engineID != -1 && IsDerivedFromClassID(engineID, kComponentClassID))
                classID = engineID;
        }
        if (classID == -1)
        {
            MonoScript* requiredScript = FindMonoScriptForClass(klass);
            // A requirement without a resolved script can't be created, so it is passed over and
            // the script can still be added.
            if (requiredScript == nullptr || requiredScript->GetClass() == nullptr)
                continue;
            classID = kScriptBehaviourClassID;
            addedScript = requiredScript->GetClass();
        }
        // The required component goes through the same collection with the same lists, and a
        // failure there refuses the script that asked for it.
        if (!CheckRequiredClassIsConcrete(gameObject, classID, error) ||
            !CollectComponentsToAdd(gameObject, classID, addedScript, output, pending, error))
            return false;
    }
    return true;
}

Object* FindScriptForClassHook(MonoClass* klass)
{
    return FindMonoScriptForClass(klass);
}

MonoClass* FindScriptClassByNameHook(const char* name)
{
    MonoScript* script = FindMonoScriptByName(name);
    return script != nullptr ? script->GetClass() : nullptr;
}

// A script asset takes precedence, since the behaviour can then refer to it by instance ID. With
// only a class, the managed instance is built directly; with neither, the behaviour is left as it
// is.
void SetUpScriptBehaviour(Component& component, MonoClass* scriptClass, Object* script)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    if (script != nullptr)
        behaviour.SetScript(script->GetInstanceID());
    else if (scriptClass != nullptr)
        behaviour.RebuildManagedInstance(scriptClass);
}

// Finds out whether removing one component would break another script's requirements, and adds
// that script's name once for each requirement it would lose.
void CollectScriptDependants(GameObject& gameObject, Component& removed, Component& dependant,
                             std::vector<std::string>& dependants)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(dependant);
    MonoClass* klass = behaviour.GetClass();
    if (klass == nullptr)
        return;
    MonoArray* required = GetRequiredComponentsOfClass(klass);
    for (uintptr_t i = 0; i < ManagedArrayLengthOrZero(required); ++i)
    {
        MonoClass* requiredClass =
            ClassOfType(reinterpret_cast<MonoReflectionType*>(ManagedArrayGetObject(required, i)));
        if (requiredClass == nullptr || !ComponentMatchesManagedClass(removed, requiredClass))
            continue;
        // The dependant can't satisfy its own requirement, so it is skipped along with the removed
        // component. With two matching components, removing one leaves the other and nothing is
        // listed.
        if (!GameObjectHasMatching(gameObject, requiredClass, &removed, &dependant))
            dependants.push_back(behaviour.GetScriptClassName() + " (Script)");
    }
}

// The cast is unchecked here and in the next two hooks, so the component passed in must be a
// script behaviour.
MonoClass* ScriptClassHook(Component& component)
{
    return static_cast<MonoBehaviour&>(component).GetClass();
}

std::string ScriptClassNameHook(Component& component)
{
    return static_cast<MonoBehaviour&>(component).GetScriptClassName();
}

bool IsBeingDestroyedHook(Component& component)
{
    return static_cast<MonoBehaviour&>(component).IsBeingDestroyed();
}
} // namespace

Object* ScriptingObjectToObject<Object>::GetIfObject(MonoObject* object)
{
    return GetEngineObjectOfManagedObject(object, 0);
}

// Depends on RaiseNullException not returning, because the pointer is dereferenced right after it.
Object& ScriptingObjectToObject<Object>::GetOrThrow(MonoObject* object)
{
    Object* native = GetIfObject(object);
    if (native == nullptr)
        RaiseNullException(object, nullptr);
    return *native;
}

Component* ScriptingObjectToObject<Component>::GetIfObject(MonoObject* object)
{
    return static_cast<Component*>(GetEngineObjectOfManagedObject(object, kComponentClassID));
}

Component& ScriptingObjectToObject<Component>::GetOrThrow(MonoObject* object)
{
    Component* native = GetIfObject(object);
    if (native == nullptr)
        RaiseNullException(object, nullptr);
    return *native;
}

int32_t ManagedObjectToInstanceID(MonoObject* object)
{
    return object != nullptr ? GetInstanceIDOfManagedObject(object) : 0;
}

MonoClass* GetManagedClassForClassIDGlobal(int classID)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetManagedClassForClassID(classID) : nullptr;
}

// Finds the native class that backs a managed class by walking up its parents until a name is a
// known native class. For a script Player derived from MonoBehaviour, "Player" is unknown, so the
// next step finds MonoBehaviour. Returns -1 once the walk leaves the engine object classes.
int ManagedClassToClassID(MonoClass* klass)
{
    MonoClass* engineObject = ScriptObjectTableClass(kManagedEngineObject);
    MonoClass* monoBehaviour = ScriptObjectTableClass(kManagedMonoBehaviour);
    for (; klass != nullptr; klass = GetManagedClassParent(klass))
    {
        if (engineObject == nullptr || !ManagedClassIsSubclassOf(klass, engineObject))
            return -1;
        const char* name = GetManagedClassName(klass);
        // Scriptable objects are MonoBehaviour objects on the native side, so their engine base
        // class is looked up under that name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(GetManagedClassNamespace(klass), "VaravEngine") == 0)
            name = "MonoBehaviour";
        const int classID = Object::ClassNameToIDFromCString(name);
        if (classID == -1)
            continue;
        // A script class may carry an engine class's name; it is still a script behaviour.
        if (monoBehaviour != nullptr && ManagedClassIsSubclassOf(klass, monoBehaviour) &&
            !IsDerivedFromClassID(classID, kScriptBehaviourClassID))
            continue;
        return classID;
    }
    return -1;
}

// A wrapper without a native pointer still counts as alive if its ID leads to an object that is
// not a script behaviour. A script behaviour needs the pointer itself, so a detached script
// instance is dead even if its ID resolves.
bool IsManagedObjectAlive(MonoObject* object)
{
    if (object == nullptr)
        return false;
    if (GetNativePointerOfManagedObject(object) != nullptr)
        return true;
    Object* native = DerefInstanceID(GetInstanceIDOfManagedObject(object));
    return native != nullptr && native->GetClassID() != kScriptBehaviourClassID;
}

bool CompareEngineObjects(MonoObject* lhs, MonoObject* rhs)
{
    const bool lhsDead = !IsManagedObjectAlive(lhs);
    const bool rhsDead = !IsManagedObjectAlive(rhs);
    // Null and destroyed objects are equal to each other and unequal to every live one, so
    // comparing a destroyed object with null gives true.
    if (lhsDead || rhsDead)
        return lhsDead && rhsDead;
    return GetInstanceIDOfManagedObject(lhs) == GetInstanceIDOfManagedObject(rhs);
}

// Takes a script's class from the behaviour and a native component's class from its class ID, then
// accepts the asked class or a base of it.
bool ComponentMatchesManagedClass(Component& component, MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    MonoClass* componentClass = component.GetClassID() == kScriptBehaviourClassID
                                    ? static_cast<MonoBehaviour&>(component).GetClass()
                                    : GetManagedClassForClassIDGlobal(component.GetClassID());
    return componentClass != nullptr && ManagedClassIsSubclassOf(componentClass, klass);
}

MonoArray* GetRequiredComponentsOfClass(MonoClass* klass)
{
    ScriptingMethodRecord* method = TableMethod(kRequiredComponentsMethod);
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.PushObject(reinterpret_cast<MonoObject*>(GetManagedTypeObject(klass)));
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Execute(&exception);
    // An exception is turned into null, which callers read as an empty list through
    // ManagedArrayLengthOrZero.
    return exception == nullptr ? reinterpret_cast<MonoArray*>(result) : nullptr;
}

// Returns the first match in component order, whether or not the game object is active.
Component* FindComponentOfManagedClass(GameObject& gameObject, MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    const ComponentSelector selector(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (selector.Matches(gameObject, i))
            return gameObject.GetComponentPtrAtIndex(i);
    return nullptr;
}

MonoObject* GetComponentOfManagedClass(GameObject& gameObject, MonoClass* klass)
{
    return ToMonoObject(GetOrCreateManagedWrapper(FindComponentOfManagedClass(gameObject, klass)));
}

MonoObject* GetComponentOfManagedType(GameObject& gameObject, MonoReflectionType* type)
{
    // A null type raises an exception in the caller, while a type that gives no class just finds
    // no component.
    if (type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return GetComponentOfManagedClass(gameObject, ClassOfType(type));
}

// Collects from the game object alone, from its whole subtree, or from it and its ancestors. The
// upwards flag has an effect only together with the recursive one.
MonoArray* CollectComponentsOfManagedType(GameObject& gameObject, MonoReflectionType* type, bool typedArray,
                                          bool recursive, bool includeInactive, bool upwards)
{
    MonoClass* klass = ClassOfType(type);
    std::vector<Component*> found;
    if (klass != nullptr)
    {
        const ComponentSelector selector(klass);
        if (!recursive)
            CollectMatching(gameObject, selector, includeInactive, found);
        else if (!upwards)
            CollectInChildren(gameObject, selector, includeInactive, found);
        else
            for (GameObject* current = &gameObject; current != nullptr;)
            {
                CollectMatching(*current, selector, includeInactive, found);
                Transform* transform = current->GetTransformPtr();
                current = transform != nullptr ? GameObjectOf(transform->GetParent()) : nullptr;
            }
    }
    // The array has the asked element type only if the caller wants that and the type gave a
    // class; otherwise it is an array of Component. An unknown type therefore gives an empty
    // array, not null.
    MonoClass* elementClass = typedArray && klass != nullptr ? klass : GetManagedClassForClassIDGlobal(kComponentClassID);
    if (elementClass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        ManagedArraySetObject(array, i, ToMonoObject(GetOrCreateManagedWrapper(found[i])));
    return array;
}

// Tries the name as a native component class, then as the class name of a script asset, and last
// as the full class name of a script on this game object.
MonoObject* GetComponentByName(GameObject& gameObject, const std::string& name)
{
    const int classID = Object::ClassNameToID(name);
    if (classID != -1 && IsDerivedFromClassID(classID, kComponentClassID))
        return ToMonoObject(GetOrCreateManagedWrapper(gameObject.FindComponentDerived(classID)));

    MonoClass* klass = nullptr;
    if (MonoScript* script = FindMonoScriptByName(name.c_str()))
        klass = script->GetClass();
    else if (name.empty())
        return nullptr;
    else
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(kScriptBehaviourClassID))
                continue;
            MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
            // Finds scripts whose name includes a namespace, such as "Game.Player", which the
            // lookup by plain class name does not match.
            if (behaviour.GetFullScriptClassName() == name)
                klass = behaviour.GetClass();
        }
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(kScriptBehaviourClassID))
            continue;
        MonoObject* instance = static_cast<MonoBehaviour*>(component)->GetInstance();
        // Scripts derived from the named class are accepted too, and the first one in component
        // order is returned.
        if (instance != nullptr && ManagedClassIsSubclassOf(ManagedObjectGetClass(instance), klass))
            return instance;
    }
    return nullptr;
}

// Calls the named method on every script of an active game object that has it, and tells whether
// any was called. Behaviours without a managed instance are passed over.
bool SendScriptMessageToGameObject(GameObject& gameObject, const std::string& methodName, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    const int32_t instanceID = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kScriptBehaviourClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodRecord* method = behaviour->FindMethod(methodName.c_str());
        if (method == nullptr)
            continue;
        behaviour->CallMethodAndStartCoroutine(method, argument);
        called = true;
        // The called method may have destroyed the game object, so the loop must not read its
        // component count again without this check.
        if (!StillExists(&gameObject, instanceID))
            return true;
    }
    return called;
}

bool SendScriptMessageUpwards(GameObject& gameObject, const std::string& methodName, MonoObject* argument)
{
    bool called = false;
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        const int32_t instanceID = current->GetInstanceID();
        called |= SendScriptMessageToGameObject(*current, methodName, argument);
        if (!StillExists(current, instanceID))
            break;
        // The parent is read after the receivers have run, so a move they made decides where the
        // message goes next.
        Transform* transform = current->GetTransformPtr();
        current = transform != nullptr ? GameObjectOf(transform->GetParent()) : nullptr;
    }
    return called;
}

// Returns whether any script was called; whether the game object survived is not passed on.
bool BroadcastScriptMessage(GameObject& gameObject, const std::string& methodName, MonoObject* argument)
{
    bool called = false;
    BroadcastInto(gameObject, methodName, argument, called);
    return called;
}

// Lists the loaded objects of a managed type. Candidates are gathered by native class, filtered by
// mode and managed class, and copied into an array of exactly the right length. Returns null after
// logging for a type that can't be searched.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode)
{
    MonoClass* klass = ClassOfType(type);
    if (klass == nullptr)
    {
        LogMessage("FindAllObjectsOfType: Invalid Type", 0, "", __LINE__, kLogModeError);
        return nullptr;
    }
    const int classID = ManagedClassToClassID(klass);
    // A class outside the engine object hierarchy gives -1 and is refused here.
    if (classID < 0 || classID >= kClassDerivationStride)
    {
        LogMessage(std::string("FindAllObjectsOfType: The type has to be derived from VaravEngine.Object. Type is ") +
                       GetManagedClassName(klass) + ".",
                   0, "", __LINE__, kLogModeError);
        return nullptr;
    }
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(classID, &ids, true);

    MonoObject* stackCandidates[kFindObjectsStackCandidates];
    std::vector<MonoObject*> heapCandidates;
    MonoObject** kept = stackCandidates;
    // 496 candidates still fit on the stack, and 497 move to the heap. Either buffer has room for
    // every ID, so the count can't run past it.
    if (ids.size() > kFindObjectsStackCandidates)
    {
        heapCandidates.resize(ids.size());
        kept = heapCandidates.data();
    }
    size_t count = 0;
    for (int32_t id : ids)
    {
        Object* object = DerefInstanceID(id);
        if (object == nullptr)
            continue;
        if ((object->GetFlagWord() & kHiddenFromSearchesFlag) != 0 && mode != kFindObjectsEverything)
            continue;
        if (mode == kFindObjectsSceneInUse)
        {
            if (object->IsPersistent())
                continue;
            if (object->IsDerivedFrom(GameObject::GetClassIDStatic()) && !static_cast<GameObject*>(object)->IsActive())
                continue;
            if (object->IsDerivedFrom(kComponentClassID))
            {
                // A scriptable object has no game object, so it is exempt from the owner check.
                // Every other component needs an active owner to count as in use.
                const bool scriptable = object->IsDerivedFrom(kScriptBehaviourClassID) &&
                                        static_cast<MonoBehaviour*>(object)->GetScriptType() ==
                                            kScriptTypeScriptableObjectDerived;
                GameObject* owner = static_cast<Component*>(object)->GetGameObjectPtr();
                if (!scriptable && (owner == nullptr || !owner->IsActive()))
                    continue;
            }
        }
        MonoObject* wrapper = ToMonoObject(GetOrCreateManagedWrapper(object));
        if (object->IsDerivedFrom(kScriptBehaviourClassID) && wrapper == nullptr)
            wrapper = static_cast<MonoBehaviour*>(object)->GetInstance();
        if (wrapper == nullptr)
            continue;
        // All scripts share one native class, so a search for Player also gathers every other
        // script; comparing managed classes removes those. Cubemap objects get the same check.
        if ((object->GetClassID() == kScriptBehaviourClassID || object->IsDerivedFrom(kCubemapClassID)) &&
            !ManagedClassIsSubclassOf(ManagedObjectGetClass(wrapper), klass))
            continue;
        kept[count++] = wrapper;
    }
    MonoArray* array = NewManagedArray(klass, count);
    for (size_t i = 0; i < count; ++i)
        ManagedArraySetObject(array, i, kept[i]);
    return array;
}

// The count is read again on each step, because disabling a behaviour can run script code that
// changes the components.
void DisableBehavioursOfGameObject(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

Behaviour* CastToBehaviour(int32_t instanceID)
{
    Object* object = DerefInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(Behaviour::GetClassIDStatic()) ? static_cast<Behaviour*>(object)
                                                                                      : nullptr;
}

// Schedules an object's destruction. Without a delay, its behaviours are disabled first, so
// scripts see OnDisable during this call and not when the object finally goes. An ID that leads to
// no object is ignored.
void DestroyObjectDelayed(int32_t instanceID, float delay)
{
    Object* object = DerefInstanceID(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (Behaviour* behaviour = CastToBehaviour(instanceID))
            behaviour->SetEnabled(false);
        else if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            // This covers the game object and its direct children; deeper levels are not visited
            // here.
            DisableBehavioursOfGameObject(gameObject);
            Transform* transform = gameObject.GetTransformPtr();
            for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
                if (GameObject* child = GameObjectOf(transform->GetChildPtr(i)))
                    DisableBehavioursOfGameObject(*child);
        }
        // A script's OnDisable may have destroyed it already.
        if (!StillExists(object, instanceID))
            return;
    }
    // A zero delay takes this path as well, so destruction is always left to the scheduler.
    ScheduleDelayedDestroy(object, delay);
}

// Defaults come first so that the later steps can override them. Callers must attach the script or
// managed instance beforehand, because awakening is the last step.
void AwakeNewScriptObject(MonoBehaviour& behaviour)
{
    behaviour.ResetToDefaults();
    behaviour.ResetFromSurroundings();
    behaviour.AwakeAfterLoad(MonoScript::kRunTimeCreatedAwakeMode);
}

namespace
{
MonoBehaviour* NewScriptObject()
{
    return static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

MonoObject* InstanceOfNewScriptObject(MonoBehaviour& behaviour)
{
    // Awakening can run script code that destroys the behaviour. The ID is read first, so that
    // case gives null instead of a read from a deleted object.
    const int32_t instanceID = behaviour.GetInstanceID();
    AwakeNewScriptObject(behaviour);
    return StillExists(&behaviour, instanceID) ? behaviour.GetInstance() : nullptr;
}
} // namespace

MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type)
{
    MonoClass* klass = ClassOfType(type);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return nullptr;
    // Works from the class alone, so the new object gets no script asset assigned here.
    behaviour->RebuildManagedInstance(klass);
    return InstanceOfNewScriptObject(*behaviour);
}

// Creates the object through its script asset, and logs one error and returns null when the script
// is unknown, of the wrong kind or without a class.
MonoObject* CreateScriptableObjectByName(const std::string& className)
{
    MonoScript* script = FindMonoScriptByName(className.c_str());
    const char* error = nullptr;
    if (script == nullptr)
        error = "Instance of %s couldn't be created because there is no script with that name.";
    else if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
        error = "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
    else if (script->GetClass() == nullptr)
        error = "Instance of %s couldn't be created. All script needs to successfully compile first!";
    if (error != nullptr)
    {
        LogMessage(FormatString(error, className.c_str()), 0, "", __LINE__, kLogModeError);
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(script->GetInstanceID());
    return InstanceOfNewScriptObject(*behaviour);
}

// Gives a native side to a scriptable object that managed code made with new. An object that
// already has an ID keeps it, so repeated calls create nothing more.
int32_t EnsureNativeScriptableObject(MonoObject* object)
{
    if (object == nullptr)
        return 0;
    if (const int32_t existing = GetInstanceIDOfManagedObject(object))
        return existing;
    MonoClass* klass = ManagedObjectGetClass(object);
    const char* nameSpace = GetManagedClassNamespace(klass);
    const char* name = GetManagedClassName(klass);
    LogMessage(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new "
                            "%s.",
                            nameSpace, *nameSpace != 0 ? "." : "", name, name),
               0, "", __LINE__, kLogModeWarning);
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return 0;
    const int32_t instanceID = behaviour->GetInstanceID();
    // Passing the existing object makes the behaviour adopt it as its instance, so references that
    // managed code already holds stay valid.
    behaviour->RebuildManagedInstance(klass, object);
    AwakeNewScriptObject(*behaviour);
    // The ID was read before awakening, so it can be returned even if the script destroyed the
    // object meanwhile.
    return instanceID;
}

// Deletes at once, without the disabling and scheduling of DestroyObjectDelayed, so the pointer
// must not be used afterwards.
void UnloadAssetObject(Object* object)
{
    if (object != nullptr)
        DeleteObjectLocked(object);
}

void InstallComponentScriptHooks()
{
    // The table starts out zeroed, so a hook that is not assigned below is null and not garbage.
    ComponentScriptHooks hooks = {};
    hooks.collectScriptRequirements = &CollectScriptRequirements;
    hooks.findScriptForClass = &FindScriptForClassHook;
    hooks.findScriptClassByName = &FindScriptClassByNameHook;
    hooks.setUpScriptBehaviour = &SetUpScriptBehaviour;
    hooks.collectScriptDependants = &CollectScriptDependants;
    hooks.getScriptClass = &ScriptClassHook;
    hooks.getScriptClassName = &ScriptClassNameHook;
    hooks.isBeingDestroyed = &IsBeingDestroyedHook;
    SetComponentScriptHooks(hooks);
}

void UninstallComponentScriptHooks()
{
    // Puts an empty table in place, so the component code no longer holds pointers to the
    // functions here.
    SetComponentScriptHooks(ComponentScriptHooks{});
}

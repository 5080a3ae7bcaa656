#include "Runtime/Core/Scene/ComponentRequirements.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"

using Varav::Component;
using Varav::GameObject;

namespace
{
struct ClassDeclaration
{
    const char* declarer;
    const char* other;
};

const ClassDeclaration kRequirements[] = {
    {"Renderer", "Transform"}, {"MeshFilter", "Transform"}, {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"}, {"WorldParticleCollider", "Transform"}, {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"}, {"Camera", "Transform"}, {"Light", "Transform"},
    {"SpriteRenderer", "Transform"}, {"Rigidbody", "Transform"}, {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"}, {"Joint2D", "Transform"}, {"GUIElement", "Transform"}, {"AudioSource", "Transform"},
    {"AudioListener", "Transform"}, {"AudioReverbZone", "Transform"}, {"TextMesh", "Transform"},
    {"Collider", "Transform"}, {"Halo", "Transform"}, {"Cloth", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AudioLowPassFilter", "AudioBehaviour"}, {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"}, {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"}, {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "MeshRenderer"},
    {"Joint", "Rigidbody"}, {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"}, {"GUILayer", "Camera"},
    {"Canvas", "RectTransform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

const char* const k3DPhysicsClasses[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
const char* const k2DPhysicsClasses[] = {"Rigidbody2D", "Collider2D", "Joint2D"};

const ClassDeclaration kRendererConflicts[] = {
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
};

const char* const kMultipleAllowed[] = {
    "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "SliderJoint2D", "WheelJoint2D", "HingeJoint",
    "FixedJoint", "CharacterJoint", "ConfigurableJoint", "SpringJoint", "AudioSource", "OffMeshLink",
    "Skybox", "MonoBehaviour", "NetworkView", "BoxCollider", "SphereCollider", "CapsuleCollider",
    "MeshCollider", "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D",
};

typedef std::map<int, ClassIDSet> ClassIDTable;

struct ComponentClassTables
{
    ClassIDTable required;
    ClassIDTable conflicting;
    ClassIDSet multipleAllowed;
    bool built = false;
};

ComponentClassTables* gTables = nullptr;
ComponentScriptHooks gScriptHooks = {};

void InsertSorted(ClassIDSet& set, int classID)
{
    ClassIDSet::iterator it = std::lower_bound(set.begin(), set.end(), classID);
    if (it == set.end() || *it != classID)
        set.insert(it, classID);
}

// The declaration holds for the declaring class and every class derived from it.
void Declare(ClassIDTable& table, const char* declarer, const char* other)
{
    const int declarerID = Object::ClassNameToIDFromCString(declarer);
    const int otherID = Object::ClassNameToIDFromCString(other);
    if (declarerID == -1 || otherID == -1)
        return;
    std::vector<int> derived;
    Object::FindAllDerivedClasses(declarerID, derived, false);
    InsertSorted(table[declarerID], otherID);
    for (int classID : derived)
        InsertSorted(table[classID], otherID);
}

ComponentClassTables& GetTables()
{
    if (gTables == nullptr)
        gTables = VARAV_NEW(ComponentClassTables, kMemBaseObject)();
    ComponentClassTables& tables = *gTables;
    if (tables.built)
        return tables;
    tables.built = true;
    for (const ClassDeclaration& declaration : kRequirements)
        Declare(tables.required, declaration.declarer, declaration.other);
    for (const ClassDeclaration& declaration : kRendererConflicts)
        Declare(tables.conflicting, declaration.declarer, declaration.other);
    for (const char* physics3D : k3DPhysicsClasses)
        for (const char* physics2D : k2DPhysicsClasses)
        {
            Declare(tables.conflicting, physics3D, physics2D);
            Declare(tables.conflicting, physics2D, physics3D);
        }
    for (const char* name : kMultipleAllowed)
    {
        const int classID = Object::ClassNameToIDFromCString(name);
        if (classID != -1)
            InsertSorted(tables.multipleAllowed, classID);
    }
    return tables;
}

void FindConflictingClassIDsForScene(int classID, std::vector<int>& result)
{
    const ClassIDSet& set = FindConflictingClassIDs(classID);
    result.assign(set.begin(), set.end());
}

const char* ClassName(int classID)
{
    return Object::ClassIDToName(classID).c_str();
}

bool IsAbstractClass(int classID)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->isAbstract;
}

bool GameObjectHasDerived(GameObject& gameObject, int classID)
{
    return gameObject.CountDerivedComponents(classID) > 0;
}

bool PendingHasDerived(const ComponentEntryList& pending, int classID)
{
    for (const ComponentEntry& entry : pending)
        if (IsDerivedFromClassID(entry.classID, classID))
            return true;
    return false;
}

bool StillExists(Object* object, int32_t instanceID)
{
    return instanceID != 0 && Object::FindLoadedObject(instanceID) == object;
}

Varav::GameObject* NewGameObjectFromNameList(const char* name, bool activate, const int* hideFlags, const char* first,
                                             va_list further)
{
    GameObject* gameObject = ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
    if (gameObject == nullptr)
        return nullptr;
    Object::AssignNewInstanceID(gameObject);
    if (hideFlags != nullptr)
        gameObject->SetHideFlags(*hideFlags);
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(4);
    if (activate)
        gameObject->Activate();
    std::vector<const char*> names;
    for (const char* next = first != nullptr ? va_arg(further, const char*) : nullptr; next != nullptr;
         next = va_arg(further, const char*))
        names.push_back(next);
    names.push_back(nullptr);
    AddComponentsByNameList(*gameObject, first, names.data());
    return gameObject;
}

void MarkHierarchyDestroying(GameObject& gameObject, size_t& objectCount)
{
    if (gameObject.IsActivating())
    {
        LogMessage("Cannot destroy GameObject while it is being activated or deactivated.", 0, "", __LINE__,
                   kLogModeError, gameObject.GetInstanceID());
        return;
    }
    gameObject.WillDestroy();
    objectCount += static_cast<size_t>(gameObject.GetComponentCount()) + 1;
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr)
            MarkHierarchyDestroying(*childObject, objectCount);
    }
}

void AppendForDestruction(Object& object, std::vector<Object*>& list)
{
    if (object.IsPersistent())
        if (PersistentManagerHooks* hooks = GetPersistentManagerHooks())
            hooks->DetachObjectFromFile(object.GetInstanceID(), true);
    list.push_back(&object);
}

// Post-order. A game object that is being activated is not marked and not collected, and neither
// is anything below it: the activation pass still walks that subtree.
void CollectHierarchy(GameObject& gameObject, bool isRoot, std::vector<Object*>& list, std::vector<GameObject*>& spared)
{
    if (gameObject.IsActivating() || (!isRoot && !gameObject.IsDestroying()))
    {
        spared.push_back(&gameObject);
        return;
    }
    Transform* transform = gameObject.GetTransformPtr();
    if (transform != nullptr)
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChildPtr(i);
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                CollectHierarchy(*childObject, false, list, spared);
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            AppendForDestruction(*component, list);
    AppendForDestruction(gameObject, list);
}
} // namespace

const ClassIDSet& FindRequiredClassIDList(int classID)
{
    return GetTables().required[classID];
}

const ClassIDSet& FindConflictingClassIDs(int classID)
{
    return GetTables().conflicting[classID];
}

bool IsMultipleComponentAllowed(int classID)
{
    const ClassIDSet& set = GetTables().multipleAllowed;
    return std::binary_search(set.begin(), set.end(), classID);
}

void SetComponentScriptHooks(const ComponentScriptHooks& hooks)
{
    gScriptHooks = hooks;
}

const ComponentScriptHooks& GetComponentScriptHooks()
{
    return gScriptHooks;
}

bool CheckRequiredClassIsConcrete(GameObject& gameObject, int classID, std::string& error)
{
    if (!IsAbstractClass(classID))
        return true;
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(classID, concrete, true);
    std::sort(concrete.begin(), concrete.end());
    std::string choices;
    for (int derived : concrete)
    {
        if (!choices.empty())
            choices += " or ";
        choices += "'";
        choices += ClassName(derived);
        choices += "'";
    }
    error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                         choices.c_str(), gameObject.GetName());
    return false;
}

bool CollectComponentsToAdd(GameObject& gameObject, int classID, MonoClass* scriptClass, ComponentEntryList& output,
                            ComponentEntryList& pending, std::string& error)
{
    const char* name = ClassName(classID);
    const char* gameObjectName = gameObject.GetName();
    if (!IsDerivedFromClassID(classID, kComponentClassID))
    {
        error = FormatString("Can't add component because '%s' is not derived from Component.", name);
        return false;
    }

    const ClassIDSet& conflicts = FindConflictingClassIDs(classID);
    for (int i = 0; i < gameObject.GetComponentCount() && !conflicts.empty(); ++i)
    {
        const int existing = gameObject.GetComponentClassIDAtIndex(i);
        for (int conflicting : conflicts)
            if (IsDerivedFromClassID(existing, conflicting))
            {
                error = FormatString(
                    "Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", name,
                    gameObjectName, ClassName(existing));
                return false;
            }
    }
    for (const ComponentEntry& entry : pending)
        for (int conflicting : conflicts)
            if (IsDerivedFromClassID(entry.classID, conflicting))
            {
                error = FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                     name, gameObjectName, ClassName(conflicting));
                return false;
            }

    if (GameObjectHasDerived(gameObject, classID) && !IsMultipleComponentAllowed(classID))
    {
        error = FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                             name, gameObjectName);
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kNotEditableHideFlag) != 0)
    {
        error = FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can only "
                             "be modified through an AssetPostprocessor.",
                             name, gameObjectName);
        return false;
    }
    if (IsAbstractClass(classID))
    {
        error = FormatString(
            "Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' "
            "instead.",
            name, name);
        return false;
    }

    pending.push_back(ComponentEntry{classID, scriptClass});

    for (int required : FindRequiredClassIDList(classID))
    {
        if (GameObjectHasDerived(gameObject, required) || PendingHasDerived(pending, required))
            continue;
        if (!CheckRequiredClassIsConcrete(gameObject, required, error) ||
            !CollectComponentsToAdd(gameObject, required, nullptr, output, pending, error))
            return false;
    }

    if (classID == kScriptBehaviourClassID && gScriptHooks.collectScriptRequirements != nullptr &&
        !gScriptHooks.collectScriptRequirements(gameObject, scriptClass, output, pending, error))
        return false;
    output.push_back(ComponentEntry{classID, scriptClass});
    return true;
}

Component* ProduceAndAddComponent(GameObject& gameObject, int classID, MonoClass* scriptClass, Object* script,
                                  std::string& error)
{
    // Checks no rule, but never hands a non-component to the game object's component list.
    Object* produced = IsDerivedFromClassID(classID, kComponentClassID)
                           ? Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault)
                           : nullptr;
    if (produced == nullptr)
    {
        error = FormatString("Can't add component because the component '%s' can't be produced.", ClassName(classID));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    const int32_t instanceID = component->GetInstanceID();
    component->ResetToDefaults();
    gameObject.AddComponentAndAwake(component);
    if (!StillExists(component, instanceID))
        return nullptr;
    if (classID == kScriptBehaviourClassID && gScriptHooks.setUpScriptBehaviour != nullptr)
    {
        gScriptHooks.setUpScriptBehaviour(*component, scriptClass, script);
        if (!StillExists(component, instanceID))
            return nullptr;
    }
    component->ResetToDefaults();
    component->ResetFromSurroundings();
    component->AwakeAfterLoad(4);
    return StillExists(component, instanceID) ? component : nullptr;
}

Component* AddComponentOfClass(GameObject& gameObject, int classID, MonoClass* scriptClass, std::string& error)
{
    Object* script = nullptr;
    if (scriptClass != nullptr && gScriptHooks.findScriptForClass != nullptr)
        script = gScriptHooks.findScriptForClass(scriptClass);
    return ProduceAndAddComponent(gameObject, classID, scriptClass, script, error);
}

Component* AddComponentWithRequirements(GameObject& gameObject, int classID, MonoClass* scriptClass, std::string& error)
{
    ComponentEntryList output;
    ComponentEntryList pending;
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, output, pending, error))
        return nullptr;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    for (size_t i = 0; i + 1 < output.size(); ++i)
    {
        std::string scratch;
        if (AddComponentOfClass(gameObject, output[i].classID, output[i].scriptClass, scratch) == nullptr &&
            !scratch.empty())
            LogMessage(scratch, 0, "", __LINE__, kLogModeError);
        // A script of a required component may have destroyed the game object.
        if (!StillExists(&gameObject, gameObjectID))
            return nullptr;
    }
    return AddComponentOfClass(gameObject, output.back().classID, output.back().scriptClass, error);
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string& error)
{
    static const char kEnginePrefix[] = "VaravEngine.";
    if (name == nullptr)
        name = "";
    if (std::strncmp(name, kEnginePrefix, sizeof(kEnginePrefix) - 1) == 0)
        name += sizeof(kEnginePrefix) - 1;
    const int classID = Object::ClassNameToIDFromCString(name);
    if (classID != -1 && IsDerivedFromClassID(classID, kComponentClassID))
        return AddComponentWithRequirements(gameObject, classID, nullptr, error);
    if (gScriptHooks.findScriptClassByName != nullptr)
        if (MonoClass* scriptClass = gScriptHooks.findScriptClassByName(name))
            return AddComponentWithRequirements(gameObject, kScriptBehaviourClassID, scriptClass, error);
    if (classID == -1)
        error = FormatString("Can't add component because class '%s' doesn't exist!", name);
    else
        error = FormatString("Can't add component because '%s' is not derived from Component.", name);
    return nullptr;
}

void AddComponentsByNameList(GameObject& gameObject, const char* first, const char* const* further)
{
    if (first == nullptr)
        return;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    const char* name = first;
    for (size_t i = 0; name != nullptr; name = further != nullptr ? further[i++] : nullptr)
    {
        std::string error;
        if (AddComponentByName(gameObject, name, error) == nullptr)
            LogMessage(error, 0, "", __LINE__, kLogModeError);
        if (!StillExists(&gameObject, gameObjectID))
            return;
    }
}

GameObject* NewGameObjectWithComponents(const char* name, const char* first, ...)
{
    va_list further;
    va_start(further, first);
    GameObject* gameObject = NewGameObjectFromNameList(name, true, nullptr, first, further);
    va_end(further);
    return gameObject;
}

GameObject* NewGameObjectWithFlags(const char* name, bool activate, int hideFlags, const char* first, ...)
{
    va_list further;
    va_start(further, first);
    GameObject* gameObject = NewGameObjectFromNameList(name, activate, &hideFlags, first, further);
    va_end(further);
    return gameObject;
}

GameObject* NewGameObjectWithComponentList(const char* name, const char* const* componentClassNames)
{
    GameObject* gameObject = NewGameObjectWithComponents(name, nullptr);
    if (gameObject != nullptr && componentClassNames != nullptr && componentClassNames[0] != nullptr)
        AddComponentsByNameList(*gameObject, componentClassNames[0], componentClassNames + 1);
    return gameObject;
}

std::string GetComponentDisplayName(Component& component)
{
    if (component.GetClassID() == kScriptBehaviourClassID && gScriptHooks.getScriptClassName != nullptr)
        return gScriptHooks.getScriptClassName(component) + " (Script)";
    return Object::ClassIDToName(component.GetClassID());
}

bool CanRemoveComponent(Component& component, std::string& error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    const int classID = component.GetClassID();
    if (classID == Varav::kTransformClassID)
    {
        error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                             "call 'Destroy' on the game object instead. Destroying the transform component is not "
                             "allowed.",
                             gameObject->GetName());
        return false;
    }

    MonoClass* removedScript = nullptr;
    if (classID == kScriptBehaviourClassID && gScriptHooks.getScriptClass != nullptr)
        removedScript = gScriptHooks.getScriptClass(component);
    std::vector<std::string> dependants;
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        const ClassIDSet& required = FindRequiredClassIDList(otherClassID);
        if (std::binary_search(required.begin(), required.end(), classID))
            dependants.push_back(Object::ClassIDToName(otherClassID));
        if (otherClassID == kScriptBehaviourClassID && gScriptHooks.collectScriptDependants != nullptr)
            gScriptHooks.collectScriptDependants(*gameObject, component, *other, dependants);
        if (otherClassID == classID)
        {
            if (classID != kScriptBehaviourClassID)
                ++sameKind;
            else if (gScriptHooks.getScriptClass != nullptr && gScriptHooks.getScriptClass(*other) == removedScript)
                ++sameKind;
        }
    }
    if (!dependants.empty() && sameKind < 2)
    {
        std::string list;
        for (const std::string& dependant : dependants)
        {
            if (!list.empty())
                list += ", ";
            list += dependant;
        }
        error = FormatString("Can't remove %s because %s depends on it", GetComponentDisplayName(component).c_str(),
                             list.c_str());
        return false;
    }
    error.clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(3);
    size_t objectCount = 0;
    MarkHierarchyDestroying(gameObject, objectCount);
    if (Transform* transform = gameObject.GetTransformPtr())
        transform->RemoveFromParentChildList();

    std::vector<Object*> list;
    list.reserve(objectCount);
    std::vector<GameObject*> spared;
    CollectHierarchy(gameObject, true, list, spared);

    // A spared game object becomes a root of its own, since its parent goes now.
    for (GameObject* survivor : spared)
        if (Transform* transform = survivor->GetTransformPtr())
        {
            transform->RemoveFromParentChildList();
            transform->GetParentLinkInternal() = nullptr;
        }

    Object::LockObjectMap();
    for (Object* object : list)
        Object::DeleteNoLock(object);
    Object::UnlockObjectMap();
}

void DestroyObjectImmediateUnderRules(Object* object, bool skipDependencyCheck)
{
    static const char kMultipleTimes[] =
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    if (object == nullptr)
        return;
    const int32_t instanceID = object->GetInstanceID();

    if (object->IsDerivedFrom(kComponentClassID))
    {
        Component& component = *static_cast<Component*>(object);
        if (component.IsDerivedFrom(kScriptBehaviourClassID) && gScriptHooks.isBeingDestroyed != nullptr &&
            gScriptHooks.isBeingDestroyed(component))
        {
            LogMessage(kMultipleTimes, 0, "", __LINE__, kLogModeError);
            return;
        }
        GameObject* gameObject = component.GetGameObjectPtr();
        if (gameObject == nullptr)
        {
            component.WillDestroyComponent();
            if (StillExists(object, instanceID))
                DeleteObject(object);
            return;
        }
        if (IsDestroyImmediateForbidden())
        {
            LogMessage("Destroying components immediately is not permitted during physics trigger/contact, animation "
                       "event callbacks or OnValidate. You must use Destroy instead.",
                       0, "", __LINE__, kLogModeError, instanceID);
            return;
        }
        if (gameObject->IsDestroying())
        {
            LogMessage(kMultipleTimes, 0, "", __LINE__, kLogModeError);
            return;
        }
        if (gameObject->IsActivating())
        {
            LogMessage("Cannot destroy Component while GameObject is being activated or deactivated.", 0, "", __LINE__,
                       kLogModeError, gameObject->GetInstanceID());
            return;
        }
        std::string error;
        if (!skipDependencyCheck && !CanRemoveComponent(component, error))
        {
            if (!error.empty())
                LogMessage(error, 0, "", __LINE__, kLogModeError, instanceID);
            return;
        }
        if (gameObject->IsActive())
            component.Deactivate(2);
        if (!StillExists(object, instanceID))
            return;
        component.WillDestroyComponent();
        if (!StillExists(object, instanceID))
            return;
        const int index = gameObject->GetComponentIndex(&component);
        if (index == -1)
            LogMessage("Component Removing internal failure", 0, "", __LINE__, kLogModeError);
        else
            gameObject->RemoveComponentAtIndex(index);
        DeleteObject(object);
        return;
    }

    if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (IsDestroyImmediateForbidden())
        {
            LogMessage("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                       "event callbacks or OnValidate. You must use Destroy instead.",
                       0, "", __LINE__, kLogModeError, instanceID);
            return;
        }
        if (gameObject.IsDestroying())
        {
            LogMessage(kMultipleTimes, 0, "", __LINE__, kLogModeError);
            return;
        }
        Transform* transform = gameObject.GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (gameObject.IsActivating() || (parentObject != nullptr && parentObject->IsActivating()))
        {
            LogMessage("Cannot destroy GameObject while it is being activated or deactivated.", 0, "", __LINE__,
                       kLogModeError, instanceID);
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
        return;
    }

    static const int kAssetBundleClassID = 142;
    if (object->IsDerivedFrom(kAssetBundleClassID))
    {
        LogMessage("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset "
                   "bundle.",
                   0, "", __LINE__, kLogModeError, instanceID);
        return;
    }
    DeleteObject(object);
}

void InitializeComponentRules()
{
    CleanupComponentRules();
    gTables = VARAV_NEW(ComponentClassTables, kMemBaseObject)();

    SceneServices scene = GetSceneServices();
    scene.findConflictingClassIDs = &FindConflictingClassIDsForScene;
    SetSceneServices(scene);
    EngineServices engine = GetEngineServices();
    engine.destroyObjectImmediateChecked = &DestroyObjectImmediateUnderRules;
    engine.newGameObjectWithComponents = &NewGameObjectWithComponentList;
    SetEngineServices(engine);
}

void CleanupComponentRules()
{
    if (gTables != nullptr)
        VARAV_DELETE(gTables, kMemBaseObject);
    gTables = nullptr;
    SceneServices scene = GetSceneServices();
    if (scene.findConflictingClassIDs == &FindConflictingClassIDsForScene)
    {
        scene.findConflictingClassIDs = nullptr;
        SetSceneServices(scene);
    }
    EngineServices engine = GetEngineServices();
    if (engine.destroyObjectImmediateChecked == &DestroyObjectImmediateUnderRules)
        engine.destroyObjectImmediateChecked = nullptr;
    if (engine.newGameObjectWithComponents == &NewGameObjectWithComponentList)
        engine.newGameObjectWithComponents = nullptr;
    SetEngineServices(engine);
}

void RegisterComponentRulesStartup()
{
    RegisterStartupCallbacks(&InitializeComponentRules, &CleanupComponentRules, 1);
}

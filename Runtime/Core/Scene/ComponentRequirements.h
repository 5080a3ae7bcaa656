#pragma once
// Which components a game object may hold together, and the two operations that keep to it:
// adding a component with everything it requires, and destroying an object at once without
// leaving a component whose requirement is gone. Refusals are never exceptions: each operation
// writes or logs its reason and answers null or false. Main thread only.
//
// The class tables are filled once, on the first query, from declarations by class name; a
// declaration naming a class that is not registered is skipped. A declaration on a class also
// holds for every class derived from it.
//
// Script behaviours (class 114) carry a managed class. What the rules need to know about those
// comes through the script hooks, which the scripting layer installs; without them a script class
// adds no requirements and nothing depends on a script.

#include <cstdint>
#include <string>
#include <vector>

class Object;
typedef struct _MonoClass MonoClass;

namespace Varav
{
class Component;
class GameObject;
}

enum
{
    kComponentClassID = 2,
    kScriptBehaviourClassID = 114,
    kNotEditableHideFlag = 8
};

// One component an addition will create; a script class only with class ID 114.
struct ComponentEntry
{
    int32_t classID;
    MonoClass* scriptClass;
};
typedef std::vector<ComponentEntry> ComponentEntryList;

// Ascending, without duplicates.
typedef std::vector<int> ClassIDSet;

const ClassIDSet& FindRequiredClassIDList(int classID);
const ClassIDSet& FindConflictingClassIDs(int classID);
// Exact class IDs: a class derived from a listed one is not listed itself.
bool IsMultipleComponentAllowed(int classID);

// What the rules ask of the scripting layer. Every entry may be null.
struct ComponentScriptHooks
{
    // The script-specific checks of a script behaviour of the class: its script kind, the
    // disallow-multiple attribute and the components its required-component attributes name
    // (collected recursively into the lists). False with the reason in the error text.
    bool (*collectScriptRequirements)(Varav::GameObject& gameObject, MonoClass* scriptClass, ComponentEntryList& output,
                                      ComponentEntryList& pending, std::string& error);
    // The script asset of the class, or null.
    Object* (*findScriptForClass)(MonoClass* scriptClass);
    // The managed class of the script registered under the name, or null.
    MonoClass* (*findScriptClassByName)(const char* name);
    // Gives a new behaviour its script (or, without one, its class) and builds its instance; the
    // script's code may run and may destroy the behaviour.
    void (*setUpScriptBehaviour)(Varav::Component& behaviour, MonoClass* scriptClass, Object* script);
    // Appends "<class> (Script)" when the script behaviour `dependant` requires `removed` through
    // a required-component attribute that no third component of the game object satisfies.
    void (*collectScriptDependants)(Varav::GameObject& gameObject, Varav::Component& removed, Varav::Component& dependant,
                                    std::vector<std::string>& dependants);
    MonoClass* (*getScriptClass)(Varav::Component& behaviour);
    // The class name of the behaviour's script; empty without one.
    std::string (*getScriptClassName)(Varav::Component& behaviour);
    bool (*isBeingDestroyed)(Varav::Component& behaviour);
};

void SetComponentScriptHooks(const ComponentScriptHooks& hooks);
const ComponentScriptHooks& GetComponentScriptHooks();

// Addition.
bool CollectComponentsToAdd(Varav::GameObject& gameObject, int classID, MonoClass* scriptClass, ComponentEntryList& output,
                            ComponentEntryList& pending, std::string& error);
Varav::Component* AddComponentWithRequirements(Varav::GameObject& gameObject, int classID, MonoClass* scriptClass,
                                               std::string& error);
// Checks no rule.
Varav::Component* AddComponentOfClass(Varav::GameObject& gameObject, int classID, MonoClass* scriptClass,
                                      std::string& error);
Varav::Component* ProduceAndAddComponent(Varav::GameObject& gameObject, int classID, MonoClass* scriptClass,
                                         Object* script, std::string& error);
// A leading "VaravEngine." is ignored; engine classes first, then scripts.
Varav::Component* AddComponentByName(Varav::GameObject& gameObject, const char* name, std::string& error);
// The list ends with null; every failure is logged as an error with its reason.
void AddComponentsByNameList(Varav::GameObject& gameObject, const char* first, const char* const* further);
bool CheckRequiredClassIsConcrete(Varav::GameObject& gameObject, int classID, std::string& error);
// The class name, or for a script behaviour its script class name followed by " (Script)".
std::string GetComponentDisplayName(Varav::Component& component);

// New active game objects with the named components (list ended by null); the flag form sets the
// hide flags first and activates only when asked.
Varav::GameObject* NewGameObjectWithComponents(const char* name, const char* first, ...);
Varav::GameObject* NewGameObjectWithComponentList(const char* name, const char* const* componentClassNames);
Varav::GameObject* NewGameObjectWithFlags(const char* name, bool activate, int hideFlags, const char* first, ...);

// Destruction.
bool CanRemoveComponent(Varav::Component& component, std::string& error);
// Immediate destruction with every guard; the flag skips the dependency check of components.
// Installed as the engine's DestroyObjectImmediateChecked.
void DestroyObjectImmediateUnderRules(Object* object, bool skipDependencyCheck);
// A game object and all its descendants, children first. A game object of the hierarchy that is
// being activated or deactivated keeps its whole subtree: it is detached from its parent and
// left alive, because the activation pass still walks it.
void DestroyGameObjectHierarchy(Varav::GameObject& gameObject);

// Empties the tables (they fill again on the next query) and installs the rules into the scene
// and engine services. Run by the start-up callbacks; tests call them around a registry.
void InitializeComponentRules();
void CleanupComponentRules();

// The component rules are built and freed with the engine's start-up callbacks.
void RegisterComponentRulesStartup();

/*
 * Answers game-object questions that depend on managed types or strings. Searches and casts both
 * rest on the native class id: an object is treated as a script behaviour only after its id is
 * found to derive from that one, and its managed instance is looked at after that.
 */
#include "Runtime/Mono/ScriptingGameObjectQueries.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
const int kQueriesScriptBehaviourClassID = 114;
}

int TagFromManagedString(MonoString* name)
{
    const std::string text = ManagedStringToEngineString(name);
    const int tag = TagManager::StringToTag(text);
    // -1 is the tag manager's answer for an unknown name, so it is never returned as a tag.
    if (tag == -1)
        RaiseVaravException("Tag: %s is not defined!", text.c_str());
    return tag;
}

Varav::Component* FindComponentOfManagedType(Varav::GameObject& gameObject, int classID, MonoScript* script)
{
    // Only this exact id takes the managed route; the script argument is ignored for other ids.
    if (classID != kQueriesScriptBehaviourClassID)
        return gameObject.FindComponentDerived(classID);
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The static_cast below is valid only because of this test.
        if (!IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kQueriesScriptBehaviourClassID))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            continue;
        MonoClass* klass = mono_object_get_class(instance);
        // With a script class Enemy, an instance of Boss deriving from Enemy matches too;
        // interfaces are not considered.
        if (klass == scriptClass || mono_class_is_subclass_of(klass, scriptClass, false))
            return behaviour;
    }
    return nullptr;
}

// An object named Lamp whose native class name is Light gives "Lamp (VaravEngine.Light)".
std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string text = object->GetName();
    text += " (";
    if (MonoBehaviour* behaviour = AsMonoBehaviour(object))
        text += behaviour->GetFullScriptClassName();
    else
    {
        text += "VaravEngine.";
        text += Object::ClassIDToName(object->GetClassID());
    }
    text += ")";
    return text;
}

MonoBehaviour* CastToMonoBehaviour(Varav::Component* component)
{
    return AsMonoBehaviour(component);
}

MonoBehaviour* AsMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kQueriesScriptBehaviourClassID) ? static_cast<MonoBehaviour*>(object)
                                                                               : nullptr;
}

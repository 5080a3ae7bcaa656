/*
 * Builds game objects, script assets and script behaviours directly through the engine's object
 * factory, and takes behaviours apart again. AddScriptBehaviour gets its script from
 * ScriptAssetFor, which reuses an asset already known for the class.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"

Varav::GameObject& NewGameObjectWithTransform(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentInternal(transform);
    return *gameObject;
}

MonoScript* ScriptAssetFor(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (MonoScript* existing = FindMonoScriptForClass(klass))
        return existing;
    return NewMonoScriptForClass(klass);
}

MonoBehaviour* AddScriptBehaviour(Varav::GameObject& gameObject, MonoClass* klass, bool enabled)
{
    // Instance ID 0 is passed here, as for the other objects this code creates; SetScript below
    // then refers to the script by its instance ID.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(behaviour);
    if (!enabled)
        behaviour->SetEnabled(false);
    // By now the behaviour has its game object and its enabled state, so both are in place when
    // the script is bound. With a null class the behaviour is still returned, without a script.
    if (MonoScript* script = ScriptAssetFor(klass))
        behaviour->SetScript(script->GetInstanceID());
    return behaviour;
}

void DestroyScriptBehaviour(MonoBehaviour* behaviour)
{
    // The owner is read first, while the behaviour is still attached, since the later steps need
    // it.
    Varav::GameObject* gameObject = behaviour->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        behaviour->Deactivate(2);
    // The notification comes before the removal, so the behaviour is still among its owner's
    // components when it runs. Deletion is last because the index lookup below still uses the
    // pointer.
    behaviour->WillDestroyComponent();
    if (gameObject != nullptr)
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(behaviour));
    DeleteObject(behaviour);
}

std::string CallStaticText(MonoClass* klass, const char* method)
{
    if (klass == nullptr)
        return std::string();
    // Passing this makes Mono hand a managed exception back here instead of treating it as
    // unhandled.
    MonoObject* exception = nullptr;
    MonoMethod* target = mono_class_get_method_from_name(klass, method, 0);
    MonoObject* text = mono_runtime_invoke(target, nullptr, nullptr, &exception);
    return text != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(text)) : std::string();
}

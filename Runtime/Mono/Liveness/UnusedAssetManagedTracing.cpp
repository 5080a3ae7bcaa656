#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"

#include "Runtime/Mono/Liveness/ManagedHeapLiveness.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"

namespace
{
void* BeginManagedWalk(int expectedObjects, void (*reached)(void** objects, int count, void* userData), void* userData)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* engineObject = manager != nullptr ? manager->GetManagedClassForClassID(0) : nullptr;
    if (engineObject == nullptr)
        return nullptr;
    return liveness_begin(engineObject, expectedObjects, reached, userData);
}

void WalkFromStatics(void* walk)
{
    liveness_from_statics(static_cast<LivenessPass*>(walk));
}

void EndManagedWalk(void* walk)
{
    liveness_end(static_cast<LivenessPass*>(walk));
}

bool IsScriptBehaviour(Object& object)
{
    return object.IsDerivedFrom(MonoBehaviour::GetClassIDStatic());
}

int32_t BehaviourScriptInstanceID(Object& behaviour)
{
    return IsScriptBehaviour(behaviour) ? static_cast<MonoBehaviour&>(behaviour).GetScriptInstanceID() : 0;
}

void WalkFromBehaviour(Object& object, void* walk)
{
    if (!IsScriptBehaviour(object))
        return;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
    LivenessPass* pass = static_cast<LivenessPass*>(walk);
    if (MonoObject* instance = behaviour.GetInstance())
        liveness_from_root(instance, pass);
    CoroutineListHead& coroutines = behaviour.GetCoroutines();
    for (CoroutineListNode* node = coroutines.node.next; node != &coroutines.node; node = node->next)
    {
        MonoObject* enumerator = static_cast<CoroutineRecord*>(node)->enumerator;
        if (enumerator != nullptr)
            liveness_from_root(enumerator, pass);
    }
}

void CallOnDisableForUnload(Object& object)
{
    if (IsScriptBehaviour(object))
        static_cast<MonoBehaviour&>(object).CallOnDisableForUnload();
}

int32_t InstanceIDOfManagedObject(void* managed)
{
    return GetInstanceIDOfManagedObject(static_cast<MonoObject*>(managed));
}
}

void InstallUnusedAssetManagedTracing()
{
    UnusedAssetScriptingHooks hooks{};
    hooks.beginManagedWalk = &BeginManagedWalk;
    hooks.walkFromStatics = &WalkFromStatics;
    hooks.endManagedWalk = &EndManagedWalk;
    hooks.getBehaviourScriptInstanceID = &BehaviourScriptInstanceID;
    hooks.walkFromBehaviour = &WalkFromBehaviour;
    hooks.callOnDisableForUnload = &CallOnDisableForUnload;
    hooks.instanceIDOfManagedObject = &InstanceIDOfManagedObject;
    SetUnusedAssetScriptingHooks(hooks);
}

void UninstallUnusedAssetManagedTracing()
{
    ClearUnusedAssetScriptingHooks();
}

/*
 * Keeps one table that pairs the class ids of four scripting classes with the functions that
 * register them. One entry point walks the table and calls each function at once; the other hands
 * the pairs to the engine's class list and calls none of them. A class added to the table reaches
 * both paths.
 */
#include "Runtime/Mono/ScriptingClassRegistration.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::GetClassIDStatic(), &T::RegisterClass, nullptr, nullptr, nullptr);
}

// The behaviour needs initialize and cleanup callbacks, which the plain template passes as null.
void RegisterMonoBehaviourClass()
{
    RegisterClassCallbacks(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass, nullptr,
                           &MonoBehaviour::CleanupClass);
}

const struct
{
    int classID;
    EngineClassRegistrationRecord record;
} kScriptingClassRecords[] = {
    {TextAsset::GetClassIDStatic(), &RegisterPlainClass<TextAsset>},
    {MonoScript::GetClassIDStatic(), &RegisterPlainClass<MonoScript>},
    {MonoManager::GetClassIDStatic(), &RegisterPlainClass<MonoManager>},
    {MonoBehaviour::GetClassIDStatic(), &RegisterMonoBehaviourClass},
};
} // namespace

void RegisterScriptingClasses()
{
    for (const auto& entry : kScriptingClassRecords)
        entry.record();
}

void InstallScriptingClassRecords()
{
    for (const auto& entry : kScriptingClassRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
}

/*
 * Implements a test world on top of ScriptingTestWorld in which behaviours are made from script
 * class names, driven, and checked through the captured log. Names go through Script to a managed
 * class, and the log queries all read the static ScriptingLogCapture, so they share one set of
 * entries.
 */
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// Runs during static initialisation, before the tests start, because googletest has to know an
// environment by then. googletest takes ownership and deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "behaviour"}));
} // namespace

bool BehaviourRuntimeStarted() { return ScriptingRuntimeStarted(); }

BehaviourWorld::BehaviourWorld(HostClassRegistration registerClasses)
    : ScriptingTestWorld("VARAV_BEHAVIOUR_MANAGED_DIR", "BehaviourScripts", true, registerClasses)
{
}

MonoScript* BehaviourWorld::ScriptAsset(const char* className) { return ScriptAssetFor(Script(className)); }

Varav::GameObject* BehaviourWorld::NewGameObject(const char* name) { return &NewGameObjectWithTransform(name); }

MonoBehaviour* BehaviourWorld::AddBehaviour(Varav::GameObject& gameObject, const char* className, bool enabled)
{
    return AddScriptBehaviour(gameObject, Script(className), enabled);
}

MonoBehaviour* BehaviourWorld::Spawn(const char* className, bool enabled, bool active)
{
    // The object is named after the class, which is why log messages about a spawned Routines
    // behaviour name the game object 'Routines'.
    Varav::GameObject* gameObject = NewGameObject(className);
    MonoBehaviour* behaviour = AddBehaviour(*gameObject, className, enabled);
    if (active)
        gameObject->Activate();
    return behaviour;
}

void BehaviourWorld::DestroyBehaviour(MonoBehaviour* behaviour) { DestroyScriptBehaviour(behaviour); }

const std::vector<LoggedEntry>& BehaviourWorld::logs() const { return ScriptingLogCapture::Entries(); }

void BehaviourWorld::ClearLogs() { ScriptingLogCapture::Clear(); }

bool BehaviourWorld::Logged(const std::string& message) const { return CountLogged(message) > 0; }

int BehaviourWorld::CountLogged(const std::string& message) const { return ScriptingLogCapture::CountLogged(message); }

bool BehaviourWorld::LoggedContaining(const std::string& text) const
{
    return ScriptingLogCapture::CallbackContaining(text);
}

MonoObject* BehaviourWorld::BoxInt(int value)
{
    // Boxing copies the value into a new managed object, so the address of a parameter is enough.
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

MonoObject* BehaviourWorld::BoxFloat(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

MonoObject* BehaviourWorld::String(const char* text) { return reinterpret_cast<MonoObject*>(NewManagedString(text)); }

void BehaviourWorld::SetStatic(const char* className, const char* field, MonoObject* value)
{
    MonoClass* klass = Script(className);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    // Mono takes the object pointer itself for a field of reference type, and null clears it. A
    // value-type field needs the address of the raw value instead, as ClipSamplingTest::PoseAt
    // passes it.
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, field), value);
}

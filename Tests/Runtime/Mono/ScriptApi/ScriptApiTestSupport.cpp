/*
 * Implements the helpers through which tests drive managed code: they spawn script behaviours,
 * call static methods of the fixture class Api and read the captured log. Call hands its arguments
 * to CallObject and turns the outcome into text, using Describe for an escaped exception. Linking
 * this code in also registers the environment that starts the scripting runtime.
 */
#include "Tests/Runtime/Mono/ScriptApi/ScriptApiTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// Registered during static initialization, ahead of the test run. GoogleTest owns the environment
// and deletes it, so nothing here may.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "scriptapi"}));

std::string Describe(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    std::string text = std::string("threw ") + mono_class_get_namespace(klass) + "." + mono_class_get_name(klass);
    // The field is declared by System.Exception, so it is looked up there. Reading it directly
    // runs no managed getter, which a derived class could override.
    MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message");
    MonoString* message = nullptr;
    if (field != nullptr)
        mono_field_get_value(exception, field, &message);
    return text + ": " + ConvertManagedStringToUtf8(message);
}
} // namespace

bool ScriptApiRuntimeStarted() { return ScriptingRuntimeStarted(); }

ScriptApiWorld::ScriptApiWorld() : ScriptingTestWorld("VARAV_SCRIPTAPI_MANAGED_DIR", "ScriptApiScripts", false) {}

MonoClass* ScriptApiWorld::EngineClass(const char* name)
{
    return mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", name);
}

MonoBehaviour* ScriptApiWorld::Spawn(const char* className, bool active, const char* objectName)
{
    // The object gets its behaviour before it is activated, so activation finds the script in
    // place. Without an object name the class name is used.
    Varav::GameObject& gameObject = NewGameObjectWithTransform(objectName != nullptr ? objectName : className);
    MonoBehaviour* behaviour = AddScriptBehaviour(gameObject, Script(className));
    if (active)
        gameObject.Activate();
    return behaviour;
}

void ScriptApiWorld::DestroyBehaviour(MonoBehaviour* behaviour) { DestroyScriptBehaviour(behaviour); }

// The argument count selects the overload. When no method matches, the exception slot is left
// untouched, so callers set it to null beforehand, as Call does.
MonoObject* ScriptApiWorld::CallObject(const char* method, std::vector<void*> args, MonoObject** exception)
{
    MonoClass* api = Script("Api");
    MonoMethod* target = api != nullptr ? mono_class_get_method_from_name(api, method, static_cast<int>(args.size())) : nullptr;
    EXPECT_NE(target, nullptr) << method;
    if (target == nullptr)
        return nullptr;
    *exception = nullptr;
    return mono_runtime_invoke(target, nullptr, args.empty() ? nullptr : args.data(), exception);
}

// A boxed 5 comes back as "5". A void method, a null result and a method that was not found give
// "null", the last with a failed expectation too, and a ToString that throws gives "unprintable".
std::string ScriptApiWorld::Call(const char* method, std::vector<void*> args)
{
    MonoObject* exception = nullptr;
    MonoObject* result = CallObject(method, std::move(args), &exception);
    if (exception != nullptr)
        return Describe(exception);
    if (result == nullptr)
        return "null";
    MonoObject* inner = nullptr;
    MonoString* text = mono_object_to_string(result, &inner);
    return inner != nullptr ? "unprintable" : ConvertManagedStringToUtf8(text);
}

const std::vector<LoggedEntry>& ScriptApiWorld::logs() const { return ScriptingLogCapture::Entries(); }

void ScriptApiWorld::ClearLogs() { ScriptingLogCapture::Clear(); }

int ScriptApiWorld::CountLogged(const std::string& message) const { return ScriptingLogCapture::CountLogged(message); }

MonoString* ScriptApiWorld::String(const char* text) { return NewManagedString(text); }

// The collection is asked for by a managed method of Api, and an exception from it is dropped.
void ScriptApiWorld::CollectGarbage()
{
    MonoObject* exception = nullptr;
    CallObject("CollectGarbage", {}, &exception);
}

#pragma once
// The runtime starts once for the process. Each test gets a fresh engine: the player's classes, a
// time manager on a manual clock, the delayed calls, and a scripting manager with the real engine
// assembly and the fixture scripts loaded. Tests drive the managed API through the fixture's
// static helpers and run whole player-loop frames.

#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

class MonoBehaviour;
namespace Varav
{
class GameObject;
}

class ScriptApiWorld : public ScriptingTestWorld
{
public:
    ScriptApiWorld();

    MonoClass* EngineClass(const char* name);
    // A game object with a transform and one behaviour of the script class, active when asked.
    MonoBehaviour* Spawn(const char* className, bool active = true, const char* objectName = nullptr);
    void DestroyBehaviour(MonoBehaviour* behaviour);

    // Calls a static method of the fixture class "Api" and returns what it returned as text;
    // a managed exception escaping it comes back as "threw <type>: <message>".
    std::string Call(const char* method, std::vector<void*> args);
    MonoObject* CallObject(const char* method, std::vector<void*> args, MonoObject** exception);

    const std::vector<LoggedEntry>& logs() const;
    void ClearLogs();
    int CountLogged(const std::string& message) const;

    MonoString* String(const char* text);
    void CollectGarbage();
};

bool ScriptApiRuntimeStarted();

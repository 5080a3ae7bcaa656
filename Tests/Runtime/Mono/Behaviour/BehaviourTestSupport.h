#pragma once
// The runtime starts once for the process. Each test gets a fresh engine (the player's classes,
// the script classes, a time manager on a manual clock, the delayed calls and a scripting manager
// with the real engine assembly and the behaviour scripts loaded), runs whole player-loop frames,
// and reads what the scripts traced and what reached the log.

#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

class MonoBehaviour;
class MonoManager;
class MonoScript;
namespace Varav
{
class GameObject;
}

class BehaviourWorld : public ScriptingTestWorld
{
public:
    // A program case with engine classes beyond the player's and the scripting layer's names the
    // function that registers them all.
    explicit BehaviourWorld(HostClassRegistration registerClasses = nullptr);

    MonoScript* ScriptAsset(const char* className);
    // An inactive game object with a transform.
    Varav::GameObject* NewGameObject(const char* name = "Object");
    // A behaviour of the script class added to the game object; nothing awakes until the game
    // object is activated.
    MonoBehaviour* AddBehaviour(Varav::GameObject& gameObject, const char* className, bool enabled = true);
    // A game object, activated, with one behaviour of the class.
    MonoBehaviour* Spawn(const char* className, bool enabled = true, bool active = true);
    // The destroy path of a component: deactivation, the destroy notification, removal, deletion.
    void DestroyBehaviour(MonoBehaviour* behaviour);

    const std::vector<LoggedEntry>& logs() const;
    void ClearLogs();
    bool Logged(const std::string& message) const;
    int CountLogged(const std::string& message) const;
    // Any entry as the log callbacks receive it (managed exceptions included) containing the text.
    bool LoggedContaining(const std::string& text) const;

    MonoObject* BoxInt(int value);
    MonoObject* BoxFloat(float value);
    MonoObject* String(const char* text);
    void SetStatic(const char* className, const char* field, MonoObject* value);
};

bool BehaviourRuntimeStarted();

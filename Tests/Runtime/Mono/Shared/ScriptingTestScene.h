#pragma once
// Scene objects with script behaviours, made the way loaded data makes them.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class MonoBehaviour;
class MonoScript;
namespace Varav
{
class GameObject;
}

// An inactive game object with a transform at its defaults.
Varav::GameObject& NewGameObjectWithTransform(const char* name);
// The script asset of the class, made the first time it is asked for; null for no class.
MonoScript* ScriptAssetFor(MonoClass* klass);
// A behaviour on the game object, disabled when asked, bound to the class's script when there is
// one; nothing awakes until the game object is activated.
MonoBehaviour* AddScriptBehaviour(Varav::GameObject& gameObject, MonoClass* klass, bool enabled = true);
// The destroy path of a component: deactivation, the destroy notification, removal, deletion.
void DestroyScriptBehaviour(MonoBehaviour* behaviour);
// The text a static method without parameters returns; empty for no class or no text.
std::string CallStaticText(MonoClass* klass, const char* method);

#pragma once
// The game-object services that need the scripting runtime: tag names from script, components by
// managed type, the text form of an object for scripts and the casts to script behaviours. Main
// thread; the tag lookup raises into the calling script, so it is used only inside internal calls.

#include <string>

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

class MonoBehaviour;
class MonoScript;
class Object;

namespace Varav
{
class Component;
class GameObject;
}

// VaravException "Tag: %s is not defined!" for a name the tag manager does not know.
VARAV_RAISES_MANAGED_EXCEPTION int TagFromManagedString(MonoString* name);

// For a script behaviour class the first behaviour whose live instance is of the script's class
// or a subclass of it (null without a script or a script class); for other classes the first
// component of the class or a derived one.
Varav::Component* FindComponentOfManagedType(Varav::GameObject& gameObject, int classID, MonoScript* script);

// "null", or the object's name with its type in parentheses: "VaravEngine." and the class name,
// or for a script behaviour the script's namespace-qualified class name.
std::string ObjectToString(Object* object);

MonoBehaviour* CastToMonoBehaviour(Varav::Component* component);
MonoBehaviour* AsMonoBehaviour(Object* object);

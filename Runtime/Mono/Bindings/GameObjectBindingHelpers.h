#pragma once
// What the GameObject and Component internal calls share: the conversion of `this`, tag names,
// the shortcut component properties and the message calls. Everything here may raise, so it is
// used only inside internal calls.

#include <string>

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace Varav
{
class Component;
class GameObject;
}

namespace GameObjectBindings
{
// NullReferenceException (empty message) when the handle names no live game object.
VARAV_RAISES_MANAGED_EXCEPTION Varav::GameObject& GameObjectOrThrow(MonoObject* self);
// The tag number of the name; VaravException "Tag: %s is not defined!" for an undefined name.
VARAV_RAISES_MANAGED_EXCEPTION int TagFromName(MonoString* name);
// VaravException "GameObject has undefined tag!" for a number without a name.
VARAV_RAISES_MANAGED_EXCEPTION MonoString* TagName(Varav::GameObject& gameObject);
void SetTag(Varav::GameObject& gameObject, int tag);

// The creation operations behind GameObject's constructor and its AddComponent calls.
// A game object of the name ("New Game Object" for null) holding only its Transform.
Varav::GameObject* CreateGameObjectWithName(const char* name);
// The component of the engine class name, added with what it requires; null, with the reason logged
// against the game object, when it cannot be added.
MonoObject* AddComponentByName(Varav::GameObject& gameObject, const char* className);
// The component of the managed type: a script behaviour of a MonoBehaviour type (its script object
// made when missing), else the engine class of the type's name. Null without a message for a type
// without a managed class; otherwise null with the reason logged.
MonoObject* AddComponentWithType(Varav::GameObject& gameObject, MonoReflectionType* type);

// First component of exactly the class, or of the class or a derived one.
MonoObject* ShortcutComponent(Varav::GameObject& gameObject, int classID, bool exact);

// The properties, their classes and the match they use, shared with the component calls.
struct ShortcutProperty
{
    const char* name;
    int classID;
    bool exact;
};
extern const ShortcutProperty kShortcutProperties[];
extern const int kShortcutPropertyCount;
} // namespace GameObjectBindings

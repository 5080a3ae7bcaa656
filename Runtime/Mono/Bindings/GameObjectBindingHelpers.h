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

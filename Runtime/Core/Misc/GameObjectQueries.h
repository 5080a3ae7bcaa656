#pragma once
// Searches over game objects and their components that the bindings and other subsystems share:
// by tag, the main camera, components up the parent chain and down the hierarchy. They keep no
// state and run on the main thread. The tag searches walk only the list of active tagged game
// objects, so untagged (tag 0) and inactive game objects are never found by tag.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Behaviour;
class Object;

namespace Varav
{
class Component;
class GameObject;
}

enum
{
    kMainCameraTag = 5,
    kCameraClassID = 20
};

Varav::GameObject* FindGameObjectWithTag(int tag);
// Appends in list order.
void FindGameObjectsWithTag(int tag, dynamic_array<Varav::GameObject*>& out);

// The camera of the first game object tagged "MainCamera" whose first component of exactly the
// camera class is enabled; a camera of a derived class does not count.
Behaviour* FindMainCamera();

// From the game object up to its root, the first component of exactly the class (or of the class
// or a derived one); null at once for a game object without a transform.
Varav::Component* FindExactComponentInParents(Varav::GameObject& gameObject, int classID);
Varav::Component* FindComponentInParents(Varav::GameObject& gameObject, int classID);

// Components of the class or a derived one, depth first: a game object's own in component order,
// then each child's subtree in child order. Without includeInactive a game object that is not
// active in the hierarchy adds nothing, though its children are still visited.
void CollectComponentsInChildren(Varav::GameObject& gameObject, int classID, dynamic_array<Varav::Component*>& out);
void CollectActiveComponentsInChildren(Varav::GameObject& gameObject, bool includeInactive, int classID,
                                       dynamic_array<Varav::Component*>& out);

// Finishes an object that script code made or changed: defaults, surroundings, then the awake.
void AwakeObjectCreatedFromScript(Object& object);

// This platform has no console file to open; logs that and does nothing else.
void OpenConsoleFile();

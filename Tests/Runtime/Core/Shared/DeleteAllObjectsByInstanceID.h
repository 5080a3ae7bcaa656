#pragma once
// Test teardown: deletes what a case left in the object registry.

#include "Runtime/Core/BaseClasses/Object.h"

// Deletes every loaded object derived from the class (every object at all for Object's), in the
// registry's order. The objects are gathered by instance ID and each is looked up again just
// before its deletion: deleting one object can delete others (a game object its components, a
// mesh renderer its scaled copy of the mesh), which a list of pointers would still hold.
void DeleteAllObjectsByInstanceID(int classID = Object::GetClassIDStatic());

#pragma once
// Tree prototypes as scripts see them: VaravEngine.TreePrototype is a managed object (each array
// element its own), the prefab crossing as the game object's managed wrapper. Tree instances need
// no conversion: the managed struct lies in memory as TreeInstance does.

#include <vector>

#include "Runtime/Terrain/TreeDatabase.h"

struct _MonoArray;
struct _MonoClass;
struct _MonoObject;

// VaravEngine.TreePrototype, null while the engine assembly has no such class.
_MonoClass* GetManagedTreePrototypeClass();

// Fills the managed object's fields: the prefab's wrapper (null when the prefab does not resolve)
// and the bend factor.
void TreePrototypeToManaged(const TreePrototype& prototype, _MonoObject* managed);
// The prefab is the instance ID behind the managed game object: 0 for null, a destroyed object or
// an object that is no game object.
void TreePrototypeFromManaged(_MonoObject* managed, TreePrototype& prototype);

// A new managed array with a new, filled object per prototype; null without the managed class.
_MonoArray* TreePrototypesToManaged(const std::vector<TreePrototype>& prototypes);
// Empties the list, then converts every element into a default prototype in place; a null array
// leaves the list empty, a null element stays a default prototype.
void TreePrototypesFromManaged(_MonoArray* managed, std::vector<TreePrototype>& prototypes);

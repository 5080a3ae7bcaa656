#pragma once
// The one list of the engine's core classes, in the order engine initialisation registers them,
// followed by the classes of the optional modules. Each class is made known through its
// registration record, a function that calls RegisterClassCallbacks with the class ID and its
// callbacks. The core's own classes have their records here; classes that live in higher
// libraries (the player's managers and settings, renderers, textures, scripting) install theirs
// at start-up, and a class without a record is left out until its library provides one.

#include <vector>

typedef void (*EngineClassRegistrationRecord)();

enum { kEngineClassCount = 84 };

// Registers every core class that has a record, in list order, then the modules' classes. Running
// it again refuses each record with the registry's duplicate message and changes nothing.
void RegisterEngineClasses();

// Installs (or with null removes) the record of a listed class; false for a class ID the list
// does not hold.
bool SetEngineClassRegistrationRecord(int classID, EngineClassRegistrationRecord record);
// The record installed for a class ID, null for none.
EngineClassRegistrationRecord GetEngineClassRegistrationRecord(int classID);

// The modules' classes come from the engine module table (Runtime/Core/Modules/EngineModules.h).

// The class IDs of the list in order, and those that have no record yet.
const std::vector<int>& GetEngineClassIDs();
std::vector<int> GetEngineClassesWithoutRecord();

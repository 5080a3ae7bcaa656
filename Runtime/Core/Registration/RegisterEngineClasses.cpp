/*
 * Keeps a fixed list of class IDs and a map from ID to registration function, and registers the
 * engine's classes by walking the list and calling the function found for each. The list alone
 * decides the order and which IDs are accepted; the map only says which of them can be registered
 * now. Libraries add their functions through SetEngineClassRegistrationRecord before
 * RegisterEngineClasses runs; one installed later has no effect until the next run.
 */
#include "Runtime/Core/Registration/RegisterEngineClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"

#include <algorithm>
#include <map>

namespace
{
// Not in numeric order: 43 stands between 21 and 23. The array size comes from kEngineClassCount,
// so a new ID needs the count raised too; a count larger than the list would leave zeros at its
// end.
const int kEngineClassOrder[kEngineClassCount] = {
    1,   2,   3,   4,   5,   6,   8,   9,   12,  13,  15,  17,  18,  20,  21,  43,  23,  33,  25,  26,  27,
    28,  29,  41,  45,  47,  48,  49,  72,  76,  78,  84,  87,  88,  89,  92,  94,  96,  98,  102, 108, 109,
    197, 147, 117, 119, 120, 121, 122, 123, 124, 125, 127, 150, 157, 104, 130, 132, 131, 128, 133, 137, 141,
    142, 192, 198, 199, 30,  129, 184, 185, 186, 205, 220, 182, 115, 116, 114, 148, 149, 155, 212, 213, 171};

template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::GetClassIDStatic(), &T::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterGameObjectRecord()
{
    RegisterClassCallbacks(1, &Varav::GameObject::RegisterClass, &Varav::GameObject::InitializeClass, nullptr,
                           &Varav::GameObject::CleanupClass);
}

void RegisterBehaviourRecord()
{
    RegisterClassCallbacks(8, &Behaviour::RegisterClass, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass);
}

// Built on the first call, so a library may install a record from a static constructor without
// depending on initialisation order across source files.
std::map<int, EngineClassRegistrationRecord>& Records()
{
    static std::map<int, EngineClassRegistrationRecord> records = {
        {1, &RegisterGameObjectRecord},
        {2, &RegisterPlainClass<Varav::Component>},
        {3, &RegisterPlainClass<LevelGameManager>},
        {4, &RegisterPlainClass<Transform>},
        {6, &RegisterPlainClass<GlobalGameManager>},
        {8, &RegisterBehaviourRecord},
        {9, &RegisterPlainClass<GameManager>},
        {18, &RegisterPlainClass<EditorExtension>},
        {78, &RegisterPlainClass<TagManager>},
        {98, &RegisterPlainClass<DelayedCallManager>},
        {130, &RegisterPlainClass<NamedObject>},
    };
    return records;
}

}

const std::vector<int>& GetEngineClassIDs()
{
    static const std::vector<int> ids(kEngineClassOrder, kEngineClassOrder + kEngineClassCount);
    return ids;
}

bool SetEngineClassRegistrationRecord(int classID, EngineClassRegistrationRecord record)
{
    if (std::find(kEngineClassOrder, kEngineClassOrder + kEngineClassCount, classID) == kEngineClassOrder + kEngineClassCount)
        return false;
    // Null erases the entry instead of being stored, so a record found in the map can be called
    // without a check. Removing one that was never there still returns true.
    if (record == nullptr)
        Records().erase(classID);
    else
        Records()[classID] = record;
    return true;
}

EngineClassRegistrationRecord GetEngineClassRegistrationRecord(int classID)
{
    std::map<int, EngineClassRegistrationRecord>::const_iterator found = Records().find(classID);
    return found != Records().end() ? found->second : nullptr;
}

std::vector<int> GetEngineClassesWithoutRecord()
{
    // With only the built-in records this gives 73 of the 84 IDs, beginning 5, 12, 13.
    std::vector<int> missing;
    for (int classID : kEngineClassOrder)
        if (Records().find(classID) == Records().end())
            missing.push_back(classID);
    return missing;
}

void RegisterEngineClasses()
{
    // A reference to the live map, not a copy: a record that installs another for a class further
    // down the list takes effect in the same run.
    const std::map<int, EngineClassRegistrationRecord>& records = Records();
    for (int classID : kEngineClassOrder)
    {
        std::map<int, EngineClassRegistrationRecord>::const_iterator found = records.find(classID);
        if (found != records.end())
            found->second();
    }
    // The registry itself refuses a module class registered twice.
    RegisterModuleClasses();
}

/*
 * Deletes the loaded objects of a class in two passes, collecting IDs first so that the map does
 * not change while it is iterated; without a map it does nothing.
 */
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

void DeleteAllObjectsByInstanceID(int classID)
{
    InstanceIDMap* map = Object::GetIDToPointerMap();
    if (map == nullptr)
        return;
    std::vector<int32_t> left;
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        if (classID == Object::GetClassIDStatic() || it->second->IsDerivedFrom(classID))
            left.push_back(it->first);
    for (int32_t id : left)
        DeleteObject(Object::FindLoadedObject(id));
}

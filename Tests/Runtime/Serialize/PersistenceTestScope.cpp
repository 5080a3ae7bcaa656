/*
 * Sets up and takes down the object system and a persistent manager over a temporary folder, for
 * tests that save and load. Classes must be registered before InitializeClasses, so callers pass
 * their own registration as callbacks.
 */
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/File.h"

PersistenceTestScope::PersistenceTestScope(const std::vector<void (*)()>& registerCallbacks)
{
    Object::StaticInitialize();
    TestPanel::RegisterClass();
    for (auto callback : registerCallbacks)
        callback();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    SetBaseDirectory(m_Folder.Path());
    CreatePathNamePersistentManager();
}

PersistenceTestScope::~PersistenceTestScope()
{
    // Remaining objects are deleted while the manager and class tables still exist.
    for (Object* object : AllLoadedObjects())
        DeleteObject(object);
    DestroyPersistentManager();
    Object::StaticDestroy();
    ClearBaseDirectory();
}

TestPanel& PersistenceTestScope::NewPanel(int32_t count)
{
    TestPanel* panel =
        static_cast<TestPanel*>(Object::CreateByClassID(TestPanel::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    panel->m_Count = count;
    return *panel;
}

bool PersistenceTestScope::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    return WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), PathOf(name));
}

// Returns a copy of the pointers, so callers may delete objects while going through it without
// disturbing the map's iterators. Without a map the list is empty.
std::vector<Object*> AllLoadedObjects()
{
    std::vector<Object*> objects;
    InstanceIDMap* map = Object::GetIDToPointerMap();
    if (map == nullptr)
        return objects;
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        objects.push_back(it->second);
    return objects;
}

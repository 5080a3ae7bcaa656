#include "Runtime/Mono/ScriptingManager.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ManagedClassUtility.h"

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode, IScriptingTypeProvider* provider,
                                   IScriptingMethodFactory* factory)
    : GlobalGameManager(label, mode), m_TypeProvider(provider), m_MethodFactory(factory)
{
    m_ClassTable.Clear();
    m_TypeCache = VARAV_NEW(ScriptingTypeCache, kMemScriptManager)(provider);
    m_MethodCache = VARAV_NEW(ScriptingMethodCache, kMemScriptManager)(factory, m_TypeCache);
}

ScriptingManager::~ScriptingManager()
{
    VARAV_DELETE(m_TypeCache, kMemScriptManager);
    // Releases its records through the factory, so it goes before the factory.
    VARAV_DELETE(m_MethodCache, kMemScriptManager);
    VARAV_DELETE(m_MethodFactory, kMemScriptManager);
}

MonoClass* ScriptingManager::GetManagedClassForClassID(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[static_cast<size_t>(classID)];
}

int ScriptingManager::GetClassIDForManagedClass(MonoClass* klass) const
{
    auto it = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass,
                               [](const std::pair<MonoClass*, int>& e, MonoClass* k) { return e.first < k; });
    if (it == m_ClassToClassID.end() || it->first != klass)
        return -1;
    return it->second;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(0, classIDs, false);
    int largest = -1;
    for (int id : classIDs)
        largest = std::max(largest, id);

    m_ClassIDToClass.assign(static_cast<size_t>(largest + 1), nullptr);
    m_ClassToClassID.clear();
    // Only an engine object's class wraps one: a class of an engine class's name that is none (the
    // navigation queries' NavMesh beside the NavMesh asset) has no room for the wrapper's fields,
    // and writing them past its end broke the heap. Such a class wraps as its base's does.
    MonoClass* engineObject = m_TypeCache->FindClass("VaravEngine.dll", "VaravEngine", "Object");
    auto wrapperClass = [&](int id) -> MonoClass* {
        MonoClass* found = m_TypeCache->FindClass("VaravEngine.dll", "VaravEngine", Object::ClassIDToName(id).c_str());
        return found != nullptr && (engineObject == nullptr || ManagedClassIsSubclassOf(found, engineObject)) ? found : nullptr;
    };
    for (int id : classIDs)
    {
        MonoClass* own = wrapperClass(id);
        if (own != nullptr)
            m_ClassToClassID.emplace_back(own, id);
        MonoClass* found = own;
        for (int base = Object::GetBaseClassID(id); found == nullptr && base >= 0 && base != id;
             base = Object::GetBaseClassID(base))
        {
            found = wrapperClass(base);
            if (base == 0)
                break;
        }
        m_ClassIDToClass[static_cast<size_t>(id)] = found;
    }
    std::sort(m_ClassToClassID.begin(), m_ClassToClassID.end());
}

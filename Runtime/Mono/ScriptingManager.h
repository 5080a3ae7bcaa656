#pragma once
// The runtime-neutral half of the scripting manager: the script list, the managed class table,
// the native class id <-> managed class maps and the method and type caches. MonoManager adds
// the runtime itself.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ScriptingMethodCache.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Mono/ScriptingTypeCache.h"

class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode, IScriptingTypeProvider* provider,
                     IScriptingMethodFactory* factory);
    ~ScriptingManager() override;

    ManagedClassTable& GetClassTable() { return m_ClassTable; }
    ScriptingMethodCache& GetMethodCache() { return *m_MethodCache; }
    ScriptingTypeCache& GetTypeCache() { return *m_TypeCache; }
    IScriptingMethodFactory& GetMethodFactory() { return *m_MethodFactory; }
    std::set<int32_t>& GetScripts() { return m_Scripts; }

    // Null for a class id without a managed class (or outside the map).
    MonoClass* GetManagedClassForClassID(int classID) const;
    // -1 when the class stands for no native class under its own name.
    int GetClassIDForManagedClass(MonoClass* klass) const;

    // Each registered class id gets the engine's managed class of the same name, else that of its
    // nearest base class that has one.
    virtual void RebuildClassIDToScriptingClass();
    virtual void RebuildCommonMonoClasses() {}

protected:
    std::set<int32_t> m_Scripts;
    ManagedClassTable m_ClassTable;
    std::vector<MonoClass*> m_ClassIDToClass;
    std::vector<std::pair<MonoClass*, int>> m_ClassToClassID;
    ScriptingTypeCache* m_TypeCache;
    ScriptingMethodCache* m_MethodCache;
    IScriptingTypeProvider* m_TypeProvider;
    IScriptingMethodFactory* m_MethodFactory;
};

#pragma once
// Classes by (assembly name, full name), misses included, so that every name is asked of the
// runtime once per assembly load. Main thread only.

#include <map>
#include <string>
#include <utility>

#include "Runtime/Mono/IScriptingTypeProvider.h"

class ScriptingTypeCache
{
public:
    explicit ScriptingTypeCache(IScriptingTypeProvider* provider) : m_Provider(provider) {}

    MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className);
    MonoClass* ClassFromHandle(MonoClass* handle);
    void Clear();

    size_t GetNameEntryCount() const { return m_ByName.size(); }

private:
    std::map<std::pair<std::string, std::string>, MonoClass*> m_ByName;
    std::map<MonoClass*, MonoClass*> m_ByHandle;
    IScriptingTypeProvider* m_Provider;
};

// Null for a null reflection type object.
MonoClass* GetManagedClassOfType(MonoReflectionType* type, ScriptingTypeCache& cache);

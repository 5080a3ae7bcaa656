#pragma once
// Methods by (class, name) with a filter, and one record per method for enumeration. Misses are
// remembered with the filter they were searched with, so a failing lookup (an optional message
// method) costs one map search after the first time, while a search under other flags is still
// answered truthfully. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

class ScriptingTypeCache;

class ScriptingMethodCache
{
public:
    ScriptingMethodCache(IScriptingMethodFactory* factory, ScriptingTypeCache* typeCache)
        : m_Factory(factory), m_TypeCache(typeCache)
    {
    }
    ~ScriptingMethodCache() { Clear(); }

    ScriptingMethodRecord* FindMethod(MonoClass* klass, const char* name, int flags);
    ScriptingMethodRecord* FindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                             const char* methodName, int flags);
    ScriptingMethodRecord* GetMethodRecord(MonoMethod* method);
    void GetAllMethods(MonoClass* klass, std::vector<ScriptingMethodRecord*>& out, int flags);
    void Clear();

    // How many uncached searches reached the factory; lets callers see that a miss was remembered.
    int GetFactorySearchCount() const { return m_FactorySearches; }

private:
    struct Entry
    {
        ScriptingMethodRecord* record;
        int missFlags;
    };
    typedef std::map<std::string, std::vector<Entry>> NameMap;

    std::map<MonoClass*, NameMap> m_ByClass;
    std::map<MonoMethod*, ScriptingMethodRecord*> m_ByMethod;
    IScriptingMethodFactory* m_Factory;
    ScriptingTypeCache* m_TypeCache;
    int m_FactorySearches = 0;
};

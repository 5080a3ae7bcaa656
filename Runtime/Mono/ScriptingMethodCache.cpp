/*
 * Remembers the answers to method searches so that the factory is asked once for a given question.
 * Searches by name are kept per class and name, misses included; records made from a runtime
 * method are kept in a second map by method. FindMethod climbs the base classes, while
 * GetAllMethods walks them itself and goes through the second map. Clear gives the records back
 * through the factory, so the factory must still exist then.
 */
#include "Runtime/Mono/ScriptingMethodCache.h"

#include <set>

#include "Runtime/Mono/ScriptingTypeCache.h"

namespace
{
// A record cached under a class may belong to one of its bases; a search of the class alone must
// not take it.
bool RecordMatches(const ScriptingMethodRecord& record, MonoClass* klass, int flags)
{
    if ((flags & kMethodThisClassOnly) && mono_method_get_class(record.method) != klass)
        return false;
    MonoMethodSignature* signature = mono_method_signature(record.method);
    const int paramCount = signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
    return MethodMatchesFilter(record.instance, paramCount, flags);
}
} // namespace

ScriptingMethodRecord* ScriptingMethodCache::FindMethod(MonoClass* klass, const char* name, int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;

    auto byClass = m_ByClass.find(klass);
    if (byClass != m_ByClass.end())
    {
        auto byName = byClass->second.find(name);
        if (byName != byClass->second.end())
        {
            for (const Entry& entry : byName->second)
            {
                if (entry.record == nullptr)
                {
                    // A miss holds only for the flags it was searched with: failing to find a
                    // version without parameters says nothing about a search that accepts some.
                    if (entry.missFlags == flags)
                        return nullptr;
                }
                else if (RecordMatches(*entry.record, klass, flags))
                    return entry.record;
            }
        }
    }

    // Counts each class asked, so a method found two bases up adds three.
    ++m_FactorySearches;
    ScriptingMethodRecord* answer = m_Factory->FindMethod(klass, name, flags);
    if (answer == nullptr && (flags & kMethodThisClassOnly) == 0)
    {
        // The recursion caches the answer under each class it passes, so one record can sit under
        // several classes.
        if (MonoClass* parent = mono_class_get_parent(klass))
            answer = FindMethod(parent, name, flags);
    }
    // The maps are looked up afresh because the recursion may have added entries to them.
    m_ByClass[klass][name].push_back(Entry{answer, flags});
    return answer;
}

ScriptingMethodRecord* ScriptingMethodCache::FindMethodByNames(const char* assemblyName, const char* nameSpace,
                                                               const char* className, const char* methodName, int flags)
{
    MonoClass* klass = m_TypeCache != nullptr ? m_TypeCache->FindClass(assemblyName, nameSpace, className) : nullptr;
    return FindMethod(klass, methodName, flags);
}

ScriptingMethodRecord* ScriptingMethodCache::GetMethodRecord(MonoMethod* method)
{
    auto found = m_ByMethod.find(method);
    if (found != m_ByMethod.end())
        return found->second;
    ScriptingMethodRecord* record = m_Factory->Produce(method);
    m_ByMethod.emplace(method, record);
    return record;
}

// Methods come out from the class itself up to its root, and an override does not hide the base
// method: both are listed.
void ScriptingMethodCache::GetAllMethods(MonoClass* klass, std::vector<ScriptingMethodRecord*>& out, int flags)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iter = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iter))
        {
            ScriptingMethodRecord* record = GetMethodRecord(method);
            // Passing the class being walked, not the starting one, lets each level match its own
            // methods.
            if (record != nullptr && RecordMatches(*record, current, flags))
                out.push_back(record);
        }
        if (flags & kMethodThisClassOnly)
            break;
    }
}

void ScriptingMethodCache::Clear()
{
    // A set, because the same record may be cached under several classes and must be released
    // once. Record pointers handed out earlier must not be used after this.
    std::set<ScriptingMethodRecord*> records;
    for (auto& byClass : m_ByClass)
        for (auto& byName : byClass.second)
            for (const Entry& entry : byName.second)
                records.insert(entry.record);
    for (auto& byMethod : m_ByMethod)
        records.insert(byMethod.second);
    for (ScriptingMethodRecord* record : records)
        m_Factory->Release(record);
    m_ByClass.clear();
    m_ByMethod.clear();
}

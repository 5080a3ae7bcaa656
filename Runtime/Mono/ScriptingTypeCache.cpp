/*
 * Answers class lookups from two maps, by name and by provider handle, and asks the provider only
 * when a map has no entry. A name lookup that succeeds fills both maps.
 */
#include "Runtime/Mono/ScriptingTypeCache.h"

MonoClass* ScriptingTypeCache::FindClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    // Namespace "A" and class "B" give "A.B"; a null or empty namespace gives just "B".
    std::string fullName;
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        fullName = nameSpace;
        fullName += '.';
    }
    fullName += className != nullptr ? className : "";
    std::pair<std::string, std::string> key(assemblyName != nullptr ? assemblyName : "", fullName);
    auto found = m_ByName.find(key);
    if (found != m_ByName.end())
        return found->second;

    MonoClass* klass = nullptr;
    if (m_Provider != nullptr)
    {
        MonoClass* handle = m_Provider->FindClass(assemblyName, nameSpace != nullptr ? nameSpace : "", className);
        if (handle != nullptr)
        {
            klass = m_Provider->ClassFromHandle(handle);
            m_ByHandle[handle] = klass;
        }
    }
    // A null class is stored too, so a failed name stays failed until Clear.
    m_ByName.emplace(std::move(key), klass);
    return klass;
}

MonoClass* ScriptingTypeCache::ClassFromHandle(MonoClass* handle)
{
    auto found = m_ByHandle.find(handle);
    if (found != m_ByHandle.end())
        return found->second;
    // Without a provider the handle itself counts as the class.
    MonoClass* klass = m_Provider != nullptr ? m_Provider->ClassFromHandle(handle) : handle;
    m_ByHandle.emplace(handle, klass);
    return klass;
}

void ScriptingTypeCache::Clear()
{
    // Both maps hold runtime class addresses, so they are emptied together.
    m_ByName.clear();
    m_ByHandle.clear();
}

MonoClass* GetManagedClassOfType(MonoReflectionType* type, ScriptingTypeCache& cache)
{
    if (type == nullptr)
        return nullptr;
    return cache.ClassFromHandle(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

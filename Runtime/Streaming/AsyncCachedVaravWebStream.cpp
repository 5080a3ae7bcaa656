#include "Runtime/Streaming/AsyncCachedVaravWebStream.h"

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Runtime/Streaming/CachedEntryCRC.h"
#include "Runtime/Streaming/URLForLog.h"

namespace
{
enum
{
    kPreloadDataClassID = 150,
    kAwakeFromLoadCachedBundle = 2
};

void CloseCachedMembers(PersistentManager& persistent, const std::vector<std::string>& opened)
{
    for (const std::string& name : opened)
        persistent.UnloadFile(name);
}
}

AsyncCachedVaravWebStream::AsyncCachedVaravWebStream(const std::string& url, int32_t version, uint32_t expectedCRC)
    : m_BundleInstanceID(0), m_Bundle(nullptr), m_URL(url), m_Version(version), m_ExpectedCRC(expectedCRC),
      m_FatalError(false)
{
}

AsyncCachedVaravWebStream::~AsyncCachedVaravWebStream()
{
    // A fresh bundle that never reached the main thread (the queue dropped the operation) was
    // never registered: nobody else can free it.
    if (m_Bundle != nullptr && m_Bundle->GetInstanceID() == 0)
        delete m_Bundle;
}

void AsyncCachedVaravWebStream::Perform()
{
    LoadFromCache();
    SetProgress(1.0f);
}

void AsyncCachedVaravWebStream::LoadFromCache()
{
    CacheFolder& folder = GetAssetCacheRegistry().GetCurrentCache();
    const std::string entryPath = folder.EntryPath(CacheEntryName(m_URL, m_Version), false);
    if (entryPath.empty())
    {
        m_Error = "Cannot find cache folder for " + URLForLog(m_URL);
        return;
    }
    CacheInfo info;
    // An entry written for another URL of the same file name is another bundle.
    if (!ReadCacheInfoFile(entryPath, info, true) || info.urlRecord != CacheURLRecord(m_URL))
    {
        m_Error = "Could not read __info file.";
        return;
    }
    const int32_t now = GetUnixTime();
    WriteCacheInfoFile(entryPath, info.names, now, info.urlRecord);
    folder.TouchEntry(entryPath, now);

    if (!VerifyCachedEntryCRC(entryPath, info.names, m_ExpectedCRC, m_Error))
        return;

    PersistentManager& persistent = GetPersistentManager();
    persistent.Lock();
    std::vector<std::string> opened;
    for (const std::string& name : info.names)
    {
        if (persistent.IsFileLoaded(name))
        {
            CloseCachedMembers(persistent, opened);
            persistent.Unlock();
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.";
            m_FatalError = true;
            return;
        }
        if (!persistent.LoadFileFromDisk(name, entryPath + "/" + name))
        {
            // Members opened before stay closed, so the entry can be opened again.
            CloseCachedMembers(persistent, opened);
            persistent.Unlock();
            m_Error = "Cannot load cached AssetBundle.";
            return;
        }
        opened.push_back(name);
    }
    persistent.Unlock();

    const std::string first = info.names.empty() ? std::string() : info.names.front();
    const int32_t localID = persistent.ClassIDForPathAndLocalID(first, 1) == kPreloadDataClassID ? 2 : 1;
    if (!first.empty() && persistent.ClassIDForPathAndLocalID(first, localID) == AssetBundle::kClassID)
    {
        Object* object = LoadObjectOnAnyThread(persistent.InstanceIDForPathAndLocalID(first, localID));
        if (object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID))
            m_Bundle = static_cast<AssetBundle*>(object);
    }
    if (m_Bundle == nullptr)
    {
        const ClassInfo* bundleClass = Object::FindClassInfo(AssetBundle::kClassID);
        if (bundleClass == nullptr || bundleClass->factory == nullptr)
            return;
        m_Bundle = static_cast<AssetBundle*>(bundleClass->factory(kMemBaseObject, kCreateObjectFromNonMainThread));
        m_Bundle->ResetToDefaults();
        m_Bundle->AwakeAfterLoadThreaded();
    }
    m_Bundle->SetCachedFiles(m_Version, info.names);
}

void AsyncCachedVaravWebStream::IntegrateMainThread()
{
    GetPersistentManager().IntegrateThreadedObjects();
    if (m_Bundle != nullptr)
    {
        if (m_Bundle->GetInstanceID() == 0)
        {
            Object::AssignNewInstanceID(m_Bundle);
            m_Bundle->AwakeAfterLoad(kAwakeFromLoadCachedBundle);
        }
        m_BundleInstanceID = m_Bundle->GetInstanceID();
        m_Bundle = nullptr;
    }
    Complete(1.0f);
}

AsyncCachedVaravWebStream* StartCachedBundleLoad(const std::string& url, int32_t version, uint32_t expectedCRC)
{
    AsyncCachedVaravWebStream* load = new AsyncCachedVaravWebStream(url, version, expectedCRC);
    GetPreloadOperationQueue().AddToQueue(load);
    return load;
}

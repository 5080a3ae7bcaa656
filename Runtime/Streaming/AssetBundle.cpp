/*
 * Holds a bundle's asset table and answers loads by name or by type from it. Names are lowered and
 * looked up in the container, the objects in an entry's slice of the preload table are loaded with
 * it, and the type query picks the object or component to hand out. Transfer moves the same tables
 * to and from the file. The setters record where the member files came from, and Unload depends on
 * one of those records to find the files it must close.
 */
#include "Runtime/Streaming/AssetBundle.h"

#include <set>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace
{
enum
{
    kGameObjectClassID = 1,
    kBundleHideFlags = 4
};

// Stands in for one key and value of the container map during transfer, because a map's own key
// cannot be read into in place. The strings "first" and "second" are the field names passed to the
// transfer, so renaming them changes the stored layout.
struct ContainerEntry
{
    std::string first;
    AssetInfo second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The container goes through the file as an array of pairs under the type name "map".
struct ContainerArray
{
    std::vector<ContainerEntry> entries;

    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};
}

template <class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template <class TransferFunction>
void AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(className, "className");
    transfer.Transfer(nameSpace, "nameSpace");
    transfer.Transfer(assemblyName, "assemblyName");
    transfer.Transfer(hash, "hash");
}

std::string ToLowerAssetName(const std::string& name)
{
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

// A new object starts with runtime compatibility 1, while Transfer drops it to 0 before reading.
// Code that builds a bundle without reading one must set the value itself if the compatibility
// check is to refuse it.
AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RuntimeCompatibility(1), m_WebStream(nullptr)
{
    SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void AssetBundle::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Reading starts from 0, so the constructor's 1 cannot pass for a value from the file: if
        // nothing overwrites it, CheckAssetBundleCompatibility refuses the bundle.
        m_RuntimeCompatibility = 0;
        m_Container.clear();
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");

    // The map travels through this local array. It is empty before a read and filled from the map
    // in the other cases.
    ContainerArray container;
    if constexpr (!TransferFunction::IsReading())
    {
        container.entries.reserve(m_Container.size());
        for (const auto& entry : m_Container)
            container.entries.push_back(ContainerEntry{entry.first, entry.second});
    }
    transfer.Transfer(container, "m_Container");
    // A remap pass changes the object references inside the copies, not those in the map, so the
    // map has to be rebuilt afterwards just as after a read. Emplacing in array order keeps
    // entries with equal names in their file order, which decides which of them Load and LoadAsync
    // try first.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        m_Container.clear();
        for (ContainerEntry& entry : container.entries)
            m_Container.emplace(std::move(entry.first), entry.second);
    }

    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

// Returns iterators into m_Container, both equal when the name is absent. They do not survive a
// Transfer that clears the map.
AssetBundle::range AssetBundle::FindAssetsByName(const std::string& name) const
{
    return m_Container.equal_range(ToLowerAssetName(name));
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info)
{
    // A size of zero or less means nothing to preload. Negative values must be stopped here,
    // before the casts to size_t turn them into huge positions.
    if (info.preloadSize <= 0 || info.preloadIndex < 0)
        return;
    // The range comes from the bundle's own data: an end past the table stops at the table.
    const size_t begin = size_t(info.preloadIndex);
    const size_t end = std::min(m_PreloadTable.size(), begin + size_t(info.preloadSize));
    // The objects are dereferenced only to get them loaded, so the results are dropped. With 10
    // table entries, index 8 and size 5, the end is cut from 13 to 10 and entries 8 and 9 are
    // loaded; with index 12 the loop does not run.
    for (size_t i = begin; i < end; ++i)
        m_PreloadTable[i].Deref();
}

// Shared by Load and LoadAll; the template flag stops the walk at the first result. The preload
// range is loaded only for an entry that yields a result, so entries of other types cost no more
// than loading the asset itself.
template <bool kFirstOnly>
void AssetBundle::CollectMatches(AssetMap::const_iterator begin, AssetMap::const_iterator end,
                                 AssetBundleTypeQuery& type, std::vector<Object*>& out)
{
    for (AssetMap::const_iterator it = begin; it != end; ++it)
    {
        Object* object = it->second.asset.Deref();
        if (object == nullptr)
            continue;
        if (type.Matches(*object))
        {
            LoadPreloadRange(it->second);
            out.push_back(object);
            if (kFirstOnly)
                return;
        }
        // A game object that matched the query itself is still asked for a component, so one entry
        // can add two results when the walk collects everything.
        if (object->IsDerivedFrom(kGameObjectClassID))
        {
            if (Object* component = type.FindComponent(*object))
            {
                LoadPreloadRange(it->second);
                out.push_back(component);
                if (kFirstOnly)
                    return;
            }
        }
    }
}

// Several assets may share a name. Entries are tried in file order and those of the wrong type are
// passed over: if a texture and then a text asset are both called "icon", a query for text assets
// returns the second. Null means that no entry fitted.
Object* AssetBundle::Load(const std::string& name, AssetBundleTypeQuery& type)
{
    range found = FindAssetsByName(name);
    std::vector<Object*> result;
    CollectMatches<true>(found.first, found.second, type, result);
    return result.empty() ? nullptr : result.front();
}

void AssetBundle::LoadAll(AssetBundleTypeQuery& type, std::vector<Object*>& out)
{
    out.clear();
    CollectMatches<false>(m_Container.begin(), m_Container.end(), type, out);
}

PreloadLevelOperation* AssetBundle::LoadAsync(const std::string& name)
{
    // Stays on the main asset when the name is empty. Otherwise it is redirected to the first
    // entry of that name, with no type check such as Load makes.
    const AssetInfo* info = &m_MainAsset;
    if (!name.empty())
    {
        range found = FindAssetsByName(name);
        if (found.first == found.second)
            return CreateCompletedLoadOperation();
        info = &found.first->second;
    }
    if (info->preloadSize <= 0 || info->preloadIndex < 0 ||
        Object::FindLoadedObject(info->asset.GetInstanceID()) != nullptr)
        return CreateCompletedLoadOperation();
    // Unlike in LoadPreloadRange, the start is clamped too, because end - begin sizes the reserve
    // below and would wrap if begin lay past the end. With 4 table entries and index 10, both
    // become 4 and no IDs are gathered.
    const size_t begin = std::min(m_PreloadTable.size(), size_t(info->preloadIndex));
    const size_t end = std::min(m_PreloadTable.size(), begin + size_t(info->preloadSize));
    std::vector<int32_t> ids;
    ids.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        ids.push_back(m_PreloadTable[i].GetInstanceID());
    return CreatePreloadAssetsOperation(ids.data(), ids.size());
}

Object* AssetBundle::GetMainAsset()
{
    // The preload range is needed only while the asset is not loaded yet; later calls go straight
    // to the reference.
    if (Object::FindLoadedObject(m_MainAsset.asset.GetInstanceID()) == nullptr)
        LoadPreloadRange(m_MainAsset);
    return m_MainAsset.asset.Deref();
}

void AssetBundle::SetWebStream(VaravWebStream* stream)
{
    // The new stream is retained before the old one is released, so that setting the same stream
    // again cannot drop its last reference in between. Null just clears the record.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedFiles(int32_t version, const std::vector<std::string>& names)
{
    m_CachedFiles.reset(new CachedFiles{version, names});
}

// Takes ownership of the vector, which must come from new; null clears the record.
void AssetBundle::SetMemberFiles(std::vector<AssetBundleMember>* members)
{
    m_MemberFiles.reset(members);
}

// Finds the member names in the first record that has them: the stream if its files are in memory,
// then the cached names, then the list from a bundle file. False means that no record exists,
// which Unload treats as already unloaded.
bool AssetBundle::CollectMemberFileNames(std::vector<std::string>& names) const
{
    names.clear();
    const std::shared_ptr<FileStream> held = m_WebStream != nullptr ? m_WebStream->GetFileStream() : nullptr;
    if (held != nullptr)
    {
        FileStream& files = *held;
        const int kind = files.GetType();
        if (kind == kCompressedFileStreamMemory || kind == kUncompressedFileStreamMemory)
        {
            // The entry list belongs to the stream and is read under its mutex.
            Mutex::AutoLock lock(files.GetMutex());
            for (const FileEntry& entry : files.GetEntries())
                names.push_back(entry.name);
            return true;
        }
    }
    if (m_CachedFiles != nullptr)
    {
        names = m_CachedFiles->names;
        return true;
    }
    if (m_MemberFiles != nullptr)
    {
        for (const AssetBundleMember& member : *m_MemberFiles)
            names.push_back(member.name);
        return true;
    }
    return false;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    // Preloading stays locked while objects are deleted and files closed, and each way out must
    // unlock it again.
    queue.LockPreloading();

    // The names are copied out before anything is deleted: with the flag set this object may be
    // among the objects of its own first member.
    std::vector<std::string> names;
    if (!CollectMemberFileNames(names))
    {
        ErrorString("Resource file has already been unloaded.");
        queue.UnlockPreloading();
        return;
    }

    // The memory files read from the stream's blocks, which the bundle's reference keeps: hold
    // the stream until the files are closed.
    VaravWebStream* stream = m_WebStream;
    if (stream != nullptr)
        stream->Retain();
    // Taken while the object is sure to exist: the loop below may delete it, and members can't be
    // read after that.
    const int32_t ownID = GetInstanceID();

    PersistentManager& persistent = GetPersistentManager();
    for (const std::string& name : names)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<int32_t> ids;
            persistent.GetInstanceIDsOfFile(name, ids);
            // DeleteNoLock relies on the caller holding the object map lock, so the lock spans the
            // whole batch. IDs without a loaded object are skipped.
            Object::LockObjectMap();
            for (int32_t id : ids)
                if (Object* object = Object::FindLoadedObject(id))
                    Object::DeleteNoLock(object);
            Object::UnlockObjectMap();
        }
        persistent.ForgetFileObjects(name);
    }

    // Goes by ID rather than by pointer, since the bundle may already have been deleted with its
    // first member's objects. From here on only locals may be used.
    DeleteObjectByInstanceID(ownID);
    // This object is gone from here on.

    for (const std::string& name : names)
        persistent.UnloadFile(name);

    if (stream != nullptr)
        stream->Release();
    queue.UnlockPreloading();
}

IMPLEMENT_OBJECT_CLASS(AssetBundle)
// No table: its stored numbers are no quantities.
REGISTER_STORED_VALUES_WITHOUT_QUANTITIES(AssetBundle, "its preload indices and sizes are held to its preload table where they are used (AssetBundle::LoadPreloadRange, AssetBundle::LoadAsync)")
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

#pragma once
// The object every asset bundle carries: the names of its assets, the objects each asset needs
// loaded before it can be used, the script and class layouts the bundle was built against, and
// where its member files came from so that they can be closed again.
//
// The bundle does not keep its assets alive (reference tracing skips it); it keeps its member
// files open in the persistent manager for as long as it lives.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Streaming/AssetBundleFile.h"

class PreloadLevelOperation;
class VaravWebStream;

struct AssetInfo
{
    // The asset's objects to load first: m_PreloadTable[preloadIndex, preloadIndex + preloadSize).
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    DECLARE_SERIALIZE(AssetInfo)
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    DECLARE_SERIALIZE(AssetBundleScriptInfo)
};

struct AssetBundleClassInfo
{
    int32_t first = 0;
    uint32_t second = 0;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// What a load by type takes. The scripting layer answers with managed classes: an object fits
// when its wrapper's class is the requested class or derives from it, and a game object offers
// its first component of the requested type.
class AssetBundleTypeQuery
{
public:
    virtual ~AssetBundleTypeQuery() {}
    virtual bool Matches(Object& object) = 0;
    // Null when the game object has no such component.
    virtual Object* FindComponent(Object& gameObject) = 0;
};

class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142)
public:
    // Ordered bytewise; equal keys keep the order of the file.
    typedef std::multimap<std::string, AssetInfo> AssetMap;
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> range;

    struct CachedFiles
    {
        int32_t version = 0;
        std::vector<std::string> names;
    };

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    static void RegisterCallbacks();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool ShouldSkipReferenceTracing() const override { return true; }

    // The name with only A-Z lowered: keys holding capitals are never found.
    range FindAssetsByName(const std::string& name) const;
    bool Contains(const std::string& name) const
    {
        range found = FindAssetsByName(name);
        return found.first != found.second;
    }
    Object* Load(const std::string& name, AssetBundleTypeQuery& type);
    void LoadAll(AssetBundleTypeQuery& type, std::vector<Object*>& out);
    Object* GetMainAsset();
    void LoadPreloadRange(const AssetInfo& info);
    // Queues the preload range of the first entry of the name (the main asset for an empty name)
    // on the preload queue; an operation done at once when there is nothing to load. The caller
    // holds the returned reference.
    PreloadLevelOperation* LoadAsync(const std::string& name);

    // Closes the member files and deletes this object; with the flag also every object already
    // loaded from them. Without any record of the files it logs and keeps the bundle.
    void Unload(bool unloadAllLoadedObjects);

    // Takes one reference on the stream (released with the bundle).
    void SetWebStream(VaravWebStream* stream);
    VaravWebStream* GetWebStream() const { return m_WebStream; }
    void SetCachedFiles(int32_t version, const std::vector<std::string>& names);
    const CachedFiles* GetCachedFiles() const { return m_CachedFiles.get(); }
    void SetMemberFiles(std::vector<AssetBundleMember>* members);
    const std::vector<AssetBundleMember>* GetMemberFiles() const { return m_MemberFiles.get(); }

    uint32_t m_RuntimeCompatibility;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<AssetBundleClassInfo> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;

private:
    template <bool kFirstOnly>
    void CollectMatches(AssetMap::const_iterator begin, AssetMap::const_iterator end, AssetBundleTypeQuery& type,
                        std::vector<Object*>& out);
    bool CollectMemberFileNames(std::vector<std::string>& names) const;

    VaravWebStream* m_WebStream;
    std::unique_ptr<CachedFiles> m_CachedFiles;
    std::unique_ptr<std::vector<AssetBundleMember>> m_MemberFiles;
};

// Only A-Z lowered; other bytes (UTF-8 included) unchanged.
std::string ToLowerAssetName(const std::string& name);

#include "Tests/Runtime/Streaming/BundleTestSupport.h"

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

template <class TransferFunction>
void BundleTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
}

template <class TransferFunction>
void BundleTestGameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Component, "m_Component");
}

IMPLEMENT_OBJECT_CLASS(BundleTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(BundleTestAsset)
IMPLEMENT_OBJECT_CLASS(BundleTestOtherAsset)
IMPLEMENT_OBJECT_SERIALIZE(BundleTestOtherAsset)
IMPLEMENT_OBJECT_CLASS(BundleTestComponent)
IMPLEMENT_OBJECT_SERIALIZE(BundleTestComponent)
IMPLEMENT_OBJECT_CLASS(BundleTestGameObject)
IMPLEMENT_OBJECT_SERIALIZE(BundleTestGameObject)

Object* ClassIDTypeQuery::FindComponent(Object& gameObject)
{
    if (gameObject.GetClassID() != BundleTestGameObject::kClassID)
        return nullptr;
    Object* component = static_cast<BundleTestGameObject&>(gameObject).m_Component.Deref();
    return component != nullptr && component->IsDerivedFrom(m_ClassID) ? component : nullptr;
}

BundleTestScope::BundleTestScope()
{
    Object::StaticInitialize();
    AssetBundle::RegisterClass();
    BundleTestAsset::RegisterClass();
    BundleTestOtherAsset::RegisterClass();
    BundleTestComponent::RegisterClass();
    BundleTestGameObject::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    SetBaseDirectory(m_Folder.Path());
    CreatePathNamePersistentManager();
}

BundleTestScope::~BundleTestScope()
{
    DestroyPreloadOperationQueue();
    DeleteAllObjects();
    DestroyPersistentManager();
    Object::StaticDestroy();
    ClearBaseDirectory();
}

void BundleTestScope::DeleteAllObjects()
{
    DeleteAllObjectsByInstanceID();
}

int BundleTestScope::LoadedObjectCount(int classID) const
{
    int count = 0;
    InstanceIDMap* map = Object::GetIDToPointerMap();
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        if (it->second->IsDerivedFrom(classID))
            ++count;
    return count;
}

std::vector<uint8_t> MakeRawBundleBytes(const std::vector<FixtureMember>& members)
{
    // Serialized files align their fields to absolute positions, so the header is padded and
    // every member starts on a multiple of 4, in the file as in the decoded data.
    const uint32_t kHeaderSize = 64;
    uint32_t listSize = 4;
    for (const FixtureMember& m : members)
        listSize += uint32_t(m.name.size()) + 9;
    std::vector<uint8_t> list;
    AppendBigEndian(list, uint32_t(members.size()));
    std::vector<uint8_t> data;
    uint32_t offset = (listSize + 3) & ~3u;
    for (const FixtureMember& m : members)
    {
        AppendText(list, m.name);
        AppendBigEndian(list, offset);
        AppendBigEndian(list, uint32_t(m.bytes.size()));
        data.resize(offset - listSize, 0);
        data.insert(data.end(), m.bytes.begin(), m.bytes.end());
        offset = (listSize + uint32_t(data.size()) + 3) & ~3u;
    }
    std::vector<uint8_t> decoded = list;
    decoded.insert(decoded.end(), data.begin(), data.end());

    std::vector<uint8_t> out;
    AppendText(out, "VaravRaw");
    AppendBigEndian(out, 3);
    AppendText(out, "3.x.x");
    AppendText(out, "4.5.0f6");
    AppendBigEndian(out, 1);
    AppendBigEndian(out, kHeaderSize);
    AppendBigEndian(out, 1);
    AppendBigEndian(out, 1);
    AppendBigEndian(out, uint32_t(decoded.size()));
    AppendBigEndian(out, uint32_t(decoded.size()));
    AppendBigEndian(out, kHeaderSize + uint32_t(decoded.size()));
    AppendBigEndian(out, listSize);
    out.resize(kHeaderSize, 0);
    out.insert(out.end(), decoded.begin(), decoded.end());
    return out;
}

bool WriteBundleFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytesToFile(bytes.data(), int64_t(bytes.size()), path);
}

std::vector<uint8_t> BuildMemberFile(const std::string& name, const std::vector<Object*>& objects)
{
    SerializedFileWriter writer(name);
    int32_t pathID = 1;
    for (Object* object : objects)
        writer.AddObject(pathID++, *object);
    return writer.Build();
}

void AddAsset(AssetBundle& bundle, const std::string& key, Object* asset, int32_t preloadIndex, int32_t preloadSize)
{
    AssetInfo info;
    info.preloadIndex = preloadIndex;
    info.preloadSize = preloadSize;
    info.asset = PPtr<Object>(asset);
    bundle.m_Container.emplace(key, info);
}

#pragma once
// Bundles for the tests: stand-in asset, game-object and component classes, member files written
// by the serialized-file writer, packed into "VaravRaw" bytes that serve both as a bundle file and
// as a web file for a stream; and a scope with an object registry, a persistent manager, a data
// folder and the preload queue, torn down again after each test.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

class BundleTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(BundleTestAsset, NamedObject, 231)
public:
    BundleTestAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Value(0) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    int32_t m_Value;
};

// A second asset kind, to tell types apart.
class BundleTestOtherAsset : public BundleTestAsset
{
    DECLARE_OBJECT_CLASS(BundleTestOtherAsset, BundleTestAsset, 232)
public:
    BundleTestOtherAsset(MemoryLabel label, ObjectCreationMode mode) : BundleTestAsset(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

class BundleTestComponent : public NamedObject
{
    DECLARE_OBJECT_CLASS(BundleTestComponent, NamedObject, 233)
public:
    BundleTestComponent(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

// Stands in for the game object (class 1): one component reference.
class BundleTestGameObject : public NamedObject
{
    DECLARE_OBJECT_CLASS(BundleTestGameObject, NamedObject, 1)
public:
    BundleTestGameObject(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    PPtr<Object> m_Component;
};

// Matches by class ID; a stand-in game object offers its component when that fits.
class ClassIDTypeQuery : public AssetBundleTypeQuery
{
public:
    explicit ClassIDTypeQuery(int classID) : m_ClassID(classID) {}
    bool Matches(Object& object) override { return object.IsDerivedFrom(m_ClassID); }
    Object* FindComponent(Object& gameObject) override;

private:
    int m_ClassID;
};

class BundleTestScope
{
public:
    BundleTestScope();
    ~BundleTestScope();
    BundleTestScope(const BundleTestScope&) = delete;
    BundleTestScope& operator=(const BundleTestScope&) = delete;

    const TemporaryFolder& Folder() const { return m_Folder; }
    std::string PathOf(const std::string& name) const { return m_Folder / name; }

    // Run-time objects for building members; DeleteAllObjects drops them once written.
    template <class T>
    T* New(const char* name = "")
    {
        T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        return object;
    }
    void DeleteAllObjects();
    int LoadedObjectCount(int classID) const;

private:
    TemporaryFolder m_Folder;
};

// Directory and members after the "VaravRaw" header, with the list size the file loader reads.
std::vector<uint8_t> MakeRawBundleBytes(const std::vector<FixtureMember>& members);
bool WriteBundleFile(const std::string& path, const std::vector<uint8_t>& bytes);

// One member file holding these objects at path IDs 1, 2, ... in order.
std::vector<uint8_t> BuildMemberFile(const std::string& name, const std::vector<Object*>& objects);

// A container entry for the bundle being built.
void AddAsset(AssetBundle& bundle, const std::string& key, Object* asset, int32_t preloadIndex = 0,
              int32_t preloadSize = 0);

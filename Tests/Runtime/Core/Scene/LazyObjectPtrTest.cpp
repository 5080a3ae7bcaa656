/*
 * Tests LazyObjectPtr, a one-word reference that holds either an instance ID or a resolved
 * pointer. Bit zero of the word tells the two apart. Get() turns an ID into a pointer by finding
 * the object in memory or by loading it through the installed PersistentManagerHooks, then stores
 * the pointer in the word. If that fails, the ID is kept so that the reference can still be
 * written out.
 */
#include "Runtime/Core/Scene/LazyObjectPtr.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
class LazyObjectPtrTest : public testing::Test
{
protected:
    SceneTestScope scope;
};

// Produces a plain component for one stored instance ID, as a file would.
class OneObjectStorage : public PersistentManagerHooks
{
public:
    explicit OneObjectStorage(int32_t id) : storedID(id) {}
    Object* LoadObject(int32_t instanceID) override
    {
        // Counts failed requests too, so a test can tell a cached pointer from a repeated load.
        ++loads;
        if (instanceID != storedID)
            return nullptr;
        // The object is created under the requested ID, so that the reference and the loaded
        // object agree on it.
        Object* object = Object::CreateByClassID(PlainComponent::GetClassIDStatic(), instanceID, kMemBaseObject,
                                                 kCreateObjectDefault);
        return object;
    }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t instanceID) override { return instanceID == storedID; }
    void InstanceIDToFileIDInActiveStream(int32_t, FileIDAndPathID&) override {}
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID&, int32_t&) override {}

    int32_t storedID;
    int loads = 0;
};
}

static_assert(sizeof(LazyObjectPtr<Varav::Component>) == sizeof(void*), "one pointer-wide word");

TEST_F(LazyObjectPtrTest, InstanceIDsKeepTheirSignAndBitZeroMarksThem)
{
    // Covers both signs and values near the ends of the 32-bit range, to show that the marker bit
    // costs neither sign nor magnitude.
    const int32_t ids[] = {-12, -10002, 2, 10000, 0x7FFFFFFE, -0x7FFFFFFE};
    for (int32_t id : ids)
    {
        LazyObjectPtr<Varav::Component> link;
        link.SetInstanceID(id);
        EXPECT_FALSE(link.IsResolved()) << id;
        EXPECT_EQ(1u, link.GetWord() & 1u);
        EXPECT_EQ(id, link.GetInstanceID());
        EXPECT_EQ(nullptr, link.GetResolvedOrNull());
    }
    LazyObjectPtr<Varav::Component> empty;
    empty.SetInstanceID(0);
    EXPECT_TRUE(empty.IsNull());
    EXPECT_EQ(nullptr, empty.Get());
    EXPECT_EQ(0, empty.GetInstanceID());
}

TEST_F(LazyObjectPtrTest, TheFirstUseResolvesAndWritesThePointerBack)
{
    PlainComponent* component = NewSceneObject<PlainComponent>();
    LazyObjectPtr<Varav::Component> link;
    link.SetInstanceID(component->GetInstanceID());
    EXPECT_EQ(component, link.Get());
    EXPECT_TRUE(link.IsResolved());
    // Once resolved, the word is the plain pointer. Object alignment leaves its bit zero clear, so
    // it can't be mistaken for an ID.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(component), link.GetWord());
    EXPECT_EQ(component->GetInstanceID(), link.GetInstanceID());

    // A reference of the wrong class does not resolve, and keeps its ID for writing.
    LazyObjectPtr<Transform> wrong;
    wrong.SetInstanceID(component->GetInstanceID());
    EXPECT_EQ(nullptr, wrong.Get());
    EXPECT_EQ(component->GetInstanceID(), wrong.GetInstanceID());
}

TEST_F(LazyObjectPtrTest, AnObjectNotInMemoryIsLoadedFromStorageOnce)
{
    OneObjectStorage storage(4000);
    // Must be installed before Get(), as no object with ID 4000 is in memory yet.
    SetPersistentManagerHooks(&storage);
    LazyObjectPtr<Varav::Component> link;
    link.SetInstanceID(4000);
    Varav::Component* loaded = link.Get();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(4000, loaded->GetInstanceID());
    EXPECT_EQ(loaded, link.Get());
    // The second Get() used the stored pointer, so storage was asked once.
    EXPECT_EQ(1, storage.loads);

    LazyObjectPtr<Varav::Component> missing;
    missing.SetInstanceID(4002);
    EXPECT_EQ(nullptr, missing.Get());
    EXPECT_EQ(4002, missing.GetInstanceID());
    // The storage is a local variable, so the global hook is cleared before it goes out of scope
    // and leaves a dangling pointer.
    SetPersistentManagerHooks(nullptr);
}

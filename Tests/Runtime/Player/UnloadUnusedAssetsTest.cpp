#include "Runtime/Player/UnloadUnusedAssets.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

// Stand-ins with the class IDs the sweep treats specially; the references they serialize are the
// ones the generic walk follows.
namespace unload_test
{
class StandInTexture2D : public Object
{
    DECLARE_OBJECT_CLASS(StandInTexture2D, Object, 28)
public:
    StandInTexture2D(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Stops the walk at this object. Transfer still writes m_Ignored, so without this override the
    // reference would be followed and would keep its target alive.
    bool ShouldSkipReferenceTracing() const override { return true; }
    // A leaf is never walked, so this reference must not keep anything alive.
    PPtr<Object> m_Ignored;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Ignored, "m_Ignored");
    }
};

// The middle link of the chain from renderer to material to texture: it keeps its texture only
// while something keeps the material.
class StandInMaterial : public Object
{
    DECLARE_OBJECT_CLASS(StandInMaterial, Object, 21)
public:
    StandInMaterial(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    PPtr<Object> m_Texture;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base goes first so that its own data is transferred too. A reference left out of
        // Transfer is invisible to the walk, and its target would be unloaded.
        Super::Transfer(transfer);
        transfer.Transfer(m_Texture, "m_Texture");
    }
};

// A component, so that it can hang from a scene game object and pass that object's liveness on to
// the materials it lists.
class StandInRenderer : public Varav::Component
{
    DECLARE_OBJECT_CLASS(StandInRenderer, Varav::Component, 23)
public:
    StandInRenderer(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    std::vector<PPtr<Object>> m_Materials;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Materials, "m_Materials");
    }
};

// Lists assets without keeping them. Tracing is skipped, so an entry in m_Container does not mark
// its target, while the bundle itself survives with nothing referring to it.
class StandInAssetBundle : public Object
{
    DECLARE_OBJECT_CLASS(StandInAssetBundle, Object, 142)
public:
    StandInAssetBundle(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    bool ShouldSkipReferenceTracing() const override { return true; }
    std::vector<PPtr<Object>> m_Container;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container");
    }
};

// A behaviour whose script is an ordinary reference: while the behaviour lives, so does the asset
// it names.
class StandInScriptBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(StandInScriptBehaviour, Behaviour, 114)
public:
    StandInScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    PPtr<Object> m_Script;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script");
    }
};

IMPLEMENT_OBJECT_CLASS(StandInTexture2D)
IMPLEMENT_OBJECT_SERIALIZE(StandInTexture2D)
IMPLEMENT_OBJECT_CLASS(StandInMaterial)
IMPLEMENT_OBJECT_SERIALIZE(StandInMaterial)
IMPLEMENT_OBJECT_CLASS(StandInRenderer)
IMPLEMENT_OBJECT_SERIALIZE(StandInRenderer)
IMPLEMENT_OBJECT_CLASS(StandInAssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(StandInAssetBundle)
IMPLEMENT_OBJECT_CLASS(StandInScriptBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(StandInScriptBehaviour)
}

namespace
{
using namespace unload_test;

std::vector<std::string> gConsole;

// Loads a renderer for any asked-for ID, as a serialized file would.
class RendererLoader : public PersistentManagerHooks
{
public:
    Object* LoadObject(int32_t instanceID) override
    {
        // Records each request, so a test can prove which IDs were loaded during the sweep and how
        // often.
        loads.push_back(instanceID);
        Object* object = Object::CreateByClassID(23, instanceID, kMemBaseObject, kCreateObjectDefault);
        // Marked the same way New marks objects with positive IDs, so the result counts as coming
        // from a file.
        object->SetPersistentFlag(true);
        return object;
    }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t) override { return true; }
    // Uses the instance ID as the path ID in file 0. The function below reverses this, so IDs
    // survive the round trip unchanged.
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override { out = {0, instanceID}; }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& out) override { out = in.pathID; }
    std::vector<int32_t> loads;
};

int CollectConsole(int, const char* format, va_list args)
{
    char text[512];
    // Longer messages are cut to 511 characters and still terminated. The reports compared here
    // are far shorter.
    std::vsnprintf(text, sizeof(text), format, args);
    gConsole.emplace_back(text);
    return 0;
}

// A managed heap stand-in: the "managed objects" are plain tokens, each naming an instance ID.
struct FakeManagedHeap
{
    // What the fake walk reports as reachable from statics. Entries may have their low bit set,
    // which marks them as tagged.
    std::vector<void*> staticsReach;
    std::map<void*, int32_t> idOf;
    // Logs each lookup, including those for unknown tokens, so a test can see which entries were
    // skipped before being looked up.
    std::vector<void*> asked;
    int walks = 0;
    int ends = 0;
    std::vector<int32_t> onDisable;
    // The callback is handed over when the walk begins and used when it runs, so it and its user
    // data are kept here in between.
    void (*reached)(void**, int, void*) = nullptr;
    void* userData = nullptr;
};
// The hooks find the heap through this pointer, so it has to be set before a sweep runs with them
// and may be cleared only after they are removed.
FakeManagedHeap* gHeap = nullptr;

UnusedAssetScriptingHooks FakeHooks()
{
    // Value-initialized, so a member not assigned below is zero and not garbage.
    UnusedAssetScriptingHooks hooks{};
    hooks.beginManagedWalk = [](int, void (*reached)(void**, int, void*), void* userData) -> void* {
        gHeap->reached = reached;
        gHeap->userData = userData;
        return gHeap;
    };
    hooks.walkFromStatics = [](void*) {
        ++gHeap->walks;
        // Hands over all entries in a single call, and makes no call when there are none.
        if (!gHeap->staticsReach.empty())
            gHeap->reached(gHeap->staticsReach.data(), static_cast<int>(gHeap->staticsReach.size()), gHeap->userData);
    };
    hooks.endManagedWalk = [](void*) { ++gHeap->ends; };
    hooks.callOnDisableForUnload = [](Object& behaviour) { gHeap->onDisable.push_back(behaviour.GetInstanceID()); };
    hooks.instanceIDOfManagedObject = [](void* managed) -> int32_t {
        gHeap->asked.push_back(managed);
        auto found = gHeap->idOf.find(managed);
        // An unknown token gives 0, the ID that stands for no object.
        return found != gHeap->idOf.end() ? found->second : 0;
    };
    return hooks;
}

class UnloadUnusedAssetsTest : public testing::Test
{
protected:
    // Classes are registered first and InitializeClasses runs once all of them are known. The
    // message registry is ready before the game object and behaviour classes do their own setup.
    UnloadUnusedAssetsTest()
    {
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        StandInTexture2D::RegisterClass();
        StandInMaterial::RegisterClass();
        StandInRenderer::RegisterClass();
        StandInAssetBundle::RegisterClass();
        StandInScriptBehaviour::RegisterClass();
        Object::InitializeClasses();
        // Starts run-time IDs from the same point in each test, so results do not depend on which
        // tests ran earlier.
        Object::ResetRuntimeInstanceIDCounterForTests();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        Behaviour::InitializeClass();
        gHeap = &heap;
        gConsole.clear();
        SetConsoleOutputHook(&CollectConsole);
    }
    ~UnloadUnusedAssetsTest() override
    {
        // The hooks go before gHeap is cleared, so none can follow a null pointer. Objects are
        // deleted while their classes still exist, and the class cleanup follows.
        SetConsoleOutputHook(nullptr);
        ClearUnusedAssetScriptingHooks();
        gHeap = nullptr;
        DeleteAllObjectsByInstanceID();
        Behaviour::CleanupClass();
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
    }

    // Positive IDs stand for objects loaded from files; 0 makes a run-time object.
    template <class T>
    T* New(int32_t instanceID = 0)
    {
        // The cast holds because the object is created from T's own class ID.
        T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
        if (instanceID > 0)
            object->SetPersistentFlag(true);
        return object;
    }

    // A scene game object with a transform and a renderer using the materials.
    StandInRenderer* SceneRenderer(std::vector<Object*> materials)
    {
        // Nothing here gets a file ID, so the game object counts as part of the scene and serves
        // as a root. An empty material list is fine when a test needs just a scene object.
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        Transform* transform = New<Transform>();
        gameObject->AddComponentInternal(transform);
        StandInRenderer* renderer = New<StandInRenderer>();
        for (Object* material : materials)
            renderer->m_Materials.push_back(PPtr<Object>(material->GetInstanceID()));
        gameObject->AddComponentInternal(renderer);
        return renderer;
    }

    // Works from an ID because a pointer to an unloaded object must not be used.
    static bool Alive(int32_t id) { return Object::FindLoadedObject(id) != nullptr; }

    FakeManagedHeap heap;
};
}

TEST_F(UnloadUnusedAssetsTest, UnreferencedAssetsGoAndWhatTheSceneAndDontSaveObjectsUseStays)
{
    StandInTexture2D* unused = New<StandInTexture2D>(100);
    StandInMaterial* runtimeMaterial = New<StandInMaterial>();
    StandInMaterial* kept = New<StandInMaterial>();
    // Flag 4 makes this unreferenced run-time material a root, which in turn keeps texture 102.
    // The material created just before it has no flag and is unloaded.
    kept->SetHideFlags(4);
    StandInTexture2D* keptTexture = New<StandInTexture2D>(102);
    kept->m_Texture = PPtr<Object>(keptTexture->GetInstanceID());
    StandInMaterial* used = New<StandInMaterial>(104);
    StandInTexture2D* usedTexture = New<StandInTexture2D>(106);
    used->m_Texture = PPtr<Object>(usedTexture->GetInstanceID());
    // The leaf's own reference keeps nothing.
    StandInMaterial* onlyFromLeaf = New<StandInMaterial>(108);
    usedTexture->m_Ignored = PPtr<Object>(onlyFromLeaf->GetInstanceID());
    StandInRenderer* renderer = SceneRenderer({used});

    // Copied before the sweep, since the objects behind these pointers will be gone afterwards.
    const int32_t unusedID = unused->GetInstanceID(), runtimeID = runtimeMaterial->GetInstanceID();
    const int32_t sceneObject = renderer->GetGameObjectPtr()->GetInstanceID();
    const uint32_t before = Object::GetIDToPointerMap()->size();
    UnloadUnusedAssets(false);

    EXPECT_FALSE(Alive(unusedID));
    EXPECT_FALSE(Alive(runtimeID));
    EXPECT_FALSE(Alive(108));
    for (int32_t id : {kept->GetInstanceID(), int32_t(102), int32_t(104), int32_t(106), renderer->GetInstanceID(),
                       sceneObject})
        EXPECT_TRUE(Alive(id)) << id;
    ASSERT_GE(gConsole.size(), 2u);
    char expected[200];
    // Three objects go: texture 100, the run-time material and material 108. The count printed is
    // what remains, hence before - 3.
    std::snprintf(expected, sizeof(expected),
                  "\nUnloading 3 unused Assets to reduce memory usage. Loaded Objects now: %u.\n", before - 3);
    EXPECT_EQ(expected, gConsole[0]);
    // Timings differ from run to run, so only the fixed parts of this line are matched.
    EXPECT_EQ(0u, gConsole[1].find("Total: ")) << gConsole[1];
    EXPECT_NE(std::string::npos, gConsole[1].find(" ms (FindLiveObjects: ")) << gConsole[1];
}

TEST_F(UnloadUnusedAssetsTest, AssetsNamedOnlyByABundleAreUnloadedAndTheBundleStays)
{
    StandInAssetBundle* bundle = New<StandInAssetBundle>(200);
    StandInAssetBundle* runtimeBundle = New<StandInAssetBundle>();
    StandInMaterial* listed = New<StandInMaterial>(202);
    bundle->m_Container.push_back(PPtr<Object>(listed->GetInstanceID()));
    // Listed by both a loaded and a run-time bundle, to show that neither kind keeps the material.
    runtimeBundle->m_Container.push_back(PPtr<Object>(listed->GetInstanceID()));
    const int32_t runtimeBundleID = runtimeBundle->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(200));
    EXPECT_TRUE(Alive(runtimeBundleID));
    EXPECT_FALSE(Alive(202));
}

TEST_F(UnloadUnusedAssetsTest, DenseAndSparseIndexesGiveTheSameResult)
{
    // Each case: the IDs of a used material, its texture and an unused texture.
    const struct
    {
        // The first case keeps its IDs within a span of 4 while the last spreads them from 2 to
        // 200000, so an index sized by the ID range and one built for scattered IDs must agree.
        int32_t material, texture, unused;
    } cases[] = {{300, 302, 304}, {300, 302, 64000}, {63998, 64002, 304}, {100000, 2, 200000}};
    for (const auto& c : cases)
    {
        StandInMaterial* material = New<StandInMaterial>(c.material);
        New<StandInTexture2D>(c.texture);
        New<StandInTexture2D>(c.unused);
        material->m_Texture = PPtr<Object>(c.texture);
        StandInRenderer* renderer = SceneRenderer({material});
        UnloadUnusedAssets(false);
        EXPECT_TRUE(Alive(c.material)) << c.material;
        EXPECT_TRUE(Alive(c.texture)) << c.texture;
        EXPECT_FALSE(Alive(c.unused)) << c.unused;
        // The survivors are deleted so that later cases can use their IDs again, as the second
        // does with 300 and 302.
        DeleteObject(Object::FindLoadedObject(c.material));
        DeleteObject(Object::FindLoadedObject(c.texture));
        // The renderer stays in the scene for the following cases. If it still named 300, it would
        // keep the second case's material alive in place of that case's own renderer.
        renderer->m_Materials.clear();
    }
}

TEST_F(UnloadUnusedAssetsTest, ManagedReachKeepsAssetsOnlyWhenTraced)
{
    StandInTexture2D* held = New<StandInTexture2D>(400);
    StandInTexture2D* taggedOnly = New<StandInTexture2D>(402);
    int token = 0, taggedToken = 0;
    heap.idOf[&token] = held->GetInstanceID();
    // Read untagged, this entry would name the second texture; it must be skipped.
    heap.idOf[&taggedToken] = taggedOnly->GetInstanceID();
    // An int is aligned to more than one byte, so the low bit of its address is free to serve as
    // the tag.
    heap.staticsReach = {&token, reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&taggedToken) | 1u)};
    SetUnusedAssetScriptingHooks(FakeHooks());

    // Without tracing, the walk does not run, and texture 400 goes even though the statics reach
    // it.
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(400));
    EXPECT_EQ(0, heap.walks);

    // The first sweep unloaded both textures, so they are made again under the same IDs.
    held = New<StandInTexture2D>(400);
    taggedOnly = New<StandInTexture2D>(402);
    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(400));
    EXPECT_FALSE(Alive(402));
    EXPECT_EQ(1, heap.walks);
    // One walk has exactly one end call, so whatever the begin call set up is released.
    EXPECT_EQ(1, heap.ends);
    // The tagged entry was dropped before the lookup: had its bit been stripped instead, a second
    // token would appear here and 402 would be alive.
    EXPECT_EQ((std::vector<void*>{&token}), heap.asked);
}

TEST_F(UnloadUnusedAssetsTest, DetachedScriptBehavioursGetOnDisableAndGoAttachedOnesStay)
{
    SetUnusedAssetScriptingHooks(FakeHooks());
    // Belongs to no game object, so nothing keeps it. The one below differs just by its hide flag.
    StandInScriptBehaviour* detached = New<StandInScriptBehaviour>();
    StandInScriptBehaviour* dontSave = New<StandInScriptBehaviour>();
    dontSave->SetHideFlags(4);
    StandInRenderer* renderer = SceneRenderer({});
    StandInScriptBehaviour* attached = New<StandInScriptBehaviour>();
    renderer->GetGameObjectPtr()->AddComponentInternal(attached);
    StandInMaterial* script = New<StandInMaterial>(500);
    attached->m_Script = PPtr<Object>(script->GetInstanceID());

    const int32_t detachedID = detached->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(detachedID));
    // The exact list shows that the behaviours that stay get no callback, and that the detached
    // one gets it once.
    EXPECT_EQ((std::vector<int32_t>{detachedID}), heap.onDisable);
    EXPECT_TRUE(Alive(dontSave->GetInstanceID()));
    EXPECT_TRUE(Alive(attached->GetInstanceID()));
    // Kept through m_Script of the attached behaviour, which itself lives through its game object.
    EXPECT_TRUE(Alive(500));
}

TEST_F(UnloadUnusedAssetsTest, DestroyByInstanceIDSkipsMissingObjects)
{
    New<StandInMaterial>(600);
    New<StandInMaterial>(602);
    // 601 was never created and 0 names no object. 602 comes after both, so its removal shows that
    // a gap does not end the loop.
    const int32_t ids[] = {600, 601, 0, 602};
    DestroyObjectsByInstanceID(ids, 4);
    EXPECT_FALSE(Alive(600));
    EXPECT_FALSE(Alive(602));
}

TEST_F(UnloadUnusedAssetsTest, AnAssetLoadedWhileMarkingIsReportedAndTheSweepGoesOn)
{
    // A prefab game object kept by its hide flag, whose component list still holds an unresolved ID:
    // following it loads the component in the middle of the pass.
    RendererLoader loader;
    SetPersistentManagerHooks(&loader);
    Varav::GameObject* prefab = New<Varav::GameObject>(700);
    prefab->SetHideFlags(4);
    Varav::GameObject::ComponentPair pair;
    // Must match the class the loader creates, which is 23 as well.
    pair.classID = 23;
    // Sets the ID alone, so the pointer stays unresolved until the marking pass follows it.
    pair.component.SetInstanceID(702);
    prefab->GetComponentContainerInternal().push_back(pair);
    New<StandInMaterial>(704);

    TestLogCapture log;
    UnloadUnusedAssets(false);
    // The loader is a local variable, so the hook must not keep pointing to it past the end of
    // this test.
    SetPersistentManagerHooks(nullptr);
    EXPECT_EQ((std::vector<int32_t>{702}), loader.loads);
    EXPECT_EQ((std::vector<std::string>{"UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                                        "cause deadlocks or crashes."}),
              log.messages());
    EXPECT_TRUE(prefab->GetComponentContainerInternal()[0].component.IsResolved());
    EXPECT_TRUE(Alive(700));
    // Object 702 did not exist when the sweep began, yet it must survive, while 704, which nothing
    // uses, is still unloaded.
    EXPECT_TRUE(Alive(702));
    EXPECT_FALSE(Alive(704));
    // The pair was pushed by hand and not through AddComponentInternal, so it is taken out again
    // before teardown deletes the objects.
    prefab->GetComponentContainerInternal().clear();
}

TEST_F(UnloadUnusedAssetsTest, AKeptPrefabKeepsItsWholeHierarchyAndWhatItsComponentsUse)
{
    // Prefab assets (loaded from a file): a root kept by its hide flag, a child whose renderer uses
    // a material; a second prefab nothing keeps.
    auto prefab = [&](int32_t gameObjectID, int32_t transformID) {
        // A positive ID marks the game object as loaded from a file, so unlike a scene object it
        // is not a root by itself.
        Varav::GameObject* gameObject = New<Varav::GameObject>(gameObjectID);
        Transform* transform = New<Transform>(transformID);
        gameObject->AddComponentInternal(transform);
        return gameObject;
    };
    Varav::GameObject* root = prefab(800, 802);
    Varav::GameObject* child = prefab(804, 806);
    // This link joins the two objects. From the flagged root, marking passes over the transforms
    // to the child, then to its renderer 808 and material 810.
    child->GetTransformPtr()->SetParent(root->GetTransformPtr());
    StandInRenderer* renderer = New<StandInRenderer>(808);
    StandInMaterial* material = New<StandInMaterial>(810);
    renderer->m_Materials.push_back(PPtr<Object>(material->GetInstanceID()));
    child->AddComponentInternal(renderer);
    root->SetHideFlags(4);
    // The same kind of prefab without the flag: its game object and transform refer to each other,
    // but that alone keeps neither.
    prefab(812, 814);

    UnloadUnusedAssets(false);
    for (int32_t id : {800, 802, 804, 806, 808, 810})
        EXPECT_TRUE(Alive(id)) << id;
    EXPECT_FALSE(Alive(812));
    EXPECT_FALSE(Alive(814));
}

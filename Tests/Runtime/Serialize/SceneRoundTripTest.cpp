// A scene of game objects with transforms written by the file writer and read back through the
// persistent manager, on the main thread and as a whole file on the loading path.

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Transfer/TestPanel.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace
{
using Varav::GameObject;

// Each test gets a fresh engine state: the constructor brings up the class registry, the event
// manager and the persistent manager over a temporary folder, and the destructor takes them down
// again. WriteScene stores the scene and empties memory, then a test loads it in its own way and
// ExpectScene checks the result.
class SceneRoundTripTest : public testing::Test
{
protected:
    SceneRoundTripTest()
    {
        Object::StaticInitialize();
        // Classes are registered between StaticInitialize and InitializeClasses, so a class added
        // to these tests has to be registered here as well.
        GameObject::RegisterClass();
        Transform::RegisterClass();
        TestPanel::RegisterClass();
        Object::InitializeClasses();
        // The loading test compares literal instance IDs, so the counter must not carry over what
        // an earlier test used up.
        Object::ResetRuntimeInstanceIDCounterForTests();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        GameObject::InitializeClass();
        CreateEventManager();
        // WriteScene writes into this same folder, which lets the tests name files simply as
        // "level0" or "sharedassets0.assets".
        SetBaseDirectory(m_Folder.Path());
        CreatePathNamePersistentManager();
    }
    ~SceneRoundTripTest() override
    {
        // Objects go first, while the managers and class data that they may still use exist.
        DeleteAll();
        DestroyPersistentManager();
        DestroyEventManager();
        GameObject::CleanupClass();
        Object::StaticDestroy();
        ClearBaseDirectory();
    }
    void DeleteAll()
    {
        // Game objects delete their components with them.
        DeleteAllObjectsByInstanceID(GameObject::kClassID);
        // What is left by now are objects that no game object owns, such as the panels.
        DeleteAllObjectsByInstanceID();
    }
    // Builds a named game object whose only component is a transform. A null parent makes it a
    // root.
    GameObject& MakeGameObject(const char* name, Transform* parent, const Vector3f& position)
    {
        GameObject* gameObject = GameObject::Allocate(0);
        gameObject->SetName(name);
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        // The position has to come after ResetToDefaults, which would otherwise put the default
        // back.
        transform->SetLocalPosition(position);
        // Parenting has to leave the local position alone. Child is given y 5 and ExpectScene
        // still wants 5; keeping its world position under Root at y 2 would make it 3.
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        return *gameObject;
    }
    TestPanel& MakePanel(int32_t count)
    {
        TestPanel* panel =
            static_cast<TestPanel*>(Object::CreateByClassID(TestPanel::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        panel->m_Count = count;
        return *panel;
    }

    // level0: Root (path IDs 1, 2) with Child (3, 4) and a panel (5) naming Root and the shared panel.
    // level1: a panel naming Child's transform in level0 and the shared panel.
    // sharedassets0.assets: the shared panel (1).
    void WriteScene()
    {
        GameObject& root = MakeGameObject("Root", nullptr, Vector3f(1, 2, 3));
        GameObject& child = MakeGameObject("Child", root.GetTransformPtr(), Vector3f(4, 5, 6));
        TestPanel& shared = MakePanel(99);
        TestPanel& levelPanel = MakePanel(1);
        // The references are set between live objects here. Turning them into file and path ID
        // pairs is left to the writer.
        levelPanel.m_Owner = PPtr<Object>(&root);
        levelPanel.m_Slots.resize(1);
        levelPanel.m_Slots[0].target = PPtr<Object>(&shared);
        TestPanel& otherPanel = MakePanel(2);
        otherPanel.m_Owner = PPtr<Object>(child.GetTransformPtr());
        otherPanel.m_Slots.resize(1);
        otherPanel.m_Slots[0].target = PPtr<Object>(&shared);

        // One writer takes all three files, because objects in one refer to objects in another and
        // both ends need a known file and path ID.
        DataFolderWriter folder;
        folder.AddObject("level0", 1, root);
        folder.AddObject("level0", 2, *root.GetTransformPtr());
        folder.AddObject("level0", 3, child);
        folder.AddObject("level0", 4, *child.GetTransformPtr());
        folder.AddObject("level0", 5, levelPanel);
        folder.AddObject("level1", 1, otherPanel);
        folder.AddObject("sharedassets0.assets", 1, shared);
        ASSERT_TRUE(folder.WriteAll(m_Folder.Path()));
        // With the originals gone, whatever the tests find afterwards must have come from the
        // files. The empty ID map checks that nothing was left behind.
        DeleteAll();
        ASSERT_EQ(0u, Object::GetIDToPointerMap()->size());
    }

    // Walks from the root through its transform to the child and checks the links in both
    // directions: transform to game object, and child to parent.
    void ExpectScene(GameObject& root)
    {
        EXPECT_STREQ("Root", root.GetName());
        ASSERT_EQ(1, root.GetComponentCount());
        Transform* rootTransform = root.GetTransformPtr();
        ASSERT_NE(nullptr, rootTransform);
        EXPECT_EQ(&root, rootTransform->GetGameObjectPtr());
        EXPECT_EQ(nullptr, rootTransform->GetParent());
        // One coordinate of each position is compared, a different one for each: z 3 of Root's (1,
        // 2, 3) and y 5 of Child's (4, 5, 6).
        EXPECT_FLOAT_EQ(3.0f, rootTransform->GetLocalPosition().z);
        ASSERT_EQ(1, rootTransform->GetChildrenCount());
        Transform* childTransform = rootTransform->GetChildPtr(0);
        ASSERT_NE(nullptr, childTransform);
        EXPECT_EQ(rootTransform, childTransform->GetParent());
        EXPECT_FLOAT_EQ(5.0f, childTransform->GetLocalPosition().y);
        EXPECT_STREQ("Child", childTransform->GetGameObject().GetName());
    }

    PersistentManager& Manager() { return GetPersistentManager(); }
    TemporaryFolder m_Folder;
};

TEST_F(SceneRoundTripTest, GameObjectsAndReferencesAcrossFilesReadBack)
{
    WriteScene();
    TestLogCapture log;
    // Nothing is in memory after WriteScene, so looking up the ID gives no object by itself;
    // dereferencing it has to read the object from level0.
    GameObject* root = static_cast<GameObject*>(DerefInstanceID(Manager().InstanceIDForPathAndLocalID("level0", 1)));
    ASSERT_NE(nullptr, root);
    ExpectScene(*root);

    TestPanel* levelPanel = static_cast<TestPanel*>(DerefInstanceID(Manager().InstanceIDForPathAndLocalID("level0", 5)));
    TestPanel* otherPanel = static_cast<TestPanel*>(DerefInstanceID(Manager().InstanceIDForPathAndLocalID("level1", 1)));
    ASSERT_NE(nullptr, levelPanel);
    ASSERT_NE(nullptr, otherPanel);
    EXPECT_EQ(root->GetInstanceID(), levelPanel->m_Owner.GetInstanceID());
    // The owner was stored in level1 as a reference to path ID 4 of level0, and must resolve to
    // the very transform reached through Root.
    EXPECT_EQ(root->GetTransformPtr()->GetChildPtr(0)->GetInstanceID(), otherPanel->m_Owner.GetInstanceID());
    // Both levels name the shared panel by the same instance ID, the one its own file gives it.
    const int32_t sharedID = Manager().InstanceIDForPathAndLocalID("sharedassets0.assets", 1);
    EXPECT_EQ(sharedID, levelPanel->m_Slots[0].target.GetInstanceID());
    EXPECT_EQ(sharedID, otherPanel->m_Slots[0].target.GetInstanceID());
    // Following the reference loads the panel from the third file; 99 is the count that only the
    // shared panel was given.
    TestPanel* shared = static_cast<TestPanel*>(otherPanel->m_Slots[0].target.Deref());
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(99, shared->m_Count);
    // The first message is printed only if there is one, since indexing an empty list would be
    // invalid.
    EXPECT_EQ(0u, log.size()) << (log.size() ? log.messages()[0] : "");
}

TEST_F(SceneRoundTripTest, AWholeLevelLoadsInAReservedRangeAndIntegratesAtOnce)
{
    WriteScene();
    // This has to precede the load, because the range for the level's objects is reserved during
    // it and the IDs below depend on where that range starts.
    Manager().SkipLowInstanceIDs();
    TestLogCapture log;
    // The expected result is false even though the objects are found afterwards, so the return
    // value does not say whether the level was read.
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
    // Objects are looked up only after this step, which makes the loaded ones known to the main
    // thread.
    Manager().IntegrateThreadedObjects();
    // Path ID p of the level has ID lowest + 2p, lowest being 10002.
    GameObject* root = static_cast<GameObject*>(Object::FindLoadedObject(10004));
    ASSERT_NE(nullptr, root);
    ExpectScene(*root);
    // Child's game object has path ID 3, so its ID is 10002 + 2 * 3 = 10008.
    EXPECT_EQ(10008, root->GetTransformPtr()->GetChildPtr(0)->GetGameObject().GetInstanceID());
    EXPECT_FALSE(root->IsPersistent());
    // The level's panel has path ID 5, giving 10002 + 2 * 5 = 10012.
    TestPanel* levelPanel = static_cast<TestPanel*>(Object::FindLoadedObject(10012));
    ASSERT_NE(nullptr, levelPanel);
    EXPECT_EQ(10004, levelPanel->m_Owner.GetInstanceID());
    // The shared panel lies outside the level's reserved range; its ID is the one the manager
    // gives for its own file.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("sharedassets0.assets", 1), levelPanel->m_Slots[0].target.GetInstanceID());
    EXPECT_EQ(0u, log.size()) << (log.size() ? log.messages()[0] : "");
}
}

// A canvas game object (transform, rect transform, canvas) written by the file writer and read
// back through the persistent manager: both classes keep every stored field.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The constructor builds the engine services in dependency order and the destructor takes them
// down again. The scene file goes to a temporary folder that belongs to the one test.
class UISceneRoundTripTest : public testing::Test
{
protected:
    UISceneRoundTripTest()
    {
        Object::StaticInitialize();
        // All classes are registered before Object::InitializeClasses() runs over the registry.
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        UI::RectTransform::RegisterClass();
        UI::Canvas::RegisterClass();
        Object::InitializeClasses();
        Object::ResetRuntimeInstanceIDCounterForTests();
        // The message registry has to exist before the class initializers that follow, and
        // Initialize() comes after the two UI classes have had their turn with it.
        CreateMessageRegistry();
        UI::RectTransform::InitializeClass();
        UI::Canvas::InitializeClass();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        CreateEventManager();
        // The test reads "level0" by its bare name, so the base directory must be the same folder
        // that WriteAll() fills.
        SetBaseDirectory(m_Folder.Path());
        CreatePathNamePersistentManager();
    }
    ~UISceneRoundTripTest() override
    {
        // Game objects go in a first pass and whatever is left in a second. Both run while the
        // managers and classes still exist.
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
        DestroyPersistentManager();
        DestroyEventManager();
        UI::Canvas::CleanupClass();
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
        ClearBaseDirectory();
    }
    template <class T>
    static T* Add(Varav::GameObject& gameObject)
    {
        // The unchecked cast relies on T being registered under its own kClassID. The fixture's
        // constructor does that for the three component types used here.
        T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->ResetToDefaults();
        gameObject.AddComponentInternal(component);
        return component;
    }
    // As a member it is destroyed after the destructor's body, so the folder outlives the
    // persistent manager that reads from it.
    TemporaryFolder m_Folder;
};
} // namespace

TEST_F(UISceneRoundTripTest, RectTransformAndCanvasReadBack)
{
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("Overlay");
        Transform* transform = Add<Transform>(*gameObject);
        UI::RectTransform* rect = Add<UI::RectTransform>(*gameObject);
        // Each pair of values differs from the others, so two fields swapped in writing or reading
        // would show.
        rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
        rect->SetAnchorMax(Vector2f(0.7f, 0.8f));
        rect->SetPosition(Vector2f(3, 4));
        rect->SetSizeDelta(Vector2f(30, 40));
        rect->SetPivot(Vector2f(0, 1));
        UI::Canvas* canvas = Add<UI::Canvas>(*gameObject);
        canvas->SetRenderMode(UI::Canvas::kScreenOverlay);
        canvas->SetAlpha(0.5f);
        DataFolderWriter folder;
        // The numbers are the local IDs within the file. 3 and 4 are the ones looked up after the
        // reload.
        folder.AddObject("level0", 1, *gameObject);
        folder.AddObject("level0", 2, *transform);
        folder.AddObject("level0", 3, *rect);
        folder.AddObject("level0", 4, *canvas);
        ASSERT_TRUE(folder.WriteAll(m_Folder.Path()));
        // The originals must be gone before the lookup. Otherwise the checks could pass on the
        // live objects without reading the file.
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
    }
    // Path and local ID give an instance ID, which is then resolved to an object. The dynamic_cast
    // turns an object of another class into null, which the asserts below catch.
    auto* rect = dynamic_cast<UI::RectTransform*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", 3)));
    auto* canvas = dynamic_cast<UI::Canvas*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", 4)));
    ASSERT_NE(nullptr, rect);
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(Vector2f(0.1f, 0.2f), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(0.7f, 0.8f), rect->GetAnchorMax());
    EXPECT_EQ(Vector2f(3, 4), rect->GetPosition());
    EXPECT_EQ(Vector2f(30, 40), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0, 1), rect->GetPivot());
    EXPECT_EQ(UI::Canvas::kScreenOverlay, canvas->GetRenderMode());
    EXPECT_FLOAT_EQ(0.5f, canvas->GetAlpha());
    // The test does not set this flag, so the expected true is a default, unlike the values above.
    EXPECT_TRUE(canvas->GetPixelPerfect());
    // The game object was not asked for by its own ID. Reaching its name through the canvas shows
    // that the link between the two was restored.
    EXPECT_STREQ("Overlay", canvas->GetGameObject().GetName());
}

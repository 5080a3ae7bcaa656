// A level written by the file writer with an animation component and its clips, read back through
// the persistent manager: the clip list, the default clip and the settings survive.
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The folder is built before the constructor body and removed after the destructor body, so it is
// there as long as the manager is. The tests write level0 into it, delete the objects in memory
// and load them back, so what they check comes from the file.
class AnimationLevelLoadTest : public ::testing::Test
{
protected:
    // Animation is registered before InitializeClasses runs, and the base directory is set before
    // the manager that loads level0 is created.
    AnimationLevelLoadTest()
    {
        Animation::RegisterClass();
        Object::InitializeClasses();
        CreateEventManager();
        SetBaseDirectory(folder.Path());
        CreatePathNamePersistentManager();
    }
    // Game objects go first, then all other objects, and the managers after them, so no loaded
    // object outlives the manager it came from.
    ~AnimationLevelLoadTest() override
    {
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
        DestroyPersistentManager();
        DestroyEventManager();
        ClearBaseDirectory();
    }

    // The cast holds because the object is created from T's own class ID. ResetToDefaults comes
    // before the attaching, so fields that WriteLevel leaves alone, such as the culling type, are
    // written with their defaults.
    template <class T>
    static T* Add(Varav::GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->ResetToDefaults();
        gameObject.AddComponentInternal(component);
        return component;
    }

    // Writes Hero (transform, animation) and the clips walk and run; the default clip as asked.
    void WriteLevel(bool defaultIsListed, bool playAutomatically = false)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("Hero");
        // Stored active, as a scene's objects are; nothing is activated in memory.
        gameObject->SetActiveFlagRecursively(true);
        Transform* transform = Add<Transform>(*gameObject);
        Animation* animation = Add<Animation>(*gameObject);
        AnimationClip& walk = NewClip();
        walk.SetName("walk");
        AnimationClip& run = NewClip();
        run.SetName("run");
        // jump is written to the file in both cases but never added to the clip list, so as the
        // default clip it is one the list does not know.
        AnimationClip& jump = NewClip();
        jump.SetName("jump");
        animation->AddClip(walk);
        animation->AddClip(run);
        animation->SetClip(defaultIsListed ? &run : &jump);
        animation->SetWrapMode(4);
        animation->SetPlayAutomatically(playAutomatically);
        DataFolderWriter writer;
        // The numbers are the local IDs inside level0. LoadAnimation asks for 3, the animation
        // component, so the two must change together.
        writer.AddObject("level0", 1, *gameObject);
        writer.AddObject("level0", 2, *transform);
        writer.AddObject("level0", 3, *animation);
        writer.AddObject("level0", 4, walk);
        writer.AddObject("level0", 5, run);
        writer.AddObject("level0", 6, jump);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));
        // Clears memory so that later lookups and searches meet loaded objects only.
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
    }

    // As the player loads a level: the whole file on the loading thread, its objects integrated,
    // the file closed so they become scene objects, then awoken in their buckets.
    void LoadLevelAsThePlayerDoes()
    {
        // The order matters: the objects are extracted and registered while the file is open, and
        // they are awoken last, when the component and its clips are all registered.
        // LoadFileCompletelyThreaded is expected to return false here, and a failed assertion
        // leaves this helper only, not the calling test.
        PersistentManager& manager = GetPersistentManager();
        ASSERT_FALSE(manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        manager.ExtractObjectsToIntegrate(queue);
        queue.RegisterAll();
        manager.UnloadFile("level0");
        queue.AwakeForLoad();
    }

    Animation* LoadAnimation()
    {
        // Finds the component by file and local ID. Memory was cleared before, so dereferencing
        // the ID loads it from the file; the cast gives null if an object of another type is
        // stored there.
        return dynamic_cast<Animation*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", 3)));
    }

    TemporaryFolder folder;
    AnimationTestScope scope;
};

TEST_F(AnimationLevelLoadTest, TheClipListAndTheSettingsReadBack)
{
    const struct
    {
        const char* name;
        bool defaultIsListed;
        const char* defaultClip;
    } cases[] = {{"a listed default clip", true, "run"}, {"a default clip outside the list", false, "jump"}};
    for (const auto& c : cases)
    {
        WriteLevel(c.defaultIsListed);
        Animation* animation = LoadAnimation();
        ASSERT_NE(animation, nullptr) << c.name;
        // The count is 2 in both cases: a default clip outside the list is a reference of its own
        // and does not join the list on loading.
        ASSERT_EQ(animation->GetClipCount(), 2) << c.name;
        AnimationClip* first = animation->GetClips()[0].Deref();
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_STREQ(first->GetName(), "walk") << c.name;
        AnimationClip* byDefault = animation->GetClip().Deref();
        ASSERT_NE(byDefault, nullptr) << c.name;
        EXPECT_STREQ(byDefault->GetName(), c.defaultClip) << c.name;
        EXPECT_EQ(animation->GetWrapMode(), 4) << c.name;
        EXPECT_FALSE(animation->GetPlayAutomatically()) << c.name;
        EXPECT_EQ(animation->GetCullingType(), 0) << c.name;
        // The loaded list builds its states like any other.
        ASSERT_NE(animation->GetState("run"), nullptr) << c.name;
        // One state for each listed clip; in the second case jump has none, although it is the
        // default.
        EXPECT_EQ(animation->GetStates().size(), 2u) << c.name;
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
        // The next case writes level0 again, so it gets a new manager that holds nothing of the
        // file just read.
        DestroyPersistentManager();
        CreatePathNamePersistentManager();
    }
}

// A compressed and a plain clip written into a level and loaded through the persistent manager
// come back with their curves (the compressed within its quantisation) and their events in order.
TEST_F(AnimationLevelLoadTest, CompressedAndPlainClipsLoadWithTheirCurvesAndEvents)
{
    // Gives both clips the same content, so one loop can check them after loading. The rotation
    // goes straight into the list; the SetCurve and AddEvent calls after it tell the clip of a
    // change.
    auto fill = [](AnimationClip& clip, const char* name, bool compressed) {
        clip.SetName(name);
        clip.SetCompressed(compressed);
        QuaternionCurve rotation;
        rotation.path = "arm";
        rotation.curve.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)));
        rotation.curve.AddKey(KeyframeQuaternion(0.5f, Quaternionf(0, 0.6f, 0, 0.8f)));
        rotation.curve.AddKey(KeyframeQuaternion(1.25f, Quaternionf(0.8f, 0, 0, 0.6f)));
        clip.GetRotationCurves().push_back(rotation);
        AnimationCurve height = MakeCurve({{0.0f, 0.0f}, {1.0f, 2.0f}});
        clip.SetCurve("arm", 4, PPtr<MonoScript>(), "m_LocalPosition.y", &height);
        // The late event is added first, so finding Early in front after loading shows that the
        // sorted order was stored.
        for (const char* function : {"Late", "Early"})
        {
            AnimationEvent event;
            event.time = function[0] == 'L' ? 0.75f : 0.25f;
            event.functionName = function;
            clip.AddEvent(event);
        }
    };
    AnimationClip& compressed = NewClip();
    fill(compressed, "packed", true);
    AnimationClip& plain = NewClip();
    fill(plain, "plain", false);
    {
        DataFolderWriter writer;
        writer.AddObject("level0", 1, compressed);
        writer.AddObject("level0", 2, plain);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));
    }
    DeleteAllObjectsByInstanceID();
    for (int localID : {1, 2})
    {
        const bool packed = localID == 1;
        AnimationClip* clip =
            dynamic_cast<AnimationClip*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", localID)));
        ASSERT_NE(clip, nullptr) << localID;
        EXPECT_STREQ(clip->GetName(), packed ? "packed" : "plain");
        EXPECT_EQ(clip->GetCompressed(), packed);
        ASSERT_EQ(clip->GetRotationCurves().size(), 1u) << localID;
        const AnimationCurveQuat& rotation = clip->GetRotationCurves()[0].curve;
        ASSERT_EQ(rotation.GetKeyCount(), 3) << localID;
        // Zero tolerance asks the plain clip for the exact floats. The allowance is for rotations
        // only: the position value 2.0 below must match exactly in the packed clip too.
        const float tolerance = packed ? 0.005f : 0.0f;
        EXPECT_NEAR(rotation.GetKey(1).value.y, 0.6f, tolerance) << localID;
        EXPECT_NEAR(rotation.GetKey(2).value.x, 0.8f, tolerance) << localID;
        EXPECT_NEAR(rotation.GetKey(2).value.w, 0.6f, tolerance) << localID;
        EXPECT_FLOAT_EQ(rotation.GetKey(2).time, 1.25f) << localID;
        ASSERT_EQ(clip->GetPositionCurves().size(), 1u) << localID;
        EXPECT_EQ(clip->GetPositionCurves()[0].curve.GetKey(1).value.y, 2.0f) << localID;
        ASSERT_EQ(clip->GetEvents().size(), 2u) << localID;
        EXPECT_EQ(clip->GetEvents()[0].functionName, "Early") << localID;
        EXPECT_EQ(clip->GetEvents()[1].functionName, "Late") << localID;
        // The load's awake computes the range afresh from what was read.
        EXPECT_FLOAT_EQ(clip->GetRange().second, 1.25f) << localID;
    }
}

// Loaded in play mode with play automatically set, the component plays its default clip on every
// layer; with no state for that clip it says so.
TEST_F(AnimationLevelLoadTest, ALoadedComponentPlaysItsDefaultClipWhenPlayingAutomatically)
{
    // A default clip outside the list plays nothing and logs exactly one line, while a component
    // with automatic play switched off stays silent.
    const struct
    {
        const char* name;
        bool defaultIsListed;
        bool playAutomatically;
        bool playing;
        int notFoundLines;
    } cases[] = {
        {"a listed default clip", true, true, true, 0},
        {"a default clip outside the list", false, true, false, 1},
        {"play automatically off", true, false, false, 0},
    };
    // Loaded as in the player: in play mode, whatever an earlier case left.
    const bool wasInPlayMode = IsInPlayMode();
    SetIsInPlayMode(true);
    for (const auto& c : cases)
    {
        WriteLevel(c.defaultIsListed, c.playAutomatically);
        // Counts only what the load logs, not what writing the level may have logged.
        scope.ClearLog();
        LoadLevelAsThePlayerDoes();
        std::vector<int32_t> found;
        // Searched by class and not through LoadAnimation, which would load the object by its ID
        // and so hide a level load that brought nothing in.
        Object::FindAllDerivedObjects(Animation::kClassID, &found, false);
        ASSERT_EQ(found.size(), 1u) << c.name;
        Animation* animation = dynamic_cast<Animation*>(Object::FindLoadedObject(found[0]));
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_EQ(animation->IsPlaying(), c.playing) << c.name;
        if (c.playing)
        {
            AnimationState* run = animation->GetState("run");
            ASSERT_NE(run, nullptr);
            EXPECT_TRUE(run->GetEnabled()) << c.name;
            EXPECT_FALSE(animation->GetState("walk")->GetEnabled()) << c.name;
        }
        int notFound = 0;
        for (const std::string& line : scope.Log())
            notFound += line.find("Default clip could not be found in attached animations list.") != std::string::npos;
        EXPECT_EQ(notFound, c.notFoundLines) << c.name;
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        DeleteAllObjectsByInstanceID();
        DestroyPersistentManager();
        CreatePathNamePersistentManager();
    }
    // The play mode is global, so the value from before the cases is put back for later tests.
    SetIsInPlayMode(wasInPlayMode);
}

/*
 * Checks how managed classes and objects pair up with native engine objects: the class ID a
 * managed class maps to, scriptable objects made by type and by name, and searches by type. A
 * refused call is checked twice, by its null or missing result and by the message the world
 * captured. The creation test builds up state as it goes: its by-name calls depend on which
 * scripts exist by then, and its search counts the objects made before it.
 */
#include "Runtime/Mono/ScriptObjects.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/Objects/ObjectsTestSupport.h"

namespace
{
class ScriptObjectsTest : public testing::Test
{
protected:
    // The world is already constructed when this runs; a fatal failure here makes gtest skip the
    // test body.
    void SetUp() override { ASSERT_TRUE(ObjectsRuntimeStarted()); }
    ObjectsWorld world;
};

TEST_F(ScriptObjectsTest, ManagedClassToClassIDWalksToTheNearestEngineClass)
{
    struct Case
    {
        MonoClass* klass;
        int classID;
    };
    // Receiver and Settings both answer 114, although the next test shows that Receiver does not
    // derive from ScriptableObject. A class with no engine class among its ancestors, such as
    // string, answers -1.
    const Case cases[] = {
        {world.EngineClass("Transform"), 4},
        {world.EngineClass("GameObject"), 1},
        {world.EngineClass("ScriptableObject"), 114},
        {world.ScriptClass("Receiver"), 114},
        {world.ScriptClass("Settings"), 114},
        // A script named like an engine class is not that class.
        {world.ScriptClass("Camera"), 114},
        {mono_get_string_class(), -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.klass);
        SCOPED_TRACE(GetManagedClassName(c.klass));
        EXPECT_EQ(c.classID, ManagedClassToClassID(c.klass));
    }
}

TEST_F(ScriptObjectsTest, ScriptableObjectsByTypeAndByName)
{
    MonoObject* byType = CreateScriptableObjectFromType(GetManagedTypeObject(world.ScriptClass("Settings")));
    ASSERT_NE(nullptr, byType);
    Object* native = Object::FindLoadedObject(GetInstanceIDOfManagedObject(byType));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(MonoBehaviour::kClassID, native->GetClassID());
    EXPECT_EQ(byType, static_cast<MonoBehaviour*>(native)->GetInstance());
    EXPECT_TRUE(IsManagedObjectAlive(byType));

    EXPECT_EQ(nullptr, CreateScriptableObjectByName("Nothing"));
    EXPECT_TRUE(world.LoggedContaining("Instance of Nothing couldn't be created because there is no script with that name."));
    // With a script of that name present the lookup gets past the name and fails on the base
    // class, hence the different message.
    NewMonoScriptForClass(world.ScriptClass("Receiver"));
    EXPECT_EQ(nullptr, CreateScriptableObjectByName("Receiver"));
    EXPECT_TRUE(world.LoggedContaining(
        "Instance of Receiver couldn't be created. The the script class needs to derive from ScriptableObject."));
    NewMonoScriptForClass(world.ScriptClass("Settings"));
    MonoObject* byName = CreateScriptableObjectByName("Settings");
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(world.ScriptClass("Settings"), mono_object_get_class(byName));
    EXPECT_FALSE(CompareEngineObjects(byType, byName));
    EXPECT_TRUE(CompareEngineObjects(byName, byName));

    // Without a game object, a scriptable object is still found among the scene objects in use.
    MonoArray* found = FindAllObjectsOfType(GetManagedTypeObject(world.ScriptClass("Settings")), kFindObjectsSceneInUse);
    ASSERT_NE(nullptr, found);
    // These are byType and byName; the refused calls above added nothing.
    EXPECT_EQ(2u, mono_array_length(found));

    UnloadAssetObject(native);
    EXPECT_FALSE(IsManagedObjectAlive(byType));
    // The managed object outlives its native side and from then on compares equal to null.
    EXPECT_TRUE(CompareEngineObjects(byType, nullptr));
}

TEST_F(ScriptObjectsTest, ObjectMadeWithNewGetsItsNativeSideWithAWarning)
{
    MonoObject* made = mono_object_new(mono_domain_get(), world.ScriptClass("Settings"));
    // mono_object_new runs no constructor, so it is this call that gives the object its native
    // side.
    const int32_t instanceID = EnsureNativeScriptableObject(made);
    EXPECT_NE(0, instanceID);
    EXPECT_EQ(instanceID, GetInstanceIDOfManagedObject(made));
    EXPECT_TRUE(world.LoggedContaining(
        "ObjectsScripts.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new "
        "Settings."));
    // A second call finds the existing pairing and answers the same ID.
    EXPECT_EQ(instanceID, EnsureNativeScriptableObject(made));
}

TEST_F(ScriptObjectsTest, FindAllObjectsOfTypeRefusesTypesThatAreNoEngineObjects)
{
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr, kFindObjectsAnyLoaded));
    EXPECT_TRUE(world.LoggedContaining("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(nullptr, FindAllObjectsOfType(GetManagedTypeObject(mono_get_string_class()), kFindObjectsAnyLoaded));
    EXPECT_TRUE(world.LoggedContaining(
        "FindAllObjectsOfType: The type has to be derived from VaravEngine.Object. Type is String."));
}
} // namespace

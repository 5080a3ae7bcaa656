// The Object, Component and GameObject internal calls as scripts reach them.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Objects/ObjectsTestSupport.h"

namespace
{
// The parameter is the name of a static method in the managed Cases class. The fixture holds no
// state, as each test builds its own ObjectsWorld.
class ObjectBindingsTest : public testing::TestWithParam<const char*>
{
};

TEST_P(ObjectBindingsTest, ManagedCasePasses)
{
    // Checked before the world is built, because its constructor already needs the running
    // runtime.
    ASSERT_TRUE(ObjectsRuntimeStarted());
    ObjectsWorld world;
    // A case answers with empty text when it passes, so a failure's own text appears in the
    // GoogleTest message.
    EXPECT_EQ("", world.RunCase(GetParam()));
}

// A managed case runs only when it is listed here. The names double as test names, so they must be
// unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectBindingsTest,
                         testing::Values("NewGameObjectsHaveATransform", "AdditionsFollowTheComponentRules",
                                         "ScriptRequirementsAndSingleInstances", "DestroyImmediateKeepsTheRules",
                                         "TagsAndLayers", "ComponentLookups", "EveryObjectIncludingAssetsComesBackAsItsWrapper",
                                         "MessagesReachEveryScriptInOrderUntilTheObjectDies",
                                         "DestroyWithoutDelayDisablesBehavioursOfTheObjectAndItsChildren",
                                         "FindAndActivation", "PrimitivesOutsideTheShapesAreRefused",
                                         "SamplingAnimationNeedsAClip", "InstantiateCopiesAHierarchyWithItsScript"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
// A loaded asset of a class whose scripts' name is no engine object's: searched as any object, it
// broke the heap, its wrapper made of a class with no room for the engine object's fields.
TEST(ObjectBindingsAssetsTest, AnAssetWhoseClassNameIsNoScriptObjectsComesBackAsAnObject)
{
    ASSERT_TRUE(ObjectsRuntimeStarted());
    ObjectsWorld world;
    Object* mesh = Object::CreateByClassID(Object::ClassNameToIDFromCString("NavMesh"), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, mesh);
    // The name is set before the managed case runs, as the case checks that the asset keeps it.
    mesh->SetName("Floor");
    MonoObject* handle = ToMonoObject(GetOrCreateManagedWrapper(mesh));
    ASSERT_NE(nullptr, handle);
    // The round trip must end at the same native object with the same instance id, not just at
    // some valid wrapper.
    EXPECT_EQ(mesh, GetNativePointerOfManagedObject(handle));
    EXPECT_EQ(mesh->GetInstanceID(), GetInstanceIDOfManagedObject(handle));
    EXPECT_EQ("", world.RunCaseWith("AnAssetFoundAsAnObjectKeepsItsNameAndIdentity", handle));
}

TEST(ObjectBindingsDetachedTest, ComponentWithoutGameObject)
{
    ASSERT_TRUE(ObjectsRuntimeStarted());
    ObjectsWorld world;
    // The collider is created by class id and never added to a game object, which is the detached
    // state the managed case needs.
    Object* collider = Object::CreateByClassID(Object::ClassNameToIDFromCString("BoxCollider"), 0, kMemBaseObject,
                                               kCreateObjectDefault);
    ASSERT_NE(nullptr, collider);
    MonoObject* handle = ToMonoObject(GetOrCreateManagedWrapper(collider));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ("", world.RunCaseWith("DetachedComponentsRaiseOrAnswerNull", handle));
}
} // namespace

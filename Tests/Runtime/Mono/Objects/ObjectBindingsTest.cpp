// The Object, Component and GameObject internal calls as scripts reach them.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Objects/ObjectsTestSupport.h"

namespace
{
class ObjectBindingsTest : public testing::TestWithParam<const char*>
{
};

TEST_P(ObjectBindingsTest, ManagedCasePasses)
{
    ASSERT_TRUE(ObjectsRuntimeStarted());
    ObjectsWorld world;
    EXPECT_EQ("", world.RunCase(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectBindingsTest,
                         testing::Values("NewGameObjectsHaveATransform", "AdditionsFollowTheComponentRules",
                                         "ScriptRequirementsAndSingleInstances", "DestroyImmediateKeepsTheRules",
                                         "TagsAndLayers", "ComponentLookups",
                                         "MessagesReachEveryScriptInOrderUntilTheObjectDies",
                                         "DestroyWithoutDelayDisablesBehavioursOfTheObjectAndItsChildren",
                                         "FindAndActivation", "PrimitivesOutsideTheShapesAreRefused",
                                         "SamplingAnimationNeedsAClip", "InstantiateCopiesAHierarchyWithItsScript"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
TEST(ObjectBindingsDetachedTest, ComponentWithoutGameObject)
{
    ASSERT_TRUE(ObjectsRuntimeStarted());
    ObjectsWorld world;
    Object* collider = Object::CreateByClassID(Object::ClassNameToIDFromCString("BoxCollider"), 0, kMemBaseObject,
                                               kCreateObjectDefault);
    ASSERT_NE(nullptr, collider);
    MonoObject* handle = ToMonoObject(GetOrCreateManagedWrapper(collider));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ("", world.RunCaseWith("DetachedComponentsRaiseOrAnswerNull", handle));
}
} // namespace

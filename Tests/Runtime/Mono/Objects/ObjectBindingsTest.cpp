// The Object, Component and GameObject internal calls as scripts reach them.
#include <gtest/gtest.h>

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
                                         "DestroyWithoutDelayDisablesBehavioursOfTheObjectAndItsChildren"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace

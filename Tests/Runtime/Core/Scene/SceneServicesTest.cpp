/*
 * Tests the replaceable callbacks in SceneServices that GameObject and Transform call for behavior
 * supplied from elsewhere. Each test copies the current services, sets the callbacks it needs and
 * installs the copy, so the other entries stay as they were. One callback names the classes that
 * conflict with a given class; the other two save and restore a rect component's placement around
 * a parent change.
 */
#include "Runtime/Core/Scene/SceneServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class SceneServicesTest : public testing::Test
{
protected:
    SceneTestScope scope;
};

void RigidbodyConflictsWithRecorders(int classID, std::vector<int>& result)
{
    if (classID == FakeRigidbody::GetClassIDStatic())
        result.push_back(RecordingComponent::GetClassIDStatic());
}

std::vector<std::string> gPlacement;
void SavePlacement(Varav::Component& rect, Vector3f& position, float r[4])
{
    // The distinct values let the restore side prove it received what was saved: y = 2 and r[0] =
    // 9 give "restore:2:9".
    position = Vector3f(1, 2, 3);
    r[0] = 9;
    gPlacement.push_back(std::string("save:") + rect.GetName());
}
void RestorePlacement(Varav::Component& rect, const Vector3f& position, const float r[4])
{
    gPlacement.push_back("restore:" + std::to_string(int(position.y)) + ":" + std::to_string(int(r[0])));
}
}

TEST_F(SceneServicesTest, FindingAComponentOfAnyRegisteredClass)
{
    GameObject& gameObject = MakeGameObject("g");
    gameObject.AddComponentInternal(NewSceneObject<PlainComponent>());
    RecordingComponent* recorder = NewSceneObject<RecordingComponent>();
    gameObject.AddComponentInternal(recorder);
    EXPECT_EQ(nullptr, gameObject.FindComponentOfAnyClass(FakeRigidbody::GetClassIDStatic())) << "no rules installed";
    SceneServices services = GetSceneServices();
    services.findConflictingClassIDs = &RigidbodyConflictsWithRecorders;
    SetSceneServices(services);
    EXPECT_EQ(recorder, gameObject.FindComponentOfAnyClass(FakeRigidbody::GetClassIDStatic()));
    // A PlainComponent is attached, yet the result is null: the lookup goes by the classes the
    // callback lists, and it lists none for this class.
    EXPECT_EQ(nullptr, gameObject.FindComponentOfAnyClass(PlainComponent::GetClassIDStatic()));
}

TEST_F(SceneServicesTest, ARectComponentRecordsAndRestoresItsPlacementAroundReparenting)
{
    GameObject& parent = MakeGameObject("p");
    GameObject& child = MakeGameObject("c");
    child.AddComponentInternal(NewSceneObject<FakeRectTransform>());
    SceneServices services = GetSceneServices();
    services.savePlacementForReparent = &SavePlacement;
    services.restorePlacementAfterReparent = &RestorePlacement;
    SetSceneServices(services);
    gPlacement.clear();
    ASSERT_TRUE(TransformOf(child).SetParent(&TransformOf(parent)));
    EXPECT_EQ((std::vector<std::string>{"save:c", "restore:2:9"}), gPlacement);
    gPlacement.clear();
    // The child with the rect component moves along below its parent, but its own parent doesn't
    // change, so neither callback runs for it.
    ASSERT_TRUE(TransformOf(parent).SetParent(&TransformOf(MakeGameObject("q")), 0));
    EXPECT_TRUE(gPlacement.empty()) << "the game object without a rect component is left alone";
}

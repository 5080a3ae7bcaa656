// The shared strip builder, the line renderer's points and the trail renderer's update.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

namespace
{
// Three points along x, five units in front of an identity camera.
const Vector3f kPoints[3] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)};

// Runs the builder with room for two vertices per point, the amount it writes. Both output
// pointers are set anew on each call, so one LineParameters can serve several builds; boundsOutput
// refers to a local and must not be read after the return.
std::vector<LineVertex> Build(LineParameters& parameters, const Vector3f* points, int count)
{
    std::vector<LineVertex> vertices(size_t(2 * count));
    LineBounds bounds = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    parameters.vertexOutput = vertices.data();
    parameters.boundsOutput = &bounds;
    BuildLineStrip(parameters, points, count);
    return vertices;
}

// Point p owns vertices 2p and 2p + 1, one on each side of the line, so half their distance is
// half the width there.
float HalfWidth(const std::vector<LineVertex>& v, int point)
{
    const Vector3f d = v[size_t(2 * point + 1)].position - v[size_t(2 * point)].position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.5f;
}

// The middle of three points is at t = 0.5: width 1, thus a half width of 0.5, and a red channel
// of 127.5 cut to 127. The u coordinate is t, while v is 1 on the even vertex of a pair and 0 on
// the odd one.
TEST(LineStrip, WidthsAndColoursRunFromTheFirstPointToTheLast)
{
    LineParameters parameters;
    parameters.startWidth = 2.0f;
    parameters.endWidth = 0.0f;
    parameters.m_StartColor = ColorRGBA32(255, 0, 0, 255);
    parameters.m_EndColor = ColorRGBA32(0, 0, 255, 255);
    const std::vector<LineVertex> v = Build(parameters, kPoints, 3);
    EXPECT_FLOAT_EQ(HalfWidth(v, 0), 1.0f);
    EXPECT_FLOAT_EQ(HalfWidth(v, 1), 0.5f);
    EXPECT_FLOAT_EQ(HalfWidth(v, 2), 0.0f);
    EXPECT_EQ(v[2].color, ColorRGBA32(127, 0, 127, 255));
    EXPECT_EQ(v[2].uv, Vector2f(0.5f, 1.0f));
    EXPECT_EQ(v[3].uv, Vector2f(0.5f, 0.0f));

    // Identical points give no side direction: both vertices of a pair coincide.
    const Vector3f same[2] = {Vector3f(1, 1, 5), Vector3f(1, 1, 5)};
    // The start width is still 2 here, so a half width of 0 comes from the missing direction and
    // not from the width.
    const std::vector<LineVertex> degenerate = Build(parameters, same, 2);
    EXPECT_EQ(HalfWidth(degenerate, 0), 0.0f);
}

TEST(LineStrip, TheMiddleOfThreeGradientPointsIsJustShortOfTheThirdKey)
{
    // Keys 1 and 2 differ in colour and keys 3 and 4 in alpha alone, so each checked point shows
    // which pair was blended. In the middle, 255 * 255 / 256 gives 254. At the end alpha falls by
    // 254.004, which rounded down to -255 brings 255 to exactly 0.
    const ColorRGBA32 keys[kLineGradientKeyCount] = {ColorRGBA32(0, 0, 0, 255), ColorRGBA32(0, 0, 0, 255),
                                                     ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                                     ColorRGBA32(255, 255, 255, 0)};
    LineParameters parameters;
    parameters.gradient = keys;
    const std::vector<LineVertex> v = Build(parameters, kPoints, 3);
    // t 0.5: k = 131071, key 1 with fraction 255.
    EXPECT_EQ(v[2].color, ColorRGBA32(254, 254, 254, 255));
    EXPECT_EQ(v[0].color, keys[0]);
    // t 1: the last key pair at fraction 255, which the lane arithmetic rounds down to the last key.
    EXPECT_EQ(v[4].color, ColorRGBA32(255, 255, 255, 0));
}

class LineRendererTest : public MeshRendererFixture
{
protected:
    // The class name and T must mean the same component: the object is built from the name, the
    // lookup goes by T's class ID, and its result is cast and dereferenced without a check.
    template <class T>
    T& NewLineObject(const char* className)
    {
        Varav::GameObject* gameObject = NewGameObjectWithComponents("Line", className, nullptr);
        return *static_cast<T*>(gameObject->FindComponentExact(T::kClassID));
    }
};

// A line is visible from two points on. An index equal to the count is already outside, and a
// negative count is reported and leaves the line with no points.
TEST_F(LineRendererTest, PointCountsAndIndicesOutsideTheLineAreRefused)
{
    LineRenderer& line = NewLineObject<LineRenderer>("LineRenderer");
    line.ResetToDefaults();
    EXPECT_EQ(line.GetPositions().size(), 2u);
    EXPECT_TRUE(line.GetVisibleRequest());
    struct Step
    {
        int count;
        int setIndex;
        std::vector<std::string> messages;
        size_t points;
        bool visible;
    };
    // The steps run on one line object, each starting from the points the last one left. With -4
    // the count becomes 0, so setting index 0 fails too and the two messages come in call order.
    const Step steps[] = {
        {3, 2, {}, 3, true},
        {3, 3, {"LineRenderer.SetPosition index out of bounds!"}, 3, true},
        {1, -1, {"LineRenderer.SetPosition index out of bounds!"}, 1, false},
        {-4, 0,
         {"LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", "LineRenderer.SetPosition index out of bounds!"},
         0, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.count);
        LogCapture log;
        line.SetVertexCount(step.count);
        line.SetPosition(step.setIndex, Vector3f(7, 7, 7));
        EXPECT_EQ(log.Get(), step.messages);
        EXPECT_EQ(line.GetPositions().size(), step.points);
        EXPECT_EQ(line.GetVisibleRequest(), step.visible);
    }
    // Losing its points hides the line but does not take it off the renderer list.
    EXPECT_TRUE(line.IsInRendererList());
}

// With world space off the points are relative to the object: local x 2 plus the object's 10 gives
// 12. The bounds hold the bare points, with no width added in y or z.
TEST_F(LineRendererTest, LocalPointsAreBoundedThroughTheTransform)
{
    LineRenderer& line = NewLineObject<LineRenderer>("LineRenderer");
    line.ResetToDefaults();
    line.SetUseWorldSpace(false);
    line.GetGameObject().GetTransformPtr()->SetLocalPosition(Vector3f(10, 0, 0));
    line.SetPosition(1, Vector3f(2, 0, 0));
    // The bounds are read from the transform info, so this must follow the changes to the points
    // and the transform.
    line.UpdateTransformInfo();
    EXPECT_EQ(line.GetTransformInfo().localAABB.GetMax(), Vector3f(2, 0, 0));
    EXPECT_EQ(line.GetTransformInfo().worldAABB.GetMax(), Vector3f(12, 0, 0));
}

TEST_F(LineRendererTest, AnExhaustedAutodestructTrailDestroysItsObjectAHundredSecondsEarlyInPlayModeOnly)
{
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(
        Object::CreateByClassID(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The trail finds the manager through the table the core module's start installs.
    InstallManagerTableAccessors();
    SetManagerAtIndex(kDelayedCallManagerSlot, calls);
    struct Case
    {
        bool autodestruct;
        bool playing;
        size_t scheduled;
    };
    // Of these combinations, just autodestruct in play mode may schedule a call. The last case
    // leaves play mode off, which is why it is turned on again at the end.
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "autodestruct " << c.autodestruct << ", playing " << c.playing);
        SetIsInPlayMode(c.playing);
        calls->ClearAll();
        TrailRenderer& trail = NewLineObject<TrailRenderer>("TrailRenderer");
        trail.ResetToDefaults();
        trail.SetAutodestruct(c.autodestruct);
        Transform& transform = *trail.GetGameObject().GetTransformPtr();
        for (float x : {1.0f, 1.05f, 2.0f})
        {
            transform.SetLocalPosition(Vector3f(x, 0, 0));
            // The refresh is what samples the object's position, so each move needs its own call
            // to be considered as a new point.
            trail.RefreshSceneRegistration();
        }
        // 1.05 is within the minimum distance of 1.
        EXPECT_EQ(trail.GetPoints().size(), 2u);
        EXPECT_TRUE(trail.HadSegments());
        EXPECT_TRUE(trail.IsInRendererList());
        // The bounds hold the newest point and half the width around it.
        EXPECT_EQ(trail.GetStoredBounds().max, Vector3f(2.5f, 0.5f, 0.5f));
        EXPECT_TRUE(calls->GetQueue().empty());

        // With a negative lifetime even the newest point has expired, so the next refresh empties
        // the trail without any time having to pass.
        trail.SetTime(-1.0f);
        trail.RefreshSceneRegistration();
        EXPECT_TRUE(trail.GetPoints().empty());
        // This must stop the test on a mismatch, because the checks below dereference begin(),
        // which an empty queue does not allow.
        ASSERT_EQ(calls->GetQueue().size(), c.scheduled);
        if (c.scheduled)
        {
            EXPECT_EQ(calls->GetQueue().begin()->second.target, trail.GetGameObject().GetInstanceID());
            EXPECT_FLOAT_EQ(calls->GetQueue().begin()->first, -100.0f);
        }
    }
    // The play mode and the manager table outlive this test, so both are put back. Clearing the
    // slot keeps later tests from reaching this manager.
    SetIsInPlayMode(true);
    calls->ClearAll();
    SetManagerAtIndex(kDelayedCallManagerSlot, nullptr);
}
}

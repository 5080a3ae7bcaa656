// The GUI element registry, the GUI layer's drawing order, layer masks and hit tests, with
// elements that record their draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// One list shared by all the recording elements. It outlives a single test, so the fixture clears
// it before each one.
std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}
} // namespace

// An element whose screen rect is set by the test and whose draws are recorded by name.
class RecordingGUIElement : public GUIElement
{
    DECLARE_OBJECT_CLASS(RecordingGUIElement, GUIElement, 233)
public:
    RecordingGUIElement(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    void RenderGUIElement(const Rectf& cameraRect) override
    {
        Drawn().push_back(GetGameObject().GetName());
        lastCameraRect = cameraRect;
    }
    // Ignores the camera rect it is given, so the test alone decides the area that hit tests see.
    Rectf GetScreenRect(const Rectf&) override { return rect; }

    Rectf rect;
    // The rect passed to the latest draw. It shows which camera area the layer handed on.
    Rectf lastCameraRect;
};

IMPLEMENT_OBJECT_CLASS(RecordingGUIElement)
IMPLEMENT_OBJECT_SERIALIZE(RecordingGUIElement)

namespace
{
class GUIElementTest : public testing::Test
{
protected:
    GUIElementTest()
    {
        RecordingGUIElement::RegisterClass();
        // The derivation table is built from the classes registered so far.
        Object::InitializeClasses();
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 640, 480));
        // The list is static and may still hold the names drawn by the previous test.
        Drawn().clear();
    }

    // A camera with a GUI layer over the whole window.
    Camera& MakeLayerCamera(const char* name, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        // The layer is added and the mask set before Activate, so the camera starts complete. The
        // default mask has all 32 bits set and lets every layer through.
        Camera& camera = MakeCamera(name, false, false);
        AddComponentTo<GUILayer>(camera.GetGameObject());
        camera.SetCullingMask(cullingMask);
        camera.GetGameObject().Activate();
        return camera;
    }
    static GUILayer& LayerOf(Camera& camera)
    {
        // The result is dereferenced unchecked, so the camera has to come from MakeLayerCamera or
        // have a GUI layer of its own.
        return *static_cast<GUILayer*>(camera.GetGameObject().FindComponentExact(GUILayer::kClassID));
    }
    RecordingGUIElement& MakeElement(const char* name, const Rectf& rect, float depth = 0, uint32_t layer = 0)
    {
        // Depth is the z of the object's position. The element is only queued in the registry at
        // this point, so a test has to render once before it can be hit.
        RecordingGUIElement& element = MakeComponentObject<RecordingGUIElement>(name, Vector3f(0, 0, depth), layer);
        element.rect = rect;
        return element;
    }
    static void Render(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, kRenderFlagSetRenderTarget);
    }

    LegacyEffectsTestScope m_Scope;
};

// Covers an empty registry: the render and the hit test must both cope with no elements, and a
// miss is a null pointer.
TEST_F(GUIElementTest, WithNothingRegisteredNothingDrawsAndNothingIsHit)
{
    Camera& camera = MakeLayerCamera("cam");
    Render(camera);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(nullptr, LayerOf(camera).HitTest(Vector3f(10, 10, 0)));
}

TEST_F(GUIElementTest, TheCameraDrawsItsElementsInDepthOrderWithItsPixelRect)
{
    Camera& camera = MakeLayerCamera("cam");
    // The right half of the 640 x 480 window: x starts at 0.5 * 640 = 320 and the width is another
    // 320, which is the rect the elements should receive.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    // Made in the order 5, -3, 1, so neither the order of creation nor its reverse would pass for
    // the depth order. The smallest z is drawn first and the largest last, on top.
    MakeElement("far", Rectf(0, 0, 10, 10), 5);
    MakeElement("near", Rectf(0, 0, 10, 10), -3);
    RecordingGUIElement& middle = MakeElement("middle", Rectf(0, 0, 10, 10), 1);
    Render(camera);
    EXPECT_EQ((std::vector<std::string>{"near", "middle", "far"}), Drawn());
    EXPECT_EQ(Rectf(320, 0, 320, 480), middle.lastCameraRect);
}

TEST_F(GUIElementTest, AnElementEnabledAndDisabledBeforeTheNextFrameIsNeverDrawn)
{
    Camera& camera = MakeLayerCamera("cam");
    RecordingGUIElement& element = MakeElement("blink", Rectf(0, 0, 100, 100));
    // The element's registration is still queued when it is disabled. The render has to work
    // through both changes and end with no element and nothing pending.
    element.SetEnabled(false);
    Render(camera);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(0u, GetGUIElementRegistry()->GetElements().size());
    EXPECT_EQ(0u, GetGUIElementRegistry()->GetPendingCount());
}

// Changes wait in a queue that a render applies and a hit test leaves alone. What can be hit is
// therefore what the last render knew, both when an element appears and when it goes.
TEST_F(GUIElementTest, RegistrationTakesEffectAtTheNextRenderNotAtTheHitTest)
{
    Camera& camera = MakeLayerCamera("cam");
    RecordingGUIElement& element = MakeElement("button", Rectf(0, 0, 100, 100));
    // Not drawn yet: a hit test does not apply the queued changes.
    EXPECT_EQ(nullptr, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
    Render(camera);
    EXPECT_EQ(&element, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
    element.SetEnabled(false);
    // Still hit until the next render takes it out.
    EXPECT_EQ(&element, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
    Render(camera);
    EXPECT_EQ(nullptr, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
}

TEST_F(GUIElementTest, HitTestEdges)
{
    Camera& camera = MakeLayerCamera("cam");
    // Covers x from 100 up to but not including 150, and y from 200 up to but not including 240.
    // Two elements side by side therefore never both claim their common edge.
    RecordingGUIElement& element = MakeElement("box", Rectf(100, 200, 50, 40));
    Render(camera);
    struct Case
    {
        float x, y;
        bool hit;
    } cases[] = {
        {100, 220, true},  // left edge
        {120, 200, true},  // bottom edge
        {150, 220, false}, // right edge
        {120, 240, false}, // top edge
        {149.9f, 239.9f, true},
        {99.9f, 220, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit ? &element : nullptr, LayerOf(camera).HitTest(Vector3f(c.x, c.y, 0))) << c.x << ", " << c.y;
}

TEST_F(GUIElementTest, AViewportPointAtOneOrOutsideHitsNothing)
{
    Camera& camera = MakeLayerCamera("cam");
    // The element reaches far beyond the window on all sides, so a miss below can only come from
    // the check of the point against the viewport.
    MakeElement("huge", Rectf(-1000, -1000, 5000, 5000));
    Render(camera);
    // In the 640 x 480 window x = 640 is viewport coordinate 1, which is already outside, while
    // 639.5 is about 0.999 and still inside. Zero counts as inside.
    const Vector3f misses[] = {Vector3f(640, 10, 0), Vector3f(10, 480, 0), Vector3f(-1, 10, 0), Vector3f(10, -0.5f, 0)};
    for (const Vector3f& p : misses)
        EXPECT_EQ(nullptr, LayerOf(camera).HitTest(p)) << p.x << ", " << p.y;
    EXPECT_NE(nullptr, LayerOf(camera).HitTest(Vector3f(639.5f, 479.5f, 0)));
    EXPECT_NE(nullptr, LayerOf(camera).HitTest(Vector3f(0, 0, 0)));
}

TEST_F(GUIElementTest, LayerTwoIsDrawnButNeverHit)
{
    Camera& camera = MakeLayerCamera("cam");
    // The camera's mask includes layer 2, as the draw proves, so the hit test must leave that
    // layer out by a rule of its own.
    MakeElement("ignored", Rectf(0, 0, 100, 100), 0, 2);
    Render(camera);
    EXPECT_EQ((std::vector<std::string>{"ignored"}), Drawn());
    EXPECT_EQ(nullptr, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
}

// The largest z wins because that element is drawn last and lies on top. Here a and b share depth
// 1, above back at 0.
TEST_F(GUIElementTest, TheDeepestElementWinsAndEqualDepthsGoToTheLowerInstanceID)
{
    Camera& camera = MakeLayerCamera("cam");
    RecordingGUIElement& a = MakeElement("a", Rectf(0, 0, 100, 100), 1);
    RecordingGUIElement& b = MakeElement("b", Rectf(0, 0, 100, 100), 1);
    RecordingGUIElement& back = MakeElement("back", Rectf(0, 0, 100, 100), 0);
    Render(camera);
    // Which of the two got the lower ID is not taken for granted, so the expected element is
    // worked out from the IDs themselves.
    RecordingGUIElement& lower = a.GetInstanceID() < b.GetInstanceID() ? a : b;
    EXPECT_EQ(&lower, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
    // No render follows the move, yet the answer changes: the hit test reads the depths afresh
    // instead of using the order of the last draw.
    back.GetGameObject().GetTransformPtr()->SetLocalPosition(Vector3f(0, 0, 2));
    EXPECT_EQ(&back, LayerOf(camera).HitTest(Vector3f(50, 50, 0)));
}

TEST_F(GUIElementTest, TheCullingMaskDecidesPerCamera)
{
    // The two masks are complements around bit 8, so an element on layer 8 belongs to the second
    // camera alone.
    Camera& without = MakeLayerCamera("without", ~(1u << 8));
    Camera& with = MakeLayerCamera("with", 1u << 8);
    MakeElement("hud", Rectf(0, 0, 100, 100), 0, 8);
    // This render takes the element out of the queue without drawing it. The registry serves both
    // cameras, and the mask is applied by each layer when it draws or tests.
    Render(without);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(nullptr, LayerOf(without).HitTest(Vector3f(50, 50, 0)));
    Render(with);
    EXPECT_EQ((std::vector<std::string>{"hud"}), Drawn());
    EXPECT_NE(nullptr, LayerOf(with).HitTest(Vector3f(50, 50, 0)));
}

TEST_F(GUIElementTest, ACameraWithoutAnEnabledLayerDrawsNoElements)
{
    Camera& camera = MakeLayerCamera("cam");
    MakeElement("hud", Rectf(0, 0, 100, 100));
    // The camera and the element both stay active, so the missing draw is down to the layer
    // component alone.
    LayerOf(camera).SetEnabled(false);
    Render(camera);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(GUIElementTest, TheRectHoldsItsLowerEdgesOnlyAndANegativeSizeHoldsNothing)
{
    EXPECT_TRUE(RectContainsPoint(Rectf(0, 0, 1, 1), Vector2f(0, 0)));
    EXPECT_FALSE(RectContainsPoint(Rectf(0, 0, 1, 1), Vector2f(1, 0.5f)));
    // The point (7, 12) lies between the corners if the rect is read as running from 5 to 10. It
    // is still refused, because a negative width is not turned round.
    EXPECT_FALSE(RectContainsPoint(Rectf(10, 10, -5, 5), Vector2f(7, 12)));
    EXPECT_FALSE(RectContainsPoint(Rectf(10, 10, 5, -5), Vector2f(12, 7)));
}
} // namespace

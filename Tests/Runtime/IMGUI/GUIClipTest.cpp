// The clip stack: its frame entry, nested regions cut by their parents, the pointer in local
// coordinates, the balance errors, the GUI matrix, and what a repaint sets on the device (the
// recording device, whose viewport, projection and built-in values are read back).
#include "Runtime/IMGUI/GUIClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

namespace
{
// The cases drive the GUIClip functions over one GUIClipState and one InputEvent, then compare the
// stack entries, the event's pointer and the logged messages with numbers worked out by hand.
// Messages reach this list through a log callback, which is a plain function and so needs a global
// to write to. GUIClipTest needs no graphics device; GUIClipDevice builds on it with a recording
// device and a 640 by 480 screen for the cases about repaints. A frame is opened with Begin before
// regions are pushed, except where a case is about an empty stack.
std::vector<std::string> gLogged;

// A null message is stored as an empty string, so it still counts towards the size of the list.
void Collect(const char* message, const char*, LogType) { gLogged.emplace_back(message ? message : ""); }

// CountLogged compares whole strings, the closing bracket included, so both texts must match the
// logged ones to the character.
const char* const kPushingMore = "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
const char* const kPoppingMore = "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";

// A recording device whose stereo word a case sets.
class StereoRecordingDevice : public RecordingGfxDevice
{
public:
    // Reads the field at each call, so a case can change the word between two frames on the same
    // device.
    int GetStereoEnabled() const override { return stereo; }
    int stereo = 0;
};

class GUIClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a case, so messages of the previous one would otherwise be counted
        // here.
        gLogged.clear();
        SetLogMessageCallback(&Collect);
        // This is the absolute pointer that the expected local positions below are worked out
        // from.
        m_Event.mousePosition = Vector2f(15, 15);
    }
    void TearDown() override { SetLogMessageCallback(nullptr); }

    // The type is set before the frame is opened because the clip code looks at it: a repaint sets
    // up the device and a mouse event does not.
    void Begin(int type)
    {
        m_Event.type = type;
        GUIClip::BeginFrameFromEvent(m_State, m_Event);
    }
    // The rectangle of the pushes the cases share: (10, 10, 100, 50) scrolled by (0, -20).
    void PushScrolled() { GUIClip::Push(m_State, m_Event, Rectf(10, 10, 100, 50), Vector2f(0, -20), Vector2f(), false); }
    // The stack must hold an entry: with size 0 the index would wrap round to a huge number.
    const GUIClipEntry& Top() const { return m_State.stack[m_State.stack.size() - 1]; }
    int CountLogged(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : gLogged)
            n += line == text;
        return n;
    }

    GUIClipState m_State;
    InputEvent m_Event;
};

TEST_F(GUIClipTest, TheFrameEntryCoversEverythingAndAPointClipsToItself)
{
    Begin(InputEvent::kMouseDown);
    ASSERT_EQ(1u, m_State.stack.size());
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), Top().physicalRect);
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), Top().screenRect);
    // The scroll offset cancels the rectangle's corner, so local and absolute coordinates agree at
    // this level: 37 - (-10000) - 10000 = 37.
    EXPECT_EQ(Vector2f(10000, 10000), Top().scrollOffset);
    EXPECT_EQ(Vector2f(0, 0), Top().globalScrollOffset);
    EXPECT_EQ(Vector2f(0, 0), Top().renderOffset);
    EXPECT_EQ(Vector2f(15, 15), m_Event.mousePosition);
    EXPECT_EQ(Vector2f(37, -4), GUIClip::Clip(m_State, Vector2f(37, -4)));
    EXPECT_EQ(Vector2f(37, -4), GUIClip::Unclip(m_State, Vector2f(37, -4)));
    EXPECT_TRUE(GUIClip::GetEnabled(m_State));
    EXPECT_EQ(-1, m_State.clipEnabled);
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), GUIClip::GetVisibleRect(m_State));
}

TEST_F(GUIClipTest, APushedRegionTakesThePointerIntoItsScrolledLocalCoordinates)
{
    m_Event.delta = Vector2f(3, 4);
    Begin(InputEvent::kMouseDrag);
    PushScrolled();
    EXPECT_EQ(Rectf(10, 10, 100, 50), Top().physicalRect);
    EXPECT_EQ(Rectf(10, 10, 100, 50), GUIClip::GetTopmostRect(m_State));
    EXPECT_EQ(Rectf(10, 10, 100, 50), GUIClip::GetTopRect(m_State));
    // The visible rectangle is in local coordinates: its corner is the scroll offset negated, (0,
    // 20), and its size is that of the region.
    EXPECT_EQ(Rectf(0, 20, 100, 50), GUIClip::GetVisibleRect(m_State));
    // Local is absolute minus the region's corner minus the scroll: x = 15 - 10 - 0 = 5, y = 15 -
    // 10 + 20 = 25.
    EXPECT_EQ(Vector2f(5, 25), m_Event.mousePosition);
    // The region only shifts coordinates, which moves both ends of a drag alike, so the delta
    // stays as it was.
    EXPECT_EQ(Vector2f(3, 4), m_Event.delta);
    EXPECT_TRUE(GUIClip::GetEnabled(m_State));
    EXPECT_EQ(Vector2f(15, 15), GUIClip::Unclip(m_State, Vector2f(5, 25)));
    EXPECT_EQ(Vector2f(15, 15), GUIClip::GetAbsoluteMousePosition(m_State));

    // A pointer outside the region is outside the clip.
    GUIClip::Push(m_State, m_Event, Rectf(50, 30, 10, 10), Vector2f(), Vector2f(), false);
    // The nested rectangle is given in the parent's scrolled coordinates, so its corner is at (50
    // + 10, 30 + 10 - 20) = (60, 20) on the screen, away from the pointer at (15, 15).
    EXPECT_FALSE(GUIClip::GetEnabled(m_State));
    GUIClip::Pop(m_State, m_Event);
    GUIClip::Pop(m_State, m_Event);
    EXPECT_EQ(Vector2f(15, 15), m_Event.mousePosition);
    GUIClip::EndFrameAndCheckBalance(m_State, m_Event);
    EXPECT_TRUE(gLogged.empty());
}

TEST_F(GUIClipTest, AChildIsCutByItsParent)
{
    Begin(InputEvent::kMouseDown);
    GUIClip::Push(m_State, m_Event, Rectf(10, 10, 100, 50), Vector2f(), Vector2f(), false);
    struct Case
    {
        const char* what;
        Rectf pushed;
        Rectf physical;
        Vector2f scroll;
    };
    // The parent spans x 10 to 110 and y 10 to 60. A child pushed at x = -5 starts at 5 on the
    // screen, is cut to 10 and loses 5 of its 20 width; its scroll of -5 keeps local points where
    // they were. At y = -8 with height 70 it spans 2 to 72, which is cut to 10 to 60. A child
    // wholly outside to the right or below keeps its corner and gets a size of zero there, not a
    // negative one.
    const Case cases[] = {
        {"inside", Rectf(5, 2, 20, 10), Rectf(15, 12, 20, 10), Vector2f(0, 0)},
        {"left of the parent: starts at its edge, scroll shifted", Rectf(-5, 2, 20, 10), Rectf(10, 12, 15, 10), Vector2f(-5, 0)},
        {"above and past the bottom", Rectf(5, -8, 20, 70), Rectf(15, 10, 20, 50), Vector2f(0, -8)},
        {"past the right edge", Rectf(90, 2, 20, 10), Rectf(100, 12, 10, 10), Vector2f(0, 0)},
        {"wholly right of the parent", Rectf(200, 2, 20, 10), Rectf(210, 12, 0, 10), Vector2f(0, 0)},
        {"wholly below the parent", Rectf(5, 80, 20, 10), Rectf(15, 90, 20, 0), Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        GUIClip::Push(m_State, m_Event, c.pushed, Vector2f(), Vector2f(), false);
        EXPECT_EQ(c.physical, Top().physicalRect) << c.what;
        EXPECT_EQ(c.scroll, Top().scrollOffset) << c.what;
        // The entry also keeps the rectangle as it was pushed, before the cut.
        EXPECT_EQ(c.pushed, Top().screenRect) << c.what;
        GUIClip::Pop(m_State, m_Event);
    }
}

TEST_F(GUIClipTest, OffsetsAccumulateOverTheStackAndTheRectFormsAreNotInversesBelowTheFirstLevel)
{
    Begin(InputEvent::kMouseDown);
    GUIClip::Push(m_State, m_Event, Rectf(10, 10, 100, 50), Vector2f(0, -20), Vector2f(1, 2), false);
    EXPECT_EQ(Vector2f(0, -20), Top().globalScrollOffset);
    EXPECT_EQ(Vector2f(1, 2), Top().renderOffset);
    // Outside the first pushed level the two rect forms undo each other.
    EXPECT_EQ(Rectf(3, 4, 5, 6), GUIClip::Clip(m_State, GUIClip::Unclip(m_State, Rectf(3, 4, 5, 6))));

    GUIClip::Push(m_State, m_Event, Rectf(0, 20, 50, 20), Vector2f(-3, 0), Vector2f(7, 7), true);
    // The pushed corner goes through the first region's scroll: x = 0 + 10 + 0 and y = 20 + 10 -
    // 20, both 10.
    EXPECT_EQ(Rectf(10, 10, 50, 20), Top().physicalRect);
    // The global offset is the sum over the pushed levels, (0, -20) + (-3, 0), while scrollOffset
    // holds the part of one level.
    EXPECT_EQ(Vector2f(-3, -20), Top().globalScrollOffset);
    // With the reset the target's offset starts at the region's corner.
    EXPECT_EQ(Vector2f(7 - 3 + 10, 7 + 0 + 10), Top().renderOffset);
    // The expected corner counts this level's own scroll and the region's corner: x = 3 - 3 + 10 =
    // 10, y = 4 + 0 + 10 = 14.
    const Rectf there = GUIClip::Unclip(m_State, Rectf(3, 4, 5, 6));
    EXPECT_EQ(Rectf(10, 14, 5, 6), there);
    // The way back takes off the accumulated scroll instead: y = 14 - 10 + 20 = 24. The difference
    // of 20 from the starting 4 is the parent's scroll; x returns to 3 because the parent does not
    // scroll sideways.
    EXPECT_EQ(Rectf(3, 24, 5, 6), GUIClip::Clip(m_State, there));
}

TEST_F(GUIClipTest, MisuseLogsItsErrorAndLeavesTheStackAsItWas)
{
    Begin(InputEvent::kMouseDown);
    // The frame's own entry cannot be popped: the call logs and the entry stays.
    GUIClip::Pop(m_State, m_Event);
    EXPECT_EQ(1, CountLogged("Invalid GUIClip stack popping"));
    EXPECT_EQ(1u, m_State.stack.size());

    // Ending with two entries: one is left, and the next begin starts clean.
    PushScrolled();
    GUIClip::EndFrameAndCheckBalance(m_State, m_Event);
    EXPECT_EQ(1, CountLogged(kPushingMore));
    EXPECT_EQ(1u, m_State.stack.size());
    // Dropping the surplus region also takes the pointer back from (5, 25) to its absolute
    // position.
    EXPECT_EQ(Vector2f(15, 15), m_Event.mousePosition);
    Begin(InputEvent::kMouseDown);
    EXPECT_EQ(1u, m_State.stack.size());

    // Ending an emptied stack.
    GUIClip::Reset(m_State, m_Event);
    GUIClip::EndFrameAndCheckBalance(m_State, m_Event);
    EXPECT_EQ(1, CountLogged(kPoppingMore));
    GUIClip::Push(m_State, m_Event, Rectf(0, 0, 1, 1), Vector2f(), Vector2f(), false);
    EXPECT_EQ(1, CountLogged("GUIClip pushing empty stack not allowed."));
    EXPECT_TRUE(m_State.stack.empty());
    // The total shows that each of the four misuses logged once and nothing else did.
    EXPECT_EQ(4u, gLogged.size());
}

TEST_F(GUIClipTest, UsedAndIgnoredEventsNeverLogAnImbalance)
{
    for (int type : {int(InputEvent::kUsed), int(InputEvent::kIgnore)})
    {
        Begin(InputEvent::kMouseDown);
        PushScrolled();
        PushScrolled();
        m_Event.type = type;
        GUIClip::EndFrameAndCheckBalance(m_State, m_Event);
        // Three entries went in, the frame's and two regions. Ending the frame takes one off and,
        // for these event types, neither clears the rest nor logs.
        EXPECT_EQ(2u, m_State.stack.size());
        // Emptying the stack also tries the other imbalance, ending with no entry, which must be
        // as quiet. It leaves the second round a clean start as well.
        GUIClip::Reset(m_State, m_Event);
        GUIClip::EndFrameAndCheckBalance(m_State, m_Event);
    }
    EXPECT_TRUE(gLogged.empty());
}

TEST_F(GUIClipTest, AScrollWheelKeepsItsDelta)
{
    m_Event.delta = Vector2f(0, 3);
    Begin(InputEvent::kScrollWheel);
    PushScrolled();
    // A wheel's delta is an amount of scrolling and not a distance between two pointer positions,
    // so entering a region must not recompute it.
    EXPECT_EQ(Vector2f(0, 3), m_Event.delta);
    GUIClip::Pop(m_State, m_Event);
    EXPECT_EQ(Vector2f(0, 3), m_Event.delta);
    // A pointer event's delta is the move in local coordinates instead.
    m_Event.type = InputEvent::kMouseDrag;
    PushScrolled();
    EXPECT_EQ(Vector2f(0, 3), m_Event.delta);
    // The delta is recomputed as soon as the matrix changes: a move of 3 on the screen is 3 / 2 =
    // 1.5 in coordinates scaled by two.
    GUIClip::SetMatrix(m_State, m_Event, Matrix4x4f().SetScale(Vector3f(2, 2, 1)));
    EXPECT_EQ(Vector2f(0, 1.5f), m_Event.delta);
}

// After OnGUI was left by an exception the stack is emptied without its frame's end; the pointer
// must still be given back in absolute coordinates to whatever runs next in the same event.
TEST_F(GUIClipTest, ResetGivesTheEventItsAbsolutePointerBack)
{
    m_Event.delta = Vector2f(3, 4);
    Begin(InputEvent::kMouseDrag);
    PushScrolled();
    // Fatal, because the checks after Reset prove something only if the pointer was local before
    // it.
    ASSERT_EQ(Vector2f(5, 25), m_Event.mousePosition);
    GUIClip::Reset(m_State, m_Event);
    EXPECT_TRUE(m_State.stack.empty());
    EXPECT_EQ(Vector2f(15, 15), m_Event.mousePosition);
    EXPECT_EQ(Vector2f(3, 4), m_Event.delta);
    // A new frame takes the event's pointer as absolute. Had Reset left (5, 25) there, that
    // position would be reported below.
    Begin(InputEvent::kMouseDrag);
    EXPECT_EQ(Vector2f(15, 15), GUIClip::GetAbsoluteMousePosition(m_State));
}

TEST_F(GUIClipTest, AMatrixWithoutAnInverseIsRefusedAndTheOldOneStays)
{
    Begin(InputEvent::kMouseDown);
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2, 2, 1));
    GUIClip::SetMatrix(m_State, m_Event, doubled);
    // The pointer goes through the inverse of the matrix, 15 / 2 = 7.5, which is why a matrix must
    // have one. Unclip applies the matrix itself, so (15, 4) becomes (30, 8).
    EXPECT_EQ(Vector2f(7.5f, 7.5f), m_Event.mousePosition);
    EXPECT_EQ(Vector2f(30, 8), GUIClip::Unclip(m_State, Vector2f(15, 4)));

    Matrix4x4f flat;
    // A scale of 0 on z makes the determinant zero although x and y could still be undone.
    flat.SetScale(Vector3f(3, 3, 0));
    GUIClip::SetMatrix(m_State, m_Event, flat);
    EXPECT_EQ(1, CountLogged(
                     "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_TRUE(CompareApproximately(doubled, GUIClip::GetMatrix(m_State)));
    EXPECT_EQ(Vector2f(7.5f, 7.5f), GUIClip::Clip(m_State, Vector2f(15, 15)));
    // The next frame starts with the identity again.
    Begin(InputEvent::kMouseDown);
    EXPECT_TRUE(GUIClip::GetMatrix(m_State).IsIdentity());
}

TEST_F(GUIClipTest, AnEmptyStackAnswersZeros)
{
    // No frame has been opened, so there is no entry to convert with. The answers are zeros and
    // not the input passed through.
    EXPECT_EQ(Vector2f(), GUIClip::Clip(m_State, Vector2f(4, 5)));
    EXPECT_EQ(Vector2f(), GUIClip::Unclip(m_State, Vector2f(4, 5)));
    EXPECT_EQ(Rectf(), GUIClip::Clip(m_State, Rectf(1, 2, 3, 4)));
    EXPECT_EQ(Rectf(), GUIClip::Unclip(m_State, Rectf(1, 2, 3, 4)));
    EXPECT_EQ(Rectf(), GUIClip::GetTopRect(m_State));
    EXPECT_EQ(Rectf(), GUIClip::GetTopmostRect(m_State));
    // Without an entry there is nothing to apply, so the event must keep its pointer and no error
    // is logged.
    GUIClip::Reapply(m_State, m_Event);
    EXPECT_EQ(Vector2f(15, 15), m_Event.mousePosition);
    EXPECT_TRUE(gLogged.empty());
}

// Puts a recording device and a fixed screen size in place of the global ones, and gives both back
// in TearDown.
class GUIClipDevice : public GUIClipTest
{
protected:
    void SetUp() override
    {
        GUIClipTest::SetUp();
        // A copy taken before the device is swapped, so that the capabilities found here return
        // for later tests.
        m_SavedCaps = g_GraphicsCaps;
        m_Previous = GetGfxDeviceUnchecked();
        m_Device = new StereoRecordingDevice();
        SetGfxDevice(m_Device);
        // Remembers whether a manager existed, so that one belonging to the surroundings is
        // resized back and not removed.
        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        GetScreenManager().SetSize(640, 480);
    }
    void TearDown() override
    {
        // The size is restored while a manager is still installed, since the next step may remove
        // it.
        GetScreenManager().SetSize(float(m_SavedWidth), float(m_SavedHeight));
        if (m_OwnScreen)
            SetScreenManager(nullptr);
        // The previous device is installed before this one is deleted, so the global never points
        // at a destroyed device.
        SetGfxDevice(m_Previous);
        delete m_Device;
        g_GraphicsCaps = m_SavedCaps;
        GUIClipTest::TearDown();
    }
    std::vector<int> Viewport() const
    {
        int v[4];
        m_Device->GetViewport(v);
        return {v[0], v[1], v[2], v[3]};
    }
    // Returns a reference into the device's values, so a later push may change what an earlier
    // caller is holding.
    const Matrix4x4f& ClipTextureMatrix() const { return m_Device->GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTextureMatrix); }
    // Where a local point lands, in pixels from the top left of the viewport.
    Vector2f Pixel(const Vector2f& local) const
    {
        // Applies the projection alone, which is enough while the view matrix is the identity.
        // Clip x from -1 to 1 becomes 0 to the width, so -0.96875 on 640 pixels is 0.03125 / 2 *
        // 640 = 10. Clip y is turned round because rows count from the top.
        const Vector3f clip = m_Device->projection.MultiplyPoint3(Vector3f(local.x, local.y, 0));
        const std::vector<int> v = Viewport();
        return Vector2f((clip.x + 1) * 0.5f * float(v[2]), (1 - clip.y) * 0.5f * float(v[3]));
    }

    StereoRecordingDevice* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    GraphicsCaps m_SavedCaps;
    bool m_OwnScreen = false;
    int m_SavedWidth = 0, m_SavedHeight = 0;
};

TEST_F(GUIClipDevice, ARepaintPointsTheDeviceAtTheRegion)
{
    Begin(InputEvent::kRepaint);
    PushScrolled();
    EXPECT_EQ((std::vector<int>{0, 0, 640, 480}), Viewport());
    EXPECT_TRUE(m_Device->view.IsIdentity());
    const Matrix4x4f& m = ClipTextureMatrix();
    // The matrix maps the visible rectangle (0, 20, 100, 50) onto 0.0625 to 0.9375 of the clip
    // texture, the part inside its one-texel border. The scales are 0.875 / 100 = 0.00875 and
    // 0.875 / 50 = 0.0175. The y offset is 0.0625 - 0.0175 * 20 = -0.2875, and the x offset stays
    // 0.0625 because the rectangle starts at 0.
    EXPECT_FLOAT_EQ(0.00875f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0625f, m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.0175f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(-0.2875f, m.Get(1, 3));
    EXPECT_EQ(0.0f, m.Get(2, 2));
    EXPECT_EQ(1.0f, m.Get(2, 3));
    EXPECT_EQ(1.0f, m.Get(3, 3));
    EXPECT_EQ(0.0f, m.Get(0, 1));
    // A local point lands on itself plus the scroll offset plus the region's corner.
    const Vector2f corner = Pixel(Vector2f(0, 20));
    EXPECT_NEAR(10.0f, corner.x, 1e-3f);
    EXPECT_NEAR(10.0f, corner.y, 1e-3f);
    // The opposite corner of the visible rectangle: x = 100 + 0 + 10 and y = 70 - 20 + 10.
    const Vector2f far = Pixel(Vector2f(100, 70));
    EXPECT_NEAR(110.0f, far.x, 1e-3f);
    EXPECT_NEAR(60.0f, far.y, 1e-3f);
}

TEST_F(GUIClipDevice, OnlyARepaintTouchesTheDevice)
{
    Begin(InputEvent::kMouseDown);
    PushScrolled();
    // Counts calls instead of reading values back, so setting the same viewport again would also
    // be caught.
    EXPECT_EQ(0, m_Device->CountCalls("SetViewport"));
    EXPECT_EQ(0, m_Device->CountCalls("LoadProjectionMatrix"));
}

TEST_F(GUIClipDevice, AnEmptyVisibleWidthGivesAnInfiniteScale)
{
    Begin(InputEvent::kRepaint);
    GUIClip::Push(m_State, m_Event, Rectf(10, 10, 0, 50), Vector2f(), Vector2f(), false);
    // The scale is 0.875 divided by the visible width, so a width of 0 gives infinity in floating
    // point. The axes are worked out apart, and y keeps 0.875 / 50.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), ClipTextureMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(0.0175f, ClipTextureMatrix().Get(1, 1));
}

TEST_F(GUIClipDevice, StereoWordsHalveOneScaleOfTheFrame)
{
    Begin(InputEvent::kRepaint);
    // The reference scales come from a frame opened with the stereo word still 0.
    const float x = m_Device->projection.Get(0, 0), y = m_Device->projection.Get(1, 1);
    struct Case
    {
        int stereo;
        float kx, ky;
    };
    for (const Case& c : {Case{2, 0.5f, 1.0f}, Case{4, 1.0f, 0.5f}, Case{1, 1.0f, 1.0f}})
    {
        // The word must be set before the frame is opened, because the projection is made there.
        m_Device->stereo = c.stereo;
        Begin(InputEvent::kRepaint);
        EXPECT_FLOAT_EQ(c.kx * x, m_Device->projection.Get(0, 0)) << c.stereo;
        EXPECT_FLOAT_EQ(c.ky * y, m_Device->projection.Get(1, 1)) << c.stereo;
    }
    // Pushed regions are drawn at full scale.
    m_Device->stereo = 2;
    Begin(InputEvent::kRepaint);
    PushScrolled();
    EXPECT_NEAR(10.0f, Pixel(Vector2f(0, 20)).x, 1e-3f);
}

TEST_F(GUIClipDevice, AnActiveRenderTextureReplacesTheScreenSize)
{
    Object::StaticInitialize();
    RenderTexture::RegisterClass();
    Object::InitializeClasses();
    RenderTexture* target = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // Differs from the 640 by 480 screen in both directions, so the viewport shows which size was
    // used.
    target->SetWidth(320);
    target->SetHeight(240);
    m_Device->SetActiveRenderTexture(target);
    Begin(InputEvent::kRepaint);
    PushScrolled();
    EXPECT_EQ((std::vector<int>{0, 0, 320, 240}), Viewport());
    // The region keeps its place in pixels although the target is half the screen's size, so the
    // projection follows the target too.
    EXPECT_NEAR(10.0f, Pixel(Vector2f(0, 20)).x, 1e-3f);
    EXPECT_NEAR(10.0f, Pixel(Vector2f(0, 20)).y, 1e-3f);
    // The device lets go of the target before it is deleted, and the object system is shut down
    // only after that.
    m_Device->SetActiveRenderTexture(nullptr);
    DeleteObject(target);
    Object::StaticDestroy();
}
} // namespace

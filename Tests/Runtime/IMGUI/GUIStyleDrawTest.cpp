// What a style picks and measures with the static test font (advance 10, space 5), and the native
// label, button and toggle over a sequence of events.
#include "Runtime/IMGUI/GUIStyle.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Text/TextFixture.h"

namespace
{
// Styles and controls take the GUI state and the default font from global places and not from
// arguments, so the fixture replaces both for each test. A style without a font of its own
// measures with the static font, whose fixed advances turn the expected widths into plain sums.
// The tests set fields of the state by hand, such as enabled, the clip and the hot and keyboard
// controls, and then check what a style picks, measures or records. The controls fixture further
// down adds an event and an object and sends whole passes.
class GUIStyleDrawTest : public TextFixture
{
protected:
    void SetUp() override
    {
        // The base class is set up before anything is made here and torn down last, after the
        // state and the default font have been let go.
        TextFixture::SetUp();
        // Making the state again keeps the clip, focus and flags that one test sets from reaching
        // the next.
        DestroyIMGUIState();
        CreateIMGUIState();
        // The hot control belongs to the eternal record and not to the state just made, so it
        // needs saving on its own.
        m_SavedHot = GetEternalGUIState().hotControl;
        m_Font = NewStaticFont();
        GUIStyle::SetDefaultFont(m_Font);
    }
    void TearDown() override
    {
        GetEternalGUIState().hotControl = m_SavedHot;
        GetEternalGUIState().hoverAllowed = 1;
        DestroyIMGUIState();
        // The default font is shared by all styles and points at a font of this test. It must be
        // cleared before the base class tears down.
        GUIStyle::SetDefaultFont(nullptr);
        TextFixture::TearDown();
    }

    // Styles and contents name an image by its instance id, and 0 stands for no image.
    int32_t Image(int width, int height)
    {
        Texture2D* texture = NewTexture();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        return texture->GetInstanceID();
    }
    static GUIContent Content(const char* text, int image = 0)
    {
        GUIContent content;
        content.text = UTF16String::FromUTF8(text);
        content.image = image;
        return content;
    }

    Font* m_Font = nullptr;
    int m_SavedHot = 0;
};

// Which state a style draws: only states whose background resolves are ever chosen, normal aside.
TEST_F(GUIStyleDrawTest, TheStateTableFallsBackToStatesWithABackground)
{
    // One image serves for all states, because the choice depends on whether a background resolves
    // and not on which one it is.
    const int bg = Image(2, 2);
    GUIStyle style;
    style.m_States[kGUIStyleNormal].m_Background = bg;
    style.m_States[kGUIStyleActive].m_Background = bg;
    style.m_States[kGUIStyleFocused].m_Background = bg;
    style.m_States[kGUIStyleOnNormal].m_Background = bg;
    style.m_States[kGUIStyleOnHover].m_Background = bg;
    // Copied before hover gets its background, so style itself stays without one. Taking focused
    // away from the copy forces the fall back to hover.
    GUIStyle withHover = style;
    withHover.m_States[kGUIStyleHover].m_Background = bg;
    withHover.m_States[kGUIStyleFocused].m_Background = 0;
    GUIStyle bare;
    bare.m_States[kGUIStyleNormal].m_Background = bg;

    struct Case
    {
        const char* what;
        const GUIStyle* style;
        bool hover, active, on, focus;
        int enabled, expected;
    };
    // Active counts only together with hover, and a disabled GUI ignores hover, active and focus
    // alike. The on states fall back among themselves first: with focus and no focused-on
    // background, style takes on-hover. Only bare, which has no on-normal, drops to normal.
    const Case cases[] = {
        {"hover without background keeps normal", &style, true, false, false, false, 1, kGUIStyleNormal},
        {"hover with background", &withHover, true, false, false, false, 1, kGUIStyleHover},
        {"focus takes focused", &style, false, false, false, true, 1, kGUIStyleFocused},
        {"focus without focused takes hover", &withHover, false, false, false, true, 1, kGUIStyleHover},
        {"hover and active", &style, true, true, false, false, 1, kGUIStyleActive},
        {"active without hover", &style, false, true, false, false, 1, kGUIStyleNormal},
        {"disabled ignores focus", &style, true, true, false, true, 0, kGUIStyleNormal},
        {"on hover", &style, true, false, true, false, 1, kGUIStyleOnHover},
        {"on, focus without focused-on takes on-hover", &style, false, false, true, true, 1, kGUIStyleOnHover},
        {"on, nothing else", &style, false, false, true, false, 1, kGUIStyleOnNormal},
        {"on while disabled", &style, true, false, true, false, 0, kGUIStyleOnNormal},
        {"on, no on-normal, disabled", &bare, true, false, true, false, 0, kGUIStyleNormal},
    };
    GUIState& s = GetIMGUIState();
    for (const Case& c : cases)
    {
        // The enabled flag is no argument of GetStyleState, which reads it from the global state.
        s.enabled = c.enabled;
        const GUIStyleState& chosen = c.style->GetStyleState(c.hover, c.active, c.on, c.focus);
        // Addresses are compared because several states hold the same image, and their contents
        // could not tell which one was chosen.
        EXPECT_EQ(&c.style->m_States[c.expected], &chosen) << c.what;
    }
}

TEST_F(GUIStyleDrawTest, ContentRectsPlaceImageAndText)
{
    // A 64 x 64 image to the left in a content rect 40 high scales to 40 x 40; the text follows a
    // pixel after it.
    Rectf image(-1, -1, -1, -1), text(-1, -1, -1, -1);
    // The scale is 40 / 64, so the image becomes 40 wide. The size is 40 + 30 = 70 wide: the pixel
    // between image and text moves the text to 41 but is not counted.
    Vector2f size = CalcGUIContentRects(Rectf(10, 5, 200, 40), Vector2f(64, 64), Vector2f(30, 20), kImageLeft, 0, Vector2f(), &image, &text);
    EXPECT_EQ(Rectf(10, 5, 40, 40), image);
    EXPECT_EQ(41.0f, text.x - image.x);
    // The text is 20 high and centred beside the image: 5 + (40 - 20) / 2 = 15, even with
    // alignment 0.
    EXPECT_EQ(15.0f, text.y);
    EXPECT_EQ(Vector2f(70, 40), size);

    // Above, middle centre: both centred on the same column, the text under the image.
    image = text = Rectf(-1, -1, -1, -1);
    // Image and text together are 30 high, so they start at (100 - 30) / 2 = 35 and the text
    // follows at 55. Each is centred by its own width: (100 - 20) / 2 = 40 and (100 - 40) / 2 =
    // 30.
    size = CalcGUIContentRects(Rectf(0, 0, 100, 100), Vector2f(20, 20), Vector2f(40, 10), kImageAbove, 4, Vector2f(), &image, &text);
    EXPECT_EQ(Rectf(40, 35, 20, 20), image);
    EXPECT_EQ(Rectf(30, 55, 40, 10), text);
    EXPECT_EQ(image.x + image.width / 2, text.x + text.width / 2);

    // Text only leaves the image rect alone and places the text at the corner.
    image = text = Rectf(-1, -1, -1, -1);
    size = CalcGUIContentRects(Rectf(3, 4, 100, 100), Vector2f(64, 64), Vector2f(40, 10), kTextOnly, 0, Vector2f(2, 1), &image, &text);
    EXPECT_EQ(Rectf(-1, -1, -1, -1), image);
    // The corner (3, 4) and the offset (2, 1) give (5, 5). The offset moves the text but does not
    // add to the size below.
    EXPECT_EQ(Rectf(5, 5, 40, 10), text);
    EXPECT_EQ(Vector2f(40, 10), size);
}

TEST_F(GUIStyleDrawTest, MeasuresUseTheAdvancesAndThePadding)
{
    GUIStyle style;
    // The first two numbers add 7 to every measured width, the last two add 3 to every height.
    style.m_Padding = {3, 4, 1, 2};
    const float lineHeight = m_Font->GetLineSpacingForSize(0);
    ASSERT_GT(lineHeight, 0.0f);

    // Three advances of 10 and one space of 5 make 35.
    EXPECT_EQ(35.0f + 7.0f, style.CalcSize(Content("ab c")).x);
    // An empty text still takes the height of one line.
    EXPECT_EQ(Vector2f(7.0f, lineHeight + 3.0f), style.CalcSize(Content("")));
    // Text only does not count the image.
    GUIStyle textOnly = style;
    textOnly.m_ImagePosition = kTextOnly;
    EXPECT_EQ(35.0f + 7.0f, textOnly.CalcSize(Content("ab c", Image(64, 64))).x);
    EXPECT_EQ(35.0f + 64.0f + 7.0f, style.CalcSize(Content("ab c", Image(64, 64))).x);

    GUIStyle fixed = style;
    fixed.m_FixedWidth = 50;
    fixed.m_FixedHeight = 25;
    // A fixed size replaces the measured one as a whole, and the padding is not added to it.
    EXPECT_EQ(Vector2f(50, 25), fixed.CalcSize(Content("a long text that would not fit")));
    EXPECT_EQ(25.0f, fixed.CalcHeight(Content("ab"), 10));

    float minWidth = 0, maxWidth = 0;
    GUIStyle wrapped = style;
    wrapped.m_WordWrap = true;
    wrapped.CalcMinMaxWidth(Content("aaa bbbb"), &minWidth, &maxWidth);
    EXPECT_EQ(32.0f + 7.0f, minWidth);
    // Unwrapped, the text is 30 + 5 + 40 = 75 wide.
    EXPECT_EQ(75.0f + 7.0f, maxWidth);
    style.CalcMinMaxWidth(Content("aaa bbbb"), &minWidth, &maxWidth);
    // Without wrapping the text cannot get narrower, so the least width is the full one.
    EXPECT_EQ(75.0f + 7.0f, minWidth);
    fixed.CalcMinMaxWidth(Content("aaa bbbb"), &minWidth, &maxWidth);
    EXPECT_EQ(50.0f, minWidth);
    EXPECT_EQ(50.0f, maxWidth);

    // The width given includes the padding: three advances and 7 make 37, so at 36 only two
    // characters fit and at 37 all three do. A single character without an advance makes the whole
    // answer -1 and not the count up to it.
    const UTF16String abc = UTF16String::FromUTF8("abc");
    EXPECT_EQ(0, style.GetNumCharactersThatFitWithinWidth(abc, 5));
    EXPECT_EQ(2, style.GetNumCharactersThatFitWithinWidth(abc, 36));
    EXPECT_EQ(3, style.GetNumCharactersThatFitWithinWidth(abc, 37));
    // A glyph the font lacks has no advance.
    EXPECT_EQ(-1, style.GetNumCharactersThatFitWithinWidth(UTF16String::FromUTF8("a\xc3\xa9"), 100));
}

TEST_F(GUIStyleDrawTest, ADrawWhollyAboveOrBelowTheVisibleRectReachesNoDeviceCall)
{
    GUIStyle style;
    // With a background there is something to draw, so an empty list of calls means that the draw
    // stopped early.
    style.m_States[kGUIStyleNormal].m_Background = Image(4, 4);
    GUIState& s = GetIMGUIState();
    // Visible from y = 100 to 200. The rect at 201 starts just below, and the one at 40 ends at
    // 60, above it.
    s.clipState.visibleRect = Rectf(0, 100, 200, 100);
    // Drops the calls made so far, so that the list shows only what the draws below cause.
    m_Device->ClearCalls();
    // One wholly below, one wholly above (and far to the left).
    for (const Rectf& r : {Rectf(0, 201, 50, 20), Rectf(-500, 40, 50, 20)})
    {
        style.Draw(r, Content("hidden"), true, true, false, true);
        EXPECT_TRUE(m_Device->calls.empty()) << r.y;
    }
}

TEST_F(GUIStyleDrawTest, CursorPositionsAndIndexesGoThroughThePaddingAndOffsets)
{
    GUIStyle style;
    style.m_Padding = {3, 0, 2, 0};
    style.m_ContentOffset = Vector2f(1, 0);
    const GUIContent content = Content("abc");
    const Rectf rect(10, 10, 100, 20);
    const Vector2f start = style.GetCursorPixelPosition(rect, content, 0);
    const Vector2f third = style.GetCursorPixelPosition(rect, content, 2);
    // 10 from the rect, 3 from the padding and 1 from the content offset.
    EXPECT_EQ(14.0f, start.x);
    EXPECT_EQ(20.0f, third.x - start.x);
    // The way back: the pixel position of index 2 has to lead to index 2 again.
    EXPECT_EQ(2, style.GetCursorStringIndex(rect, content, third));
    // An empty text answers (0, 0) and not the padded start inside the rect.
    EXPECT_EQ(Vector2f(0, 0), style.GetCursorPixelPosition(rect, Content(""), 0));
    EXPECT_EQ(0, style.GetCursorStringIndex(rect, Content(""), third));

    // Wrapping in a narrow width takes more lines than the unwrapped text.
    GUIStyle wrapped;
    wrapped.m_WordWrap = true;
    // The text is 75 wide on one line, which fits in 200 but not in 45.
    EXPECT_GT(wrapped.CalcHeight(Content("aaa bbbb"), 45), wrapped.CalcHeight(Content("aaa bbbb"), 200));
}

// The flags a control's id gives its draw: the pointer over it inside the clip marks the mouse
// used and shows the tooltip; the keyboard focus shows the key tooltip.
TEST_F(GUIStyleDrawTest, DrawingWithAControlIdSetsMouseUsedAndTheTooltips)
{
    GUIState& s = GetIMGUIState();
    InputEvent event;
    event.type = InputEvent::kRepaint;
    // The state keeps the address, so writing event.mousePosition in the loop is enough to move
    // the pointer.
    s.SetCurrentEvent(&event);
    s.clipState.visibleRect = Rectf(0, 0, 200, 200);
    GUIContent content;
    content.tooltip = UTF16String::FromUTF8("tip");
    const GUIStyle style;
    struct Case
    {
        const char* what;
        Vector2f pointer;
        // clipEnabled is -1 for inside the clip and 0 for outside. A hot or keyboard value of 7 is
        // the id that the draw is given.
        int clipEnabled, hot, keyboard, show;
        bool mouseUsed, mouseTip, keyTip;
    };
    // The rect spans 10 to 60 across and 10 to 30 down, so (20, 15) is over it. A hot control
    // shows its tooltip with the pointer away but does not mark the mouse used. The key tooltip
    // needs both the focus and showKeyboardControl.
    const Case cases[] = {
        {"over, inside the clip", Vector2f(20, 15), -1, 0, 0, 1, true, true, false},
        {"over, outside the clip", Vector2f(20, 15), 0, 0, 0, 1, false, false, false},
        {"away but hot", Vector2f(150, 150), -1, 7, 0, 1, false, true, false},
        {"away with the keyboard focus", Vector2f(150, 150), -1, 0, 7, 1, false, false, true},
        {"keyboard focus not shown", Vector2f(150, 150), -1, 0, 7, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        // A draw only sets these, so what one case leaves behind would count for the next.
        s.mouseUsed = 0;
        s.mouseTooltip.reset();
        s.keyTooltip.reset();
        event.mousePosition = c.pointer;
        s.clipState.clipEnabled = c.clipEnabled;
        s.eternal->hotControl = c.hot;
        s.keyboardControl = c.keyboard;
        s.showKeyboardControl = c.show;
        style.DrawWithControlID(Rectf(10, 10, 50, 20), content, 7, false);
        EXPECT_EQ(c.mouseUsed, s.mouseUsed != 0) << c.what;
        EXPECT_EQ(c.mouseTip, s.mouseTooltip.has_value()) << c.what;
        EXPECT_EQ(c.keyTip, s.keyTooltip.has_value()) << c.what;
    }
}

TEST(GUIRect, IntersectKeepsTheOverlapAndEmptiesDisjointRects)
{
    Rectf a(0, 0, 10, 10);
    // The second rect covers 5 to 15 across and -5 to 5 down, which leaves 5 to 10 and 0 to 5.
    RectfIntersect(a, Rectf(5, -5, 10, 10));
    EXPECT_EQ(Rectf(5, 0, 5, 5), a);
    Rectf b(0, 0, 10, 10);
    RectfIntersect(b, Rectf(20, 2, 5, 5));
    // Disjoint across, so the width becomes 0 and not negative. The overlap down, from 2 to 7, is
    // kept. An empty rect may thus still have a height.
    EXPECT_EQ(0.0f, b.width);
    EXPECT_EQ(5.0f, b.height);
}

// One OnGUI pass with a button at (10, 10, 50, 20) and, when asked, a second one below it.
class GUIControlsTest : public GUIStyleDrawTest
{
protected:
    struct Answer
    {
        // second stays false when the pass has only one button.
        bool first = false, second = false;
    };
    Answer Pass(int type, Vector2f pointer, bool insideClip = true, bool twoButtons = false)
    {
        GUIState& s = GetIMGUIState();
        m_Event.type = type;
        m_Event.mousePosition = pointer;
        s.SetCurrentEvent(&m_Event);
        s.BeginOnGUI(m_Object);
        s.clipState.clipEnabled = insideClip ? -1 : 0;
        s.clipState.visibleRect = Rectf(0, 0, 200, 200);
        Answer answer;
        // The first button asks before the second. It takes the first entry of the object's ids,
        // and an event that it uses reaches the second one as used.
        answer.first = GUI::DoButton(m_First, m_Content, m_Style);
        if (twoButtons)
            answer.second = GUI::DoButton(m_Second, m_Content, m_Style);
        s.EndOnGUI();
        return answer;
    }

    InputEvent m_Event;
    // Kept over the passes of a test, so that a button has the same id at the press and at the
    // release. With a new object the release would no longer match the hot control.
    IMGUIObjectState m_Object;
    GUIStyle m_Style;
    GUIContent m_Content;
    Rectf m_First = Rectf(10, 10, 50, 20);
    Rectf m_Second = Rectf(10, 40, 50, 20);
};

TEST_F(GUIControlsTest, AButtonClicksOnlyOnAPressAndAReleaseInside)
{
    GUIState& s = GetIMGUIState();
    const Vector2f inside(20, 15), outside(150, 150);
    // The press only makes the button hot and uses the event. The click is answered at the
    // release.
    EXPECT_FALSE(Pass(InputEvent::kMouseDown, inside).first);
    EXPECT_EQ(InputEvent::kUsed, m_Event.type);
    EXPECT_NE(0, GetEternalGUIState().hotControl);
    // The pointer has left the button, but while it is hot the drag is still its own to use.
    EXPECT_FALSE(Pass(InputEvent::kMouseDrag, outside).first);
    EXPECT_EQ(InputEvent::kUsed, m_Event.type);
    s.changed = 0;
    EXPECT_TRUE(Pass(InputEvent::kMouseUp, inside).first);
    // This can be read after the pass because EndOnGUI leaves the flag as the button set it.
    EXPECT_EQ(1, s.changed);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);

    // Pressed inside, released outside.
    Pass(InputEvent::kMouseDown, inside);
    s.changed = 0;
    EXPECT_FALSE(Pass(InputEvent::kMouseUp, outside).first);
    // The release belongs to the hot button wherever it lands. It is used and ends the hold even
    // though there is no click.
    EXPECT_EQ(InputEvent::kUsed, m_Event.type);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
    EXPECT_EQ(0, s.changed);

    // Pressed outside, released inside: the release is left for others.
    EXPECT_FALSE(Pass(InputEvent::kMouseDown, outside).first);
    // A press outside is not used and makes nothing hot, so the release that follows finds no
    // button waiting for it.
    EXPECT_EQ(InputEvent::kMouseDown, m_Event.type);
    EXPECT_FALSE(Pass(InputEvent::kMouseUp, inside).first);
    EXPECT_EQ(InputEvent::kMouseUp, m_Event.type);
    EXPECT_EQ(0, s.changed);
}

TEST_F(GUIControlsTest, SpaceClicksOnlyTheKeyboardControl)
{
    GUIState& s = GetIMGUIState();
    m_Event.character = 32;
    // The pointer is over the button, but keys go by the focus and not by the position.
    EXPECT_FALSE(Pass(InputEvent::kKeyDown, Vector2f(20, 15)).first);
    EXPECT_EQ(InputEvent::kKeyDown, m_Event.type);
    EXPECT_EQ(0, s.changed);
    // The button's id exists only after a pass, so the first one also serves to find out what to
    // focus.
    ASSERT_FALSE(m_Object.ids.empty());
    s.keyboardControl = m_Object.ids[0].id;
    EXPECT_TRUE(Pass(InputEvent::kKeyDown, Vector2f(150, 150)).first);
    EXPECT_EQ(InputEvent::kUsed, m_Event.type);
    EXPECT_EQ(1, s.changed);
}

TEST_F(GUIControlsTest, WhileOneButtonIsHotAnotherOutsideTheClipIgnoresTheRelease)
{
    const Vector2f overSecond(20, 45);
    // A layout pass gives both their ids; the press is used by the first before the second asks.
    Pass(InputEvent::kLayout, overSecond, true, true);
    Pass(InputEvent::kMouseDown, Vector2f(20, 15), true, true);
    ASSERT_EQ(2u, m_Object.ids.size());
    const int firstId = m_Object.ids[0].id, secondId = m_Object.ids[1].id;
    ASSERT_EQ(firstId, GetEternalGUIState().hotControl);

    GUIState& s = GetIMGUIState();
    m_Event.type = InputEvent::kMouseUp;
    m_Event.mousePosition = overSecond;
    s.clipState.clipEnabled = 0;
    // The first button is hot and the pointer counts as outside the clip, so any other control is
    // told to ignore the release.
    EXPECT_EQ(InputEvent::kIgnore, s.GetEventTypeForControl(m_Event, secondId));
    // The second button alone: the release is not its to take.
    s.SetCurrentEvent(&m_Event);
    // Called outside a block, the button gets a new id from the counter. That id is not the hot
    // one, so the event and the hot control stay untouched.
    EXPECT_FALSE(GUI::DoButton(m_Second, m_Content, m_Style));
    EXPECT_EQ(InputEvent::kMouseUp, m_Event.type);
    EXPECT_EQ(firstId, GetEternalGUIState().hotControl);

    // With both buttons the first one, being hot, takes the release in spite of the clip. It
    // answers false because the pointer is over the second, and it lets the hot control go. The
    // second then finds the event used.
    const Answer answer = Pass(InputEvent::kMouseUp, overSecond, false, true);
    EXPECT_FALSE(answer.first);
    EXPECT_FALSE(answer.second);
    EXPECT_EQ(InputEvent::kUsed, m_Event.type);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
}

TEST_F(GUIControlsTest, AToggleClickedTwiceIsBackAtItsStartValue)
{
    GUIState& s = GetIMGUIState();
    // DoToggle is given its id, so no block or object is needed. The number only has to be the
    // same at the press and at the release.
    const int id = 4242;
    bool value = false;
    for (int click = 0; click < 2; ++click)
    {
        s.changed = 0;
        for (int type : {int(InputEvent::kMouseDown), int(InputEvent::kMouseUp)})
        {
            m_Event.type = type;
            m_Event.mousePosition = Vector2f(20, 15);
            s.SetCurrentEvent(&m_Event);
            s.clipState.clipEnabled = -1;
            // The answer is fed back as the next input, so the value goes from false to true with
            // the first click and back with the second.
            value = GUI::DoToggle(m_First, id, value, m_Content, m_Style);
        }
        EXPECT_EQ(click == 0, value);
        EXPECT_EQ(1, s.changed);
    }
}

TEST_F(GUIControlsTest, ALabelSetsTheMouseTooltipOnlyOverItselfAndTheVisibleRect)
{
    GUIState& s = GetIMGUIState();
    GUIContent content;
    content.tooltip = UTF16String::FromUTF8("tip");
    struct Case
    {
        const char* what;
        Vector2f pointer;
        Rectf visible;
        bool set;
    };
    // The label spans 10 to 60 across. The narrow visible rect ends at 15, before the pointer at
    // 20, and a pointer at 70 is past the label's right edge.
    const Case cases[] = {
        {"over both", Vector2f(20, 15), Rectf(0, 0, 200, 200), true},
        {"over the label outside the visible rect", Vector2f(20, 15), Rectf(0, 0, 15, 200), false},
        {"beside the label", Vector2f(70, 15), Rectf(0, 0, 200, 200), false},
    };
    for (const Case& c : cases)
    {
        s.mouseTooltip.reset();
        m_Event.type = InputEvent::kRepaint;
        m_Event.mousePosition = c.pointer;
        s.SetCurrentEvent(&m_Event);
        s.clipState.visibleRect = c.visible;
        GUI::DoLabel(m_First, content, m_Style);
        EXPECT_EQ(c.set, s.mouseTooltip.has_value()) << c.what;
    }
    // Not at other events.
    s.mouseTooltip.reset();
    m_Event.type = InputEvent::kMouseDown;
    s.clipState.visibleRect = Rectf(0, 0, 200, 200);
    GUI::DoLabel(m_First, content, m_Style);
    EXPECT_FALSE(s.mouseTooltip.has_value());
}
} // namespace

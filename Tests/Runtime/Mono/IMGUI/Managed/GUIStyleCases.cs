using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The host's clock and input for the cursor flash: the world's manual clock moves, and a press
    // goes through the GUI manager, which records it as the last input.
    public static class StyleHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AdvanceClock(double seconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Press();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font NewFont(float lineSpacing, int fontSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font NewMeasuringFont();

        // Collects and finalises until the queue is empty.
        public static void Collect()
        {
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
    }

    // The private members of the engine's style classes, reached the way only the engine itself
    // (and these cases) may.
    static class StyleInternals
    {
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.NonPublic;
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;

        public static object Call(object target, string method, params object[] arguments)
        {
            try
            {
                return target.GetType().GetMethod(method, kInstance).Invoke(target, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        public static object CallStatic(Type type, string method, params object[] arguments)
        {
            try
            {
                return type.GetMethod(method, kStatic).Invoke(null, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        public static IntPtr Record(object handle) { return (IntPtr)handle.GetType().GetField("m_Ptr", kInstance).GetValue(handle); }
        public static void SetRecord(object handle, IntPtr value) { handle.GetType().GetField("m_Ptr", kInstance).SetValue(handle, value); }
        public static Type EngineType(string name) { return typeof(GUIStyle).Assembly.GetType("VaravEngine." + name); }

        public static void SetCurrentSkin(GUISkin skin)
        {
            typeof(GUISkin).GetField("current", kStatic).SetValue(null, skin);
        }
    }

    [TestFixture]
    public class GUIStyleStateCases
    {
        [Test]
        public void AFreshStateIsBlackAndWithoutBackgroundAndTouchesNoStyle()
        {
            GUIStyle style = new GUIStyle();
            Color before = style.normal.textColor;
            GUIStyleState state = new GUIStyleState();
            Assert.AreEqual(new Color(0, 0, 0, 1), state.textColor);
            Assert.IsNull(state.background);
            state.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), state.textColor);
            Assert.AreEqual(before, style.normal.textColor);
        }

        [Test]
        public void AStateTakenFromAStyleChangesTheStyle()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState normal = style.normal;
            normal.textColor = new Color(0, 1, 0, 1);
            Assert.AreEqual(new Color(0, 1, 0, 1), style.normal.textColor);
            Assert.AreEqual(new Color(0, 1, 0, 1), new GUIStyle(style).normal.textColor);
        }

        [Test]
        public void TheBackgroundIsATextureOrNull()
        {
            GUIStyleState state = new GUIStyleState();
            Texture2D texture = (Texture2D)ContentHost.NewTexture();
            state.background = texture;
            Assert.AreSame(texture, state.background);
            state.background = null;
            Assert.IsNull(state.background);
        }

        [Test]
        public void AssigningAStateCopiesBackgroundAndColourTogetherAndLeavesTheSource()
        {
            GUIStyle style = new GUIStyle();
            Texture2D texture = (Texture2D)ContentHost.NewTexture();
            GUIStyleState source = new GUIStyleState();
            source.background = texture;
            source.textColor = new Color(1, 0.5f, 0, 1);
            style.active = source;
            Assert.AreSame(texture, style.active.background);
            Assert.AreEqual(new Color(1, 0.5f, 0, 1), style.active.textColor);
            Assert.AreSame(texture, source.background);
            Assert.AreEqual(new Color(1, 0.5f, 0, 1), source.textColor);
            // The other slots stay as they were.
            Assert.IsNull(style.normal.background);
            Assert.IsNull(style.hover.background);
        }

        [Test]
        public void AHandleWithoutARecordRaisesGetRef()
        {
            GUIStyleState state = new GUIStyleState();
            IntPtr record = StyleInternals.Record(state);
            StyleInternals.SetRecord(state, IntPtr.Zero);
            try
            {
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => { Color c = state.textColor; }).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => state.textColor = new Color()).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => state.background = null).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => { Texture2D t = state.background; }).Message);
            }
            finally
            {
                StyleInternals.SetRecord(state, record);
            }
        }
    }

    [TestFixture]
    public class RectOffsetCases
    {
        [Test]
        public void SumsAndTheRectGrownAndShrunk()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            Assert.AreEqual(new int[] { 1, 2, 3, 4 }, new int[] { offset.left, offset.right, offset.top, offset.bottom });
            Assert.AreEqual(3, offset.horizontal);
            Assert.AreEqual(7, offset.vertical);
            Rect grown = offset.Add(new Rect(10, 10, 100, 50));
            Assert.AreEqual(new Rect(9, 7, 103, 57), grown);
            Assert.AreEqual(new Rect(10, 10, 100, 50), offset.Remove(grown));
        }

        [Test]
        public void AFreshOffsetIsZeroAndLeavesRectsAlone()
        {
            RectOffset offset = new RectOffset();
            Assert.AreEqual(new int[] { 0, 0, 0, 0 }, new int[] { offset.left, offset.right, offset.top, offset.bottom });
            Rect rect = new Rect(1.5f, 2, 3, 4);
            Assert.AreEqual(rect, offset.Add(rect));
            Assert.AreEqual(rect, offset.Remove(rect));
        }

        [Test]
        public void NegativeOffsetsShrinkOnAdd()
        {
            RectOffset offset = new RectOffset(-2, -3, -1, 0);
            Assert.AreEqual(new Rect(2, 1, 5, 9), offset.Add(new Rect(0, 0, 10, 10)));
        }

        [Test]
        public void TheTextNamesTheFourValuesInOrder()
        {
            string text = new RectOffset(1, 2, 3, 4).ToString();
            StringAssert.IsMatch("1.*2.*3.*4", text);
        }

        [Test]
        public void AHandleWithoutARecordRaisesGetRefAlsoThroughAddAndRemove()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            IntPtr record = StyleInternals.Record(offset);
            StyleInternals.SetRecord(offset, IntPtr.Zero);
            try
            {
                TestDelegate[] calls = {
                    () => { int v = offset.left; }, () => offset.right = 1, () => { int v = offset.horizontal; },
                    () => { int v = offset.vertical; }, () => offset.Add(new Rect(0, 0, 1, 1)), () => offset.Remove(new Rect(0, 0, 1, 1)) };
                foreach (TestDelegate call in calls)
                    Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(call).Message);
            }
            finally
            {
                StyleInternals.SetRecord(offset, record);
            }
        }
    }

    [TestFixture]
    public class GUIStyleCases
    {
        [TearDown]
        public void Restore()
        {
            StyleInternals.SetCurrentSkin(null);
            ClipHost.TakeLog();
        }

        [Test]
        public void StateAndOffsetHandlesAreMadeOnceAndRead()
        {
            GUIStyle style = new GUIStyle();
            Assert.AreSame(style.normal, style.normal);
            Assert.AreSame(style.padding, style.padding);
            Assert.AreNotSame(style.normal, style.onNormal);
            Assert.AreNotSame(style.padding, style.margin);
        }

        [Test]
        public void WritingAStateCopiesItIntoTheSlotTheCachedHandleReads()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState earlier = style.hover;
            GUIStyleState fresh = new GUIStyleState();
            fresh.textColor = new Color(1, 0, 0, 1);
            style.hover = fresh;
            Assert.AreEqual(new Color(1, 0, 0, 1), style.hover.textColor);
            Assert.AreEqual(new Color(1, 0, 0, 1), earlier.textColor);
            Assert.AreSame(earlier, style.hover);
            fresh.textColor = new Color(0, 0, 1, 1);
            Assert.AreEqual(new Color(1, 0, 0, 1), style.hover.textColor);
        }

        [Test]
        public void AssigningNullToAStateOrOffsetThrows()
        {
            GUIStyle style = new GUIStyle();
            Assert.Throws<NullReferenceException>(() => style.normal = null);
            Assert.Throws<NullReferenceException>(() => style.border = null);
        }

        [Test]
        public void EachOffsetPropertyHasItsOwnSlot()
        {
            GUIStyle style = new GUIStyle();
            style.border = new RectOffset(1, 1, 1, 1);
            style.padding = new RectOffset(2, 2, 2, 2);
            style.margin = new RectOffset(3, 3, 3, 3);
            style.overflow = new RectOffset(4, 4, 4, 4);
            Assert.AreEqual(new int[] { 1, 2, 3, 4 }, new int[] { style.border.left, style.padding.left, style.margin.left, style.overflow.left });
            style.padding.left = 9;
            Assert.AreEqual(9, style.padding.left);
            Assert.AreEqual(1, style.border.left);
            Assert.AreEqual(3, style.margin.left);
        }

        [Test]
        public void ACopyTakesNameStatesOffsetsAndSettingsAndGoesItsOwnWay()
        {
            GUIStyle other = new GUIStyle();
            other.name = "panel";
            other.onActive.textColor = new Color(0, 1, 1, 1);
            other.margin = new RectOffset(5, 6, 7, 8);
            other.fontSize = 17;
            other.wordWrap = true;
            other.alignment = TextAnchor.LowerRight;
            other.imagePosition = ImagePosition.ImageAbove;
            other.clipping = TextClipping.Clip;
            other.contentOffset = new Vector2(2, 3);
            other.fixedWidth = 40;
            other.stretchHeight = true;
            other.fontStyle = FontStyle.Italic;
            other.richText = false;

            GUIStyle copy = new GUIStyle(other);
            Assert.AreEqual("panel", copy.name);
            Assert.AreEqual(new Color(0, 1, 1, 1), copy.onActive.textColor);
            Assert.AreEqual(new int[] { 5, 6, 7, 8 }, new int[] { copy.margin.left, copy.margin.right, copy.margin.top, copy.margin.bottom });
            Assert.AreEqual(17, copy.fontSize);
            Assert.IsTrue(copy.wordWrap);
            Assert.AreEqual(TextAnchor.LowerRight, copy.alignment);
            Assert.AreEqual(ImagePosition.ImageAbove, copy.imagePosition);
            Assert.AreEqual(TextClipping.Clip, copy.clipping);
            Assert.AreEqual(new Vector2(2, 3), copy.contentOffset);
            Assert.AreEqual(40f, copy.fixedWidth);
            Assert.IsTrue(copy.stretchHeight);
            Assert.AreEqual(FontStyle.Italic, copy.fontStyle);
            Assert.IsFalse(copy.richText);

            copy.name = "copy";
            copy.margin.left = 50;
            other.fontSize = 3;
            Assert.AreEqual("panel", other.name);
            Assert.AreEqual(5, other.margin.left);
            Assert.AreEqual(17, copy.fontSize);
        }

        [Test]
        public void ACopyOfNullRaisesGetRefAndLeavesTheStyleWithoutARecord()
        {
            Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => new GUIStyle(null)).Message);
        }

        [Test]
        public void ACopyOfAStyleWithoutARecordRaisesGetRef()
        {
            GUIStyle empty = new GUIStyle();
            IntPtr record = StyleInternals.Record(empty);
            StyleInternals.SetRecord(empty, IntPtr.Zero);
            try
            {
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => new GUIStyle(empty)).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => { string n = empty.name; }).Message);
                // The measuring calls take the address and refuse an empty one too.
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => empty.CalcSize(GUIContent.none)).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => { float h = empty.lineHeight; }).Message);
            }
            finally
            {
                StyleInternals.SetRecord(empty, record);
            }
        }

        [Test]
        public void SettingsReadBackWhatWasWritten()
        {
            GUIStyle style = new GUIStyle();
            Assert.IsTrue(style.stretchWidth);
            Assert.IsFalse(style.stretchHeight);
            Assert.IsTrue(style.richText);
            style.clipOffset = new Vector2(4, 5);
            Assert.AreEqual(new Vector2(4, 5), style.Internal_clipOffset);
            style.fixedHeight = 12.5f;
            Assert.AreEqual(12.5f, style.fixedHeight);
            style.font = null;
            Assert.IsNull(style.font);
        }

        [TestCase(10.2f, 5f, 0f, 0f, 16f, 7f)]
        [TestCase(10.2f, 5f, 40f, 0f, 40f, 7f)]
        [TestCase(10.2f, 5f, 0f, 30f, 16f, 30f)]
        [TestCase(11f, 5.01f, 0f, 0f, 16f, 8f)]
        public void ScreenSizeIsTheFixedSizeOrTheContentAndPaddingUpToWholePixels(float contentWidth, float contentHeight, float fixedWidth,
                                                                                  float fixedHeight, float width, float height)
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(2, 3, 1, 1);
            style.fixedWidth = fixedWidth;
            style.fixedHeight = fixedHeight;
            Assert.AreEqual(new Vector2(width, height), style.CalcScreenSize(new Vector2(contentWidth, contentHeight)));
        }

        [TestCase(0f, true, ImagePosition.ImageLeft, true)]
        [TestCase(0f, false, ImagePosition.ImageLeft, false)]
        [TestCase(20f, true, ImagePosition.ImageLeft, false)]
        [TestCase(0f, true, ImagePosition.ImageOnly, false)]
        [TestCase(0f, true, ImagePosition.TextOnly, true)]
        public void HeightDependsOnWidthOnlyForWrappedTextOfFreeHeight(float fixedHeight, bool wordWrap, ImagePosition image, bool expected)
        {
            GUIStyle style = new GUIStyle();
            style.fixedHeight = fixedHeight;
            style.wordWrap = wordWrap;
            style.imagePosition = image;
            Assert.AreEqual(expected, style.isHeightDependantOnWidth);
        }

        [TestCase(12.5f, 0, 12f)]
        [TestCase(13.5f, 0, 14f)]
        [TestCase(12.4f, 0, 12f)]
        // Twice the font's size: 25 exactly.
        [TestCase(12.5f, 20, 25f)]
        public void TheLineHeightIsTheFontsSpacingRoundedHalvesToEven(float spacing, int styleSize, float expected)
        {
            GUIStyle style = new GUIStyle();
            Font font = StyleHost.NewFont(spacing, 10);
            style.font = font;
            style.fontSize = styleSize;
            Assert.AreSame(font, style.font);
            Assert.AreEqual(expected, style.lineHeight);
        }

        [Test]
        public void TheNoneStyleIsOneStyle()
        {
            Assert.IsNotNull(GUIStyle.none);
            Assert.AreSame(GUIStyle.none, GUIStyle.none);
        }

        [Test]
        public void TheTextNamesTheStyle()
        {
            GUIStyle style = new GUIStyle();
            style.name = "box";
            StringAssert.Contains("box", style.ToString());
        }

        [Test]
        public void TheArgumentRecordsHaveTheNativeSizes()
        {
            Assert.AreEqual(40, Marshal.SizeOf(StyleInternals.EngineType("Internal_DrawArguments")));
            Assert.AreEqual(88, Marshal.SizeOf(StyleInternals.EngineType("Internal_DrawWithTextSelectionArguments")));
        }

        [TestCase("GetStyleStatePtr", 8)]
        [TestCase("GetStyleStatePtr", -1)]
        [TestCase("GetRectOffsetPtr", 4)]
        [TestCase("GetRectOffsetPtr", -1)]
        public void ASlotAddressOutsideTheRecordIsRefusedWithAnError(string call, int index)
        {
            GUIStyle style = new GUIStyle();
            ClipHost.TakeLog();
            Assert.AreEqual(IntPtr.Zero, (IntPtr)StyleInternals.Call(style, call, index));
            Assert.AreEqual(1, ClipHost.TakeLog().Length);
        }

        [TestCase(8)]
        [TestCase(-1)]
        [TestCase(100000)]
        public void AnAssignmentOutsideTheSlotsLogsAndWritesNothing(int index)
        {
            // Two styles side by side: a write past the first would land in the second or beyond.
            GUIStyle style = new GUIStyle();
            GUIStyle neighbour = new GUIStyle(style);
            GUIStyleState source = new GUIStyleState();
            source.textColor = new Color(1, 0, 1, 1);
            RectOffset offset = new RectOffset(7, 7, 7, 7);
            ClipHost.TakeLog();
            StyleInternals.Call(style, "AssignStyleState", index, StyleInternals.Record(source));
            StyleInternals.Call(style, "AssignRectOffset", index < 0 ? index : index - 4, StyleInternals.Record(offset));
            Assert.AreEqual(2, ClipHost.TakeLog().Length);
            GUIStyleState[] states = { style.normal, style.hover, style.active, style.focused, style.onNormal, style.onHover, style.onActive,
                                       style.onFocused, neighbour.normal };
            foreach (GUIStyleState state in states)
                Assert.AreEqual(new Color(0, 0, 0, 1), state.textColor);
            foreach (RectOffset o in new RectOffset[] { style.border, style.margin, style.padding, style.overflow })
                Assert.AreEqual(0, o.left);
        }

        [Test]
        public void ASlotCallOfAStyleWithoutARecordRaisesGetRef()
        {
            GUIStyle style = new GUIStyle();
            IntPtr record = StyleInternals.Record(style);
            StyleInternals.SetRecord(style, IntPtr.Zero);
            try
            {
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => { GUIStyleState s = style.normal; }).Message);
                Assert.AreEqual("GetRef", Assert.Throws<NullReferenceException>(() => style.padding = new RectOffset()).Message);
            }
            finally
            {
                StyleInternals.SetRecord(style, record);
            }
        }

        static Color Flash(GUISettings settings)
        {
            return (Color)StyleInternals.CallStatic(typeof(GUIStyle), "CursorFlashColor", settings);
        }

        [Test]
        public void AFlashSpeedOfZeroShowsTheCursorAlways()
        {
            GUISettings settings = new GUISettings();
            settings.cursorFlashSpeed = 0;
            settings.cursorColor = new Color(0, 1, 0, 1);
            StyleHost.Press();
            foreach (double step in new double[] { 0, 0.3, 0.4, 0.7 })
            {
                StyleHost.AdvanceClock(step);
                Assert.AreEqual(new Color(0, 1, 0, 1), Flash(settings));
            }
        }

        [Test]
        public void TheCursorShowsInTheFirstHalfOfEachPeriodAfterTheLastInput()
        {
            GUISettings settings = new GUISettings();
            settings.cursorFlashSpeed = 1;
            settings.cursorColor = new Color(0, 1, 0, 1);
            Color hidden = new Color(0, 0, 0, 0);
            StyleHost.Press();
            // Times after the press, and whether the cursor shows.
            double[] times = { 0.0, 0.25, 0.45, 0.55, 0.75, 0.95, 1.05, 1.25, 1.45, 1.55 };
            bool[] shown = { true, true, true, false, false, false, true, true, true, false };
            double now = 0;
            for (int i = 0; i < times.Length; ++i)
            {
                StyleHost.AdvanceClock(times[i] - now);
                now = times[i];
                Assert.AreEqual(shown[i] ? settings.cursorColor : hidden, Flash(settings), "at " + times[i]);
            }
            // A new press starts the period again.
            StyleHost.Press();
            Assert.AreEqual(settings.cursorColor, Flash(settings));
        }

        [Test]
        public void TheCursorOutsideARepaintDrawsNothingAndReadsNoSkin()
        {
            // As before each dispatch: the script's master event becomes current, and the pass makes it a layout event.
            StyleInternals.CallStatic(typeof(Event), "Internal_MakeMasterEventCurrent");
            GUIHost.BeginPass(8, 0, 0);
            try
            {
                Assert.AreEqual(EventType.Layout, Event.current.type);
                // Without a current skin, reading the flash would throw.
                new GUIStyle().DrawCursor(new Rect(0, 0, 50, 20), new GUIContent("abc"), 1, 1);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void ANullContentToTheControlDrawsLogsAnError()
        {
            GUIStyle style = new GUIStyle();
            ClipHost.TakeLog();
            style.Draw(new Rect(0, 0, 10, 10), null, 1);
            style.Draw(new Rect(0, 0, 10, 10), null, 1, true);
            style.DrawPrefixLabel(new Rect(0, 0, 10, 10), null, 1);
            Assert.AreEqual(3, ClipHost.TakeLog().Length);
        }

        [Test]
        public void ANameWithoutACurrentSkinLogsEachTimeAndAnswersTheErrorStyle()
        {
            StyleInternals.SetCurrentSkin(null);
            ClipHost.TakeLog();
            GUIStyle first = "button";
            GUIStyle second = "label";
            Assert.AreEqual(2, ClipHost.TakeLog().Length);
            Assert.AreSame(first, second);
            Assert.IsTrue(first.stretchHeight);
            Assert.AreEqual(new Color(1, 0, 0, 1), first.normal.textColor);
        }

        // What the borrowing case keeps: only the handle, in a static root, so that no stale stack
        // slot of the case's own thread can hold the style.
        static RectOffset s_Padding;
        static WeakReference s_Style;

        static void MakeOrphanPadding()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(6, 0, 0, 0);
            s_Padding = style.padding;
            s_Style = new WeakReference(style);
        }

        [Test]
        public void ABorrowedHandleKeepsItsStyleAliveAndTheStyleGoesWithIt()
        {
            System.Threading.Thread maker = new System.Threading.Thread(MakeOrphanPadding);
            maker.Start();
            maker.Join();
            StyleHost.Collect();
            // A short weak reference is cleared before finalisation: alive means not finalised.
            Assert.IsTrue(s_Style.IsAlive);
            Assert.AreEqual(6, s_Padding.left);
            s_Padding = null;
            StyleHost.Collect();
            Assert.IsFalse(s_Style.IsAlive);
        }
    }
}

using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The shared track of sliders and scrollbars, one handler a call as the GUI builds it, over
    // events made by the GUI host. Tracks have no padding unless a case gives them some; the
    // scrollbar thumb's length is its padding (0), the slider thumb's a fixed 10.
    [TestFixture]
    public class SliderHandlerCases
    {
        const int MouseDown = 0, MouseUp = 1, MouseDrag = 3, Repaint = 7, Layout = 8;
        const int Id = 5151;
        static readonly Type kHandler = typeof(GUI).Assembly.GetType("VaravEngine.SliderHandler");
        static readonly DateTime kStart = new DateTime(2026, 3, 29, 1, 59, 0);

        GUIStyle m_Track, m_BarThumb, m_SliderThumb;

        [SetUp]
        public void MakeStyles()
        {
            SkinInternals.MasterEventCurrent();
            m_Track = new GUIStyle();
            m_BarThumb = new GUIStyle();
            m_SliderThumb = new GUIStyle();
            m_SliderThumb.fixedWidth = 10;
            m_SliderThumb.fixedHeight = 10;
            GUIInternals.SetClock(kStart);
            DrawHost.Take();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            typeof(GUI).GetProperty("trackPressSide", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, 0, null);
            DrawHost.Take();
            ClipHost.TakeLog();
        }

        static object Handler(Rect track, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz)
        {
            return Activator.CreateInstance(kHandler, new object[] {track, value, size, start, end, slider, thumb, horiz, Id});
        }

        static float At(int type, float x, float y, object handler)
        {
            GUIHost.BeginPass(type, x, y);
            try
            {
                return (float)kHandler.GetMethod("Handle").Invoke(handler, null);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        static Rect ThumbRect(object handler)
        {
            GUIHost.BeginPass(Layout, 0, 0);
            try
            {
                return (Rect)kHandler.GetProperty("ThumbRect", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(handler, null);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        static bool Dragging()
        {
            Type state = typeof(GUI).Assembly.GetType("VaravEngine.SliderDragState");
            object record = GUIUtility.GetOrCreateStateObject(state, Id);
            return (bool)state.GetField("dragging").GetValue(record);
        }

        static int TrackPressSide()
        {
            return (int)typeof(GUI).GetProperty("trackPressSide", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
        }

        // A scrollbar's thumb 2 pixels wide at 50..52 on a 100-pixel track of 0..100: the press
        // hits it from 45 to 57 and pages outside that.
        [TestCase(45.5f, 50f, true, TestName = "just inside the widened left edge drags")]
        [TestCase(56.5f, 50f, true, TestName = "just inside the widened right edge drags")]
        [TestCase(44.5f, 48.2f, false, TestName = "left of it pages down")]
        [TestCase(57.5f, 51.8f, false, TestName = "right of it pages up")]
        public void AThinThumbIsHitWithinSixPixelsOfItsCentre(float x, float value, bool dragging)
        {
            float result = At(MouseDown, x, 10, Handler(new Rect(0, 0, 100, 20), 50, 2, 0, 100, m_Track, m_BarThumb, true));
            Assert.AreEqual(value, result, 1e-4f);
            Assert.AreEqual(Id, GUIUtility.hotControl);
            Assert.AreEqual(dragging, Dragging());
            Assert.AreEqual(dragging ? 0 : (x < 50 ? -1 : 1), TrackPressSide());
        }

        [Test]
        public void ASliderJumpsUnderThePressDragsFromThereAndNeverPages()
        {
            Rect track = new Rect(0, 0, 110, 20);
            // 100 pixels for 100 units once the thumb's 10 are off; the thumb centres under 80.
            Assert.AreEqual(75f, At(MouseDown, 80, 10, Handler(track, 20, 0, 0, 100, m_Track, m_SliderThumb, true)));
            Assert.IsTrue(GUI.changed);
            Assert.IsTrue(Dragging());
            Assert.AreEqual(0, TrackPressSide());
            Assert.AreEqual(85f, At(MouseDrag, 90, 10, Handler(track, 75, 0, 0, 100, m_Track, m_SliderThumb, true)));
            Assert.AreEqual(100f, At(MouseDrag, 500, 10, Handler(track, 85, 0, 0, 100, m_Track, m_SliderThumb, true)), "clamped");
            // Held outside the thumb, repaints do not step a slider.
            GUIInternals.SetClock(kStart.AddSeconds(1));
            Assert.AreEqual(100f, At(Repaint, 20, 10, Handler(track, 100, 0, 0, 100, m_Track, m_SliderThumb, true)));
            Assert.AreEqual(100f, At(MouseUp, 20, 10, Handler(track, 100, 0, 0, 100, m_Track, m_SliderThumb, true)));
            Assert.AreEqual(0, GUIUtility.hotControl);
            Assert.AreEqual(100f, At(MouseDrag, 20, 10, Handler(track, 100, 0, 0, 100, m_Track, m_SliderThumb, true)), "not hot: no drag");
        }

        static DateTime NextStep()
        {
            return (DateTime)typeof(GUI).GetProperty("nextScrollStepTime", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
        }

        // The clock runs on between being set and being read (tens of milliseconds under the
        // sanitizers), so the repeats are checked against the step time each one stored.
        static void AssertNextStepAfter(DateTime from, double milliseconds)
        {
            double after = (NextStep() - from).TotalMilliseconds;
            Assert.GreaterOrEqual(after, milliseconds);
            Assert.Less(after, milliseconds + 1000);
        }

        [Test]
        public void AHeldTrackPressPagesAtOnceAfter250MsThenEvery30MsOnItsSideUntilTheThumbArrives()
        {
            Rect track = new Rect(0, 0, 100, 20);
            Func<DateTime, float, float, float> repaint = (now, x, value) =>
            {
                GUIInternals.SetClock(now);
                return At(Repaint, x, 10, Handler(track, value, 10, 0, 100, m_Track, m_BarThumb, true));
            };
            GUIInternals.SetClock(kStart);
            Assert.AreEqual(9f, At(MouseDown, 80, 10, Handler(track, 0, 10, 0, 100, m_Track, m_BarThumb, true)), 1e-4f);
            Assert.AreEqual(1, TrackPressSide());
            AssertNextStepAfter(kStart, 250);

            DateTime first = NextStep();
            Assert.AreEqual(9f, repaint(first.AddMilliseconds(-100), 80, 9), "not before the first repeat");
            Assert.AreEqual(18f, repaint(first, 80, 9), 1e-4f);
            AssertNextStepAfter(first, 30);
            DateTime second = NextStep();
            Assert.AreEqual(18f, repaint(second.AddMilliseconds(-100), 80, 18), "not before the next");
            Assert.AreEqual(27f, repaint(second, 80, 18), 1e-4f);

            DateTime later = NextStep().AddSeconds(1);
            Assert.AreEqual(27f, repaint(later, 10, 27), "the mouse is now on the thumb's other side");
            Assert.AreEqual(Id, GUIUtility.hotControl);
            Assert.AreEqual(90f, repaint(later.AddSeconds(1), 99, 84), "clamped to the upper limit, 100 less the size");
            Assert.AreEqual(75f, repaint(later.AddSeconds(2), 80, 75), "the thumb is under the mouse");
            Assert.AreEqual(0, GUIUtility.hotControl, "and paging has let go");
            Assert.AreEqual(75f, repaint(later.AddSeconds(3), 80, 75));
        }

        [Test]
        public void AReversedTrackStartsAtTheLeftAndDraggingRightLowersTheValue()
        {
            Rect track = new Rect(0, 0, 110, 20);
            m_Track.padding = new RectOffset(0, 0, 3, 3);
            Rect reversed = ThumbRect(Handler(track, 100, 0, 100, 0, m_Track, m_SliderThumb, true));
            Assert.AreEqual(new Rect(0, 0, 10, 20), reversed, "the start's thumb on the left, over the whole height");
            Assert.AreEqual(new Rect(0, 3, 10, 14), ThumbRect(Handler(track, 0, 0, 0, 100, m_Track, m_SliderThumb, true)));

            Assert.AreEqual(100f, At(MouseDown, 5, 10, Handler(track, 100, 0, 100, 0, m_Track, m_SliderThumb, true)));
            Assert.AreEqual(80f, At(MouseDrag, 25, 10, Handler(track, 100, 0, 100, 0, m_Track, m_SliderThumb, true)));
            Assert.AreEqual(0f, At(MouseDrag, 400, 10, Handler(track, 80, 0, 100, 0, m_Track, m_SliderThumb, true)), "clamped");

            // Vertical: the same numbers down the track.
            Rect column = new Rect(0, 0, 20, 110);
            Assert.AreEqual(new Rect(0, 90, 20, 10), ThumbRect(Handler(column, 10, 0, 100, 0, new GUIStyle(), m_SliderThumb, false)));
        }

        [Test]
        public void ValuesPassThroughUnclampedExceptOnPressDragAndPaging()
        {
            Rect track = new Rect(0, 0, 100, 20);
            Assert.AreEqual(500f, At(Layout, 50, 10, Handler(track, 500, 10, 0, 100, m_Track, m_BarThumb, true)));
            Assert.AreEqual(500f, At(MouseUp, 50, 10, Handler(track, 500, 10, 0, 100, m_Track, m_BarThumb, true)));
            Assert.AreEqual(500f, At(MouseDown, 150, 10, Handler(track, 500, 10, 0, 100, m_Track, m_BarThumb, true)), "outside the track");
            Assert.AreEqual(0, GUIUtility.hotControl);
            Assert.AreEqual(5f, At(MouseDown, 50, 10, Handler(track, 5, 10, 5, 5, m_Track, m_BarThumb, true)), "an empty range");
            Assert.AreEqual(0, GUIUtility.hotControl);

            // A missing style: nothing drawn, nothing taken.
            Assert.AreEqual(500f, At(MouseDown, 50, 10, Handler(track, 500, 10, 0, 100, null, m_BarThumb, true)));
            Assert.AreEqual(500f, At(Repaint, 50, 10, Handler(track, 500, 10, 0, 100, m_Track, null, true)));
            Assert.AreEqual(0, GUIUtility.hotControl);
            Assert.AreEqual(0, DrawHost.Take().Length);
        }
    }
}

namespace IMGUIScripts
{
    // Scrollbars: a 130-pixel bar whose arrows are 15 wide leaves a 100-pixel track for 0..100.
    [TestFixture]
    public class ScrollbarCases
    {
        const int MouseDown = 0, MouseUp = 1, Repaint = 7, Layout = 8;
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;
        static readonly Rect kBar = new Rect(0, 0, 130, 20);
        GUIStyle m_Track, m_Thumb, m_Arrow;

        [SetUp]
        public void MakeStyles()
        {
            SkinInternals.MasterEventCurrent();
            m_Track = new GUIStyle();
            m_Thumb = new GUIStyle();
            m_Arrow = new GUIStyle();
            m_Arrow.fixedWidth = 15;
            typeof(GUI).GetField("heldScrollerId", kStatic).SetValue(null, 0);
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            typeof(GUI).GetField("heldScrollerId", kStatic).SetValue(null, 0);
            StyleInternals.SetCurrentSkin(null);
            GUIInternals.ClearCurrentSkinField();
            ClipHost.TakeLog();
        }

        float Bar(int type, float x, float value, float left, float right, GUIStyle arrow = null, Rect? bar = null)
        {
            GUIHost.BeginPass(type, x, 10);
            try
            {
                arrow = arrow ?? m_Arrow;
                return (float)StyleInternals.CallStatic(typeof(GUI), "Scroller", bar ?? kBar, value, 10f, left, right, m_Track, m_Thumb, arrow, arrow, true);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        static DateTime NextStep()
        {
            return (DateTime)typeof(GUI).GetProperty("nextScrollStepTime", kStatic).GetValue(null, null);
        }

        // The bar of kBar first, then a second bar pressed at its right arrow; the second's value.
        float TwoBars(int type, Rect second, float value)
        {
            GUIHost.BeginPass(type, second.XMax - 5, second.Y + 10);
            try
            {
                StyleInternals.CallStatic(typeof(GUI), "Scroller", kBar, 50f, 10f, 0f, 100f, m_Track, m_Thumb, m_Arrow, m_Arrow, true);
                return (float)StyleInternals.CallStatic(typeof(GUI), "Scroller", second, value, 10f, 0f, 100f, m_Track, m_Thumb, m_Arrow, m_Arrow, true);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [TestCase(95f, 0f, 100f, 90f, TestName = "past the end less the size")]
        [TestCase(-5f, 0f, 100f, 0f, TestName = "before the start")]
        [TestCase(95f, 100f, 0f, 90f, TestName = "reversed, past the upper end less the size")]
        [TestCase(-5f, 100f, 0f, 0f, TestName = "reversed, below the lower end")]
        [TestCase(40f, 100f, 0f, 40f, TestName = "reversed, inside")]
        public void TheValueIsClampedToTheBoundsLessTheSize(float value, float left, float right, float expected)
        {
            Assert.AreEqual(expected, Bar(Layout, 0, value, left, right));
        }

        [TestCase(0f, 100f, 40f, TestName = "the first arrow steps down")]
        [TestCase(100f, 0f, 60f, TestName = "a reversed bar's first arrow steps up")]
        public void AHeldFirstArrowStepsAtItsFirstRepaint(float left, float right, float expected)
        {
            Assert.AreEqual(50f, Bar(MouseDown, 5, 50, left, right), "the press itself does not step");
            Assert.AreNotEqual(0, GUIUtility.hotControl);
            Assert.AreEqual(expected, Bar(Repaint, 5, 50, left, right));
        }

        // The clock runs on between being set and being read, so the steps are set at the stored
        // step time or well before it.
        [Test]
        public void AHeldArrowWaits250MsThenStepsAtMostEvery30Ms()
        {
            GUIInternals.SetClock(new DateTime(2026, 10, 25, 2, 30, 0));
            Bar(MouseDown, 125, 50, 0, 100);
            Assert.AreEqual(60f, Bar(Repaint, 125, 50, 0, 100));
            DateTime first = NextStep();
            double wait = (first - GUIInternals.ClockNow()).TotalMilliseconds;
            Assert.Greater(wait, 150);
            Assert.LessOrEqual(wait, 250);
            GUIInternals.SetClock(first.AddMilliseconds(-100));
            Assert.AreEqual(60f, Bar(Repaint, 125, 60, 0, 100));
            GUIInternals.SetClock(first);
            Assert.AreEqual(70f, Bar(Repaint, 125, 60, 0, 100));
            double repeat = (NextStep() - first).TotalMilliseconds;
            Assert.GreaterOrEqual(repeat, 30);
            Assert.Less(repeat, 1000);
            GUIInternals.SetClock(NextStep().AddMilliseconds(-100));
            Assert.AreEqual(70f, Bar(Repaint, 125, 70, 0, 100), "not within the repeat");

            // Another bar's arrow is a first press: it steps at once. The two bars are two
            // controls of one pass, so that their ids differ.
            Rect below = new Rect(0, 40, 130, 20);
            GUIUtility.Internal_SetHotControl(0);
            Assert.AreEqual(50f, TwoBars(MouseDown, below, 50), "the press itself");
            Assert.AreEqual(60f, TwoBars(Repaint, below, 50), "the other bar's first step, 250 ms or not");

            // A release over the arrow it took ends the hold.
            Assert.AreNotEqual(0, (int)typeof(GUI).GetField("heldScrollerId", kStatic).GetValue(null));
            TwoBars(MouseUp, below, 60);
            Assert.AreEqual(0, (int)typeof(GUI).GetField("heldScrollerId", kStatic).GetValue(null));
        }

        [Test]
        public void ArrowsOfNoWidthLeaveTheTrackAsWideAsTheBar()
        {
            // With 15-pixel arrows a press at x 2 is on the first arrow and does not page.
            Assert.AreEqual(50f, Bar(MouseDown, 2, 50, 0, 100, null, new Rect(0, 0, 100, 20)));
            GUIUtility.Internal_SetHotControl(0);
            // Without, it is on the track left of the thumb: a page down.
            Assert.AreEqual(41f, Bar(MouseDown, 2, 50, 0, 100, new GUIStyle(), new Rect(0, 0, 100, 20)), 1e-4f);
        }

        [Test]
        public void ABarStyleWithoutPartsWarnsOncePerPartAndCall()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            try
            {
                skin.name = "case skin";
                GUIStyle gauge = new GUIStyle();
                gauge.name = "gauge";
                GUIHost.BeginPass(Repaint, 0, 0);
                try
                {
                    GUIInternals.SetCurrentSkin(skin);
                    GUI.HorizontalScrollbar(kBar, 50, 10, 0, 100, gauge);
                }
                finally
                {
                    GUIHost.EndPass();
                }
                string[] log = ClipHost.TakeLog();
                Assert.AreEqual(3, log.Length, string.Join("\n", log));
                foreach (string part in new[] { "gauge thumb", "gauge left arrow", "gauge right arrow" })
                    Assert.AreEqual(1, SkinInternals.Count(log, part), part);
            }
            finally
            {
                VaravEngine.Object.DestroyImmediate(skin);
            }
        }

        [Test]
        public void TheSkinFormsUseTheSkinsScrollbarAndSliderStyles()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            try
            {
                skin.horizontalScrollbarLeftButton.fixedWidth = 15;
                skin.horizontalScrollbarRightButton.fixedWidth = 15;
                GUIHost.BeginPass(Layout, 0, 0);
                try
                {
                    GUIInternals.SetCurrentSkin(skin);
                    Assert.AreEqual(90f, GUI.HorizontalScrollbar(kBar, 95, 10, 0, 100));
                    Assert.AreEqual(90f, GUI.VerticalScrollbar(kBar, 120, 10, 100, 0), "reversed: the upper bound less the size");
                    Assert.AreEqual(7f, GUI.HorizontalSlider(kBar, 7, 0, 100), "a slider passes other events' values through");
                }
                finally
                {
                    GUIHost.EndPass();
                }
                Assert.Throws<ArgumentException>(() => GUI.HorizontalSlider(kBar, 7, 0, 100));
            }
            finally
            {
                VaravEngine.Object.DestroyImmediate(skin);
            }
        }
    }
}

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

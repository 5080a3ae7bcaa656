using System;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // What the host does around the cases: the clip frame of an event, and the engine's log.
    public static class ClipHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginFrame(float mouseX, float mouseY);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Clear();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] TakeLog();
    }

    [TestFixture]
    public class GUIClipCases
    {
        [TearDown]
        public void ClearTheStack() { ClipHost.Clear(); }

        [Test]
        public void AnEmptyStackAnswersZeros()
        {
            ClipHost.Clear();
            Rect zero = new Rect(0, 0, 0, 0);
            Assert.AreEqual(zero, GUIClip.GetTopRect());
            Assert.AreEqual(zero, GUIClip.topmostRect);
            Assert.AreEqual(new Vector2(0, 0), GUIClip.Unclip(new Vector2(3, 4)));
            Assert.AreEqual(new Vector2(0, 0), GUIClip.Clip(new Vector2(3, 4)));
            Assert.AreEqual(zero, GUIClip.Unclip(new Rect(1, 2, 3, 4)));
            Assert.AreEqual(zero, GUIClip.Clip(new Rect(1, 2, 3, 4)));
        }

        [Test]
        public void ConversionsAnswerAConvertedCopyAndLeaveTheValuePassedIn()
        {
            ClipHost.BeginFrame(15, 15);
            GUIClip.Push(new Rect(10, 10, 100, 50), new Vector2(0, -20), new Vector2(0, 0), false);

            Vector2 local = new Vector2(5, 25);
            Assert.AreEqual(new Vector2(15, 15), GUIClip.Unclip(local));
            Assert.AreEqual(new Vector2(5, 25), local);
            Vector2 absolute = new Vector2(15, 15);
            Assert.AreEqual(new Vector2(5, 25), GUIClip.Clip(absolute));
            Assert.AreEqual(new Vector2(15, 15), absolute);

            Rect localRect = new Rect(5, 25, 7, 8);
            Assert.AreEqual(new Rect(15, 15, 7, 8), GUIClip.Unclip(localRect));
            Assert.AreEqual(new Rect(5, 25, 7, 8), localRect);
            Rect absoluteRect = new Rect(15, 15, 7, 8);
            Assert.AreEqual(new Rect(5, 25, 7, 8), GUIClip.Clip(absoluteRect));
            Assert.AreEqual(new Rect(15, 15, 7, 8), absoluteRect);
            GUIClip.Pop();
        }

        [Test]
        public void ThePushedRegionIsReadBack()
        {
            ClipHost.BeginFrame(15, 15);
            GUIClip.Push(new Rect(10, 10, 100, 50), new Vector2(0, -20), new Vector2(0, 0), false);
            Assert.AreEqual(new Rect(10, 10, 100, 50), GUIClip.GetTopRect());
            Assert.AreEqual(new Rect(10, 10, 100, 50), GUIClip.topmostRect);
            Assert.AreEqual(new Rect(0, 20, 100, 50), GUIClip.visibleRect);
            Assert.IsTrue(GUIClip.enabled);
            Assert.AreEqual(new Vector2(15, 15), GUIClip.GetAbsoluteMousePosition());
            GUIClip.Pop();
            // Outside the region the pointer is not in it.
            GUIClip.Push(new Rect(100, 100, 10, 10), new Vector2(0, 0), new Vector2(0, 0), false);
            Assert.IsFalse(GUIClip.enabled);
            GUIClip.Pop();
        }

        [Test]
        public void AMatrixWithoutAnInverseIsRefusedAndTheOldOneStays()
        {
            ClipHost.BeginFrame(0, 0);
            Matrix4x4 doubled = Matrix4x4.ScaleMatrix(new Vector3(2, 2, 1));
            GUIClip.SetMatrix(doubled);
            Assert.AreEqual(doubled, GUIClip.GetMatrix());
            ClipHost.TakeLog();

            GUIClip.SetMatrix(Matrix4x4.ScaleMatrix(new Vector3(1, 1, 0)));
            Assert.AreEqual(doubled, GUIClip.GetMatrix());
            string[] log = ClipHost.TakeLog();
            Assert.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?", log);
            // The point conversions go through the matrix that stayed.
            Assert.AreEqual(new Vector2(20, 20), GUIClip.Unclip(new Vector2(10, 10)));
        }
    }

    [TestFixture]
    public class GUISettingsCases
    {
        [Test]
        public void ANewOneHasTheDefaults()
        {
            GUISettings settings = new GUISettings();
            Assert.IsTrue(settings.selectWordOnDoubleClick);
            Assert.IsTrue(settings.selectLineOnTripleClick);
            Assert.AreEqual(new Color(1, 1, 1, 1), settings.cursorColor);
            Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.selectionColor);
            Assert.AreEqual(2.0f, settings.cursorFlashSpeed);
        }

        [TestCase(0.5f, 0.5f)]
        [TestCase(0f, 0f)]
        [TestCase(-3f, 2.0f)]
        [TestCase(float.NaN, 2.0f)]
        public void ANegativeOrUndefinedFlashSpeedReadsThePlatformsOwn(float value, float expected)
        {
            GUISettings settings = new GUISettings();
            settings.cursorFlashSpeed = 0.25f;
            settings.cursorFlashSpeed = value;
            Assert.AreEqual(expected, settings.cursorFlashSpeed);
        }
    }
}

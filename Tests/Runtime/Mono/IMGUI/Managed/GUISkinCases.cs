using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The style system's default font, as the native side holds it.
    public static class SkinHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int DefaultFontID();
    }

    static class SkinInternals
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;

        public static GUIStyle Error()
        {
            return (GUIStyle)typeof(GUISkin).GetProperty("error", kStatic).GetValue(null, null);
        }

        // The runtime's own event record goes back under the GUI state: a case's event must not
        // stay there once it is collected.
        public static void MasterEventCurrent()
        {
            StyleInternals.CallStatic(typeof(Event), "Internal_MakeMasterEventCurrent");
        }

        public static void ClearDefaultFont()
        {
            StyleInternals.CallStatic(typeof(GUIStyle), "SetDefaultFont", new object[] { null });
        }

        public static object CallUtility(string method, params object[] arguments)
        {
            return StyleInternals.CallStatic(typeof(GUIUtility), method, arguments);
        }

        public static int Count(string[] log, string part)
        {
            int count = 0;
            foreach (string message in log)
                if (message.Contains(part))
                    ++count;
            return count;
        }
    }

    [TestFixture]
    public class GUISkinCases
    {
        static readonly string[] kBuiltinNames = {
            "box", "button", "toggle", "label", "window", "text field", "text area",
            "horizontal slider", "horizontal slider thumb", "vertical slider", "vertical slider thumb",
            "horizontal scrollbar", "horizontal scrollbar thumb", "horizontal scrollbar left arrow", "horizontal scrollbar right arrow",
            "vertical scrollbar", "vertical scrollbar thumb", "vertical scrollbar up arrow", "vertical scrollbar down arrow",
            "scroll view",
        };

        GUISkin m_Skin;

        [SetUp]
        public void MakeSkin()
        {
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Skin.name = "case skin";
            SkinInternals.ClearDefaultFont();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            StyleInternals.SetCurrentSkin(null);
            SkinInternals.ClearDefaultFont();
            if (m_Skin != null)
                VaravEngine.Object.DestroyImmediate(m_Skin);
            SkinInternals.MasterEventCurrent();
            ClipHost.TakeLog();
        }

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        [Test]
        public void ANewSkinHasOneEmptyCustomSlotAndItsBuildMakesTheTwentyStyles()
        {
            Assert.AreEqual(1, m_Skin.customStyles.Length);
            Assert.IsNull(m_Skin.customStyles[0]);
            var seen = new List<GUIStyle>();
            foreach (GUIStyle style in m_Skin)
                seen.Add(style);
            Assert.AreEqual(kBuiltinNames.Length, seen.Count);
            Assert.IsNotNull(m_Skin.box);
            Assert.AreSame(m_Skin.window, seen[4]);
            Assert.AreSame(m_Skin.textField, seen[5]);
            for (int i = 0; i < kBuiltinNames.Length; ++i)
                Assert.AreEqual(kBuiltinNames[i], seen[i].name);
        }

        [TestCase("box")]
        [TestCase("BOX")]
        [TestCase("Horizontal Scrollbar Thumb")]
        [TestCase("vErTiCaL sCrOlLbAr DoWn ArRoW")]
        public void ABuiltInStyleIsFoundInAnyMixOfCase(string name)
        {
            GUIStyle found = m_Skin.FindStyle(name);
            Assert.IsNotNull(found);
            Assert.AreEqual(name.ToLowerInvariant(), found.name);
        }

        [Test]
        public void ACustomStyleIsFoundInAnyCaseAndADuplicateNameReplacesTheEarlierEntry()
        {
            GUIStyle first = Named("Gauge"), second = Named("gauge"), button = Named("Button");
            m_Skin.customStyles = new GUIStyle[] { first, null, second, button };
            Assert.AreSame(second, m_Skin.FindStyle("GAUGE"));
            Assert.AreSame(button, m_Skin.FindStyle("button"));
            // Each registered style once: the built-in button's entry went to the custom one.
            var seen = new HashSet<GUIStyle>();
            int count = 0;
            foreach (GUIStyle style in m_Skin)
            {
                seen.Add(style);
                ++count;
            }
            Assert.AreEqual(kBuiltinNames.Length + 1, count);
            Assert.AreEqual(count, seen.Count);
            Assert.IsFalse(seen.Contains(first));
        }

        [Test]
        public void AStyleSetIntoABuiltInSlotTakesTheSlotsNameAndNullLeavesAFreshOne()
        {
            GUIStyle mine = Named("mine");
            m_Skin.toggle = mine;
            Assert.AreEqual("toggle", mine.name);
            Assert.AreSame(mine, m_Skin.FindStyle("toggle"));
            Assert.IsNull(m_Skin.FindStyle("mine"));
            m_Skin.toggle = null;
            Assert.IsNotNull(m_Skin.toggle);
            Assert.AreNotSame(mine, m_Skin.toggle);
            Assert.AreEqual("toggle", m_Skin.toggle.name);
            Assert.AreSame(m_Skin.toggle, m_Skin.FindStyle("toggle"));
        }

        [Test]
        public void NoCustomArrayLogsOncePerRebuildAndTheBuiltInStylesAreStillFound()
        {
            m_Skin.customStyles = null;
            string[] once = ClipHost.TakeLog();
            Assert.AreEqual(1, once.Length, string.Join("\n", once));
            m_Skin.label = null;
            Assert.AreEqual(1, ClipHost.TakeLog().Length);
            foreach (string name in kBuiltinNames)
                Assert.IsNotNull(m_Skin.FindStyle(name), name);
            Assert.AreEqual(0, ClipHost.TakeLog().Length);
        }

        [Test]
        public void AMissingNameAnswersTheOneErrorStyleAndWarnsOnEveryCall()
        {
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            Event.current = repaint;
            GUIStyle error = m_Skin.GetStyleByName("no such style");
            Assert.AreSame(SkinInternals.Error(), error);
            Assert.AreSame(error, m_Skin.GetStyleByName("no such style"));
            Assert.IsTrue(error.stretchHeight);
            Assert.AreEqual(new Color(1, 0, 0, 1), error.normal.textColor);
            string[] log = ClipHost.TakeLog();
            Assert.AreEqual(2, log.Length, string.Join("\n", log));
            foreach (string part in new[] { "no such style", "case skin", "Repaint" })
                Assert.AreEqual(2, SkinInternals.Count(log, part), part);
            // A found name warns nothing.
            Assert.AreSame(m_Skin.box, m_Skin.GetStyleByName("BOX"));
            Assert.AreEqual(0, ClipHost.TakeLog().Length);
        }

        [Test]
        public void ADestroyedSkinAnswersNullWithAnErrorAndRebuildsNothing()
        {
            GUIStyle[] custom = { Named("gauge") };
            m_Skin.customStyles = custom;
            GUISkin skin = m_Skin;
            VaravEngine.Object.DestroyImmediate(m_Skin);
            m_Skin = null;
            ClipHost.TakeLog();
            custom[0] = null;
            Assert.IsNull(skin.FindStyle("box"));
            string[] log = ClipHost.TakeLog();
            Assert.AreEqual(1, log.Length, string.Join("\n", log));
            Assert.AreSame(SkinInternals.Error(), skin.GetStyleByName("box"));
            Assert.AreEqual(2, ClipHost.TakeLog().Length);
        }

        [Test]
        public void TheFontBecomesTheDefaultOnlyOnTheCurrentSkin()
        {
            Font first = StyleHost.NewFont(10, 10), second = StyleHost.NewFont(12, 12);
            m_Skin.font = first;
            Assert.AreEqual(0, SkinHost.DefaultFontID());
            m_Skin.MakeCurrent();
            Assert.AreEqual(first.GetInstanceID(), SkinHost.DefaultFontID());
            m_Skin.font = second;
            Assert.AreEqual(second.GetInstanceID(), SkinHost.DefaultFontID());
            GUISkin other = ScriptableObject.CreateInstance<GUISkin>();
            other.font = first;
            Assert.AreEqual(second.GetInstanceID(), SkinHost.DefaultFontID());
            VaravEngine.Object.DestroyImmediate(other);
        }

        [Test]
        public void AStyleNameWithoutACurrentSkinIsALoggedErrorPerConversion()
        {
            GUIStyle style = "box";
            Assert.AreSame(SkinInternals.Error(), style);
            style = "label";
            Assert.AreSame(SkinInternals.Error(), style);
            Assert.AreEqual(2, ClipHost.TakeLog().Length);

            m_Skin.MakeCurrent();
            GUIStyle found = "Window";
            Assert.AreSame(m_Skin.window, found);
            GUIStyle missing = "gauge";
            Assert.AreSame(SkinInternals.Error(), missing);
            Assert.AreEqual(1, SkinInternals.Count(ClipHost.TakeLog(), "gauge"));
        }
    }

    [TestFixture]
    public class GUIUtilityCases
    {
        const int MouseDown = 0, Repaint = 7, Layout = 8;

        [TearDown]
        public void Restore()
        {
            ClipHost.Clear();
            StyleInternals.SetCurrentSkin(null);
            SkinInternals.MasterEventCurrent();
            ClipHost.TakeLog();
        }

        static bool FromException(Exception exception)
        {
            return (bool)SkinInternals.CallUtility("EndGUIFromException", exception);
        }

        class DerivedAbort : GUIPassAbortException
        {
        }

        [Test]
        public void OnlyAnAbortedPassOrOneWrappedOnceEndsQuietly()
        {
            var abort = new GUIPassAbortException();
            Assert.IsTrue(FromException(abort));
            Assert.IsTrue(FromException(new ArgumentException("wrapped", abort)));
            Assert.IsFalse(FromException(new ArgumentException("outer", new InvalidOperationException("inner", abort))));
            Assert.IsFalse(FromException(new DerivedAbort()));
            Assert.IsFalse(FromException(new ArgumentException("wrapped", new DerivedAbort())));
            Assert.IsFalse(FromException(new InvalidOperationException("other")));
            Assert.IsFalse(FromException(null));
            Assert.Throws<GUIPassAbortException>(() => GUIUtility.AbortGUIPass());
        }

        static Event CurrentOfType(EventType type)
        {
            Event e = new Event();
            e.type = type;
            Event.current = e;
            return e;
        }

        [TestCase(Repaint, 1)]
        [TestCase(Layout, 0)]
        [TestCase(Layout, 1)]
        [TestCase(Layout, 2)]
        [TestCase(Layout, 3)]
        public void EndingAPassClearsTheSharedContents(int eventType, int layoutType)
        {
            CurrentOfType((EventType)eventType);
            GUIContent text = GUIContent.Shared("kept until the end");
            GUIContent image = GUIContent.Shared((Texture)ContentHost.NewTexture());
            SkinInternals.CallUtility("EndGUI", layoutType);
            Assert.IsNull(text.text);
            Assert.IsNull(image.image);
        }

        [Test]
        public void TheInsideCheckThrowsOutsideAGUICallAndReturnsInsideOne()
        {
            Assert.Throws<ArgumentException>(() => SkinInternals.CallUtility("EnsureInsideOnGUI"));
            GUIHost.BeginPass(MouseDown, 0, 0);
            try
            {
                SkinInternals.CallUtility("EnsureInsideOnGUI");
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void AContentWithoutTextDrawsTheIdsOfHintZero()
        {
            GUIHost.BeginPass(Layout, 0, 0);
            int[] plain = { GUIUtility.GetControlID(0, FocusType.Passive), GUIUtility.GetControlID(FocusType.Passive) };
            GUIHost.EndPass();
            GUIHost.BeginPass(MouseDown, 0, 0);
            int[] fromContent = { GUIUtility.GetControlID(new GUIContent(""), FocusType.Passive),
                                  GUIUtility.GetControlID(GUIContent.none, FocusType.Passive) };
            GUIHost.EndPass();
            Assert.AreEqual(plain, fromContent);
        }

        [Test]
        public void RectsKeepTheirSizeThroughTheConversions()
        {
            ClipHost.BeginFrame(0, 0);
            GUIClip.Push(new Rect(30, 40, 200, 100), new Vector2(0, 0), new Vector2(0, 0), false);
            Rect screen = GUIUtility.GUIRectToScreen(new Rect(5, 6, 70, 80));
            Assert.AreEqual(new Rect(35, 46, 70, 80), screen);
            Assert.AreEqual(new Rect(5, 6, 70, 80), GUIUtility.ScreenRectToGUI(screen));
            Assert.AreEqual(new Vector2(35, 46), GUIUtility.GUIPointToScreen(new Vector2(5, 6)));
            GUIClip.Pop();
        }

        static Vector2 OnScreen(Vector2 point)
        {
            Vector3 moved = GUIClip.GetMatrix().MultiplyPointAffine(new Vector3(point.x, point.y, 0));
            return new Vector2(moved.x, moved.y);
        }

        static void Near(Vector2 expected, Vector2 actual)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-3f, "x");
            Assert.AreEqual(expected.y, actual.y, 1e-3f, "y");
        }

        [Test]
        public void RotationTurnsAboutThePointUnderAResetMatrix()
        {
            ClipHost.BeginFrame(0, 0);
            Vector2 pivot = new Vector2(50, 20);
            // An earlier move does not shift the pivot: the rotation finds it under identity.
            GUIClip.SetMatrix(Matrix4x4.TRS(new Vector3(10, 0, 0), new Quaternion(0, 0, 0, 1), new Vector3(1, 1, 1)));
            GUIUtility.RotateGUIAroundPoint(90, pivot);
            Near(new Vector2(50, 30), OnScreen(pivot));
            GUIClip.SetMatrix(Matrix4x4.TRS(new Vector3(0, 0, 0), new Quaternion(0, 0, 0, 1), new Vector3(1, 1, 1)));
            GUIUtility.RotateGUIAroundPoint(90, pivot);
            Near(pivot, OnScreen(pivot));
            Near(new Vector2(50, 30), OnScreen(new Vector2(60, 20)));
        }

        [Test]
        public void ScalingDoublesDistancesFromThePointUnclippedUnderTheKeptMatrix()
        {
            ClipHost.BeginFrame(0, 0);
            Vector2 pivot = new Vector2(50, 20);
            GUIUtility.ScaleGUIAroundPoint(new Vector2(2, 2), pivot);
            Near(pivot, OnScreen(pivot));
            Near(new Vector2(70, 0), OnScreen(new Vector2(60, 10)));
            // A second scale finds its pivot through the first: (10, 10) is unclipped to (-30, 0).
            GUIUtility.ScaleGUIAroundPoint(new Vector2(2, 2), new Vector2(10, 10));
            Near(new Vector2(-30, 0), OnScreen(new Vector2(10, 10)));
        }
    }
}

using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // What the texture drawing handed to the renderer, one record of 17 numbers a draw: the screen
    // rectangle, the source rectangle, the four borders, the colour's four bytes and 1 when there
    // was a texture.
    public static class DrawHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float[] Take();
    }

    static class GUIInternals
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;

        public static int Hint(string name) { return (int)typeof(GUI).GetField(name, kStatic).GetValue(null); }
        public static GUISkin CurrentSkinField() { return (GUISkin)typeof(GUI).GetField("currentSkin", kStatic).GetValue(null); }
        public static object GetCurrentSkin() { return StyleInternals.CallStatic(typeof(GUI), "GetCurrentSkin"); }
        public static void SetCurrentSkin(GUISkin skin) { StyleInternals.CallStatic(typeof(GUI), "SetCurrentSkin", new object[] { skin }); }
        public static void ClearCurrentSkinField() { typeof(GUI).GetField("currentSkin", kStatic).SetValue(null, null); }
        public static GUISkin SkinCurrentField() { return (GUISkin)typeof(GUISkin).GetField("current", kStatic).GetValue(null); }
        public static DateTime ClockNow() { return (DateTime)typeof(GUIClock).GetProperty("now").GetValue(null, null); }
        public static void SetClock(DateTime value) { StyleInternals.CallStatic(typeof(GUIClock), "Set", value); }
    }

    [TestFixture]
    public class GUIClassStateCases
    {
        const int Layout = 8, Repaint = 7;

        [SetUp]
        public void EventCurrent()
        {
            SkinInternals.MasterEventCurrent();
        }

        [TearDown]
        public void Restore()
        {
            GUI.Internal_SetTooltip("");
            ClipHost.TakeLog();
        }

        // The hints are string hashes, the same in every run: a change here changes every script's
        // control ids.
        [Test]
        public void TheSevenHintsAreFixedPairwiseDifferentAndNotTheButtons()
        {
            string[] names = {"boxHint", "repeatButtonHint", "toggleHint", "buttonGridHint", "sliderHint", "groupHint", "scrollViewHint"};
            int[] expected = {HintValues.Box, HintValues.RepeatButton, HintValues.Toggle, HintValues.ButtonGrid, HintValues.Slider,
                              HintValues.Group, HintValues.ScrollView};
            HashSet<int> seen = new HashSet<int>();
            for (int i = 0; i < names.Length; ++i)
            {
                int hint = GUIInternals.Hint(names[i]);
                Assert.AreEqual(expected[i], hint, names[i]);
                Assert.AreNotEqual(2001146706, hint, names[i]);
                Assert.IsTrue(seen.Add(hint), names[i]);
            }
        }

        [Test]
        public void TheCurrentSkinIsAskedForOnlyInsideOnGUI()
        {
            Assert.Throws<ArgumentException>(() => GUIInternals.GetCurrentSkin());
            // The label reads the skin itself and applies no check of its own.
            GUI.Label(new Rect(0, 0, 10, 10), "x");
            GUIHost.BeginPass(Layout, 0, 0);
            Assert.AreSame(GUIInternals.CurrentSkinField(), GUIInternals.GetCurrentSkin());
            GUIHost.EndPass();
        }

        [Test]
        public void AnEmptyTooltipReadsEmptyWhileTheMouseTooltipReadsNull()
        {
            GUI.tooltip = "tip";
            Assert.AreEqual("tip", GUI.tooltip);
            GUI.tooltip = "";
            Assert.AreEqual("", GUI.tooltip);
            Assert.IsNull(GUI.mouseTooltip);
        }

        [Test]
        public void TheStoredRectKeepsWhatWasSet()
        {
            GUI.storedRect = new Rect(1, 2, 3, 4);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.Box(new Rect(0, 0, 5, 5), "b", new GUIStyle());
            GUIHost.EndPass();
            Assert.AreEqual(new Rect(1, 2, 3, 4), GUI.storedRect);
            GUI.storedRect = new Rect();
        }

        [Test]
        public void TheMatrixIsTheClipsAndASingularOneIsRefused()
        {
            GUIHost.BeginPass(Layout, 0, 0);
            Matrix4x4 scale = Matrix4x4.ScaleMatrix(new Vector3(2, 2, 1));
            GUI.matrix = scale;
            Assert.AreEqual(scale, GUIClip.GetMatrix());
            GUI.matrix = Matrix4x4.ScaleMatrix(new Vector3(0, 1, 1));
            Assert.AreEqual(scale, GUI.matrix);
            GUI.matrix = Matrix4x4.Identity;
            GUIHost.EndPass();
            ClipHost.TakeLog();
        }

        // The clock runs on from a set value at the stopwatch's pace, whatever the wall clock does.
        [Test]
        public void TheGUIClockRunsOnFromWhereItWasSet()
        {
            DateTime saved = GUIInternals.ClockNow();
            DateTime set = new DateTime(2026, 3, 29, 1, 59, 59, DateTimeKind.Local);
            GUIInternals.SetClock(set);
            TimeSpan ran = GUIInternals.ClockNow() - set;
            Assert.GreaterOrEqual(ran, TimeSpan.Zero);
            Assert.Less(ran, TimeSpan.FromSeconds(5));
            DateTime a = GUIInternals.ClockNow();
            DateTime b = GUIInternals.ClockNow();
            Assert.GreaterOrEqual(b, a, "never backwards");
            GUIInternals.SetClock(saved);
            Assert.Less((GUIInternals.ClockNow() - saved).Duration(), TimeSpan.FromSeconds(5));
        }

        [Test]
        public void TheScrollStepStartsAtTenAndNoTextFieldIsHot()
        {
            const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;
            Assert.AreEqual(10f, (float)typeof(GUI).GetField("scrollStepSize", kStatic).GetValue(null));
            Assert.AreEqual(-1, (int)typeof(GUI).GetField("hotTextField", kStatic).GetValue(null));
        }
    }

    [TestFixture]
    public class GUIControlStateCacheCases
    {
        class Base { }
        class Derived : Base { }
        class Other { }

        [Test]
        public void OneIdAndTypeGiveOneObjectAndAnotherTypeReplacesIt()
        {
            int id = GUIUtility.GetPermanentControlID();
            object first = GUIUtility.GetOrCreateStateObject(typeof(Base), id);
            Assert.IsInstanceOf<Base>(first);
            Assert.AreSame(first, GUIUtility.GetOrCreateStateObject(typeof(Base), id));
            object other = GUIUtility.GetOrCreateStateObject(typeof(Other), id);
            Assert.AreNotSame(first, other);
            Assert.IsNull(GUIUtility.QueryStateObject(typeof(Base), id), "the first object is gone");
            Assert.AreSame(other, GUIUtility.QueryStateObject(typeof(Other), id));
        }

        [Test]
        public void ABaseTypeFindsTheDerivedObjectButCreatingWithItReplacesIt()
        {
            int id = GUIUtility.GetPermanentControlID();
            object derived = GUIUtility.GetOrCreateStateObject(typeof(Derived), id);
            Assert.AreSame(derived, GUIUtility.QueryStateObject(typeof(Base), id));
            object replaced = GUIUtility.GetOrCreateStateObject(typeof(Base), id);
            Assert.AreNotSame(derived, replaced);
            Assert.AreEqual(typeof(Base), replaced.GetType(), "exactly the type asked for");
        }

        [Test]
        public void AnUnrelatedTypeAnswersNullAndKeepsTheEntry()
        {
            int id = GUIUtility.GetPermanentControlID();
            object stored = GUIUtility.GetOrCreateStateObject(typeof(Derived), id);
            Assert.IsNull(GUIUtility.QueryStateObject(typeof(Other), id));
            Assert.AreSame(stored, GUIUtility.QueryStateObject(typeof(Derived), id));
        }

        [Test]
        public void AnIdThatNeverHadStateRaisesKeyNotFound()
        {
            int id = GUIUtility.GetPermanentControlID();
            Assert.Throws<KeyNotFoundException>(() => GUIUtility.QueryStateObject(typeof(Base), id));
        }

        [Test]
        public void ATypeWithoutAParameterlessConstructorStoresNothing()
        {
            int id = GUIUtility.GetPermanentControlID();
            object kept = GUIUtility.GetOrCreateStateObject(typeof(Base), id);
            Assert.Throws<MissingMethodException>(() => GUIUtility.GetOrCreateStateObject(typeof(Uri), id));
            Assert.AreSame(kept, GUIUtility.QueryStateObject(typeof(Base), id));
        }
    }

    [TestFixture]
    public class GUIBasicControlCases
    {
        const int MouseDown = 0, MouseUp = 1, Repaint = 7, Layout = 8;
        static readonly Rect kButton = new Rect(10, 10, 50, 20);
        GUIStyle m_Style;

        [SetUp]
        public void MakeStyle()
        {
            m_Style = new GUIStyle();
            SkinInternals.MasterEventCurrent();
            DrawHost.Take();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            GUI.color = new Color(1, 1, 1, 1);
            DrawHost.Take();
            ClipHost.TakeLog();
        }

        bool RepeatAt(int type, float x, float y)
        {
            GUIHost.BeginPass(type, x, y);
            bool result = GUI.RepeatButton(kButton, "R", m_Style);
            GUIHost.EndPass();
            return result;
        }

        [Test]
        public void ARepeatButtonIsTrueWhileHeldOverItAndOnceAtTheReleaseOverIt()
        {
            Assert.IsFalse(RepeatAt(MouseDown, 20, 15), "the press itself");
            Assert.AreNotEqual(0, GUIUtility.hotControl, "the press makes it hot");
            Assert.IsTrue(RepeatAt(Repaint, 20, 15));
            Assert.IsTrue(RepeatAt(Repaint, 30, 20));
            Assert.IsFalse(RepeatAt(Repaint, 100, 15), "held, the pointer outside");
            Assert.IsFalse(RepeatAt(Layout, 20, 15));
            Assert.IsTrue(RepeatAt(MouseUp, 20, 15), "released over it");
            Assert.AreEqual(0, GUIUtility.hotControl);
            Assert.IsFalse(RepeatAt(Repaint, 20, 15), "afterwards");
        }

        [Test]
        public void ARepeatButtonReleasedOutsideIsFalse()
        {
            RepeatAt(MouseDown, 20, 15);
            Assert.IsFalse(RepeatAt(MouseUp, 100, 15));
            Assert.AreEqual(0, GUIUtility.hotControl);
        }

        [Test]
        public void AReleaseWhileAnotherControlIsHotLeavesItHot()
        {
            GUIUtility.hotControl = 987654;
            Assert.IsFalse(RepeatAt(MouseUp, 20, 15));
            Assert.AreEqual(987654, GUIUtility.hotControl);
            Assert.IsFalse(RepeatAt(MouseDown, 100, 100), "a press outside takes nothing");
            Assert.AreEqual(987654, GUIUtility.hotControl);
        }

        [Test]
        public void ABoxAsksForItsIdAtEveryEvent()
        {
            int[] after = new int[3];
            int[] types = {Layout, MouseDown, Repaint};
            for (int i = 0; i < types.Length; ++i)
            {
                GUIHost.BeginPass(types[i], 20, 15);
                GUI.Box(kButton, "box", m_Style);
                after[i] = GUIUtility.GetControlID(FocusType.Native);
                GUIHost.EndPass();
            }
            Assert.AreEqual(after[0], after[1]);
            Assert.AreEqual(after[0], after[2]);
        }

        // A data folder without the built-in skin leaves the GUI with none: the forms without a
        // style still run.
        [Test]
        public void WithoutAnySkinTheFormsWithoutAStyleStillDraw()
        {
            GUIInternals.ClearCurrentSkinField();
            GUIHost.BeginPass(Repaint, 20, 15);
            try
            {
                GUI.Box(kButton, "box");
                GUI.Label(kButton, "label");
                Assert.IsFalse(GUI.RepeatButton(kButton, "R"));
                Assert.IsFalse(GUI.Button(kButton, "OK"));
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void BoxesAndRepeatButtonsOutsideOnGUIRaise()
        {
            Assert.Throws<ArgumentException>(() => GUI.Box(kButton, "box", m_Style));
            Assert.Throws<ArgumentException>(() => GUI.RepeatButton(kButton, "R", m_Style));
        }

        static Texture2D NewTexture(int width, int height) { return new Texture2D(width, height); }

        // Each draw's screen and source rectangles, in the order drawn.
        static float[][] Draws()
        {
            float[] all = DrawHost.Take();
            float[][] draws = new float[all.Length / 17][];
            for (int i = 0; i < draws.Length; ++i)
            {
                draws[i] = new float[17];
                Array.Copy(all, i * 17, draws[i], 0, 17);
            }
            return draws;
        }

        static void AssertRects(float[] draw, Rect screen, Rect source, string label)
        {
            Assert.AreEqual(new float[] {screen.X, screen.Y, screen.Width, screen.Height}, new float[] {draw[0], draw[1], draw[2], draw[3]}, label + " screen");
            Assert.AreEqual(new float[] {source.X, source.Y, source.Width, source.Height}, new float[] {draw[4], draw[5], draw[6], draw[7]}, label + " source");
        }

        [Test]
        public void TheScaleModesPlaceAWideTextureIntoASquare()
        {
            Texture2D wide = NewTexture(200, 100);
            Rect square = new Rect(10, 20, 100, 100);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.DrawTexture(square, wide, TextureScaleMode.ScaleAndCrop);
            GUI.DrawTexture(square, wide, TextureScaleMode.ScaleToFit);
            GUI.DrawTexture(square, wide, TextureScaleMode.StretchToFill);
            GUI.DrawTexture(square, wide);
            GUIHost.EndPass();
            float[][] draws = Draws();
            Assert.AreEqual(4, draws.Length);
            AssertRects(draws[0], square, new Rect(0.25f, 0, 0.5f, 1), "crop");
            AssertRects(draws[1], new Rect(10, 45, 100, 50), new Rect(0, 0, 1, 1), "fit");
            AssertRects(draws[2], square, new Rect(0, 0, 1, 1), "stretch");
            AssertRects(draws[3], square, new Rect(0, 0, 1, 1), "the default mode");
            foreach (float[] draw in draws)
            {
                Assert.AreEqual(new float[] {0, 0, 0, 0}, new float[] {draw[8], draw[9], draw[10], draw[11]}, "no borders");
                Assert.AreEqual(1f, draw[16], "the texture goes along");
            }
            VaravEngine.Object.DestroyImmediate(wide);
        }

        [Test]
        public void AGivenAspectIgnoresTheTexturesOwnSize()
        {
            Texture2D square = NewTexture(64, 64);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), square, TextureScaleMode.ScaleToFit, true, 2f);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), square, TextureScaleMode.ScaleToFit, true, 0.5f);
            GUIHost.EndPass();
            float[][] draws = Draws();
            Assert.AreEqual(2, draws.Length);
            AssertRects(draws[0], new Rect(0, 25, 100, 50), new Rect(0, 0, 1, 1), "aspect 2");
            AssertRects(draws[1], new Rect(25, 0, 50, 100), new Rect(0, 0, 1, 1), "aspect 0.5");
            VaravEngine.Object.DestroyImmediate(square);
        }

        [Test]
        public void AnUnknownModeDrawsAndLogsNothing()
        {
            Texture2D texture = NewTexture(8, 8);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.DrawTexture(new Rect(0, 0, 10, 10), texture, (TextureScaleMode)3);
            GUIHost.EndPass();
            Assert.AreEqual(0, Draws().Length);
            Assert.AreEqual(0, ClipHost.TakeLog().Length);
            Rect screen = new Rect(9, 9, 9, 9), source = screen;
            MethodInfo scaled = typeof(GUI).GetMethod("ScaledTextureRects", BindingFlags.Static | BindingFlags.NonPublic);
            object[] arguments = {new Rect(0, 0, 10, 10), (TextureScaleMode)3, 1f, screen, source};
            Assert.IsFalse((bool)scaled.Invoke(null, arguments));
            VaravEngine.Object.DestroyImmediate(texture);
        }

        [Test]
        public void AMissingTextureWarnsAtEveryRepaintAndNowhereElse()
        {
            GUIHost.BeginPass(Layout, 0, 0);
            GUI.DrawTexture(new Rect(0, 0, 10, 10), null);
            GUIHost.EndPass();
            Assert.AreEqual(0, ClipHost.TakeLog().Length);
            for (int i = 0; i < 2; ++i)
            {
                GUIHost.BeginPass(Repaint, 0, 0);
                GUI.DrawTexture(new Rect(0, 0, 10, 10), null);
                GUIHost.EndPass();
                string[] log = ClipHost.TakeLog();
                Assert.AreEqual(1, SkinInternals.Count(log, "no texture to draw"), "repaint " + i);
            }
            Assert.AreEqual(0, Draws().Length);
        }

        [Test]
        public void TheColourIsTheGUIColourInBytes()
        {
            Texture2D texture = NewTexture(8, 8);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.color = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            GUI.DrawTexture(new Rect(0, 0, 10, 10), texture);
            GUI.DrawTextureWithTexCoords(new Rect(1, 2, 3, 4), texture, new Rect(0.5f, 0.25f, 0.5f, 0.75f));
            GUIHost.EndPass();
            float[][] draws = Draws();
            Assert.AreEqual(2, draws.Length);
            foreach (float[] draw in draws)
                Assert.AreEqual(new float[] {51, 102, 153, 204}, new float[] {draw[12], draw[13], draw[14], draw[15]});
            AssertRects(draws[1], new Rect(1, 2, 3, 4), new Rect(0.5f, 0.25f, 0.5f, 0.75f), "coordinates");
            VaravEngine.Object.DestroyImmediate(texture);
        }

        [Test]
        public void TexCoordsDrawOnlyAtRepaintAndPassANullTextureOn()
        {
            GUIHost.BeginPass(Layout, 0, 0);
            GUI.DrawTextureWithTexCoords(new Rect(0, 0, 1, 1), null, new Rect(0, 0, 1, 1));
            GUIHost.EndPass();
            Assert.AreEqual(0, Draws().Length);
            GUIHost.BeginPass(Repaint, 0, 0);
            GUI.DrawTextureWithTexCoords(new Rect(0, 0, 1, 1), null, new Rect(0, 0, 1, 1), false);
            GUIHost.EndPass();
            float[][] draws = Draws();
            Assert.AreEqual(1, draws.Length);
            Assert.AreEqual(0f, draws[0][16], "no texture");
        }

        [Test]
        public void TenThousandLabelsAllocateNothing()
        {
            Rect rect = new Rect(0, 0, 100, 20);
            GUIHost.BeginPass(Layout, 0, 0);
            for (int i = 0; i < 100; ++i)
                GUI.Label(rect, "warm", m_Style);
            long before = GC.GetTotalMemory(false);
            for (int i = 0; i < 10000; ++i)
                GUI.Label(rect, "Living room", m_Style);
            long after = GC.GetTotalMemory(false);
            GUIHost.EndPass();
            Assert.Less(after - before, 4096, "bytes allocated by 10 000 labels");
        }
    }

    // The hints' values in this build; the same in every run of it.
    static class HintValues
    {
        public const int Box = -571839276, RepeatButton = -1855695336, Toggle = -1287114483, ButtonGrid = -1548763118, Slider = -1054298154,
                         Group = -1535760727, ScrollView = -439260757;
    }
}

using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // Groups and scroll areas over made events. The bars here are 15 fixed pixels across with a
    // margin of 2 on the side facing the content, as the game skin's are shaped.
    [TestFixture]
    public class GUIScrollAreaCases
    {
        const int MouseDown = 0, ScrollWheel = 6, Repaint = 7, Layout = 8, Used = 12;
        static readonly Rect kArea = new Rect(0, 0, 300, 200);
        static readonly Type kRecord = typeof(GUI).Assembly.GetType("VaravEngine.ScrollViewRecord");
        GUIStyle m_HBar, m_VBar, m_Background;

        [SetUp]
        public void MakeStyles()
        {
            SkinInternals.MasterEventCurrent();
            m_HBar = new GUIStyle();
            m_HBar.fixedHeight = 15;
            m_HBar.margin = new RectOffset(0, 0, 2, 0);
            m_VBar = new GUIStyle();
            m_VBar.fixedWidth = 15;
            m_VBar.margin = new RectOffset(2, 0, 0, 0);
            m_Background = new GUIStyle();
            DrawHost.Take();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            ClipHost.TakeLog();
        }

        static object Top()
        {
            return StyleInternals.CallStatic(typeof(GUI), "TopScrollArea");
        }

        static T Field<T>(object record, string name)
        {
            return (T)kRecord.GetField(name).GetValue(record);
        }

        // One begin and end in a pass of the given type; what the begin answered, the clip it
        // opened and the visible part it recorded.
        Vector2 Area(int type, Rect view, Vector2 scroll, bool alwaysH, bool alwaysV, GUIStyle hbar, GUIStyle vbar, out Rect clip, out Rect visible,
                     float mouseX = 10, float mouseY = 10)
        {
            GUIHost.BeginPass(type, mouseX, mouseY);
            try
            {
                Vector2 answer = GUI.BeginScrollArea(kArea, scroll, view, alwaysH, alwaysV, hbar, vbar, m_Background);
                clip = GUIClip.GetTopRect();
                visible = Field<Rect>(Top(), "visibleRect");
                GUI.EndScrollArea();
                return answer;
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [TestCase(280f, false, 283f, 200f, 287f, 200f, TestName = "a tall view shows the vertical bar alone")]
        [TestCase(300f, false, 283f, 183f, 287f, 187f, TestName = "narrowed by it the view no longer fits across: both bars")]
        [TestCase(280f, true, 283f, 183f, 287f, 187f, TestName = "the always-show flag adds the horizontal bar")]
        public void TheBarsTheContentNeedsNarrowTheClipByTheirSizeAndMargin(float viewWidth, bool alwaysH, float clipWidth, float clipHeight,
                                                                            float visibleWidth, float visibleHeight)
        {
            Rect clip, visible;
            Area(Repaint, new Rect(0, 0, viewWidth, 1000), new Vector2(0, 0), alwaysH, false, m_HBar, m_VBar, out clip, out visible);
            Assert.AreEqual(clipWidth, clip.Width);
            Assert.AreEqual(clipHeight, clip.Height);
            // The visible part keeps the margin that the clip loses.
            Assert.AreEqual(visibleWidth, visible.Width);
            Assert.AreEqual(visibleHeight, visible.Height);
        }

        [Test]
        public void WithoutBarStylesNoBarIsDrawnAndTheScrollStaysInTheContentABarNotNeededForcesZero()
        {
            Rect clip, visible;
            Vector2 answer = Area(Repaint, new Rect(0, 0, 500, 200), new Vector2(400, 0), false, false, GUIStyle.none, GUIStyle.none, out clip, out visible);
            Assert.AreEqual(200f, answer.x, "at most the view's width less the area's");
            Assert.AreEqual(200f, clip.Height, "no bar took room");
            Assert.AreEqual(0, DrawHost.Take().Length);
            answer = Area(Repaint, new Rect(0, 0, 500, 200), new Vector2(-30, 0), false, false, GUIStyle.none, GUIStyle.none, out clip, out visible);
            Assert.AreEqual(0f, answer.x);

            // A real bar style that the content does not need.
            answer = Area(Repaint, new Rect(0, 0, 100, 100), new Vector2(40, 50), false, false, m_HBar, m_VBar, out clip, out visible);
            Assert.AreEqual(new Vector2(0, 0), answer);
        }

        [Test]
        public void TheLayoutEventAsksForSixIdsAndEvaluatesNoBar()
        {
            int[] after = new int[2];
            Vector2[] answers = new Vector2[2];
            int[] types = {Layout, Repaint};
            for (int i = 0; i < types.Length; ++i)
            {
                GUIHost.BeginPass(types[i], 10, 10);
                answers[i] = GUI.BeginScrollArea(kArea, new Vector2(0, 900), new Rect(0, 0, 280, 1000), false, false, m_HBar, m_VBar, m_Background);
                after[i] = GUIUtility.GetControlID(FocusType.Passive);
                GUI.EndScrollArea();
                GUIHost.EndPass();
            }
            Assert.AreEqual(after[0], after[1]);
            Assert.AreEqual(900f, answers[0].y, "Layout passes the caller's value through");
            Assert.AreEqual(800f, answers[1].y, "the bar clamps it to the view less the shown part");
        }

        [Test]
        public void AWheelOverTheAreaScrollsTwentyAtTheNextBeginAndIsUsed()
        {
            Rect view = new Rect(0, 0, 280, 1000);
            Rect clip, visible;
            Area(Repaint, view, new Vector2(0, 100), false, false, m_HBar, m_VBar, out clip, out visible);

            GUIHost.BeginPass(ScrollWheel, 50, 50);
            Event.current.delta = new Vector2(0, 1);
            GUI.BeginScrollArea(kArea, new Vector2(0, 100), view, false, false, m_HBar, m_VBar, m_Background);
            GUI.EndScrollArea();
            Assert.AreEqual(Used, (int)Event.current.type);
            GUIHost.EndPass();

            Assert.AreEqual(120f, Area(Repaint, view, new Vector2(0, 100), false, false, m_HBar, m_VBar, out clip, out visible).y);
            Assert.AreEqual(100f, Area(Repaint, view, new Vector2(0, 100), false, false, m_HBar, m_VBar, out clip, out visible).y, "applied once");

            GUIHost.BeginPass(ScrollWheel, 350, 50);
            Event.current.delta = new Vector2(0, 1);
            GUI.BeginScrollArea(kArea, new Vector2(0, 100), view, false, false, m_HBar, m_VBar, m_Background);
            GUI.EndScrollArea();
            Assert.AreEqual(ScrollWheel, (int)Event.current.type, "outside the area the wheel is left alone");
            GUIHost.EndPass();
            Assert.AreEqual(100f, Area(Repaint, view, new Vector2(0, 100), false, false, m_HBar, m_VBar, out clip, out visible).y);
        }

        static object Record(Rect visible, Rect view, Vector2 scroll)
        {
            object record = Activator.CreateInstance(kRecord, true);
            kRecord.GetField("visibleRect").SetValue(record, visible);
            kRecord.GetField("viewRect").SetValue(record, view);
            kRecord.GetField("scrollPosition").SetValue(record, scroll);
            return record;
        }

        static bool Call(object record, string method, params object[] arguments)
        {
            return (bool)kRecord.GetMethod(method).Invoke(record, arguments);
        }

        [Test]
        public void ScrollRequestsBringARectIntoViewWithinTheContent()
        {
            Rect visible = new Rect(0, 0, 300, 200), view = new Rect(0, 0, 300, 1000);
            object record = Record(visible, view, new Vector2(0, 0));
            Assert.IsFalse(Call(record, "ScrollTo", new Rect(10, 10, 50, 50)), "already seen");
            Assert.IsFalse(Field<bool>(record, "applyPending"));
            Assert.IsTrue(Call(record, "ScrollTo", new Rect(10, 200, 50, 50)), "50 below the bottom");
            Assert.AreEqual(new Vector2(0, 50), Field<Vector2>(record, "scrollPosition"));
            Assert.IsTrue(Field<bool>(record, "applyPending"));

            record = Record(visible, view, new Vector2(0, 0));
            Assert.IsTrue(Call(record, "ScrollTo", new Rect(10, 1100, 50, 50)), "past the content's end");
            Assert.AreEqual(new Vector2(0, 800), Field<Vector2>(record, "scrollPosition"));

            record = Record(visible, view, new Vector2(0, 0));
            Assert.IsTrue(Call(record, "ScrollTowards", new Rect(10, 200, 50, 50), 10f));
            Assert.AreEqual(new Vector2(0, 10), Field<Vector2>(record, "scrollPosition"));
            Assert.IsTrue(Call(record, "ScrollTowards", new Rect(10, 200, 50, 50), 0f), "a need, no move");
            Assert.AreEqual(new Vector2(0, 10), Field<Vector2>(record, "scrollPosition"));

            // Through the GUI: the innermost open area, nothing when none is open.
            GUIHost.BeginPass(Repaint, 0, 0);
            try
            {
                Assert.IsFalse(GUI.ScrollTowards(new Rect(0, 500, 10, 10), 5));
                GUI.BeginScrollArea(kArea, new Vector2(0, 0), new Rect(0, 0, 280, 1000), false, false, m_HBar, m_VBar, m_Background);
                Assert.IsTrue(GUI.ScrollTowards(new Rect(0, 500, 10, 10), 5));
                Assert.AreEqual(new Vector2(0, 5), Field<Vector2>(Top(), "scrollPosition"));
                GUI.EndScrollArea();
                Assert.IsNull(Top());
                Assert.Throws<InvalidOperationException>(() => GUI.EndScrollArea());
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        // The form with the flags and the bar styles has no background of its own: it draws the
        // skin's, or none without a skin, at every repaint.
        [Test]
        public void TheFormWithFlagsAndBarStylesDrawsTheSkinsBackground()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            try
            {
                GUIHost.BeginPass(Repaint, 10, 10);
                try
                {
                    GUIInternals.SetCurrentSkin(skin);
                    Vector2 answer = GUI.BeginScrollArea(kArea, new Vector2(0, 30), new Rect(0, 0, 280, 1000), false, true, m_HBar, m_VBar);
                    Assert.AreEqual(30f, answer.y);
                    GUI.EndScrollArea();
                    GUIInternals.ClearCurrentSkinField();
                    GUI.BeginScrollArea(kArea, new Vector2(0, 30), new Rect(0, 0, 280, 1000), false, true, m_HBar, m_VBar);
                    GUI.EndScrollArea();
                }
                finally
                {
                    GUIHost.EndPass();
                }
                // The only complaints are the unnamed bar's missing parts, with the skin current.
                foreach (string line in ClipHost.TakeLog())
                    Assert.IsTrue(line.Contains("thumb") || line.Contains("arrow"), line);
            }
            finally
            {
                VaravEngine.Object.DestroyImmediate(skin);
            }
        }

        [Test]
        public void AGroupOpensAClipAtItsCornerAndDrawsOnlyWithAStyleOrContent()
        {
            GUIHost.BeginPass(MouseDown, 20, 20);
            try
            {
                GUIUtility.mouseUsed = false;
                GUI.BeginGroup(new Rect(10, 10, 50, 50));
                Assert.AreEqual(new Rect(10, 10, 50, 50), GUIClip.GetTopRect());
                GUI.EndGroup();
                Assert.IsFalse(GUIUtility.mouseUsed, "a plain group takes nothing");
                GUI.BeginGroup(new Rect(10, 10, 50, 50), "title");
                GUI.EndGroup();
                Assert.IsTrue(GUIUtility.mouseUsed, "one with content marks the mouse used over it");
            }
            finally
            {
                GUIHost.EndPass();
            }
        }
    }
}

using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // Toolbars and selection grids over made events: the cell layout, the press and release, and
    // the styles of the first, inner and last cells.
    [TestFixture]
    public class GUIChoiceControlCases
    {
        const int MouseDown = 0, MouseUp = 1, MouseDrag = 3, KeyDown = 4, Repaint = 7, Layout = 8, Used = 12;
        static readonly Rect kBar = new Rect(10, 10, 300, 30);
        static readonly GUIContent[] kThree = {new GUIContent("a", "tip a"), new GUIContent("b", "tip b"), new GUIContent("c", "tip c")};
        GUIStyle m_Style;
        GUISkin m_Skin;

        [SetUp]
        public void MakeStyle()
        {
            SkinInternals.MasterEventCurrent();
            m_Style = new GUIStyle();
            m_Style.name = "bar";
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            GUI.changed = false;
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            GUI.changed = false;
            GUI.enabled = true;
            GUI.Internal_SetTooltip("");
            VaravEngine.Object.DestroyImmediate(m_Skin);
            ClipHost.TakeLog();
        }

        static object Call(string method, params object[] arguments) { return StyleInternals.CallStatic(typeof(GUI), method, arguments); }

        static Rect[] Cells(Rect position, int count, int xCount, float w, float h, GUIStyle style)
        {
            return (Rect[])Call("CellRects", position, count, xCount, w, h, style, style, style, style, false);
        }

        static int Under(Rect[] cells, float x, float y, bool nearest) { return (int)Call("CellUnderMouse", cells, new Vector2(x, y), nearest); }

        // One toolbar call in a pass of the given type; the event's type after it comes back too.
        int Bar(int type, float x, float y, int selected, out int typeAfter)
        {
            GUIHost.BeginPass(type, x, y);
            try
            {
                int answer = GUI.Toolbar(kBar, selected, kThree, m_Style);
                typeAfter = (int)Event.current.type;
                return answer;
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        int Bar(int type, float x, float y, int selected)
        {
            int ignored;
            return Bar(type, x, y, selected, out ignored);
        }

        [Test]
        public void ThreeCellsWithoutMarginsShareTheirEdgesInTheClip()
        {
            Assert.AreEqual(0, (int)Call("TotalCellSpacing", 3, m_Style, m_Style, m_Style, m_Style));
            Rect[] cells = Cells(new Rect(0, 0, 300, 30), 3, 3, 100, 30, m_Style);
            Assert.AreEqual(new[] {new Rect(0, 0, 100, 30), new Rect(100, 0, 100, 30), new Rect(200, 0, 100, 30)}, cells);
        }

        // Thirds round to whole pixels that still meet; halves go to the even neighbour.
        [Test]
        public void CellEdgesAreWholeNumbersThatMeet()
        {
            Rect[] thirds = Cells(new Rect(0, 0, 100, 30), 3, 3, 100f / 3f, 30, m_Style);
            Assert.AreEqual(new[] {new Rect(0, 0, 33, 30), new Rect(33, 0, 34, 30), new Rect(67, 0, 33, 30)}, thirds);
            Rect[] halves = Cells(new Rect(2.5f, 0, 10, 10), 2, 2, 5, 10, m_Style);
            Assert.AreEqual(new[] {new Rect(2, 0, 6, 10), new Rect(8, 0, 4, 10)}, halves);
        }

        [TestCase(2, 0, 7, 4, 3, 3, TestName = "two cells: the first's right against the last's left, the inner one unused")]
        [TestCase(3, 1, 5, 6, 2, 5 + 6, TestName = "three cells: each gap the larger neighbouring margin")]
        [TestCase(5, 4, 1, 3, 9, 4 + 9 + 3 * 2, TestName = "five cells: the inner gaps repeat")]
        [TestCase(1, 4, 4, 4, 4, 0, TestName = "one cell has no gap")]
        public void TheRowSpacingTakesTheLargerOfNeighbouringMargins(int xCount, int firstRight, int middleLeft, int middleRight, int lastLeft, int expected)
        {
            GUIStyle first = new GUIStyle(), middle = new GUIStyle(), last = new GUIStyle();
            first.margin = new RectOffset(0, firstRight, 0, 0);
            middle.margin = new RectOffset(middleLeft, middleRight, 0, 0);
            last.margin = new RectOffset(lastLeft, 0, 0, 0);
            Assert.AreEqual(expected, (int)Call("TotalCellSpacing", xCount, m_Style, first, middle, last));
        }

        [Test]
        public void FiveCellsInTwoColumnsMakeThreeRowsWithOneCellLeftInTheLast()
        {
            m_Style.margin = new RectOffset(0, 0, 3, 5);
            Rect[] cells = Cells(new Rect(0, 0, 200, 100), 5, 2, 100, 30, m_Style);
            Assert.AreEqual(5, cells.Length);
            Assert.AreEqual(new Rect(0, 70, 100, 30), cells[4], "the last row, at the left, a row gap of the larger vertical margin down");
            Assert.AreEqual(new Rect(100, 35, 100, 30), cells[3]);
            // The grid's own cell height leaves the two row gaps out: (100 - 2 * 5) / 3 = 30. A
            // release at the middle of the fifth cell picks it.
            GUIContent[] five = {new GUIContent("1"), new GUIContent("2"), new GUIContent("3"), new GUIContent("4"), new GUIContent("5")};
            int[] types = {MouseDown, MouseUp};
            int answer = -1;
            foreach (int type in types)
            {
                GUIHost.BeginPass(type, 50, 85);
                answer = GUI.SelectionGrid(new Rect(0, 0, 200, 100), 0, five, 2, m_Style);
                GUIHost.EndPass();
            }
            Assert.AreEqual(4, answer);
        }

        [Test]
        public void TheNearestCellIsTheFirstOfTheClosestAndNothingBeyondTheBound()
        {
            Rect[] cells = Cells(new Rect(0, 0, 300, 30), 3, 3, 100, 30, m_Style);
            Assert.AreEqual(1, Under(cells, 150, 15, false));
            Assert.AreEqual(-1, Under(cells, 150, 100, false), "below the cells, without nearest");
            Assert.AreEqual(1, Under(cells, 150, 100, true), "straight below the middle cell");
            Assert.AreEqual(2, Under(cells, 3000, 15, true), "far right, within the bound");
            Assert.AreEqual(0, Under(cells, 100, 60, true), "on the shared edge's line below: the earlier of two equals");
            Assert.AreEqual(-1, Under(cells, 5000, 5000, true), "farther than the bound");
            Assert.AreEqual(-1, Under(cells, 0, float.NaN, true), "no distance of a NaN point is below the bound");
        }

        [Test]
        public void APressDraggedOffAndReleasedFarAwayAnswersTheNearestCell()
        {
            int typeAfter;
            Assert.AreEqual(0, Bar(MouseDown, 160, 20, 0, out typeAfter));
            Assert.AreEqual(Used, typeAfter, "the press is used");
            int hot = GUIUtility.hotControl;
            Assert.AreNotEqual(0, hot);
            Assert.AreEqual(0, Bar(MouseDrag, 900, 400, 0, out typeAfter));
            Assert.AreEqual(Used, typeAfter, "the drag of the hot grid is used");
            Assert.IsFalse(GUI.changed);
            Assert.AreEqual(2, Bar(MouseUp, 900, 25, 0, out typeAfter), "far to the right: the last cell");
            Assert.AreEqual(Used, typeAfter);
            Assert.AreEqual(0, GUIUtility.hotControl);
            Assert.IsTrue(GUI.changed);
        }

        [Test]
        public void AReleaseOverTheSelectedCellStillCountsAsAChange()
        {
            Bar(MouseDown, 160, 20, 1);
            Assert.AreEqual(1, Bar(MouseUp, 160, 20, 1));
            Assert.IsTrue(GUI.changed);
        }

        [Test]
        public void APressOutsideTheGridNeitherCapturesNorUsesAndAStrayReleaseIsIgnored()
        {
            int typeAfter;
            Bar(MouseDown, 160, 60, 1, out typeAfter);
            Assert.AreEqual(MouseDown, typeAfter);
            Assert.AreEqual(0, GUIUtility.hotControl);
            GUIUtility.hotControl = 4242;
            Assert.AreEqual(1, Bar(MouseUp, 160, 20, 1, out typeAfter), "another control's release");
            Assert.AreEqual(MouseUp, typeAfter);
            Assert.AreEqual(4242, GUIUtility.hotControl);
            Assert.IsFalse(GUI.changed);
            Assert.AreEqual(1, Bar(KeyDown, 160, 20, 1), "keys choose nothing");
        }

        [Test]
        public void NoColumnsWarnAndNoContentsAskForNoId()
        {
            // Hints no earlier case used: the pass's ids are then handed out one after another.
            GUIHost.BeginPass(Layout, 0, 0);
            int before = GUIUtility.GetControlID("no-id case 1".GetHashCode(), FocusType.Native);
            Assert.AreEqual(3, GUI.SelectionGrid(kBar, 3, new GUIContent[0], 2, m_Style));
            int between = GUIUtility.GetControlID("no-id case 2".GetHashCode(), FocusType.Native);
            Assert.AreEqual(2, GUI.SelectionGrid(kBar, 2, kThree, 0, m_Style));
            int after = GUIUtility.GetControlID("no-id case 3".GetHashCode(), FocusType.Native);
            GUI.SelectionGrid(kBar, 2, kThree, 3, m_Style);
            int afterGrid = GUIUtility.GetControlID("no-id case 4".GetHashCode(), FocusType.Native);
            GUIHost.EndPass();
            Assert.AreEqual(before + 1, between, "an empty grid asks for no id");
            Assert.AreEqual(between + 1, after, "neither does one without columns");
            Assert.AreEqual(after + 2, afterGrid, "a grid with columns asks for one");
            string[] log = ClipHost.TakeLog();
            Assert.AreEqual(1, SkinInternals.Count(log, "at least one column"));
        }

        [Test]
        public void TheGridsRaiseOutsideOnGUI()
        {
            Assert.Throws<ArgumentException>(() => GUI.Toolbar(kBar, 0, kThree, m_Style));
            Assert.Throws<ArgumentException>(() => GUI.SelectionGrid(kBar, 0, kThree, 3, m_Style));
        }

        // The hovered cell's tooltip becomes the GUI's; the pointer counts as used over the grid.
        [Test]
        public void TheRepaintHandsOnTheHoveredCellsTooltipAndMarksThePointerUsed()
        {
            float[] ys = {20, 80};
            string[] tips = {"tip c", ""};
            bool[] used = {true, false};
            for (int i = 0; i < ys.Length; ++i)
            {
                GUIHost.BeginPass(Repaint, 260, ys[i]);
                try
                {
                    GUIUtility.mouseUsed = false;
                    GUI.Toolbar(kBar, 0, kThree, m_Style);
                    Assert.AreEqual(tips[i], GUI.tooltip, "at y " + ys[i]);
                    Assert.AreEqual(used[i], GUIUtility.mouseUsed, "at y " + ys[i]);
                }
                finally
                {
                    GUIHost.EndPass();
                }
            }
        }

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        // The variants a toolbar draws with: found by suffix, each missing one falls back.
        [TestCase(false, false, false, "bar bar bar", TestName = "no variants: the style itself everywhere")]
        [TestCase(false, true, false, "barmid barmid barmid", TestName = "only the inner variant: it everywhere")]
        [TestCase(true, true, true, "barleft barmid barright", TestName = "all three")]
        [TestCase(true, false, false, "barleft bar bar", TestName = "only the first")]
        public void TheToolbarFindsItsCellStylesInTheCurrentSkin(bool withFirst, bool withMiddle, bool withLast, string expected)
        {
            var custom = new System.Collections.Generic.List<GUIStyle>();
            if (withFirst)
                custom.Add(Named("BarLeft"));
            if (withMiddle)
                custom.Add(Named("barMid"));
            if (withLast)
                custom.Add(Named("barright"));
            m_Skin.customStyles = custom.ToArray();
            GUIHost.BeginPass(Layout, 0, 0);
            try
            {
                GUIInternals.SetCurrentSkin(m_Skin);
                object[] arguments = {m_Style, null, null, null, "left", "mid", "right"};
                Call("FindStyles", arguments);
                Assert.AreSame(m_Style, arguments[0]);
                string found = ((GUIStyle)arguments[1]).name + " " + ((GUIStyle)arguments[2]).name + " " + ((GUIStyle)arguments[3]).name;
                Assert.AreEqual(expected, found.ToLowerInvariant());
                arguments = new object[] {null, null, null, null, "left", "mid", "right"};
                Call("FindStyles", arguments);
                Assert.AreSame(m_Skin.button, arguments[0], "a missing style is the skin's button");
            }
            finally
            {
                GUIInternals.SetCurrentSkin(null);
                GUIHost.EndPass();
            }
        }

        // The toggle itself is decided natively; the managed forms only pick its style and id.
        [Test]
        public void TheToggleFormsFlipTheValueAtTheReleaseOverThem()
        {
            Rect box = new Rect(0, 0, 40, 20);
            bool value = false;
            int[] types = {MouseDown, MouseUp};
            foreach (int type in types)
            {
                GUIHost.BeginPass(type, 10, 10);
                value = GUI.Toggle(box, value, "t", m_Style);
                GUIHost.EndPass();
            }
            Assert.IsTrue(value);
            Assert.IsTrue(GUI.changed);
        }
    }
}

using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The automatic-layout controls over made events: what they record in the Layout event and
    // what the controls behind them get in the events after it.
    [TestFixture]
    public class GUIAutoLayoutControlCases
    {
        const int MouseDown = 0, Repaint = 7, Layout = 8, Used = 12;
        const int Owner = 515151;
        const BindingFlags kInternal = BindingFlags.Static | BindingFlags.Instance | BindingFlags.NonPublic;
        GUISkin m_Skin;

        [SetUp]
        public void Screen()
        {
            SkinInternals.MasterEventCurrent();
            LayoutHost.SetScreen(320, 480);
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            KeyboardHost.Reset();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            GUIUtility.keyboardControl = 0;
            VaravEngine.Object.DestroyImmediate(m_Skin);
            LayoutHost.ForgetScreen();
            KeyboardHost.ForgetFields();
            ClipHost.TakeLog();
        }

        void Begin(int type, float x = 0, float y = 0)
        {
            GUIHost.BeginPass(type, x, y);
            GUIInternals.SetCurrentSkin(m_Skin);
            StyleInternals.CallStatic(typeof(GUILayoutUtility), "BeginLayoutPass", Owner);
        }

        static void End()
        {
            try
            {
                if (Event.current.type == EventType.Layout)
                    StyleInternals.CallStatic(typeof(GUILayoutUtility), "LayoutScreenPass");
            }
            finally
            {
                GUIInternals.SetCurrentSkin(null);
                GUIHost.EndPass();
            }
        }

        static GUIAutoLayoutGroup Top() { return (GUIAutoLayoutGroup)typeof(GUILayoutUtility).GetProperty("topLevelGroup", kInternal).GetValue(null, null); }

        static GUIAutoLayoutEntry LastChild()
        {
            GUIAutoLayoutGroup top = Top();
            return top.children[top.children.Count - 1];
        }

        [Test]
        public void TheOptionFactoriesMakeTheirKindsWithFloatsOrIntegerFlags()
        {
            GUIAutoLayoutOption[] options = {GUIAutoLayout.Width(1), GUIAutoLayout.Height(2), GUIAutoLayout.MinWidth(3), GUIAutoLayout.MaxWidth(4),
                                             GUIAutoLayout.MinHeight(5), GUIAutoLayout.MaxHeight(6), GUIAutoLayout.ExpandWidth(true),
                                             GUIAutoLayout.ExpandHeight(false)};
            object[] values = {1f, 2f, 3f, 4f, 5f, 6f, 1, 0};
            for (int i = 0; i < options.Length; ++i)
            {
                Assert.AreEqual(i, options[i].kind);
                Assert.AreEqual(values[i], options[i].value, "kind " + i);
                Assert.AreEqual(values[i].GetType(), options[i].value.GetType(), "kind " + i);
            }
            Assert.AreNotSame(GUIAutoLayout.Width(1), GUIAutoLayout.Width(1), "each call makes a new option");
        }

        [Test]
        public void ASpaceIsAFixedGapAlongItsGroupsDirection()
        {
            Begin(Layout);
            try
            {
                GUIAutoLayout.Space(10);
                GUIAutoLayoutEntry down = LastChild();
                Assert.AreEqual(new float[] {0, 0, 10, 10}, new[] {down.minWidth, down.maxWidth, down.minHeight, down.maxHeight});
                Assert.AreSame(GUILayoutUtility.spacerStyle, down.style);
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.Space(12);
                GUIAutoLayoutEntry across = LastChild();
                GUIAutoLayout.EndHorizontal();
                Assert.AreEqual(new float[] {12, 12, 0, 0}, new[] {across.minWidth, across.maxWidth, across.minHeight, across.maxHeight});
            }
            finally
            {
                End();
            }
        }

        [Test]
        public void AFlexibleSpaceOutweighsAnExpandingControl()
        {
            Begin(Layout);
            try
            {
                GUIAutoLayout.FlexibleSpace();
                GUIAutoLayoutEntry gap = LastChild();
                GUILayoutUtility.ReserveRect(10, 10, GUIAutoLayout.ExpandHeight(true));
                GUIAutoLayoutEntry control = LastChild();
                Assert.AreEqual(10000, gap.stretchHeight);
                Assert.AreEqual(1, control.stretchHeight);
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.FlexibleSpace();
                Assert.AreEqual(10000, LastChild().stretchWidth, "across in a row");
                GUIAutoLayout.EndHorizontal();
            }
            finally
            {
                End();
            }
        }

        // A box asks for a control id: hints no earlier case used hand out ids one after another,
        // so a gap of two tells that one was drawn between.
        [Test]
        public void AVerticalGroupDrawsABoxOnlyForAStyleAndAHorizontalOneForACaptionToo()
        {
            Begin(Layout);
            int a, b, c, d;
            try
            {
                a = GUIUtility.GetControlID("group box case 1".GetHashCode(), FocusType.Native);
                GUIAutoLayout.BeginVertical("caption", GUIStyle.none);
                GUIAutoLayout.EndVertical();
                b = GUIUtility.GetControlID("group box case 2".GetHashCode(), FocusType.Native);
                GUIAutoLayout.BeginHorizontal("caption", GUIStyle.none);
                GUIAutoLayout.EndHorizontal();
                c = GUIUtility.GetControlID("group box case 3".GetHashCode(), FocusType.Native);
                GUIAutoLayout.BeginVertical(new GUIStyle());
                GUIAutoLayout.EndVertical();
                d = GUIUtility.GetControlID("group box case 4".GetHashCode(), FocusType.Native);
            }
            finally
            {
                End();
            }
            Assert.AreEqual(1, b - a, "a vertical group with a caption and no style");
            Assert.AreEqual(2, c - b, "a horizontal group with a caption");
            Assert.AreEqual(2, d - c, "a vertical group with a style");
        }

        // At a used event the open groups stay as they are; at others the area's group is closed.
        [Test]
        public void EndingAnAreaAtAUsedEventChangesNothing()
        {
            Begin(Used);
            try
            {
                GUIAutoLayoutGroup root = Top();
                GUIAutoLayout.EndArea();
                Assert.AreSame(root, Top());
            }
            finally
            {
                End();
            }
            Begin(Layout);
            try
            {
                GUIAutoLayoutGroup root = Top();
                GUIAutoLayout.BeginArea(new Rect(20, 30, 100, 50));
                Assert.AreNotSame(root, Top());
                GUIAutoLayoutGroup area = Top();
                Assert.AreEqual(new float[] {100, 100, 50, 50}, new[] {area.minWidth, area.maxWidth, area.minHeight, area.maxHeight});
                Assert.AreEqual(20f, area.rect.X);
                Assert.AreEqual(30f, area.rect.Y);
                GUIAutoLayout.EndArea();
                Assert.AreSame(root, Top());
            }
            finally
            {
                End();
            }
        }

        delegate string FieldForm(string text);

        // The keyboard a touch opens tells the mode the field edits in.
        [Test]
        public void TheFormWithALengthAndAStyleEditsInMultiLineMode()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 100;
            style.fixedHeight = 20;
            m_Skin.textField = style;
            FieldForm[] forms = {t => GUIAutoLayout.TextField(t, 5, style), t => GUIAutoLayout.TextField(t, style), t => GUIAutoLayout.TextField(t, 5),
                                 t => GUIAutoLayout.TextArea(t, 5, style)};
            string[] expected = {"lines", "line", "line", "lines"};
            string[] answers = {"abcde", "abcdefg", "abcde", "abcde"};
            for (int i = 0; i < forms.Length; ++i)
            {
                int[] types = {Layout, MouseDown};
                foreach (int type in types)
                {
                    Begin(type, 5, 5);
                    try
                    {
                        Assert.AreEqual(answers[i], forms[i]("abcdefg"), "form " + i);
                    }
                    finally
                    {
                        End();
                    }
                }
                string[] opened = KeyboardHost.Opened().Split('|');
                Assert.AreEqual(answers[i], opened[0], "form " + i);
                Assert.AreEqual(expected[i], opened[3], "form " + i);
                KeyboardHost.ForgetFields();
            }
        }

        // With a font of 10 a character: "ab" is 20 wide, with "xy" still being composed 40.
        [Test]
        public void AFocusedFieldIsMeasuredWithWhatIsBeingComposedButEditsThePlainText()
        {
            GUIStyle style = new GUIStyle();
            style.font = StyleHost.NewMeasuringFont();
            style.stretchWidth = false;
            KeyboardHost.Compose("xy");
            try
            {
                float[] widths = new float[2];
                for (int pass = 0; pass < 2; ++pass)
                {
                    Begin(Layout);
                    try
                    {
                        Assert.AreEqual("ab", GUIAutoLayout.TextField("ab", style), "pass " + pass);
                        widths[pass] = LastChild().minWidth;
                    }
                    finally
                    {
                        End();
                    }
                    // The touch gives the field the keyboard focus.
                    Begin(MouseDown, 5, 5);
                    try
                    {
                        GUIAutoLayout.TextField("ab", style);
                    }
                    finally
                    {
                        End();
                    }
                }
                Assert.AreEqual(20f, widths[0], "not focused");
                Assert.AreEqual(40f, widths[1], "focused");
                // Every event of a frame follows a layout pass of its own.
                Begin(Layout);
                try
                {
                    GUIAutoLayout.TextField("ab", style);
                }
                finally
                {
                    End();
                }
                Begin(Repaint);
                try
                {
                    Assert.AreEqual("ab", GUIAutoLayout.TextField("ab", style));
                }
                finally
                {
                    End();
                }
            }
            finally
            {
                KeyboardHost.Compose("");
            }
        }

        [Test]
        public void APasswordFieldIsMeasuredWithTheSkinsTextField()
        {
            GUIStyle skinField = new GUIStyle();
            skinField.fixedWidth = 77;
            skinField.fixedHeight = 22;
            m_Skin.textField = skinField;
            GUIStyle big = new GUIStyle();
            big.fixedWidth = 200;
            big.fixedHeight = 60;
            Begin(Layout);
            try
            {
                Assert.AreEqual("s3cret", GUIAutoLayout.PasswordField("s3cret", '*', big));
                GUIAutoLayoutEntry entry = LastChild();
                Assert.AreEqual(77f, entry.minWidth);
                Assert.AreEqual(22f, entry.minHeight);
                Assert.AreSame(skinField, entry.style);
            }
            finally
            {
                End();
            }
        }

        static GUIStyle Sized(string name, float width, float height)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.fixedWidth = width;
            style.fixedHeight = height;
            return style;
        }

        // Cells of 50, 30 and 40 for the first, inner and last variants, 10 for the style itself.
        [TestCase(1, 10f, 5f, TestName = "one cell: the style alone")]
        [TestCase(2, 100f, 9f, TestName = "two cells: the first and the last")]
        [TestCase(3, 150f, 9f, TestName = "three cells: the widest of first, inner and last, three times")]
        [TestCase(4, 200f, 9f, TestName = "four cells: the first also for the second")]
        public void AToolbarIsMeasuredWithItsCellStyles(int count, float width, float height)
        {
            GUIStyle bar = Sized("bar", 10, 5);
            m_Skin.customStyles = new[] {Sized("barleft", 50, 6), Sized("barmid", 30, 7), Sized("barright", 40, 9)};
            GUIContent[] contents = new GUIContent[count];
            for (int i = 0; i < count; ++i)
                contents[i] = new GUIContent("c" + i);
            Begin(Layout);
            try
            {
                GUIAutoLayout.Toolbar(0, contents, bar);
                GUIAutoLayoutEntry entry = LastChild();
                Assert.AreEqual(width, entry.minWidth);
                Assert.AreEqual(height, entry.minHeight);
            }
            finally
            {
                End();
            }
        }

        static GUIContent[] Contents(int count)
        {
            GUIContent[] contents = new GUIContent[count];
            for (int i = 0; i < count; ++i)
                contents[i] = new GUIContent("g" + i);
            return contents;
        }

        static GUIStyle Button(float width, float height, int margin)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = height;
            style.margin = new RectOffset(margin, margin, margin, margin);
            return style;
        }

        // Cells of the fixed size, the rows apart by the larger margin.
        [TestCase(5, 2, 10f, 10f, 4, 3, 24f, 24f, 38f, 38f, TestName = "five in two columns: three rows, spacings 4 and 8")]
        [TestCase(3, 3, 30f, 10f, 2, 1, 94f, 94f, 10f, 10f, TestName = "a fixed width of 30 in three columns with margin 2")]
        [TestCase(4, 4, 0f, 10f, 0, 1, 0f, 0f, 10f, 10f, TestName = "cells as wide as the widest content, here none")]
        public void AGridIsSizedFromItsCells(int count, int columns, float width, float height, int margin, int rows, float minWidth, float maxWidth,
                                             float minHeight, float maxHeight)
        {
            GUIGridEntry grid = new GUIGridEntry(Contents(count), columns, Button(width, height, margin), null);
            Assert.AreEqual(rows, grid.RowCount());
            Assert.AreEqual(new[] {minWidth, maxWidth, minHeight, maxHeight}, new[] {grid.minWidth, grid.maxWidth, grid.minHeight, grid.maxHeight});
        }

        [Test]
        public void AGridWithoutColumnsOrContentsKeepsWhatItsOptionsGave()
        {
            GUIAutoLayoutOption[] options = {GUIAutoLayout.Width(50), GUIAutoLayout.Height(20)};
            GUIGridEntry noColumns = new GUIGridEntry(Contents(3), 0, Button(10, 10, 2), options);
            GUIGridEntry empty = new GUIGridEntry(new GUIContent[0], 2, Button(10, 10, 2), options);
            foreach (GUIGridEntry grid in new[] {noColumns, empty})
                Assert.AreEqual(new float[] {50, 50, 20, 20}, new[] {grid.minWidth, grid.maxWidth, grid.minHeight, grid.maxHeight});
            Assert.AreEqual(-1f, noColumns.minCellWidth, "nothing measured");
        }

        // Options fix the cells between them: 100 over two columns with a margin of 4 is 48 a cell.
        [Test]
        public void AGridsOptionsBoundItsCells()
        {
            GUIGridEntry grid = new GUIGridEntry(Contents(2), 2, Button(0, 10, 4), new[] {GUIAutoLayout.MinWidth(100), GUIAutoLayout.MaxWidth(300)});
            Assert.AreEqual(48f, grid.minCellWidth);
            Assert.AreEqual(148f, grid.maxCellWidth);
            Assert.AreEqual(new float[] {100, 300}, new[] {grid.minWidth, grid.maxWidth});
        }

        [Test]
        public void ReservingAGridAnswersNothingAtLayoutAndThePlaceholderWhenUsed()
        {
            GUIStyle button = Button(20, 10, 0);
            button.stretchWidth = false;
            Rect[] answers = new Rect[3];
            int[] types = {Layout, Used, Repaint};
            for (int i = 0; i < types.Length; ++i)
            {
                Begin(types[i]);
                try
                {
                    answers[i] = GUILayoutUtility.ReserveGridRect(Contents(3), 3, button, null);
                }
                finally
                {
                    End();
                }
            }
            Assert.AreEqual(new Rect(0, 0, 0, 0), answers[0]);
            Assert.AreEqual(new Rect(0, 0, 1, 1), answers[1]);
            Assert.AreEqual(new Rect(0, 0, 60, 10), answers[2], "the place the Layout event's pass gave it");
        }

        [Test]
        public void ALaidOutGridAnswersTheCellReleasedOn()
        {
            GUIStyle button = Button(20, 10, 0);
            button.stretchWidth = false;
            int answer = -1;
            int[] types = {Layout, MouseDown, Layout, 1};
            foreach (int type in types)
            {
                Begin(type, 30, 15);
                try
                {
                    answer = GUIAutoLayout.SelectionGrid(0, Contents(4), 2, button);
                }
                finally
                {
                    End();
                }
            }
            Assert.AreEqual(3, answer, "the second row's second cell");
        }

        // A scroll group over one child, with bars 15 across and a margin of 2 facing the content.
        static GUIAutoLayoutScrollGroup Scroller(GUIAutoLayoutEntry child)
        {
            GUIAutoLayoutScrollGroup group = new GUIAutoLayoutScrollGroup();
            group.vertical = true;
            group.horizontalScrollbarStyle = new GUIStyle();
            group.horizontalScrollbarStyle.fixedHeight = 15;
            group.horizontalScrollbarStyle.margin = new RectOffset(0, 0, 2, 0);
            group.verticalScrollbarStyle = new GUIStyle();
            group.verticalScrollbarStyle.fixedWidth = 15;
            group.verticalScrollbarStyle.margin = new RectOffset(2, 0, 0, 0);
            group.AddChild(child);
            return group;
        }

        static GUIAutoLayoutEntry Content(float minWidth, float maxWidth, float height, int stretchWidth)
        {
            GUIAutoLayoutEntry entry = new GUIAutoLayoutEntry(minWidth, maxWidth, height, height, GUIStyle.none);
            entry.stretchWidth = stretchWidth;
            entry.stretchHeight = 0;
            return entry;
        }

        static void Lay(GUIAutoLayoutGroup group, float width, float height)
        {
            group.MeasureWidth();
            group.PlaceHorizontally(0, width);
            group.MeasureHeight();
            group.PlaceVertically(0, height);
        }

        // Taller than the view: the content keeps its 500 and is placed again beside the vertical
        // bar that now shows.
        [Test]
        public void ContentTallerThanTheViewKeepsItsHeightBesideTheVerticalBar()
        {
            GUIAutoLayoutEntry content = Content(50, 1000, 500, 1);
            GUIAutoLayoutScrollGroup group = Scroller(content);
            Lay(group, 300, 200);
            Assert.AreEqual(500f, group.contentHeight);
            Assert.AreEqual(200f, group.rect.Height);
            Assert.AreEqual(500f, content.rect.Height);
            Assert.AreEqual(283f, group.contentWidth, "300 less the bar and its margin");
            Assert.AreEqual(283f, content.rect.Width);
            Assert.AreEqual(300f, group.rect.Width);
            Assert.IsFalse(group.showsHorizontalScrollbar);
        }

        [Test]
        public void ContentNarrowerThanTheViewTakesThePlacedWidthAndNeedsNoHorizontalBar()
        {
            GUIAutoLayoutScrollGroup group = Scroller(Content(100, 100, 50, 0));
            group.showsHorizontalScrollbar = true;
            group.showsVerticalScrollbar = true;
            group.MeasureWidth();
            group.PlaceHorizontally(0, 300);
            Assert.AreEqual(283f, group.contentWidth);
            Assert.IsFalse(group.showsHorizontalScrollbar, "even when configured");
            group.MeasureHeight();
            group.PlaceVertically(0, 200);
            Assert.AreEqual(200f, group.contentHeight);
        }

        [Test]
        public void ContentWiderThanTheViewShowsTheHorizontalBarAndKeepsItsWidth()
        {
            GUIAutoLayoutScrollGroup group = Scroller(Content(400, 400, 50, 0));
            group.MeasureWidth();
            group.PlaceHorizontally(0, 300);
            Assert.IsTrue(group.showsHorizontalScrollbar);
            Assert.AreEqual(400f, group.contentWidth);
            Assert.AreEqual(300f, group.rect.Width);
            group.MeasureHeight();
            Assert.AreEqual(32f, group.minHeight, "a scrolling direction asks for 32 at most, the bar's room included");
        }

        [TestCase(true, false, 32f, TestName = "scrolling sideways it asks its parent for 32")]
        [TestCase(true, true, 100f, TestName = "an at-least option of 100 holds both ends")]
        [TestCase(false, false, 300f, TestName = "not scrolling sideways it measures like a plain group")]
        public void TheWidthAScrollGroupAsksFor(bool scrolls, bool withOption, float expectedMin)
        {
            GUIAutoLayoutScrollGroup group = Scroller(Content(300, 300, 50, 0));
            group.scrollsHorizontally = scrolls;
            group.stretchWidth = 1;
            if (withOption)
                group.ApplyLayoutOptions(new[] {GUIAutoLayout.MinWidth(100)});
            group.MeasureWidth();
            Assert.AreEqual(expectedMin, group.minWidth);
            Assert.AreEqual(300f, group.measuredMinWidth);
            if (withOption)
            {
                Assert.AreEqual(100f, group.maxWidth);
                Assert.AreEqual(0, group.stretchWidth);
            }
        }

        // A laid-out view: the group's place and content size reach the scroll view in the events
        // after the Layout event, and the options only at Layout.
        [Test]
        public void ALaidOutScrollViewPassesItsPlaceAndContentOn()
        {
            GUIStyle bar = new GUIStyle();
            bar.fixedWidth = 15;
            bar.fixedHeight = 15;
            int[] types = {Layout, Repaint};
            Rect clip = new Rect();
            foreach (int type in types)
            {
                Begin(type);
                try
                {
                    GUIAutoLayout.BeginScrollArea(new Vector2(0, 0), false, false, bar, bar, GUIStyle.none, GUIAutoLayout.Height(100));
                    GUILayoutUtility.ReserveRect(50, 400);
                    if (type == Repaint)
                        clip = GUIClip.GetTopRect();
                    GUIAutoLayout.EndScrollArea();
                }
                finally
                {
                    End();
                }
            }
            // The root is as wide as its widest content, 50, and the option's 100 high; the 400 of
            // content needs the vertical bar, which leaves less than the content's 50 across, so
            // the horizontal bar shows too.
            Assert.AreEqual(new Rect(0, 0, 35, 85), clip);
        }

        // The window's function runs with its cache's root made the window's group at Layout.
        [Test]
        public void ALaidOutWindowMakesItsRootTheWindowsGroup()
        {
            Type recordType = typeof(GUIAutoLayout).GetNestedType("LayoutWindowFunction", BindingFlags.NonPublic);
            GUIStyle style = new GUIStyle();
            int ran = 0;
            GUI.WindowFunction inner = w => { ++ran; GUILayoutUtility.ReserveRect(30, 20); };
            object record = Activator.CreateInstance(recordType, inner, new[] {GUIAutoLayout.MinWidth(50)}, style, new Rect(5, 6, 70, 80));
            GUI.WindowFunction run = (GUI.WindowFunction)Delegate.CreateDelegate(typeof(GUI.WindowFunction), record, "Run");
            GUIHost.BeginPass(Layout, 0, 0);
            try
            {
                StyleInternals.CallStatic(typeof(GUI), "CallWindowDelegate", run, 8100, m_Skin, 1, 70f, 80f, style);
            }
            finally
            {
                GUIHost.EndPass();
            }
            Assert.AreEqual(1, ran);
            System.Collections.IDictionary caches =
                (System.Collections.IDictionary)typeof(GUILayoutUtility).GetField("windowCaches", kInternal).GetValue(null);
            object cache = caches[8100];
            GUIAutoLayoutGroup root = (GUIAutoLayoutGroup)cache.GetType().GetField("topLevelGroup", kInternal).GetValue(cache);
            Assert.IsTrue(root.windowGroup);
            Assert.AreEqual(8100, root.windowId);
            Assert.IsTrue(root.originAtZero);
            Assert.AreSame(style, root.style);
            Assert.AreEqual(1, root.children.Count);
        }

        [Test]
        public void TheControlsRaiseOutsideOnGUI()
        {
            Assert.Throws<ArgumentException>(() => GUIAutoLayout.Space(3));
            Assert.Throws<ArgumentException>(() => GUIAutoLayout.FlexibleSpace());
            Assert.Throws<ArgumentException>(() => GUIAutoLayout.Label("x"));
            Assert.Throws<ArgumentException>(() => GUIAutoLayout.BeginArea(new Rect(0, 0, 1, 1)));
        }
    }
}

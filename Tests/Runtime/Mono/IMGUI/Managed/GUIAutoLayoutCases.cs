using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // Layout trees built by hand, measured and placed as the layout pass does: widths first, then
    // heights.
    [TestFixture]
    public class GUIAutoLayoutCases
    {
        static GUIAutoLayoutEntry Fixed(float min, float max)
        {
            GUIAutoLayoutEntry entry = new GUIAutoLayoutEntry(min, max, 10, 10, GUIStyle.none);
            entry.stretchWidth = 0;
            entry.stretchHeight = 0;
            return entry;
        }

        static GUIStyle Margins(int left, int right)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(left, right, 0, 0);
            style.stretchWidth = false;
            return style;
        }

        static GUIAutoLayoutGroup Row(float spacing, params GUIAutoLayoutEntry[] children)
        {
            GUIAutoLayoutGroup row = new GUIAutoLayoutGroup();
            row.vertical = false;
            row.spacing = spacing;
            foreach (GUIAutoLayoutEntry child in children)
                row.AddChild(child);
            return row;
        }

        [Test]
        public void ARowMeasuresItsSpacingOnceAndSharesTheRoomBetweenMinimaAndMaxima()
        {
            GUIAutoLayoutEntry a = Fixed(10, 20), b = Fixed(10, 20);
            GUIAutoLayoutGroup row = Row(4, a, b);
            row.MeasureWidth();
            Assert.AreEqual(24f, row.childMinWidth);
            Assert.AreEqual(44f, row.childMaxWidth);
            Assert.AreEqual(24f, row.minWidth);
            Assert.AreEqual(44f, row.maxWidth);
            row.PlaceHorizontally(100, 34);
            // w = 30, t = 0.3: both 13 wide; the last 4 units stay empty.
            Assert.AreEqual(new Rect(100, 0, 13, 0).X, a.rect.X);
            Assert.AreEqual(13f, a.rect.Width);
            Assert.AreEqual(117f, b.rect.X);
            Assert.AreEqual(13f, b.rect.Width);
        }

        [TestCase(0, 0, 20f, 20f, TestName = "without weights nobody takes the surplus")]
        [TestCase(1, 3, 35f, 65f, TestName = "the surplus goes by weight")]
        public void ARowWiderThanItsMaximaHandsTheSurplusByStretch(int weightA, int weightB, float widthA, float widthB)
        {
            GUIAutoLayoutEntry a = Fixed(10, 20), b = Fixed(10, 20);
            a.stretchWidth = weightA;
            b.stretchWidth = weightB;
            GUIAutoLayoutGroup row = Row(0, a, b);
            row.MeasureWidth();
            row.PlaceHorizontally(0, 100);
            Assert.AreEqual(widthA, a.rect.Width);
            Assert.AreEqual(widthB, b.rect.Width);
        }

        [Test]
        public void NeighboursAreApartBySpacingAndTheLargerFacingMarginButTheFirstLeftMarginStaysOutside()
        {
            GUIAutoLayoutEntry a = new GUIAutoLayoutEntry(10, 10, 10, 10, Margins(7, 3));
            GUIAutoLayoutEntry b = new GUIAutoLayoutEntry(10, 10, 10, 10, Margins(5, 2));
            GUIAutoLayoutGroup row = Row(4, a, b);
            row.MeasureWidth();
            Assert.AreEqual(10f + 10f + 4f + 5f, row.childMinWidth, "spacing plus max(3, 5)");
            Assert.AreEqual(7, row.groupMargin.left, "the none style hands the first left margin on");
            Assert.AreEqual(2, row.groupMargin.right);
            row.PlaceHorizontally(0, row.minWidth);
            Assert.AreEqual(0f, a.rect.X, "no left margin inside");
            Assert.AreEqual(19f, b.rect.X, "10 + spacing 4 + margin 5");
        }

        [Test]
        public void ASpacerAddsItsSizesWithoutSpacingOrMarginsButSpacingFollowsItWhenPlaced()
        {
            GUIAutoLayoutEntry a = Fixed(10, 10);
            GUIAutoLayoutEntry spacer = new GUIAutoLayoutEntry(6, 6, 0, 0, GUILayoutUtility.spacerStyle);
            GUIAutoLayoutEntry b = Fixed(10, 10);
            GUIAutoLayoutGroup row = Row(4, a, spacer, b);
            row.MeasureWidth();
            Assert.AreEqual(10f + 6f + 10f + 4f, row.childMinWidth);
            row.PlaceHorizontally(0, 40);
            Assert.AreEqual(10f + 4f, spacer.rect.X);
            Assert.AreEqual(10f + 4f + 6f + 4f, b.rect.X);
        }

        static GUIAutoLayoutOption Option(int kind, object value) { return new GUIAutoLayoutOption(kind, value); }

        [Test]
        public void OptionsSetSizesInOrderAndAWrongValueTypeRaisesAfterTheEarlierOnes()
        {
            GUIStyle stretching = new GUIStyle();
            stretching.stretchWidth = true;
            GUIAutoLayoutEntry exact = new GUIAutoLayoutEntry(0, 0, 0, 0, stretching, new[] {Option(GUIAutoLayoutOption.ExactWidth, 50f)});
            Assert.AreEqual(50f, exact.minWidth);
            Assert.AreEqual(50f, exact.maxWidth);
            Assert.AreEqual(0, exact.stretchWidth);

            GUIAutoLayoutEntry both = new GUIAutoLayoutEntry(0, 0, 0, 0, GUIStyle.none,
                new[] {Option(GUIAutoLayoutOption.AtLeastWidth, 20f), Option(GUIAutoLayoutOption.AtMostWidth, 10f)});
            Assert.AreEqual(10f, both.minWidth);
            Assert.AreEqual(10f, both.maxWidth);

            GUIAutoLayoutEntry entry = new GUIAutoLayoutEntry(0, 0, 0, 0, GUIStyle.none);
            Assert.Throws<InvalidCastException>(() => entry.ApplyLayoutOptions(
                new[] {Option(GUIAutoLayoutOption.AtLeastHeight, 30f), Option(GUIAutoLayoutOption.ExactWidth, 50)}));
            Assert.AreEqual(30f, entry.minHeight, "the option before the bad one stays applied");
            Assert.AreEqual(0f, entry.minWidth);

            GUIAutoLayoutGroup group = new GUIAutoLayoutGroup(GUIStyle.none, new[] {Option(GUIAutoLayoutOption.ChildSpacing, 6), Option(99, "ignored")});
            Assert.AreEqual(6f, group.spacing);
        }

        // The none style hands its children's outer margins on; a height option (the flags are
        // crossed) keeps them inside as padding.
        [TestCase(false, 3, 0f, TestName = "without options the margins become the group's")]
        [TestCase(true, 0, 3f, TestName = "with a height option they stay inside")]
        public void AColumnOfTheNoneStyleTakesItsChildrensMarginsUnlessAHeightOptionIsGiven(bool heightOption, int groupLeft, float childX)
        {
            GUIAutoLayoutOption[] options = heightOption ? new[] {Option(GUIAutoLayoutOption.ExactHeight, 40f)} : null;
            GUIAutoLayoutGroup column = new GUIAutoLayoutGroup(GUIStyle.none, options);
            GUIAutoLayoutEntry child = new GUIAutoLayoutEntry(10, 10, 10, 10, Margins(3, 3));
            column.AddChild(child);
            column.MeasureWidth();
            Assert.AreEqual(groupLeft, column.groupMargin.left);
            Assert.AreEqual(heightOption ? 16f : 10f, column.minWidth);
            column.PlaceHorizontally(0, column.minWidth);
            Assert.AreEqual(childX, child.rect.X);
        }

        [Test]
        public void PlacementsRoundHalvesToEven()
        {
            GUIAutoLayoutEntry a = Fixed(10.5f, 10.5f), b = Fixed(11.5f, 11.5f);
            GUIAutoLayoutGroup row = Row(0, a, b);
            row.MeasureWidth();
            row.PlaceHorizontally(0, 22);
            Assert.AreEqual(10f, a.rect.Width);
            Assert.AreEqual(12f, b.rect.Width);
            Assert.AreEqual(10f, b.rect.X, "10.5 rounds to 10");
        }

        [Test]
        public void AnEmptyColumnMeasuresItsStylesPaddings()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(2, 3, 4, 6);
            GUIAutoLayoutGroup column = new GUIAutoLayoutGroup(padded, null);
            column.MeasureWidth();
            column.MeasureHeight();
            Assert.AreEqual(5f, column.minWidth);
            Assert.AreEqual(5f, column.maxWidth);
            Assert.AreEqual(10f, column.minHeight);
            Assert.AreEqual(10f, column.maxHeight);
        }

        [Test]
        public void TheCursorRaisesPastTheLastChildAndTheLastRectLogsBeforeTheFirst()
        {
            SkinInternals.MasterEventCurrent();
            GUIHost.BeginPass(7, 0, 0);
            try
            {
                GUIAutoLayoutGroup group = new GUIAutoLayoutGroup();
                for (int i = 0; i < 3; ++i)
                    group.AddChild(Fixed(i, i));
                ClipHost.TakeLog();
                Assert.AreEqual(GUIAutoLayoutEntry.placeholderRect, group.LastRect());
                Assert.AreEqual(1, ClipHost.TakeLog().Length);
                for (int i = 0; i < 3; ++i)
                    Assert.AreSame(group.children[i], group.NextChild());
                ArgumentException thrown = Assert.Throws<ArgumentException>(() => group.NextChild());
                StringAssert.Contains("control 3 of 3", thrown.Message);
                StringAssert.Contains("event 7", thrown.Message);
                Assert.Throws<ArgumentException>(() => group.PeekNextRect());
                Assert.AreEqual(group.children[2].rect, group.LastRect());
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        static GUIStyle Wrapping()
        {
            GUIStyle style = new GUIStyle();
            style.wordWrap = true;
            return style;
        }

        static float HeightPlacedAt(GUIWordWrapEntry entry, float width)
        {
            entry.MeasureWidth();
            entry.PlaceHorizontally(0, width);
            entry.MeasureHeight();
            return entry.minHeight;
        }

        // Options that fix both heights leave nothing to measure, whatever the text; the width is
        // fixed too so that no measuring of any kind happens.
        [TestCase(GUIAutoLayoutOption.ExactHeight, TestName = "an exact height")]
        [TestCase(GUIAutoLayoutOption.AtLeastHeight, TestName = "an at-least height, which raises the maximum with it")]
        public void WrappedTextWithBothHeightsFixedByOptionsKeepsThem(int kind)
        {
            GUIWordWrapEntry entry = new GUIWordWrapEntry(Wrapping(), new GUIContent("many words that would wrap into lines"),
                                                          new[] {new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactWidth, 100f), new GUIAutoLayoutOption(kind, 40f)});
            Assert.AreEqual(40f, entry.optionMinHeight);
            Assert.AreEqual(40f, entry.optionMaxHeight);
            Assert.AreEqual(40f, HeightPlacedAt(entry, 5));
            Assert.AreEqual(40f, entry.maxHeight);
            Assert.AreEqual(100f, entry.minWidth);
        }

        [Test]
        public void WrappedTextMeasuresItsHeightForThePlacedWidthFromItsOwnCopyOfTheContent()
        {
            GUIContent content = new GUIContent("aaa bbbb");
            GUIWordWrapEntry entry = new GUIWordWrapEntry(null, content, null);
            Assert.AreSame(GUIStyle.none, entry.style);

            GUIStyle style = Wrapping();
            style.font = StyleHost.NewMeasuringFont();
            entry = new GUIWordWrapEntry(style, content, null);
            Assert.AreNotSame(content, entry.sizedContent);
            content.text = "x";
            Assert.AreEqual("aaa bbbb", entry.sizedContent.text);

            // The style's own minimum and maximum (the widest word, the whole line); one line at
            // 200, two at 45.
            float styleMin, styleMax;
            style.CalcMinMaxWidth(entry.sizedContent, out styleMin, out styleMax);
            Assert.AreEqual(20f, HeightPlacedAt(entry, 200));
            Assert.AreEqual(styleMin, entry.minWidth);
            Assert.AreEqual(75f, entry.maxWidth);
            Assert.Less(entry.minWidth, 45f);
            Assert.AreEqual(20f, entry.maxHeight);
            Assert.AreEqual(40f, HeightPlacedAt(entry, 45));
            Assert.AreEqual(40f, entry.maxHeight);

            // One fixed height is kept; the other is measured. A fixed width is not measured over.
            entry = new GUIWordWrapEntry(style, new GUIContent("aaa bbbb"), new[] {new GUIAutoLayoutOption(GUIAutoLayoutOption.AtMostHeight, 500f),
                                                                                     new GUIAutoLayoutOption(GUIAutoLayoutOption.AtLeastWidth, 50f)});
            Assert.AreEqual(40f, HeightPlacedAt(entry, 45));
            Assert.AreEqual(500f, entry.maxHeight);
            Assert.AreEqual(50f, entry.minWidth);
            Assert.AreEqual(50f, entry.maxWidth, "at least raised the maximum with it");
        }

        [TestCase(2f, 100f, 50f, TestName = "ratio 2 at 100 wide is 50 high")]
        [TestCase(0.5f, 30f, 60f, TestName = "ratio one half doubles the width")]
        [TestCase(0f, 100f, 0f, TestName = "ratio 0 keeps the heights of its options")]
        [TestCase(-1f, 100f, 0f, TestName = "a negative ratio keeps them too")]
        public void AnAspectEntryTakesItsHeightFromThePlacedWidth(float aspect, float width, float height)
        {
            GUIAspectEntry entry = new GUIAspectEntry(aspect, null);
            Assert.AreSame(GUIStyle.none, entry.style);
            entry.PlaceHorizontally(0, width);
            entry.MeasureHeight();
            Assert.AreEqual(height, entry.minHeight);
            Assert.AreEqual(height, entry.maxHeight);
        }

        [Test]
        public void TheSpacerStyleNeverStretches()
        {
            GUILayoutUtility.spacerStyle.stretchWidth = true;
            Assert.AreSame(GUILayoutUtility.spacerStyle, GUILayoutUtility.spacerStyle);
            Assert.IsFalse(GUILayoutUtility.spacerStyle.stretchWidth);
        }
    }
}

namespace IMGUIScripts
{
    using System.Runtime.CompilerServices;

    public static class LayoutHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreen(int width, int height);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ForgetScreen();
    }

    // The passes as the GUI bracket drives them: a Layout event records, its end places, the later
    // events take the rectangles back in order.
    [TestFixture]
    public class GUILayoutPassCases
    {
        const int Repaint = 7, Layout = 8;
        const int Behaviour = 424242, Other = 434343;

        [SetUp]
        public void Screen()
        {
            SkinInternals.MasterEventCurrent();
            LayoutHost.SetScreen(320, 480);
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            LayoutHost.ForgetScreen();
            ClipHost.TakeLog();
        }

        static void Begin(int type, int owner)
        {
            GUIHost.BeginPass(type, 0, 0);
            StyleInternals.CallStatic(typeof(GUILayoutUtility), "BeginLayoutPass", owner);
        }

        static void EndLayout(string pass)
        {
            StyleInternals.CallStatic(typeof(GUILayoutUtility), pass);
            GUIHost.EndPass();
        }

        static Rect[] ThreeRects()
        {
            return new[] {GUILayoutUtility.ReserveRect(30, 10), GUILayoutUtility.ReserveRect(40, 20), GUILayoutUtility.ReserveRect(10, 100, 5, 5)};
        }

        [Test]
        public void RectsRecordedInLayoutComeBackInOrderAndAFourthRaises()
        {
            Begin(Layout, Behaviour);
            foreach (Rect placeholder in ThreeRects())
                Assert.AreEqual(new Rect(0, 0, 1, 1), placeholder);
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.LastReservedRect());
            EndLayout("LayoutScreenPass");

            Begin(Repaint, Behaviour);
            try
            {
                ClipHost.TakeLog();
                Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.LastReservedRect());
                Assert.AreEqual(1, ClipHost.TakeLog().Length, "asked before any reservation");
                Rect[] rects = ThreeRects();
                Assert.AreEqual(rects[2], GUILayoutUtility.LastReservedRect());
                // A column at (0, 0) as wide as its widest maximum, 100; the none style stretches,
                // so every child takes the whole width; they stack by their heights.
                Assert.AreEqual(new Rect(0, 0, 100, 10), rects[0]);
                Assert.AreEqual(new Rect(0, 10, 100, 20), rects[1]);
                Assert.AreEqual(new Rect(0, 30, 100, 5), rects[2]);
                ArgumentException thrown = Assert.Throws<ArgumentException>(() => GUILayoutUtility.ReserveRect(1, 1));
                StringAssert.Contains("control 3 of 3", thrown.Message);
                StringAssert.Contains("event 7", thrown.Message);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void TheRootIsTheSmallerOfScreenAndMaximumOrExactlyTheScreen()
        {
            Begin(Layout, Behaviour);
            GUILayoutUtility.ReserveRect(10, 1000, 10, 10);
            EndLayout("LayoutScreenPass");
            GUIAutoLayoutGroup root = (GUIAutoLayoutGroup)typeof(GUILayoutUtility).GetProperty("topLevelGroup", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
            Assert.AreEqual(new Rect(0, 0, 320, 10), root.rect, "the screen's width, the content's height");

            Begin(Layout, Behaviour);
            GUILayoutUtility.ReserveRect(10, 10);
            EndLayout("LayoutFullScreenPass");
            root = (GUIAutoLayoutGroup)typeof(GUILayoutUtility).GetProperty("topLevelGroup", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
            Assert.AreEqual(new Rect(0, 0, 320, 480), root.rect);
        }

        static GUIAutoLayoutGroup TopGroup()
        {
            return (GUIAutoLayoutGroup)typeof(GUILayoutUtility).GetProperty("topLevelGroup", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
        }

        [Test]
        public void WrappedContentAndAspectsRecordEntriesThatFollowTheirPlacedWidth()
        {
            GUIStyle wrapping = new GUIStyle();
            wrapping.wordWrap = true;
            wrapping.font = StyleHost.NewMeasuringFont();
            GUIStyle framed = new GUIStyle();
            framed.margin = new RectOffset(3, 3, 3, 3);
            GUIContent text = new GUIContent("a line of words");

            Begin(Layout, Behaviour);
            GUILayoutUtility.ReserveRect(text, wrapping);
            GUILayoutUtility.ReserveRect(text, new GUIStyle());
            GUILayoutUtility.ReserveAspectRect(2f, framed, new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactWidth, 100f));
            GUIAutoLayoutGroup root = TopGroup();
            EndLayout("LayoutScreenPass");
            Assert.IsInstanceOf<GUIWordWrapEntry>(root.children[0]);
            Assert.AreEqual(typeof(GUIAutoLayoutEntry), root.children[1].GetType(), "text that does not wrap is measured as it stands");
            Assert.IsInstanceOf<GUIAspectEntry>(root.children[2]);
            Assert.AreSame(GUIStyle.none, root.children[2].style, "the aspect form with options drops its style");

            Begin(Repaint, Behaviour);
            try
            {
                Rect wrapped = GUILayoutUtility.ReserveRect(text, wrapping);
                // The column is as wide as its widest maximum, the whole line's 135: one line.
                Assert.AreEqual(135f, wrapped.Width);
                Assert.AreEqual(20f, wrapped.Height);
                GUILayoutUtility.ReserveRect(text, new GUIStyle());
                Rect aspect = GUILayoutUtility.ReserveAspectRect(2f, framed, new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactWidth, 100f));
                Assert.AreEqual(100f, aspect.Width);
                Assert.AreEqual(50f, aspect.Height);
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void TwoBehavioursKeepTheirOwnRects()
        {
            Begin(Layout, Behaviour);
            GUILayoutUtility.ReserveRect(30, 10);
            EndLayout("LayoutScreenPass");
            Begin(Layout, Other);
            GUILayoutUtility.ReserveRect(50, 20);
            GUILayoutUtility.ReserveRect(50, 20);
            EndLayout("LayoutScreenPass");

            Begin(Repaint, Behaviour);
            Assert.AreEqual(30f, GUILayoutUtility.ReserveRect(30, 10).Width);
            GUIHost.EndPass();
            Begin(Repaint, Other);
            Assert.AreEqual(50f, GUILayoutUtility.ReserveRect(50, 20).Width);
            Assert.AreEqual(20f, GUILayoutUtility.ReserveRect(50, 20).Y);
            GUIHost.EndPass();
        }

        [Test]
        public void AGroupWhereAControlWasRecordedRaisesAndClosingTheRootLeavesTheTopGroup()
        {
            Begin(Layout, Behaviour);
            GUILayoutUtility.ReserveRect(30, 10);
            EndLayout("LayoutScreenPass");
            Begin(Repaint, Behaviour);
            try
            {
                Assert.Throws<ArgumentException>(() => StyleInternals.CallStatic(typeof(GUILayoutUtility), "OpenLayoutGroup",
                                                                                   GUIStyle.none, null, typeof(GUIAutoLayoutGroup)));
                object top = typeof(GUILayoutUtility).GetProperty("topLevelGroup", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
                Assert.Throws<InvalidOperationException>(() => StyleInternals.CallStatic(typeof(GUILayoutUtility), "CloseLayoutGroup"));
                Assert.AreSame(top, typeof(GUILayoutUtility).GetProperty("topLevelGroup", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null));
                Assert.Throws<ArgumentException>(() => StyleInternals.CallStatic(typeof(GUILayoutUtility), "CreateLayoutGroup", typeof(GUIAutoLayoutEntry)));
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        // Three GUI functions that record different trees at the same places: every kind of field a
        // reused entry or group could keep from the frame before is set by one and left at its start
        // value by another. Each gives the rectangles it reserved in a later event.
        delegate void Reserve(System.Collections.Generic.List<Rect> rects);

        static GUIStyle s_Stretching, s_Framed;

        static void Options(System.Collections.Generic.List<Rect> rects)
        {
            GUIAutoLayout.BeginHorizontal(GUIAutoLayout.Width(300), GUIAutoLayout.Height(40),
                                          new GUIAutoLayoutOption(GUIAutoLayoutOption.ChildSpacing, 6));
            rects.Add(GUILayoutUtility.ReserveRect(10, 10, s_Stretching, GUIAutoLayout.MinWidth(50), GUIAutoLayout.ExpandHeight(true)));
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.BeginVertical(GUIAutoLayout.MaxWidth(80));
            rects.Add(GUILayoutUtility.ReserveRect(20, 30, s_Framed));
            rects.Add(GUILayoutUtility.ReserveRect(20, 30, s_Framed, GUIAutoLayout.MaxHeight(12)));
            GUIAutoLayout.EndVertical();
            GUIAutoLayout.EndHorizontal();
            rects.Add(GUILayoutUtility.ReserveRect(5, 5, GUIAutoLayout.Width(99)));
        }

        static void Plain(System.Collections.Generic.List<Rect> rects)
        {
            GUIAutoLayout.BeginVertical();
            rects.Add(GUILayoutUtility.ReserveRect(10, 10));
            GUIAutoLayout.BeginHorizontal();
            rects.Add(GUILayoutUtility.ReserveRect(20, 10, s_Framed));
            rects.Add(GUILayoutUtility.ReserveRect(20, 10, s_Framed));
            GUIAutoLayout.EndHorizontal();
            GUIAutoLayout.EndVertical();
            rects.Add(GUILayoutUtility.ReserveRect(30, 10));
            rects.Add(GUILayoutUtility.ReserveRect(30, 10));
        }

        // An entry whose options raise is not recorded; the next one takes its place.
        static void Raising(System.Collections.Generic.List<Rect> rects)
        {
            if (Event.current.type == EventType.Layout)
                Assert.Throws<InvalidCastException>(() => GUILayoutUtility.ReserveRect(
                    70, 70, s_Stretching, GUIAutoLayout.Width(3), new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactHeight, 4)));
            rects.Add(GUILayoutUtility.ReserveRect(15, 15, GUIStyle.none));
        }

        static Rect[] Frame(int owner, Reserve gui)
        {
            System.Collections.Generic.List<Rect> rects = new System.Collections.Generic.List<Rect>();
            Begin(Layout, owner);
            gui(rects);
            EndLayout("LayoutScreenPass");
            rects.Clear();
            Begin(Repaint, owner);
            try
            {
                gui(rects);
            }
            finally
            {
                GUIHost.EndPass();
            }
            return rects.ToArray();
        }

        [Test]
        public void FramesOfOneBehaviourGetTheRectsAFirstFrameWouldWhateverTheFramesBeforeRecorded()
        {
            s_Stretching = new GUIStyle();
            s_Stretching.stretchWidth = true;
            s_Stretching.stretchHeight = true;
            s_Framed = new GUIStyle();
            s_Framed.margin = new RectOffset(3, 5, 7, 2);
            s_Framed.padding = new RectOffset(1, 1, 1, 1);
            s_Framed.stretchWidth = false;
            Reserve[] guis = {Options, Plain, Raising};
            string[] names = {"options", "plain", "raising"};
            Rect[][] first = new Rect[guis.Length][];
            for (int i = 0; i < guis.Length; ++i)
                first[i] = Frame(600000 + i, guis[i]);
            Assert.AreNotEqual(first[0][0], first[1][0], "the trees place their first boxes apart");
            // Each function after each other one, twice over.
            int[] order = {0, 1, 2, 0, 2, 1, 1, 0, 0, 2, 2, 1, 0};
            for (int n = 0; n < order.Length; ++n)
            {
                Rect[] rects = Frame(Behaviour, guis[order[n]]);
                CollectionAssert.AreEqual(first[order[n]], rects, "frame " + n + ": " + names[order[n]]);
            }
        }

        [Test]
        public void AnAreaWhoseSizesItsCallerFixedKeepsThemAndUsedEventsGetThePlaceholder()
        {
            Begin(Layout, Behaviour);
            GUIAutoLayoutGroup area = (GUIAutoLayoutGroup)StyleInternals.CallStatic(typeof(GUILayoutUtility), "OpenLayoutArea",
                                                                                       GUIStyle.none, typeof(GUIAutoLayoutGroup));
            area.minWidth = area.maxWidth = 50;
            area.minHeight = area.maxHeight = 40;
            area.rect = new Rect(30, 60, 0, 0);
            GUILayoutUtility.ReserveRect(10, 200, 10, 200);
            StyleInternals.CallStatic(typeof(GUILayoutUtility), "CloseLayoutGroup");
            EndLayout("LayoutScreenPass");
            Assert.AreEqual(new Rect(30, 60, 50, 40), area.rect, "whatever its content measures");

            Begin(12, Behaviour);
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.ReserveRect(10, 10));
            Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.LastReservedRect());
            GUIHost.EndPass();
        }
    }
}

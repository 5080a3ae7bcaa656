using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace VaravEngine
{
    // One option a script passes to a layout call: a kind and its boxed value (a float for the
    // sizes, an int for the stretch weights and the child spacing).
    public sealed class GUIAutoLayoutOption
    {
        public const int ExactWidth = 0, ExactHeight = 1, AtLeastWidth = 2, AtMostWidth = 3, AtLeastHeight = 4, AtMostHeight = 5,
                           GrowWidth = 6, GrowHeight = 7, ChildSpacing = 13;

        public object value;
        public int kind;

        public GUIAutoLayoutOption(int kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }
    }

    // A rectangle the automatic layout measures and places: recorded in the Layout event, read back
    // in the events after it.
    public class GUIAutoLayoutEntry
    {
        internal GUIStyle m_Style = GUIStyle.none;
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth;
        public int stretchHeight;

        public static Rect placeholderRect = new Rect(0, 0, 1, 1);
        public static int debugIndent;

        public GUIAutoLayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style ?? GUIStyle.none;
        }

        public GUIAutoLayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyLayoutOptions(options);
        }

        // This entry made again as by the constructor with options, for the layout's reuse of a plain
        // entry; a style or option that raises leaves it for the next reuse.
        internal void Remake(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            rect = default(Rect);
            stretchWidth = 0;
            stretchHeight = 0;
            this.style = style;
            // Only a plain entry is made again, and its options do nothing without options.
            if (options != null)
                ApplyLayoutOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                TakeStyleSettings(value);
            }
        }

        public virtual RectOffset outerMargin { get { return m_Style.margin; } }

        public virtual void MeasureWidth() { }
        public virtual void MeasureHeight() { }

        public virtual void PlaceHorizontally(float x, float width)
        {
            rect.X = x;
            rect.Width = width;
        }

        public virtual void PlaceVertically(float y, float height)
        {
            rect.Y = y;
            rect.Height = height;
        }

        public virtual void TakeStyleSettings(GUIStyle style)
        {
            float fixedWidth, fixedHeight;
            bool stretchesWidth, stretchesHeight;
            style.ReadLayoutSettings(out fixedWidth, out fixedHeight, out stretchesWidth, out stretchesHeight);
            stretchWidth = fixedWidth == 0f && stretchesWidth ? 1 : 0;
            stretchHeight = fixedHeight == 0f && stretchesHeight ? 1 : 0;
            m_Style = style;
        }

        // Options apply in array order; a value boxed as the wrong type raises the cast's
        // exception with the earlier ones already applied.
        public virtual void ApplyLayoutOptions(GUIAutoLayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUIAutoLayoutOption option in options)
            {
                switch (option.kind)
                {
                    case GUIAutoLayoutOption.ExactWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case GUIAutoLayoutOption.ExactHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case GUIAutoLayoutOption.AtLeastWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUIAutoLayoutOption.AtMostWidth:
                        maxWidth = (float)option.value;
                        if (minWidth > maxWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUIAutoLayoutOption.AtLeastHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUIAutoLayoutOption.AtMostHeight:
                        maxHeight = (float)option.value;
                        if (minHeight > maxHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUIAutoLayoutOption.GrowWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case GUIAutoLayoutOption.GrowHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0f && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0f && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        protected static string Indent()
        {
            return new string(' ', debugIndent);
        }

        public override string ToString()
        {
            string styleName = style != null ? style.name : "(no style)";
            return Indent() + styleName + " " + GetType().Name + " rect " + rect.XMin + "," + rect.YMin + "," + rect.XMax + "," + rect.YMax +
                   " width " + minWidth + "-" + maxWidth + (stretchWidth != 0 ? " (stretch)" : "") +
                   " height " + minHeight + "-" + maxHeight + (stretchHeight != 0 ? " (stretch)" : "");
        }
    }

    // Children stacked top to bottom or left to right, with the space between them shared out by
    // their sizes and stretch weights.
    public class GUIAutoLayoutGroup : GUIAutoLayoutEntry
    {
        public List<GUIAutoLayoutEntry> children = new List<GUIAutoLayoutEntry>();
        public RectOffset groupMargin = new RectOffset(0, 0, 0, 0);
        public bool vertical = true;
        public bool originAtZero;
        public float spacing;
        public bool windowGroup;
        public int windowId = -1;
        public int cursor;
        public int stretchableChildrenX = 100;
        public int stretchableChildrenY = 100;
        public bool heightOptionGiven;
        public bool widthOptionGiven;
        public float childMinWidth = 100f;
        public float childMaxWidth = 100f;
        public float childMinHeight = 100f;
        public float childMaxHeight = 100f;

        // The fields above take their values first: building the entry part already runs this
        // class's style settings, which write the group margin.
        public GUIAutoLayoutGroup() : base(0f, 0f, 0f, 0f, GUIStyle.none)
        {
        }

        public GUIAutoLayoutGroup(GUIStyle style, GUIAutoLayoutOption[] options) : base(0f, 0f, 0f, 0f, style)
        {
            if (options != null)
                ApplyLayoutOptions(options);
            RectOffset margin = style.margin;
            groupMargin.left = margin.left;
            groupMargin.right = margin.right;
            groupMargin.top = margin.top;
            groupMargin.bottom = margin.bottom;
        }

        // This group made again as by the constructor followed by the style's setter, for the
        // layout's reuse of a plain group. The setter writes every field the empty style's settings
        // would, so they are not taken first.
        internal void Remake(GUIStyle style)
        {
            children.Clear();
            vertical = true;
            originAtZero = false;
            spacing = 0f;
            windowGroup = false;
            windowId = -1;
            cursor = 0;
            stretchableChildrenX = 100;
            stretchableChildrenY = 100;
            heightOptionGiven = false;
            widthOptionGiven = false;
            childMinWidth = 100f;
            childMaxWidth = 100f;
            childMinHeight = 100f;
            childMaxHeight = 100f;
            minWidth = 0f;
            maxWidth = 0f;
            minHeight = 0f;
            maxHeight = 0f;
            rect = default(Rect);
            stretchWidth = 0;
            stretchHeight = 0;
            this.style = style;
        }

        public override RectOffset outerMargin { get { return groupMargin; } }

        public override unsafe void TakeStyleSettings(GUIStyle style)
        {
            base.TakeStyleSettings(style);
            int* from = style.margin.values;
            int* to = groupMargin.values;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = from[3];
        }

        public override void ApplyLayoutOptions(GUIAutoLayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyLayoutOptions(options);
            foreach (GUIAutoLayoutOption option in options)
            {
                switch (option.kind)
                {
                    case GUIAutoLayoutOption.ExactWidth:
                    case GUIAutoLayoutOption.AtLeastWidth:
                    case GUIAutoLayoutOption.AtMostWidth:
                        widthOptionGiven = true;
                        break;
                    case GUIAutoLayoutOption.ExactHeight:
                    case GUIAutoLayoutOption.AtLeastHeight:
                    case GUIAutoLayoutOption.AtMostHeight:
                        heightOptionGiven = true;
                        break;
                    case GUIAutoLayoutOption.ChildSpacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        public void ResetCursor() { cursor = 0; }

        public void AddChild(GUIAutoLayoutEntry entry) { children.Add(entry); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public GUIAutoLayoutEntry NextChild()
        {
            if (cursor < children.Count)
                return children[cursor++];
            throw new ArgumentException(PastTheEnd());
        }

        public Rect PeekNextRect()
        {
            if (cursor < children.Count)
                return children[cursor].rect;
            throw new ArgumentException(PastTheEnd());
        }

        // A later event asked for more controls than the Layout event recorded.
        string PastTheEnd()
        {
            return "The GUI asked for more controls than its Layout event recorded: control " + cursor + " of " + children.Count +
                   " in event " + (int)Event.current.rawType + ". The controls of a GUI call must be the same in every event of a frame.";
        }

        public Rect LastRect()
        {
            if (cursor == 0)
            {
                Debug.LogError("No control has taken a layout rectangle in this group yet");
                return placeholderRect;
            }
            if (cursor <= children.Count)
                return children[cursor - 1].rect;
            Debug.LogError("The last layout rectangle is past the group's end: control " + cursor + " of " + children.Count + " in event " +
                           Event.current.type);
            return placeholderRect;
        }

        // The runtime inlines only the small helpers marked so; these run for every child placed.
        bool HasNoneStyle { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return ReferenceEquals(m_Style, GUIStyle.none); } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static float Clamp(float v, float a, float b)
        {
            if (v < a)
                return a;
            if (v > b)
                return b;
            return v;
        }

        // The measuring and placing below visit every child several times a frame: the children,
        // styles and margins are read through locals, fields and the margins' records in place
        // rather than through the small accessors, which the runtime calls rather than inlines, and
        // the spacer style once a loop rather than once a child (each read sets one of its settings
        // through a native call).
        public override unsafe void MeasureWidth()
        {
            RectOffset padding = m_Style.padding;
            List<GUIAutoLayoutEntry> list = children;
            int count = list.Count;
            if (count == 0)
            {
                minWidth = maxWidth = padding.left + padding.right;
                return;
            }
            GUIStyle spacer = GUILayoutUtility.spacerStyle;
            childMinWidth = childMaxWidth = 0f;
            stretchableChildrenX = 0;
            int before = 0, after = 0;
            if (vertical)
            {
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUIAutoLayoutEntry child = list[i];
                    child.MeasureWidth();
                    RectOffset margin = child.outerMargin;
                    if (!ReferenceEquals(child.m_Style, spacer))
                    {
                        int* m = margin.values;
                        int left = m[0], right = m[1];
                        if (first)
                        {
                            before = left;
                            after = right;
                            first = false;
                        }
                        else
                        {
                            before = left < before ? left : before;
                            after = right < after ? right : after;
                        }
                        childMinWidth = Math.Max(childMinWidth, child.minWidth + left + right);
                        childMaxWidth = Math.Max(childMaxWidth, child.maxWidth + left + right);
                    }
                    stretchableChildrenX += child.stretchWidth;
                }
                childMinWidth -= before + after;
                childMaxWidth -= before + after;
            }
            else
            {
                int previousRight = 0;
                bool first = true;
                float gaps = spacing;
                for (int i = 0; i < count; ++i)
                {
                    GUIAutoLayoutEntry child = list[i];
                    child.MeasureWidth();
                    RectOffset margin = child.outerMargin;
                    if (!ReferenceEquals(child.m_Style, spacer))
                    {
                        int* m = margin.values;
                        int gap = first ? 0 : (previousRight > m[0] ? previousRight : m[0]);
                        first = false;
                        childMinWidth += child.minWidth + gaps + gap;
                        childMaxWidth += child.maxWidth + gaps + gap;
                        previousRight = m[1];
                    }
                    else
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    stretchableChildrenX += child.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                before = list[0].outerMargin.values[0];
                after = previousRight;
            }
            float padLeft, padRight;
            if (!HasNoneStyle || heightOptionGiven)
            {
                int* p = padding.values;
                padLeft = Math.Max(p[0], before);
                padRight = Math.Max(p[1], after);
            }
            else
            {
                int* g = groupMargin.values;
                g[0] = before;
                g[1] = after;
                padLeft = padRight = 0f;
            }
            minWidth = Math.Max(minWidth, childMinWidth + padLeft + padRight);
            if (maxWidth == 0f)
            {
                stretchWidth += stretchableChildrenX + (m_Style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + padLeft + padRight;
            }
            else
            {
                stretchWidth = 0;
            }
            maxWidth = Math.Max(maxWidth, minWidth);
            float fixedWidth = m_Style.fixedWidth;
            if (fixedWidth != 0f)
            {
                minWidth = maxWidth = fixedWidth;
                stretchWidth = 0;
            }
        }

        public override unsafe void MeasureHeight()
        {
            RectOffset padding = m_Style.padding;
            List<GUIAutoLayoutEntry> list = children;
            int count = list.Count;
            if (count == 0)
            {
                minHeight = maxHeight = padding.top + padding.bottom;
                return;
            }
            GUIStyle spacer = GUILayoutUtility.spacerStyle;
            childMinHeight = childMaxHeight = 0f;
            stretchableChildrenY = 0;
            int before = 0, after = 0;
            if (vertical)
            {
                int previousBottom = 0;
                bool first = true;
                float gaps = spacing;
                for (int i = 0; i < count; ++i)
                {
                    GUIAutoLayoutEntry child = list[i];
                    child.MeasureHeight();
                    RectOffset margin = child.outerMargin;
                    if (!ReferenceEquals(child.m_Style, spacer))
                    {
                        int* m = margin.values;
                        int gap = first ? 0 : (previousBottom > m[2] ? previousBottom : m[2]);
                        first = false;
                        childMinHeight += child.minHeight + gaps + gap;
                        childMaxHeight += child.maxHeight + gaps + gap;
                        previousBottom = m[3];
                    }
                    else
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    stretchableChildrenY += child.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                before = list[0].outerMargin.values[2];
                after = previousBottom;
            }
            else
            {
                bool first = true;
                for (int i = 0; i < count; ++i)
                {
                    GUIAutoLayoutEntry child = list[i];
                    child.MeasureHeight();
                    RectOffset margin = child.outerMargin;
                    if (!ReferenceEquals(child.m_Style, spacer))
                    {
                        int* m = margin.values;
                        int top = m[2], bottom = m[3];
                        if (first)
                        {
                            before = top;
                            after = bottom;
                            first = false;
                        }
                        else
                        {
                            before = top < before ? top : before;
                            after = bottom < after ? bottom : after;
                        }
                        childMinHeight = Math.Max(childMinHeight, child.minHeight);
                        childMaxHeight = Math.Max(childMaxHeight, child.maxHeight);
                    }
                    stretchableChildrenY += child.stretchHeight;
                }
            }
            float padTop, padBottom;
            if (!HasNoneStyle || widthOptionGiven)
            {
                int* p = padding.values;
                padTop = Math.Max(p[2], before);
                padBottom = Math.Max(p[3], after);
            }
            else
            {
                int* g = groupMargin.values;
                g[2] = before;
                g[3] = after;
                padTop = padBottom = 0f;
            }
            minHeight = Math.Max(minHeight, childMinHeight + padTop + padBottom);
            if (maxHeight == 0f)
            {
                stretchHeight += stretchableChildrenY + (m_Style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + padTop + padBottom;
            }
            else
            {
                stretchHeight = 0;
            }
            maxHeight = Math.Max(maxHeight, minHeight);
            float fixedHeight = m_Style.fixedHeight;
            if (fixedHeight != 0f)
            {
                minHeight = maxHeight = fixedHeight;
                stretchHeight = 0;
            }
        }

        public override unsafe void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            if (originAtZero)
                x = 0f;
            int* p = m_Style.padding.values;
            if (vertical)
            {
                int* g = groupMargin.values;
                PlaceAcross(x, width, p[0], p[1], g[0], g[1], true);
            }
            else
            {
                PlaceAlong(x, width, p[0], p[1], childMinWidth, childMaxWidth, stretchableChildrenX, true);
            }
        }

        public override unsafe void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (children.Count == 0)
                return;
            if (originAtZero)
                y = 0f;
            int* p = m_Style.padding.values;
            if (vertical)
            {
                PlaceAlong(y, height, p[2], p[3], childMinHeight, childMaxHeight, stretchableChildrenY, false);
            }
            else
            {
                int* g = groupMargin.values;
                PlaceAcross(y, height, p[2], p[3], g[2], g[3], false);
            }
        }

        // Each child across the whole group, inside its margins (or the style's padding). The
        // margins along the direction are ints 0 and 1 of the record horizontally, 2 and 3
        // vertically.
        unsafe void PlaceAcross(float position, float size, int padBefore, int padAfter, int marginBefore, int marginAfter, bool horizontal)
        {
            List<GUIAutoLayoutEntry> list = children;
            int count = list.Count;
            int side = horizontal ? 0 : 2;
            if (!HasNoneStyle)
            {
                for (int i = 0; i < count; ++i)
                {
                    GUIAutoLayoutEntry child = list[i];
                    int* m = child.outerMargin.values + side;
                    float before = m[0] > padBefore ? m[0] : padBefore;
                    float childSize = size - (m[1] > padAfter ? m[1] : padAfter) - before;
                    if (horizontal)
                        child.PlaceHorizontally(position + before, child.stretchWidth != 0 ? childSize : Clamp(childSize, child.minWidth, child.maxWidth));
                    else
                        child.PlaceVertically(position + before, child.stretchHeight != 0 ? childSize : Clamp(childSize, child.minHeight, child.maxHeight));
                }
                return;
            }
            float groupPosition = position - marginBefore;
            float groupSize = size + marginBefore + marginAfter;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = list[i];
                int* m = child.outerMargin.values + side;
                int before = m[0];
                float childSize = groupSize - (before + m[1]);
                if (horizontal)
                    child.PlaceHorizontally(groupPosition + before, child.stretchWidth != 0 ? childSize : Clamp(childSize, child.minWidth, child.maxWidth));
                else
                    child.PlaceVertically(groupPosition + before, child.stretchHeight != 0 ? childSize : Clamp(childSize, child.minHeight, child.maxHeight));
            }
        }

        // The children one after the other, sharing the space between their minimum and maximum
        // sizes evenly and what is beyond the maxima by their stretch weights.
        unsafe void PlaceAlong(float position, float size, int padBefore, int padAfter, float childMin, float childMax, int stretchable, bool horizontal)
        {
            List<GUIAutoLayoutEntry> list = children;
            int count = list.Count;
            int side = horizontal ? 0 : 2;
            if (!HasNoneStyle)
            {
                float before = padBefore, after = padAfter;
                if (count > 0)
                {
                    before = Math.Max(before, list[0].outerMargin.values[side]);
                    after = Math.Max(after, list[count - 1].outerMargin.values[side + 1]);
                }
                position += before;
                size -= after + before;
            }
            float available = size - spacing * (count - 1);
            float t = 0f;
            if (childMin != childMax)
                t = Clamp((available - childMin) / (childMax - childMin), 0f, 1f);
            float extra = 0f;
            if (available > childMax && stretchable > 0)
                extra = (available - childMax) / stretchable;
            int previousAfter = 0;
            bool first = true;
            GUIStyle spacer = count > 0 ? GUILayoutUtility.spacerStyle : null;
            float gaps = spacing;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = list[i];
                float childSize = horizontal ? child.minWidth + (child.maxWidth - child.minWidth) * t + extra * child.stretchWidth
                                             : child.minHeight + (child.maxHeight - child.minHeight) * t + extra * child.stretchHeight;
                if (!ReferenceEquals(child.m_Style, spacer))
                {
                    int* m = child.outerMargin.values + side;
                    int marginBefore = first ? 0 : m[0];
                    first = false;
                    position += previousAfter > marginBefore ? previousAfter : marginBefore;
                    previousAfter = m[1];
                }
                if (horizontal)
                    child.PlaceHorizontally(Mathf.Round(position), Mathf.Round(childSize));
                else
                    child.PlaceVertically(Mathf.Round(position), Mathf.Round(childSize));
                position += childSize + gaps;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            string indent = Indent();
            text.Append(base.ToString()).Append(" {child height ").Append(childMinHeight).Append("}\n");
            debugIndent += 4;
            foreach (GUIAutoLayoutEntry child in children)
                text.Append(child.ToString()).Append('\n');
            debugIndent -= 4;
            text.Append(indent).Append(']');
            return text.ToString();
        }
    }

    // Wrapped text: its height follows the width the placing gave it, so the height is measured
    // only after the widths are placed.
    public class GUIWordWrapEntry : GUIAutoLayoutEntry
    {
        // A copy: the caller's content is often a shared temporary that the next control rewrites
        // before this entry is measured.
        public GUIContent sizedContent;
        public float optionMinHeight;
        public float optionMaxHeight;

        public GUIWordWrapEntry(GUIStyle style, GUIContent content, GUIAutoLayoutOption[] options) : base(0f, 0f, 0f, 0f, style)
        {
            sizedContent = new GUIContent(content);
            ApplyLayoutOptions(options);
            optionMinHeight = minHeight;
            optionMaxHeight = maxHeight;
        }

        public override void MeasureWidth()
        {
            if (minWidth != 0f && maxWidth != 0f)
                return;
            float measuredMin, measuredMax;
            style.CalcMinMaxWidth(sizedContent, out measuredMin, out measuredMax);
            if (minWidth == 0f)
                minWidth = measuredMin;
            if (maxWidth == 0f)
                maxWidth = measuredMax;
        }

        public override void MeasureHeight()
        {
            if (optionMinHeight != 0f && optionMaxHeight != 0f)
                return;
            float height = style.CalcHeight(sizedContent, rect.Width);
            minHeight = optionMinHeight != 0f ? optionMinHeight : height;
            maxHeight = optionMaxHeight != 0f ? optionMaxHeight : height;
        }
    }

    // A rectangle that keeps its width-to-height ratio: the height follows the placed width.
    public class GUIAspectEntry : GUIAutoLayoutEntry
    {
        public float aspectRatio;

        public GUIAspectEntry(float aspect, GUIAutoLayoutOption[] options) : base(0f, 0f, 0f, 0f, GUIStyle.none)
        {
            aspectRatio = aspect;
            ApplyLayoutOptions(options);
        }

        // A ratio of 0 (or one that is not a finite positive number) has no height to give: the
        // entry keeps the heights its options set instead of an infinite or negative one that
        // would throw the whole tree's placing off.
        public override void MeasureHeight()
        {
            if (!(aspectRatio > 0f) || float.IsInfinity(aspectRatio))
                return;
            minHeight = maxHeight = rect.Width / aspectRatio;
        }
    }
    // The group behind a laid-out scroll view: laid out like a vertical group, it asks its parent
    // for little room in the directions it scrolls, and when it gets less than its content needs it
    // gives the content what it needs and records that, for the view to scroll over.
    public class GUIAutoLayoutScrollGroup : GUIAutoLayoutGroup
    {
        // What a scrolling direction asks its parent for at most, whatever the content's size.
        const float kScrollingMinimum = 32f;

        public GUIStyle horizontalScrollbarStyle;
        public GUIStyle verticalScrollbarStyle;
        public float measuredMinWidth;
        public float measuredMaxWidth;
        public float measuredMinHeight;
        public float measuredMaxHeight;
        public float contentWidth;
        public float contentHeight;
        public bool scrollsHorizontally;
        public bool scrollsVertically;
        public bool showsHorizontalScrollbar;
        public bool showsVerticalScrollbar;

        public GUIAutoLayoutScrollGroup()
        {
            scrollsHorizontally = true;
            scrollsVertically = true;
        }

        float HorizontalBarRoom { get { return horizontalScrollbarStyle.fixedHeight + horizontalScrollbarStyle.margin.top; } }
        float VerticalBarRoom { get { return verticalScrollbarStyle.fixedWidth + verticalScrollbarStyle.margin.left; } }

        public override void MeasureWidth()
        {
            float mn = minWidth, mx = maxWidth;
            if (scrollsHorizontally)
                minWidth = maxWidth = 0f;
            base.MeasureWidth();
            measuredMinWidth = minWidth;
            measuredMaxWidth = maxWidth;
            if (!scrollsHorizontally)
                return;
            if (minWidth > kScrollingMinimum)
                minWidth = kScrollingMinimum;
            if (mn != 0f)
                minWidth = mn;
            if (mx != 0f)
            {
                maxWidth = mx;
                stretchWidth = 0;
            }
        }

        public override void MeasureHeight()
        {
            float mn = minHeight, mx = maxHeight;
            if (scrollsVertically)
                minHeight = maxHeight = 0f;
            base.MeasureHeight();
            measuredMinHeight = minHeight;
            measuredMaxHeight = maxHeight;
            if (showsHorizontalScrollbar)
            {
                float room = HorizontalBarRoom;
                minHeight += room;
                maxHeight += room;
            }
            if (!scrollsVertically)
                return;
            if (minHeight > kScrollingMinimum)
                minHeight = kScrollingMinimum;
            if (mn != 0f)
                minHeight = mn;
            if (mx != 0f)
            {
                maxHeight = mx;
                stretchHeight = 0;
            }
        }

        public override void PlaceHorizontally(float x, float width)
        {
            float cw = width;
            if (showsVerticalScrollbar)
                cw -= VerticalBarRoom;
            if (scrollsHorizontally && cw < measuredMinWidth)
            {
                showsHorizontalScrollbar = true;
                minWidth = measuredMinWidth;
                maxWidth = measuredMaxWidth;
                base.PlaceHorizontally(x, measuredMinWidth);
                rect.Width = width;
                contentWidth = measuredMinWidth;
                return;
            }
            showsHorizontalScrollbar = false;
            if (scrollsHorizontally)
            {
                minWidth = measuredMinWidth;
                maxWidth = measuredMaxWidth;
            }
            base.PlaceHorizontally(x, cw);
            rect.Width = width;
            contentWidth = cw;
        }

        public override void PlaceVertically(float y, float height)
        {
            float ah = height;
            if (showsHorizontalScrollbar)
                ah -= HorizontalBarRoom;
            if (scrollsVertically && ah < measuredMinHeight)
            {
                // The content has just become taller than the view: it goes beside the vertical bar
                // that will now show, and what depends on its width is measured again there.
                if (!showsHorizontalScrollbar && !showsVerticalScrollbar)
                {
                    contentWidth = rect.Width - VerticalBarRoom;
                    if (contentWidth < measuredMinWidth)
                        contentWidth = measuredMinWidth;
                    float keptWidth = rect.Width;
                    PlaceHorizontally(rect.X, contentWidth);
                    MeasureHeight();
                    rect.Width = keptWidth;
                }
                float keptMin = minHeight, keptMax = maxHeight;
                minHeight = measuredMinHeight;
                maxHeight = measuredMaxHeight;
                base.PlaceVertically(y, measuredMinHeight);
                minHeight = keptMin;
                maxHeight = keptMax;
                rect.Height = height;
                contentHeight = measuredMinHeight;
                return;
            }
            if (scrollsVertically)
            {
                minHeight = measuredMinHeight;
                maxHeight = measuredMaxHeight;
            }
            base.PlaceVertically(y, ah);
            rect.Height = height;
            contentHeight = ah;
        }
    }

    // A grid of equal cells sized from its contents, its columns, the button style and the options;
    // its sizes are fixed when it is made.
    public class GUIGridEntry : GUIAutoLayoutEntry
    {
        public int cellCount;
        public int columns;
        public float minCellWidth = -1f;
        public float maxCellWidth = -1f;
        public float minCellHeight = -1f;
        public float maxCellHeight = -1f;

        public GUIGridEntry(GUIContent[] contents, int columns, GUIStyle buttonStyle, GUIAutoLayoutOption[] options)
            : base(0f, 0f, 0f, 0f, GUIStyle.none)
        {
            cellCount = contents.Length;
            this.columns = columns;
            TakeStyleSettings(buttonStyle);
            ApplyLayoutOptions(options);
            if (columns == 0 || cellCount == 0)
                return;
            int rows = RowCount();
            RectOffset margin = buttonStyle.margin;
            float hs = Mathf.Max(margin.left, margin.right) * (columns - 1);
            float vs = Mathf.Max(margin.top, margin.bottom) * (rows - 1);
            if (buttonStyle.fixedWidth != 0f)
                minCellWidth = maxCellWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0f)
                minCellHeight = maxCellHeight = buttonStyle.fixedHeight;
            if (minCellWidth == -1f)
            {
                if (minWidth != 0f)
                    minCellWidth = (minWidth - hs) / columns;
                if (maxWidth != 0f)
                    maxCellWidth = (maxWidth - hs) / columns;
            }
            if (minCellHeight == -1f)
            {
                if (minHeight != 0f)
                    minCellHeight = (minHeight - vs) / rows;
                if (maxHeight != 0f)
                    maxCellHeight = (maxHeight - vs) / rows;
            }
            if (minCellWidth == -1f || maxCellWidth == -1f || minCellHeight == -1f || maxCellHeight == -1f)
            {
                float widest = 0f, tallest = 0f;
                foreach (GUIContent content in contents)
                {
                    Vector2 size = buttonStyle.CalcSize(content);
                    widest = Mathf.Max(widest, size.x);
                    tallest = Mathf.Max(tallest, size.y);
                }
                if (minCellWidth == -1f)
                    minCellWidth = maxCellWidth != -1f ? Mathf.Min(widest, maxCellWidth) : widest;
                if (maxCellWidth == -1f)
                    maxCellWidth = minCellWidth != -1f ? Mathf.Max(widest, minCellWidth) : widest;
                if (minCellHeight == -1f)
                    minCellHeight = maxCellHeight != -1f ? Mathf.Min(tallest, maxCellHeight) : tallest;
                if (maxCellHeight == -1f)
                    maxCellHeight = minCellHeight != -1f ? Mathf.Max(tallest, minCellHeight) : tallest;
            }
            minWidth = minCellWidth * columns + hs;
            maxWidth = maxCellWidth * columns + hs;
            minHeight = minCellHeight * rows + vs;
            maxHeight = maxCellHeight * rows + vs;
        }

        public int RowCount()
        {
            int rows = cellCount / columns;
            if (cellCount % columns != 0)
                ++rows;
            return rows;
        }
    }

    // The GUI's controls without a rectangle: each asks the automatic layout for its rectangle from
    // its content, style and options, then runs the control of the same kind with it. Groups, areas
    // and windows open and close layout groups around what they hold.
    public sealed class GUIAutoLayout
    {
        // What sliders and scrollbars are measured with, through their track style.
        const string kHorizontalSample = "mmmmmmmmmm";
        const string kVerticalSliderSample = "\n\n\n\n\n\n\n\n\n";
        const string kVerticalScrollbarSample = "\n\n\n\n\n\n\n\n\n\n";
        // Far above any control's own stretch, so that a flexible gap takes the spare room.
        const int kFlexibleSpaceWeight = 10000;
        // What a scroll view's one style is followed by in the names of its bars' styles.
        const string kVerticalScrollbarSuffix = " vertical scrollbar";
        const string kHorizontalScrollbarSuffix = " horizontal scrollbar";

        public GUIAutoLayout()
        {
        }

        public static GUIAutoLayoutOption Width(float width) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactWidth, width); }
        public static GUIAutoLayoutOption Height(float height) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactHeight, height); }
        public static GUIAutoLayoutOption MinWidth(float minWidth) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.AtLeastWidth, minWidth); }
        public static GUIAutoLayoutOption MaxWidth(float maxWidth) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.AtMostWidth, maxWidth); }
        public static GUIAutoLayoutOption MinHeight(float minHeight) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.AtLeastHeight, minHeight); }
        public static GUIAutoLayoutOption MaxHeight(float maxHeight) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.AtMostHeight, maxHeight); }
        public static GUIAutoLayoutOption ExpandWidth(bool expand) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.GrowWidth, expand ? 1 : 0); }
        public static GUIAutoLayoutOption ExpandHeight(bool expand) { return new GUIAutoLayoutOption(GUIAutoLayoutOption.GrowHeight, expand ? 1 : 0); }

        // Without any skin the default styles are the empty style, as in the GUI's own controls.
        static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> part)
        {
            GUISkin current = GUI.GetCurrentSkin();
            return ReferenceEquals(current, null) ? GUIStyle.none : part(current);
        }

        static Rect Reserve(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            return GUILayoutUtility.ReserveRect(content, style, options);
        }

        public static void Label(Texture image, params GUIAutoLayoutOption[] options) { DoLabel(GUIContent.Shared(image), SkinStyle(s => s.label), options); }
        public static void Label(string text, params GUIAutoLayoutOption[] options) { DoLabel(GUIContent.Shared(text), SkinStyle(s => s.label), options); }
        public static void Label(GUIContent content, params GUIAutoLayoutOption[] options) { DoLabel(content, SkinStyle(s => s.label), options); }
        public static void Label(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { DoLabel(GUIContent.Shared(image), style, options); }
        public static void Label(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { DoLabel(GUIContent.Shared(text), style, options); }
        public static void Label(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { DoLabel(content, style, options); }

        static void DoLabel(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUI.Label(Reserve(content, style, options), content, style);
        }

        public static void Box(Texture image, params GUIAutoLayoutOption[] options) { DoBox(GUIContent.Shared(image), SkinStyle(s => s.box), options); }
        public static void Box(string text, params GUIAutoLayoutOption[] options) { DoBox(GUIContent.Shared(text), SkinStyle(s => s.box), options); }
        public static void Box(GUIContent content, params GUIAutoLayoutOption[] options) { DoBox(content, SkinStyle(s => s.box), options); }
        public static void Box(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { DoBox(GUIContent.Shared(image), style, options); }
        public static void Box(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { DoBox(GUIContent.Shared(text), style, options); }
        public static void Box(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { DoBox(content, style, options); }

        static void DoBox(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUI.Box(Reserve(content, style, options), content, style);
        }

        public static bool Button(Texture image, params GUIAutoLayoutOption[] options) { return DoButton(GUIContent.Shared(image), SkinStyle(s => s.button), options); }
        public static bool Button(string text, params GUIAutoLayoutOption[] options) { return DoButton(GUIContent.Shared(text), SkinStyle(s => s.button), options); }
        public static bool Button(GUIContent content, params GUIAutoLayoutOption[] options) { return DoButton(content, SkinStyle(s => s.button), options); }
        public static bool Button(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoButton(GUIContent.Shared(image), style, options); }
        public static bool Button(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoButton(GUIContent.Shared(text), style, options); }
        public static bool Button(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoButton(content, style, options); }

        static bool DoButton(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            return GUI.Button(Reserve(content, style, options), content, style);
        }

        public static bool RepeatButton(Texture image, params GUIAutoLayoutOption[] options) { return DoRepeatButton(GUIContent.Shared(image), SkinStyle(s => s.button), options); }
        public static bool RepeatButton(string text, params GUIAutoLayoutOption[] options) { return DoRepeatButton(GUIContent.Shared(text), SkinStyle(s => s.button), options); }
        public static bool RepeatButton(GUIContent content, params GUIAutoLayoutOption[] options) { return DoRepeatButton(content, SkinStyle(s => s.button), options); }
        public static bool RepeatButton(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoRepeatButton(GUIContent.Shared(image), style, options); }
        public static bool RepeatButton(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoRepeatButton(GUIContent.Shared(text), style, options); }
        public static bool RepeatButton(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoRepeatButton(content, style, options); }

        static bool DoRepeatButton(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            return GUI.RepeatButton(Reserve(content, style, options), content, style);
        }

        public static bool Toggle(bool value, Texture image, params GUIAutoLayoutOption[] options) { return DoToggle(value, GUIContent.Shared(image), SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, string text, params GUIAutoLayoutOption[] options) { return DoToggle(value, GUIContent.Shared(text), SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, GUIContent content, params GUIAutoLayoutOption[] options) { return DoToggle(value, content, SkinStyle(s => s.toggle), options); }
        public static bool Toggle(bool value, Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoToggle(value, GUIContent.Shared(image), style, options); }
        public static bool Toggle(bool value, string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoToggle(value, GUIContent.Shared(text), style, options); }
        public static bool Toggle(bool value, GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoToggle(value, content, style, options); }

        static bool DoToggle(bool value, GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            return GUI.Toggle(Reserve(content, style, options), value, content, style);
        }

        public static string TextField(string text, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, -1, false, SkinStyle(s => s.textField), options); }
        public static string TextField(string text, int maxLength, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, maxLength, false, SkinStyle(s => s.textField), options); }
        public static string TextField(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, -1, false, style, options); }
        // This form edits in multi-line mode, as scripts written against it expect.
        public static string TextField(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, maxLength, true, style, options); }
        public static string TextArea(string text, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, -1, true, SkinStyle(s => s.textArea), options); }
        public static string TextArea(string text, int maxLength, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, maxLength, true, SkinStyle(s => s.textArea), options); }
        public static string TextArea(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, -1, true, style, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options) { return DoTextFieldLayout(text, maxLength, true, style, options); }

        // A focused field is measured with the characters still being composed, so that they fit;
        // it edits the plain text.
        static string DoTextFieldLayout(string text, int maxLength, bool multiline, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            GUIContent content = GUIContent.Shared(text);
            if (GUIUtility.keyboardControl == id)
                content = GUIContent.Shared(text + Input.compositionString);
            Rect position = Reserve(content, style, options);
            if (GUIUtility.keyboardControl == id)
                content = GUIContent.Shared(text);
            GUI.DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(string password, char maskChar, params GUIAutoLayoutOption[] options)
        {
            return DoPasswordField(password, maskChar, -1, SkinStyle(s => s.textField), options);
        }

        public static string PasswordField(string password, char maskChar, int maxLength, params GUIAutoLayoutOption[] options)
        {
            return DoPasswordField(password, maskChar, maxLength, SkinStyle(s => s.textField), options);
        }

        public static string PasswordField(string password, char maskChar, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return DoPasswordField(password, maskChar, -1, style, options);
        }

        public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return DoPasswordField(password, maskChar, maxLength, style, options);
        }

        // Measured with the skin's text field whatever style draws it.
        static string DoPasswordField(string password, char maskChar, int maxLength, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIContent content = GUIContent.Shared(GUI.MaskedText(password, maskChar));
            Rect position = Reserve(content, SkinStyle(s => s.textField), options);
            return GUI.PasswordField(position, password, maskChar, maxLength, style);
        }

        public static int Toolbar(int selected, string[] texts, params GUIAutoLayoutOption[] options)
        {
            return Toolbar(selected, GUIContent.ToContents(texts), SkinStyle(s => s.button), options);
        }

        public static int Toolbar(int selected, Texture[] images, params GUIAutoLayoutOption[] options)
        {
            return Toolbar(selected, GUIContent.ToContents(images), SkinStyle(s => s.button), options);
        }

        public static int Toolbar(int selected, GUIContent[] contents, params GUIAutoLayoutOption[] options)
        {
            return Toolbar(selected, contents, SkinStyle(s => s.button), options);
        }

        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return Toolbar(selected, GUIContent.ToContents(texts), style, options);
        }

        public static int Toolbar(int selected, Texture[] images, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return Toolbar(selected, GUIContent.ToContents(images), style, options);
        }

        // As wide as its widest cell times the count, with the gaps between the cells' margins.
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIStyle first, middle, last;
            GUI.FindStyles(ref style, out first, out middle, out last, GUISkin.FirstCellSuffix, GUISkin.MiddleCellSuffix, GUISkin.LastCellSuffix);
            int count = contents.Length;
            // Two cells are drawn with the first and last styles, so they are measured with them.
            GUIStyle current = count > 1 ? first : style;
            GUIStyle next = count > 2 ? middle : count == 2 ? last : style;
            GUIStyle end = count > 1 ? last : style;
            float margins = current.margin.left;
            float width = 0f, height = 0f;
            for (int i = 0; i < count; ++i)
            {
                if (i == count - 2 && i > 0)
                {
                    current = next;
                    next = end;
                }
                if (i == count - 1)
                    current = end;
                Vector2 size = current.CalcSize(contents[i]);
                width = Mathf.Max(width, size.x);
                height = Mathf.Max(height, size.y);
                margins += i == count - 1 ? current.margin.right : Mathf.Max(current.margin.right, next.margin.left);
            }
            Rect position = GUILayoutUtility.ReserveRect(width * count + margins, height, style, options);
            return GUI.Toolbar(position, selected, contents, style);
        }

        public static int SelectionGrid(int selected, string[] texts, int xCount, params GUIAutoLayoutOption[] options)
        {
            return SelectionGrid(selected, GUIContent.ToContents(texts), xCount, SkinStyle(s => s.button), options);
        }

        public static int SelectionGrid(int selected, Texture[] images, int xCount, params GUIAutoLayoutOption[] options)
        {
            return SelectionGrid(selected, GUIContent.ToContents(images), xCount, SkinStyle(s => s.button), options);
        }

        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, params GUIAutoLayoutOption[] options)
        {
            return SelectionGrid(selected, contents, xCount, SkinStyle(s => s.button), options);
        }

        public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return SelectionGrid(selected, GUIContent.ToContents(texts), xCount, style, options);
        }

        public static int SelectionGrid(int selected, Texture[] images, int xCount, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return SelectionGrid(selected, GUIContent.ToContents(images), xCount, style, options);
        }

        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.SelectionGrid(GUILayoutUtility.ReserveGridRect(contents, xCount, style, options), selected, contents, xCount, style);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUIAutoLayoutOption[] options)
        {
            return HorizontalSlider(value, leftValue, rightValue, SkinStyle(s => s.horizontalSlider), SkinStyle(s => s.horizontalSliderThumb), options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect position = Reserve(GUIContent.Shared(kHorizontalSample), slider, options);
            return GUI.HorizontalSlider(position, value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUIAutoLayoutOption[] options)
        {
            return VerticalSlider(value, topValue, bottomValue, SkinStyle(s => s.verticalSlider), SkinStyle(s => s.verticalSliderThumb), options);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect position = Reserve(GUIContent.Shared(kVerticalSliderSample), slider, options);
            return GUI.VerticalSlider(position, value, topValue, bottomValue, slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, params GUIAutoLayoutOption[] options)
        {
            return HorizontalScrollbar(value, size, leftValue, rightValue, SkinStyle(s => s.horizontalScrollbar), options);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect position = Reserve(GUIContent.Shared(kHorizontalSample), style, options);
            return GUI.HorizontalScrollbar(position, value, size, leftValue, rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, params GUIAutoLayoutOption[] options)
        {
            return VerticalScrollbar(value, size, topValue, bottomValue, SkinStyle(s => s.verticalScrollbar), options);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect position = Reserve(GUIContent.Shared(kVerticalScrollbarSample), style, options);
            return GUI.VerticalScrollbar(position, value, size, topValue, bottomValue, style);
        }

        public static void Space(float pixels)
        {
            GUIUtility.EnsureInsideOnGUI();
            if (GUILayoutUtility.topLevelGroup.vertical)
                GUILayoutUtility.ReserveRect(0f, pixels, GUILayoutUtility.spacerStyle, Height(pixels));
            else
                GUILayoutUtility.ReserveRect(pixels, 0f, GUILayoutUtility.spacerStyle, Width(pixels));
        }

        public static void FlexibleSpace()
        {
            GUIUtility.EnsureInsideOnGUI();
            GUIAutoLayoutOption option = GUILayoutUtility.topLevelGroup.vertical ? ExpandHeight(true) : ExpandWidth(true);
            option.value = kFlexibleSpaceWeight;
            GUILayoutUtility.ReserveRect(0f, 0f, GUILayoutUtility.spacerStyle, option);
        }

        public static void BeginHorizontal(params GUIAutoLayoutOption[] options) { BeginHorizontal(GUIContent.none, GUIStyle.none, options); }
        public static void BeginHorizontal(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontal(GUIContent.none, style, options); }
        public static void BeginHorizontal(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontal(GUIContent.Shared(text), style, options); }
        public static void BeginHorizontal(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontal(GUIContent.Shared(image), style, options); }

        public static void BeginHorizontal(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenLayoutGroup(style, options, typeof(GUIAutoLayoutGroup));
            group.vertical = false;
            if (!ReferenceEquals(style, GUIStyle.none) || !ReferenceEquals(content, GUIContent.none))
                GUI.Box(group.rect, content, style);
        }

        public static void EndHorizontal() { GUILayoutUtility.CloseLayoutGroup(); }

        public static void BeginVertical(params GUIAutoLayoutOption[] options) { BeginVertical(GUIContent.none, GUIStyle.none, options); }
        public static void BeginVertical(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVertical(GUIContent.none, style, options); }
        public static void BeginVertical(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVertical(GUIContent.Shared(text), style, options); }
        public static void BeginVertical(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVertical(GUIContent.Shared(image), style, options); }

        // Only a style draws a vertical group's box; a caption alone does not.
        public static void BeginVertical(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenLayoutGroup(style, options, typeof(GUIAutoLayoutGroup));
            group.vertical = true;
            if (!ReferenceEquals(style, GUIStyle.none))
                GUI.Box(group.rect, content, style);
        }

        public static void EndVertical() { GUILayoutUtility.CloseLayoutGroup(); }

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.Shared(text), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, Texture image) { BeginArea(screenRect, GUIContent.Shared(image), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIContent content) { BeginArea(screenRect, content, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
        public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.Shared(text), style); }
        public static void BeginArea(Rect screenRect, Texture image, GUIStyle style) { BeginArea(screenRect, GUIContent.Shared(image), style); }

        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.EnsureInsideOnGUI();
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenLayoutArea(style, typeof(GUIAutoLayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.originAtZero = true;
                group.minWidth = group.maxWidth = screenRect.Width;
                group.minHeight = group.maxHeight = screenRect.Height;
                group.rect = Rect.FromMinMax(screenRect.X, screenRect.Y, group.rect.XMax, group.rect.YMax);
            }
            GUI.BeginGroup(group.rect, content, style);
        }

        public static void EndArea()
        {
            GUIUtility.EnsureInsideOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.LayoutCache active = GUILayoutUtility.current;
            active.openGroups.Pop();
            active.topLevelGroup = (GUIAutoLayoutGroup)active.openGroups.Peek();
            GUI.EndGroup();
        }

        public static Vector2 BeginScrollArea(Vector2 scrollPosition, params GUIAutoLayoutOption[] options)
        {
            return BeginScrollArea(scrollPosition, false, false, SkinStyle(s => s.horizontalScrollbar), SkinStyle(s => s.verticalScrollbar),
                                   SkinStyle(s => s.scrollView), options);
        }

        public static Vector2 BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, params GUIAutoLayoutOption[] options)
        {
            return BeginScrollArea(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, SkinStyle(s => s.horizontalScrollbar),
                                   SkinStyle(s => s.verticalScrollbar), SkinStyle(s => s.scrollView), options);
        }

        public static Vector2 BeginScrollArea(Vector2 scrollPosition, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, params GUIAutoLayoutOption[] options)
        {
            return BeginScrollArea(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, SkinStyle(s => s.scrollView), options);
        }

        public static Vector2 BeginScrollArea(Vector2 scrollPosition, GUIStyle style)
        {
            return BeginScrollArea(scrollPosition, style, null);
        }

        // The bars are found by the style's name, falling back to the skin's own; the style is the
        // background.
        public static Vector2 BeginScrollArea(Vector2 scrollPosition, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUISkin skin = GUI.GetCurrentSkin();
            string baseName = style.name;
            GUIStyle vertical = ReferenceEquals(skin, null) ? null : skin.FindStyle(baseName + kVerticalScrollbarSuffix);
            if (vertical == null)
                vertical = SkinStyle(s => s.verticalScrollbar);
            GUIStyle horizontal = ReferenceEquals(skin, null) ? null : skin.FindStyle(baseName + kHorizontalScrollbarSuffix);
            if (horizontal == null)
                horizontal = SkinStyle(s => s.horizontalScrollbar);
            return BeginScrollArea(scrollPosition, false, false, horizontal, vertical, style, options);
        }

        public static Vector2 BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, params GUIAutoLayoutOption[] options)
        {
            return BeginScrollArea(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                   SkinStyle(s => s.scrollView), options);
        }

        // The options reach the group at the Layout event only.
        public static Vector2 BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, GUIStyle background, params GUIAutoLayoutOption[] options)
        {
            GUIUtility.EnsureInsideOnGUI();
            GUIAutoLayoutScrollGroup group =
                (GUIAutoLayoutScrollGroup)GUILayoutUtility.OpenLayoutGroup(background, null, typeof(GUIAutoLayoutScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.originAtZero = true;
                group.vertical = true;
                group.stretchWidth = 1;
                group.stretchHeight = 1;
                group.verticalScrollbarStyle = verticalScrollbar;
                group.horizontalScrollbarStyle = horizontalScrollbar;
                group.showsVerticalScrollbar = alwaysShowVertical;
                group.showsHorizontalScrollbar = alwaysShowHorizontal;
                group.ApplyLayoutOptions(options);
            }
            return GUI.BeginScrollArea(group.rect, scrollPosition, new Rect(0f, 0f, group.contentWidth, group.contentHeight), alwaysShowHorizontal,
                                       alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndScrollArea() { EndScrollArea(true); }

        public static void EndScrollArea(bool handleScrollWheel)
        {
            GUILayoutUtility.CloseLayoutGroup();
            GUI.EndScrollArea(handleScrollWheel);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Shared(text), SkinStyle(s => s.window), options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Shared(image), SkinStyle(s => s.window), options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, content, SkinStyle(s => s.window), options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Shared(text), style, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, GUIContent.Shared(image), style, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return DoWindow(id, screenRect, func, content, style, options);
        }

        static Rect DoWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIUtility.EnsureInsideOnGUI();
            LayoutWindowFunction record = new LayoutWindowFunction(func, options, style, screenRect);
            return GUI.Window(id, screenRect, record.Run, content, style);
        }

        // What a laid-out window keeps between its declaration and its function: the window's own
        // cache gets a root group at the window's place at every Layout event.
        sealed class LayoutWindowFunction
        {
            readonly GUI.WindowFunction m_Func;
            readonly GUIAutoLayoutOption[] m_Options;
            readonly GUIStyle m_Style;
            readonly Rect m_ScreenRect;

            public LayoutWindowFunction(GUI.WindowFunction func, GUIAutoLayoutOption[] options, GUIStyle style, Rect screenRect)
            {
                m_Func = func;
                m_Options = options;
                m_Style = style;
                m_ScreenRect = screenRect;
            }

            public void Run(int id)
            {
                GUIAutoLayoutGroup root = GUILayoutUtility.topLevelGroup;
                if (Event.current.type == EventType.Layout)
                {
                    root.originAtZero = true;
                    root.rect = m_ScreenRect;
                    if (m_Options != null)
                        root.ApplyLayoutOptions(m_Options);
                    root.windowGroup = true;
                    root.windowId = id;
                    root.style = m_Style;
                }
                else
                {
                    root.ResetCursor();
                }
                m_Func(id);
            }
        }
    }
}

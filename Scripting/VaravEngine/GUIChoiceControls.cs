using System;

namespace VaravEngine
{
    // Toggles, toolbars and selection grids. The toggle is decided natively; toolbars and grids
    // share one button grid that lays out the cells, follows the press and draws the cells with a
    // first, middle and last style so that a row of buttons can look joined.
    public partial class GUI
    {
        // Bigger than any squared distance on a screen: a release farther off than this picks nothing.
        const float kNearestCellBound = 10000000f;

        static GUIStyle SkinToggle { get { return ReferenceEquals(currentSkin, null) ? GUIStyle.none : currentSkin.toggle; } }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Shared(text), SkinToggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Shared(image), SkinToggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, SkinToggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Shared(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Shared(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            return DoToggle(position, GUIUtility.GetControlID(toggleHint, FocusType.Native, position), value, content, StyleHandle(style));
        }

        public static bool Toggle(Rect position, int id, bool value, GUIContent content, GUIStyle style)
        {
            return DoToggle(position, id, value, content, StyleHandle(style));
        }

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.ToContents(texts), SkinButton); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.ToContents(images), SkinButton); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents) { return Toolbar(position, selected, contents, SkinButton); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.ToContents(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.ToContents(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindStyles(ref style, out first, out middle, out last, GUISkin.FirstCellSuffix, GUISkin.MiddleCellSuffix, GUISkin.LastCellSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.ToContents(texts), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.ToContents(images), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount)
        {
            return SelectionGrid(position, selected, contents, xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.ToContents(texts), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.ToContents(images), xCount, style);
        }

        // A grid draws every cell with the one style: its cells are apart, not joined.
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = SkinButton;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        // The variants of a style for the first, inner and last cells of a row, found in the current
        // skin by the style's name and a suffix. A skin without them draws every cell with the
        // style itself; one with only the inner variant draws every cell with that.
        internal static void FindStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle, out GUIStyle last, string firstSuffix,
                                        string middleSuffix, string lastSuffix)
        {
            if (style == null)
                style = SkinStyle(s => s.button);
            string baseName = style.name;
            middle = FindSkinStyle(baseName + middleSuffix) ?? style;
            first = FindSkinStyle(baseName + firstSuffix) ?? middle;
            last = FindSkinStyle(baseName + lastSuffix) ?? middle;
        }

        static GUIStyle FindSkinStyle(string styleName)
        {
            GUISkin current = GetCurrentSkin();
            return ReferenceEquals(current, null) ? null : current.FindStyle(styleName);
        }

        // The horizontal room one row gives to the margins between its cells: neighbouring margins
        // overlap, so each gap is the larger of the two.
        internal static int TotalCellSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(first.margin.right, last.margin.left);
            RectOffset m = middle.margin;
            int inner = Mathf.Max(m.left, m.right);
            return Mathf.Max(first.margin.right, m.left) + Mathf.Max(m.right, last.margin.left) + inner * (xCount - 3);
        }

        // Whole-pixel x and widths, so that neighbouring cells with no margin share their edge exactly.
        internal static Rect[] CellRects(Rect position, int count, int xCount, float cellWidth, float cellHeight, GUIStyle style, GUIStyle first,
                                         GUIStyle middle, GUIStyle last, bool addBorders)
        {
            Rect[] cells = new Rect[count];
            float x = position.X;
            float y = position.Y;
            int column = 0;
            GUIStyle current = count > 1 ? first : style;
            RectOffset rowMargin = style.margin;
            float rowGap = Mathf.Max(rowMargin.top, rowMargin.bottom);
            for (int i = 0; i < count; ++i)
            {
                Rect r = new Rect(x, y, cellWidth, cellHeight);
                if (addBorders)
                    r = current.margin.Add(r);
                float left = Mathf.Round(r.X);
                r.Width = Mathf.Round(r.X + r.Width) - left;
                r.X = left;
                cells[i] = r;
                GUIStyle next = i == count - 2 ? last : middle;
                x += cellWidth + Mathf.Max(current.margin.right, next.margin.left);
                current = next;
                ++column;
                if (column >= xCount)
                {
                    column = 0;
                    y += cellHeight + rowGap;
                    x = position.X;
                }
            }
            return cells;
        }

        // The first cell holding the mouse; with findNearest, else the first of the cells nearest to
        // it (measured to each cell's closest point), so that a release off the grid still picks one.
        internal static int CellUnderMouse(Rect[] cells, Vector2 mouse, bool findNearest)
        {
            for (int i = 0; i < cells.Length; ++i)
                if (cells[i].Contains(mouse))
                    return i;
            if (!findNearest)
                return -1;
            float best = kNearestCellBound;
            int answer = -1;
            for (int i = 0; i < cells.Length; ++i)
            {
                Rect c = cells[i];
                float px = Mathf.Clamp(mouse.x, c.X, c.X + c.Width);
                float py = Mathf.Clamp(mouse.y, c.Y, c.Y + c.Height);
                float dx = mouse.x - px, dy = mouse.y - py;
                float distance = dx * dx + dy * dy;
                if (distance < best)
                {
                    best = distance;
                    answer = i;
                }
            }
            return answer;
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style, GUIStyle first,
                                         GUIStyle middle, GUIStyle last)
        {
            GUIUtility.EnsureInsideOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarning("A selection grid needs at least one column; it keeps its selection");
                return selected;
            }
            int id = GUIUtility.GetControlID(buttonGridHint, FocusType.Native, position);
            int rows = count / xCount;
            if (count % xCount != 0)
                ++rows;
            RectOffset rowMargin = style.margin;
            float rowGap = Mathf.Max(rowMargin.top, rowMargin.bottom);
            float cellWidth = (position.Width - TotalCellSpacing(xCount, style, first, middle, last)) / xCount;
            float cellHeight = (position.Height - rowGap * (rows - 1)) / rows;
            if (style.fixedWidth != 0f)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                cellHeight = style.fixedHeight;

            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition) &&
                        CellUnderMouse(CellRects(position, count, xCount, cellWidth, cellHeight, style, first, middle, last, false), current.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        current.Use();
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        current.Use();
                    return selected;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return selected;
                    GUIUtility.hotControl = 0;
                    current.Use();
                    int released = CellUnderMouse(CellRects(position, count, xCount, cellWidth, cellHeight, style, first, middle, last, false),
                                                  current.mousePosition, true);
                    // A release counts as a choice even when it picks the cell already chosen.
                    changed = true;
                    return released;
                case EventType.Repaint:
                    DrawButtonGrid(position, selected, contents, xCount, cellWidth, cellHeight, style, first, middle, last, id);
                    return selected;
                default:
                    return selected;
            }
        }

        // The cells in the grid's own clip; the chosen one last, so that its border lies over its
        // neighbours'.
        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, float cellWidth, float cellHeight, GUIStyle style,
                                   GUIStyle first, GUIStyle middle, GUIStyle last, int id)
        {
            int count = contents.Length;
            GUIClip.Push(position, new Vector2(0f, 0f), new Vector2(0f, 0f), false);
            try
            {
                Rect local = new Rect(0f, 0f, position.Width, position.Height);
                Vector2 mouse = Event.current.mousePosition;
                bool isHot = GUIUtility.hotControl == id;
                Rect[] cells = CellRects(local, count, xCount, cellWidth, cellHeight, style, first, middle, last, false);
                int over = CellUnderMouse(cells, mouse, isHot);
                GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(mouse);
                bool hoverAllowed = isHot || (enabled && GUIUtility.hotControl == 0);
                GUIStyle selectedStyle = null;
                for (int i = 0; i < count; ++i)
                {
                    GUIStyle cellStyle = i == 0 ? first : middle;
                    if (i == count - 1)
                        cellStyle = last;
                    if (count == 1)
                        cellStyle = style;
                    if (i == selected)
                    {
                        selectedStyle = cellStyle;
                        continue;
                    }
                    cellStyle.Draw(cells[i], contents[i], i == over && hoverAllowed, isHot && enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                    selectedStyle.Draw(cells[selected], contents[selected], selected == over && hoverAllowed, isHot, true, false);
                if (over >= 0)
                    tooltip = contents[over].tooltip;
            }
            finally
            {
                GUIClip.Pop();
            }
        }
    }
}

using System;

namespace VaravEngine
{
    // What a scroll area keeps between events and frames, per control id. A scroll position
    // changed here (the wheel, a scroll request) replaces the caller's at its next begin call.
    internal class ScrollViewRecord
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool applyPending;

        public bool ScrollTo(Rect rect)
        {
            return ScrollTowards(rect, float.PositiveInfinity);
        }

        public bool ScrollTowards(Rect rect, float maxDelta)
        {
            Vector2 delta = ScrollNeeded(rect);
            float squared = delta.x * delta.x + delta.y * delta.y;
            if (squared < 0.0001f)
                return false;
            if (maxDelta == 0f)
                return true;
            float length = Mathf.Sqrt(squared);
            if (length > maxDelta)
                delta = delta * (maxDelta / length);
            scrollPosition = scrollPosition + delta;
            applyPending = true;
            return true;
        }

        public Vector2 ScrollNeeded(Rect rect)
        {
            Rect visible = visibleRect;
            visible.X += scrollPosition.x;
            visible.Y += scrollPosition.y;
            // A rect larger than the view is brought in by its middle.
            if (rect.Width > visible.Width)
            {
                rect.X += (rect.Width - visible.Width) * 0.5f;
                rect.Width = visible.Width;
            }
            if (rect.Height > visible.Height)
            {
                rect.Y += (rect.Height - visible.Height) * 0.5f;
                rect.Height = visible.Height;
            }
            Vector2 delta = new Vector2(0f, 0f);
            if (rect.XMax > visible.XMax)
                delta.x = rect.XMax - visible.XMax;
            else if (rect.X < visible.X)
                delta.x = rect.X - visible.X;
            if (rect.YMax > visible.YMax)
                delta.y = rect.YMax - visible.YMax;
            else if (rect.Y < visible.Y)
                delta.y = rect.Y - visible.Y;
            Rect content = viewRect;
            content.Width = Mathf.Max(content.Width, visibleRect.Width);
            content.Height = Mathf.Max(content.Height, visibleRect.Height);
            delta.x = Mathf.Clamp(delta.x, content.X - scrollPosition.x, content.X + content.Width - visibleRect.Width - scrollPosition.x);
            delta.y = Mathf.Clamp(delta.y, content.Y - scrollPosition.y, content.Y + content.Height - visibleRect.Height - scrollPosition.y);
            return delta;
        }
    }

    // Groups and scroll areas: a new clip and coordinate space for the controls between the begin
    // and the end call.
    public partial class GUI
    {
        const float kScrollWheelStep = 20f;

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Shared(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Shared(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Shared(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Shared(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.EnsureInsideOnGUI();
            int id = GUIUtility.GetControlID(groupHint, FocusType.Passive);
            if (!ReferenceEquals(content, GUIContent.none) || !ReferenceEquals(style, GUIStyle.none))
            {
                Event current = Event.current;
                if (current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, new Vector2(0f, 0f), new Vector2(0f, 0f), false);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false, SkinStyle(s => s.horizontalScrollbar), SkinStyle(s => s.verticalScrollbar),
                                   SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, SkinStyle(s => s.horizontalScrollbar),
                                   SkinStyle(s => s.verticalScrollbar), SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar, SkinStyle(s => s.scrollView));
        }

        // Without a background of its own the area takes the skin's, rather than a missing style
        // that the full form would draw with.
        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                   SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            GUIUtility.EnsureInsideOnGUI();
            int id = GUIUtility.GetControlID(scrollViewHint, FocusType.Passive);
            ScrollViewRecord state = (ScrollViewRecord)GUIUtility.GetOrCreateStateObject(typeof(ScrollViewRecord), id);
            if (state.applyPending)
            {
                scrollPosition = state.scrollPosition;
                state.applyPending = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.viewRect = viewRect;
            state.visibleRect = new Rect(viewRect.X, viewRect.Y, position.Width, position.Height);
            scrollViewStates.Push(state);

            Rect clip = position;
            Event current = Event.current;
            switch (current.type)
            {
                case EventType.Layout:
                    // Three ids a bar at every event, so that the ids inside do not depend on the bars.
                    RequestBarIds();
                    RequestBarIds();
                    break;
                case EventType.Used:
                    break;
                default:
                {
                    bool needH = alwaysShowHorizontal, needV = alwaysShowVertical;
                    if (needH || viewRect.Width > clip.Width)
                    {
                        ShowHorizontalBar(state, position, ref clip, horizontalScrollbar);
                        needH = true;
                    }
                    if (needV || viewRect.Height > clip.Height)
                    {
                        state.visibleRect.Width = position.Width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                        clip.Width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                        needV = true;
                        if (!needH && viewRect.Width > clip.Width)
                        {
                            ShowHorizontalBar(state, position, ref clip, horizontalScrollbar);
                            needH = true;
                        }
                    }
                    if (current.type == EventType.Repaint && !ReferenceEquals(background, GUIStyle.none))
                        background.Draw(position, position.Contains(current.mousePosition), false, needH && needV, false);

                    if (needH && !ReferenceEquals(horizontalScrollbar, GUIStyle.none))
                    {
                        scrollPosition.x = HorizontalScrollbar(new Rect(position.X, position.YMax - horizontalScrollbar.fixedHeight, clip.Width, horizontalScrollbar.fixedHeight),
                                                               scrollPosition.x, clip.Width, 0f, viewRect.Width, horizontalScrollbar);
                    }
                    else
                    {
                        RequestBarIds();
                        scrollPosition.x = !ReferenceEquals(horizontalScrollbar, GUIStyle.none)
                            ? 0f : Mathf.Clamp(scrollPosition.x, 0f, Mathf.Max(viewRect.Width - position.Width, 0f));
                    }
                    if (needV && !ReferenceEquals(verticalScrollbar, GUIStyle.none))
                    {
                        scrollPosition.y = VerticalScrollbar(new Rect(clip.X + clip.Width + verticalScrollbar.margin.left, clip.Y, verticalScrollbar.fixedWidth, clip.Height),
                                                             scrollPosition.y, clip.Height, 0f, viewRect.Height, verticalScrollbar);
                    }
                    else
                    {
                        RequestBarIds();
                        scrollPosition.y = !ReferenceEquals(verticalScrollbar, GUIStyle.none)
                            ? 0f : Mathf.Clamp(scrollPosition.y, 0f, Mathf.Max(viewRect.Height - position.Height, 0f));
                    }
                    break;
                }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.X), Mathf.Round(-scrollPosition.y - viewRect.Y)),
                         new Vector2(0f, 0f), false);
            return scrollPosition;
        }

        static void RequestBarIds()
        {
            GUIUtility.GetControlID(sliderHint, FocusType.Passive);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.Passive);
        }

        // The visible part keeps the bar's top margin while the clip loses it.
        static void ShowHorizontalBar(ScrollViewRecord state, Rect position, ref Rect clip, GUIStyle bar)
        {
            state.visibleRect.Height = position.Height - bar.fixedHeight + bar.margin.top;
            clip.Height -= bar.fixedHeight + bar.margin.top;
        }

        public static void EndScrollArea()
        {
            EndScrollArea(true);
        }

        public static void EndScrollArea(bool handleScrollWheel)
        {
            ScrollViewRecord state = (ScrollViewRecord)scrollViewStates.Peek();
            GUIUtility.EnsureInsideOnGUI();
            GUIClip.Pop();
            scrollViewStates.Pop();
            Event current = Event.current;
            if (handleScrollWheel && current.type == EventType.ScrollWheel && state.position.Contains(current.mousePosition))
            {
                state.scrollPosition.x = Mathf.Clamp(state.scrollPosition.x + current.delta.x * kScrollWheelStep, 0f,
                                                     state.viewRect.Width - state.visibleRect.Width);
                state.scrollPosition.y = Mathf.Clamp(state.scrollPosition.y + current.delta.y * kScrollWheelStep, 0f,
                                                     state.viewRect.Height - state.visibleRect.Height);
                state.applyPending = true;
                current.Use();
            }
        }

        public static void ScrollTo(Rect position)
        {
            ScrollViewRecord top = TopScrollArea();
            if (top != null)
                top.ScrollTo(position);
        }

        public static bool ScrollTowards(Rect position, float maxDelta)
        {
            ScrollViewRecord top = TopScrollArea();
            return top != null && top.ScrollTowards(position, maxDelta);
        }

        internal static ScrollViewRecord TopScrollArea()
        {
            return scrollViewStates.Count != 0 ? (ScrollViewRecord)scrollViewStates.Peek() : null;
        }
    }
}

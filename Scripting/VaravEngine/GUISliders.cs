using System;

namespace VaravEngine
{
    // Sliders and scrollbars. The track's dragging and paging is the slider handler's; a scrollbar
    // adds an arrow button at each end that steps the value while it is held.
    public partial class GUI
    {
        const double kFirstArrowRepeatMilliseconds = 250;
        const double kArrowRepeatMilliseconds = 30;

        // As the other controls: without any skin the skin forms draw with the empty style.
        static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> part)
        {
            GUISkin current = GetCurrentSkin();
            return ReferenceEquals(current, null) ? GUIStyle.none : part(current);
        }

        static GUIStyle SkinPart(string name)
        {
            return ReferenceEquals(currentSkin, null) ? GUIStyle.none : currentSkin.GetStyleByName(name);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, SkinStyle(s => s.horizontalSlider), SkinStyle(s => s.horizontalSliderThumb));
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Native, position);
            return Slider(position, value, 0f, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, SkinStyle(s => s.verticalSlider), SkinStyle(s => s.verticalSliderThumb));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Native, position);
            return Slider(position, value, 0f, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.EnsureInsideOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return Scroller(position, value, size, leftValue, rightValue, SkinStyle(s => s.horizontalScrollbar), SkinStyle(s => s.horizontalScrollbarThumb),
                            SkinStyle(s => s.horizontalScrollbarLeftButton), SkinStyle(s => s.horizontalScrollbarRightButton), true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            return Scroller(position, value, size, leftValue, rightValue, style, SkinPart(style.name + GUISkin.ThumbSuffix),
                            SkinPart(style.name + GUISkin.LeftArrowSuffix), SkinPart(style.name + GUISkin.RightArrowSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return Scroller(position, value, size, topValue, bottomValue, SkinStyle(s => s.verticalScrollbar), SkinStyle(s => s.verticalScrollbarThumb),
                            SkinStyle(s => s.verticalScrollbarUpButton), SkinStyle(s => s.verticalScrollbarDownButton), false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            return Scroller(position, value, size, topValue, bottomValue, style, SkinPart(style.name + GUISkin.ThumbSuffix),
                            SkinPart(style.name + GUISkin.UpArrowSuffix), SkinPart(style.name + GUISkin.DownArrowSuffix), false);
        }

        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                       GUIStyle leftButton, GUIStyle rightButton, bool horiz)
        {
            GUIUtility.EnsureInsideOnGUI();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.Passive, position);
            Rect track, first, second;
            if (horiz)
            {
                track = new Rect(position.X + leftButton.fixedWidth, position.Y, position.Width - leftButton.fixedWidth - rightButton.fixedWidth, position.Height);
                first = new Rect(position.X, position.Y, leftButton.fixedWidth, position.Height);
                second = new Rect(position.XMax - rightButton.fixedWidth, position.Y, rightButton.fixedWidth, position.Height);
            }
            else
            {
                track = new Rect(position.X, position.Y + leftButton.fixedHeight, position.Width, position.Height - leftButton.fixedHeight - rightButton.fixedHeight);
                first = new Rect(position.X, position.Y, position.Width, leftButton.fixedHeight);
                second = new Rect(position.X, position.YMax - rightButton.fixedHeight, position.Width, rightButton.fixedHeight);
            }
            value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool released = Event.current.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1f : -1f;
            if (ScrollerArrowButton(id, first, leftButton))
                value -= scrollStepSize * direction;
            if (ScrollerArrowButton(id, second, rightButton))
                value += scrollStepSize * direction;
            // A release that an arrow took ends the hold.
            if (released && Event.current.type == EventType.Used)
                heldScrollerId = 0;
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, rightValue - size);
            return Mathf.Clamp(value, rightValue, leftValue - size);
        }

        internal static bool ScrollerArrowButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool step = false;
            if (DoRepeatButton(rect, GUIContent.none, style, FocusType.Passive))
            {
                bool first = heldScrollerId != scrollerID;
                heldScrollerId = scrollerID;
                DateTime now = GUIClock.now;
                if (first)
                {
                    step = true;
                    nextScrollStepTime = now.AddMilliseconds(kFirstArrowRepeatMilliseconds);
                }
                else if (now >= nextScrollStepTime)
                {
                    step = true;
                    nextScrollStepTime = now.AddMilliseconds(kArrowRepeatMilliseconds);
                }
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return step;
        }
    }
}

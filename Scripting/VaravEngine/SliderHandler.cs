using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What a slider's drag keeps between the events of a press, per control id.
    internal class SliderDragState
    {
        public float dragStartPosition;
        public float dragStartValue;
        public bool dragging;
    }

    // One interaction with an immediate-mode slider or scroll bar; the GUI builds a fresh one on
    // every call and asks it for the control's new value. Everything that lasts from one event to
    // the next is in the drag state, the hot control and the GUI's two track statics.
    [StructLayout(LayoutKind.Sequential)]
    internal struct SliderHandler
    {
        // Thin thumbs are hit within this many pixels around their centre line.
        const float kMinimumHitExtent = 12f;
        const double kFirstRepeatMilliseconds = 250;
        const double kRepeatMilliseconds = 30;
        const float kPageFraction = 0.9f;

        readonly Rect position;
        readonly float currentValue;
        readonly float size;
        readonly float start;
        readonly float end;
        readonly GUIStyle slider;
        readonly GUIStyle thumb;
        readonly bool horiz;
        readonly int id;

        // No checks: null styles and a start past the end are kept as given.
        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider,
                             GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (CurrentEvent.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    return OnMouseDown();
                case EventType.MouseUp:
                    return OnMouseUp();
                case EventType.MouseDrag:
                    return OnMouseDrag();
                case EventType.Repaint:
                    return OnRepaint();
            }
            return currentValue;
        }

        float OnMouseDown()
        {
            if (!position.Contains(CurrentEvent.mousePosition) || IsEmpty)
                return currentValue;
            GUI.trackPressSide = 0;
            GUIUtility.hotControl = id;
            CurrentEvent.Use();
            if (ThumbHitRect.Contains(CurrentEvent.mousePosition))
            {
                BeginDrag(ClampedValue);
                return currentValue;
            }
            GUI.changed = true;
            if (UsesPageSteps)
            {
                DragState.dragging = false;
                GUI.nextScrollStepTime = GUIClock.now.AddMilliseconds(kFirstRepeatMilliseconds);
                GUI.trackPressSide = PressSide;
                return PageStepValue;
            }
            float value = ValueAtMouse;
            BeginDrag(value);
            return Clamp(value);
        }

        float OnMouseDrag()
        {
            if (GUIUtility.hotControl != id)
                return currentValue;
            SliderDragState state = DragState;
            if (!state.dragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent.Use();
            return Clamp(state.dragStartValue + (MouseOffset - state.dragStartPosition) / PixelsPerValue);
        }

        float OnMouseUp()
        {
            if (GUIUtility.hotControl == id)
            {
                CurrentEvent.Use();
                GUIUtility.hotControl = 0;
            }
            return currentValue;
        }

        float OnRepaint()
        {
            slider.Draw(position, GUIContent.none, id);
            Rect thumbRect = ThumbRect;
            thumb.Draw(thumbRect, GUIContent.none, id);
            if (GUIUtility.hotControl != id || !position.Contains(CurrentEvent.mousePosition) || IsEmpty)
                return currentValue;
            if (thumbRect.Contains(CurrentEvent.mousePosition))
            {
                // A paging thumb has arrived under the held mouse.
                if (GUI.trackPressSide != 0)
                    GUIUtility.hotControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUIClock.now;
            if (now < GUI.nextScrollStepTime)
                return currentValue;
            if (PressSide != GUI.trackPressSide)
                return currentValue;
            GUI.nextScrollStepTime = now.AddMilliseconds(kRepeatMilliseconds);
            if (UsesPageSteps)
            {
                DragState.dragging = false;
                GUI.changed = true;
                return PageStepValue;
            }
            return ClampedValue;
        }

        static Event CurrentEvent { get { return Event.current; } }

        SliderDragState DragState
        {
            get { return (SliderDragState)GUIUtility.GetOrCreateStateObject(typeof(SliderDragState), id); }
        }

        void BeginDrag(float value)
        {
            SliderDragState state = DragState;
            state.dragStartPosition = MouseOffset;
            state.dragStartValue = value;
            state.dragging = true;
        }

        float LowerLimit { get { return Mathf.Min(start, end); } }
        float UpperLimit { get { return Mathf.Max(start, end) - size; } }
        float Clamp(float value) { return Mathf.Clamp(value, LowerLimit, UpperLimit); }
        float ClampedValue { get { return Clamp(currentValue); } }
        bool IsEmpty { get { return start == end; } }
        bool UsesPageSteps { get { return size != 0f && GUI.usePageScrollbars; } }

        float ThumbLength
        {
            get
            {
                float fixedLength = horiz ? thumb.fixedWidth : thumb.fixedHeight;
                if (fixedLength != 0f)
                    return fixedLength;
                return horiz ? thumb.padding.horizontal : thumb.padding.vertical;
            }
        }

        float PixelsPerValue
        {
            get
            {
                float length = horiz ? position.Width - slider.padding.horizontal : position.Height - slider.padding.vertical;
                return (length - ThumbLength) / (end - start);
            }
        }

        float MouseOffset
        {
            get { return horiz ? CurrentEvent.mousePosition.x - position.X : CurrentEvent.mousePosition.y - position.Y; }
        }

        Rect ThumbRect
        {
            get
            {
                float perValue = PixelsPerValue;
                float value = ClampedValue;
                RectOffset pad = slider.padding;
                if (horiz)
                {
                    if (start < end)
                        return new Rect((value - start) * perValue + position.X + pad.left, position.Y + pad.top,
                                        size * perValue + ThumbLength, position.Height - pad.vertical);
                    // The reversed track's thumb takes the track's whole height.
                    return new Rect((value + size - start) * perValue + position.X + pad.left, position.Y,
                                    size * -perValue + ThumbLength, position.Height);
                }
                if (start < end)
                    return new Rect(position.X + pad.left, (value - start) * perValue + position.Y + pad.top,
                                    position.Width - pad.horizontal, size * perValue + ThumbLength);
                return new Rect(position.X + pad.left, (value + size - start) * perValue + position.Y + pad.top,
                                position.Width - pad.horizontal, size * -perValue + ThumbLength);
            }
        }

        Rect ThumbHitRect
        {
            get
            {
                Rect rect = ThumbRect;
                if (rect.Width < kMinimumHitExtent)
                {
                    rect.X -= (kMinimumHitExtent - rect.Width) * 0.5f;
                    rect.Width = kMinimumHitExtent;
                }
                if (rect.Height < kMinimumHitExtent)
                {
                    rect.Y -= (kMinimumHitExtent - rect.Height) * 0.5f;
                    rect.Height = kMinimumHitExtent;
                }
                return rect;
            }
        }

        // The value that puts the thumb's centre under the mouse.
        float ValueAtMouse
        {
            get
            {
                Rect rect = ThumbRect;
                float extent = horiz ? rect.Width : rect.Height;
                return (MouseOffset - extent * 0.5f) / PixelsPerValue + start - size * 0.5f;
            }
        }

        int PressSide
        {
            get
            {
                Rect rect = ThumbRect;
                float along = horiz ? CurrentEvent.mousePosition.x : CurrentEvent.mousePosition.y;
                return along <= (horiz ? rect.X : rect.Y) ? -1 : 1;
            }
        }

        float PageStepValue
        {
            get
            {
                float sign = start <= end ? 1f : -1f;
                Rect rect = ThumbRect;
                float farEdge = horiz ? rect.X + rect.Width - position.X : rect.Y + rect.Height - position.Y;
                float page = size * sign * kPageFraction;
                float value = MouseOffset <= farEdge ? currentValue - page : currentValue + page;
                return Clamp(value);
            }
        }
    }
}

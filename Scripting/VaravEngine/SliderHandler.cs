using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One interaction with an immediate-mode slider or scroll bar; the GUI builds a fresh one on
    // every call. Its handling belongs with the immediate-mode GUI.
    [StructLayout(LayoutKind.Sequential)]
    internal struct SliderHandler
    {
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
    }
}

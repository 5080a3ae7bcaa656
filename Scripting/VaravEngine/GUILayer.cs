using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The screen-space GUI elements a camera draws; the GUI API owns the rest of the class.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUILayer : Behaviour
    {
        // The element under the screen point, or null.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The base of the legacy screen-space GUI elements; the GUI API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIElement : Behaviour
    {
        // Whether the screen position (pixels; z plays no part) falls on the element, measured
        // within the camera's pixel rectangle.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        // The same within the whole window.
        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The automatic layout's members that reach the native windows.
    public partial class GUILayoutUtility
    {
        // The automatic layout fills these in; the GUI pass bracket already calls them.
        internal static void SelectLayoutCache(int instanceID, bool isWindow) { }
        internal static void BeginLayoutPass(int instanceID) { }
        internal static void LayoutScreenPass() { }
        internal static void LayoutFullScreenPass() { }

        // The style that marks spacer entries (compared by reference); nothing may make it stretch.
        static readonly GUIStyle s_SpacerStyle = new GUIStyle();

        public static GUIStyle spacerStyle
        {
            get
            {
                s_SpacerStyle.stretchWidth = false;
                return s_SpacerStyle;
            }
        }

        // (0, 0, 0, 0) for an unknown window.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Rect Internal_GetWindowRect(int windowID);

        public static void Internal_MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Rect GetWindowsBounds();
    }
}

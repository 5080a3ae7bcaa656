using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The script GUI's controls and state. These are the members that reach the native GUI; the
    // controls built on them come with the classes that use them.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        // The class's shared state, in this order; the static constructor sets the rest in the order
        // its steps need.
        internal static float scrollStepSize;
        internal static int heldScrollerId;
        internal static int hotTextField;
        static GUISkin currentSkin;
        static Rect s_StoredRect;
        internal static readonly int boxHint;
        internal static readonly int repeatButtonHint;
        internal static readonly int toggleHint;
        internal static readonly int buttonGridHint;
        internal static readonly int sliderHint;
        internal static readonly int groupHint;
        internal static readonly int scrollViewHint;
        internal static GUIStateStack scrollViewStates;
        static DateTime s_NextScrollStepTime;
        static int s_TrackPressSide;

        // The hints are string hashes of texts of ours: the runtime's string hash is the same in
        // every run, so control ids are too.
        static GUI()
        {
            scrollStepSize = 10f;
            hotTextField = -1;
            boxHint = "VaravGUI.Box".GetHashCode();
            repeatButtonHint = "VaravGUI.RepeatButton".GetHashCode();
            toggleHint = "VaravGUI.Toggle".GetHashCode();
            buttonGridHint = "VaravGUI.ButtonGrid".GetHashCode();
            sliderHint = "VaravGUI.Slider".GetHashCode();
            groupHint = "VaravGUI.BeginGroup".GetHashCode();
            scrollViewHint = "VaravGUI.BeginScrollView".GetHashCode();
            scrollViewStates = new GUIStateStack();
            s_NextScrollStepTime = GUIClock.now;
        }

        internal static GUISkin skin { get { return currentSkin; } }

        internal static GUISkin GetCurrentSkin()
        {
            GUIUtility.EnsureInsideOnGUI();
            return currentSkin;
        }

        public static Rect storedRect
        {
            get { return s_StoredRect; }
            set { s_StoredRect = value; }
        }

        internal static DateTime nextScrollStepTime
        {
            get { return s_NextScrollStepTime; }
            set { s_NextScrollStepTime = value; }
        }

        internal static int trackPressSide
        {
            get { return s_TrackPressSide; }
            set { s_TrackPressSide = value; }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        // The native side answers null for an empty tooltip; scripts read it as "".
        public static string tooltip
        {
            get
            {
                string text = Internal_GetTooltip();
                return text ?? "";
            }
            set { Internal_SetTooltip(value); }
        }

        public static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        // A missing or destroyed skin falls back to the default one, so a GUI call always has a skin.
        internal static void SetCurrentSkin(GUISkin newSkin)
        {
            GUIUtility.EnsureInsideOnGUI();
            if (newSkin == null)
                newSkin = GUIUtility.GetDefaultSkin();
            currentSkin = newSkin;
            // Without any default skin the data folder is short of its resources: the GUI still
            // runs, drawing with the error style of every lookup.
            if (newSkin != null)
                newSkin.MakeCurrent();
        }

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);

        public static Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_backgroundColor(ref Color value);

        public static Color contentColor
        {
            get { Color value; INTERNAL_get_contentColor(out value); return value; }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The mouse tooltip when one is set, else the keyboard one; null when it is empty.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetTooltip();

        // Sets both the mouse and the keyboard tooltip.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Internal_SetTooltip(string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetMouseTooltip();

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The style is the native record a GUIStyle holds.
        public static void DoLabel(Rect position, GUIContent content, IntPtr style) { INTERNAL_CALL_DoLabel(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeGUIClipTexture();

        public static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static bool DoButton(Rect position, GUIContent content, IntPtr style) { return INTERNAL_CALL_DoButton(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);

        public static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);

        public static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InternalRepaintEditorWindow();

        // The skin is the script's GUI skin.
        public static Rect DoModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, Object skin)
        {
            return INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, Object skin);

        public static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, Object skin, bool forceRectOnLayout)
        {
            return INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, Object skin,
                                                  bool forceRectOnLayout);

        public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Internal_EndWindows();
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The script GUI's utilities: control ids, the hot and keyboard controls, the copy buffer and
    // the built-in skins. These are the members that reach the native GUI.
    public partial class GUIUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        public static int Internal_GetNextControlID2(int hint, FocusType focus, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focus, ref Rect rect);

        // Ids from the process-wide counter, unique for the run.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Internal_SetHotControl(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateUndoName();

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDidGUIWindowsEatLastEvent(bool value);

        // The GUI's own copy buffer; it never reaches the desktop's clipboard.
        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The skin mode is not read: every mode has the one default skin.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Internal_GetDefaultSkin(int skinMode);

        // Null for an empty slot and for indexes outside 0 .. 2.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Internal_GetBuiltinSkin(int skin);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetGUIDepth();

        public static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The script GUI's utilities: control ids, the hot and keyboard controls, the copy buffer and
    // the built-in skins. These are the members that reach the native GUI.
    public partial class GUIUtility
    {
        internal static int currentSkinMode;
        internal static int guiOwnerInstanceID;
        // Nothing moves it yet: the conversions add and subtract zero.
        internal static Vector2 screenPointOffset = new Vector2(0f, 0f);

        // Native code runs it before a behaviour's OnGUI, inside the native GUI call.
        internal static void BeginGUI(int skinMode, int instanceID, int useLayout)
        {
            currentSkinMode = skinMode;
            guiOwnerInstanceID = instanceID;
            GUI.SetCurrentSkin(null);
            if (useLayout != 0)
            {
                GUILayoutUtility.SelectLayoutCache(instanceID, false);
                GUILayoutUtility.BeginLayoutPass(instanceID);
            }
            GUI.changed = false;
        }

        // Native code runs it after OnGUI returned normally; the layout type is the behaviour's
        // use-layout flag.
        internal static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current != null && Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.LayoutScreenPass();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFullScreenPass();
                }
                GUILayoutUtility.SelectLayoutCache(guiOwnerInstanceID, false);
                GUIContent.ClearShared();
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        // True when OnGUI ended through an aborted pass, which the caller then does not log. Only
        // the exception and its inner one are looked at, and only the exact class counts.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (exception.GetType() != typeof(GUIPassAbortException) &&
                (exception.InnerException == null || exception.InnerException.GetType() != typeof(GUIPassAbortException)))
                return false;
            Internal_ExitGUI();
            return true;
        }

        // Ends the current GUI pass of the behaviour at once; the runner swallows it quietly.
        public static void AbortGUIPass()
        {
            throw new GUIPassAbortException();
        }

        internal static void EnsureInsideOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("GUI functions can only be called from inside OnGUI.");
        }

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.hash, focus);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(hint, focus, position);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(0, focus, position);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(contents.hash, focus, position);
        }

        // The state a control keeps between events under its id (GUIControlStateCache).
        public static object GetOrCreateStateObject(Type t, int controlID)
        {
            return GUIControlStateCache.GetOrCreateStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            return GUIControlStateCache.QueryStateObject(t, controlID);
        }

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        public static GUISkin GetDefaultSkin()
        {
            return Internal_GetDefaultSkin(currentSkinMode) as GUISkin;
        }

        public static GUISkin GetBuiltinSkin(int skin)
        {
            return Internal_GetBuiltinSkin(skin) as GUISkin;
        }

        public static Vector2 GUIPointToScreen(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint) + screenPointOffset;
        }

        public static Vector2 ScreenPointToGUI(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint) - screenPointOffset;
        }

        public static Rect GUIRectToScreen(Rect guiRect)
        {
            Vector2 corner = GUIPointToScreen(new Vector2(guiRect.X, guiRect.Y));
            guiRect.X = corner.x;
            guiRect.Y = corner.y;
            return guiRect;
        }

        public static Rect ScreenRectToGUI(Rect screenRect)
        {
            Vector2 corner = ScreenPointToGUI(new Vector2(screenRect.X, screenRect.Y));
            screenRect.X = corner.x;
            screenRect.Y = corner.y;
            return screenRect;
        }

        // The pivot is found on screen under an identity matrix, so the rotation turns about the
        // point where it is drawn before any earlier transformation.
        public static void RotateGUIAroundPoint(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 kept = GUIClip.GetMatrix();
            Matrix4x4 identity = new Matrix4x4();
            identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1f;
            GUIClip.SetMatrix(identity);
            Vector2 unclipped = GUIClip.Unclip(pivotPoint);
            Vector3 pivot = new Vector3(unclipped.x, unclipped.y, 0f);
            Matrix4x4 turn = Matrix4x4.TRS(pivot, Quaternion.Euler(0f, 0f, angle), new Vector3(1f, 1f, 1f)) *
                             Matrix4x4.TRS(-pivot, new Quaternion(0f, 0f, 0f, 1f), new Vector3(1f, 1f, 1f));
            GUIClip.SetMatrix(turn * kept);
        }

        // Unlike the rotation, the pivot is unclipped under the matrix already in place.
        public static void ScaleGUIAroundPoint(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 kept = GUIClip.GetMatrix();
            Vector2 unclipped = GUIClip.Unclip(pivotPoint);
            Vector3 pivot = new Vector3(unclipped.x, unclipped.y, 0f);
            Matrix4x4 grow = Matrix4x4.TRS(pivot, new Quaternion(0f, 0f, 0f, 1f), new Vector3(scale.x, scale.y, 1f)) *
                             Matrix4x4.TRS(-pivot, new Quaternion(0f, 0f, 0f, 1f), new Vector3(1f, 1f, 1f));
            GUIClip.SetMatrix(grow * kept);
        }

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

    // Thrown to end a GUI pass early; it carries nothing.
    public class GUIPassAbortException : Exception
    {
        public GUIPassAbortException()
        {
        }
    }
}

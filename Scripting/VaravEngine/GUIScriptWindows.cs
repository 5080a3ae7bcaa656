using System;

namespace VaravEngine
{
    // Windows for scripts: the forms that declare a window for this event, the entry through which
    // the native window list runs a window's function, and the window passes a behaviour may run
    // before or after the rest of its GUI.
    public partial class GUI
    {
        // Bigger than any window: a drag handle of this size is the whole window.
        static readonly Rect kWholeWindow = new Rect(0f, 0f, 10000f, 10000f);

        static GUIStyle SkinWindow { get { return SkinStyle(s => s.window); } }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return Window(id, clientRect, func, GUIContent.Shared(text), SkinWindow);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return Window(id, clientRect, func, GUIContent.Shared(image), SkinWindow);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return Window(id, clientRect, func, content, SkinWindow);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return Window(id, clientRect, func, GUIContent.Shared(text), style);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return Window(id, clientRect, func, GUIContent.Shared(image), style);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, GetCurrentSkin(), true);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Shared(text), SkinWindow);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Shared(image), SkinWindow);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return ModalWindow(id, clientRect, func, content, SkinWindow);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Shared(text), style);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Shared(image), style);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, content, style, GetCurrentSkin());
        }

        // Runs one window's function for the current event, in the window's own layout cache and
        // with the skin the window was declared with. An exception leaves the caller's skin alone
        // and goes on to the native caller, which ends the pass.
        internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width, float height, GUIStyle style)
        {
            GUILayoutUtility.SelectLayoutCache(id, true);
            GUISkin old = GetCurrentSkin();
            if (Event.current.type == EventType.Layout)
            {
                if (forceRect != 0)
                {
                    GUIAutoLayoutOption[] options = {new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactWidth, width),
                                                     new GUIAutoLayoutOption(GUIAutoLayoutOption.ExactHeight, height)};
                    GUILayoutUtility.BeginWindowLayoutPass(id, style, options);
                }
                else
                {
                    GUILayoutUtility.BeginWindowLayoutPass(id, style, null);
                }
            }
            SetCurrentSkin(skin);
            func(id);
            if (Event.current.type == EventType.Layout)
                GUILayoutUtility.LayoutScreenPass();
            SetCurrentSkin(old);
        }

        public static void DragWindow()
        {
            DragWindow(kWholeWindow);
        }

        // The window pass runs window functions, which fill their own layout caches: the
        // behaviour's open groups and matrix are put back afterwards.
        public static void BeginWindows(int skinMode, int editorWindowInstanceID)
        {
            GUILayoutUtility.LayoutCache active = GUILayoutUtility.current;
            GUIAutoLayoutGroup topLevel = active.topLevelGroup;
            GUIStateStack openGroups = active.openGroups;
            GUIAutoLayoutGroup floating = active.floatingGroups;
            GUILayoutUtility.EntryRecycler recycler = active.recycler;
            Matrix4x4 keptMatrix = matrix;
            Internal_BeginWindows();
            matrix = keptMatrix;
            active.topLevelGroup = topLevel;
            active.openGroups = openGroups;
            active.floatingGroups = floating;
            active.recycler = recycler;
        }

        public static void EndWindows()
        {
            GUILayoutUtility.LayoutCache active = GUILayoutUtility.current;
            GUIAutoLayoutGroup topLevel = active.topLevelGroup;
            GUIStateStack openGroups = active.openGroups;
            GUIAutoLayoutGroup floating = active.floatingGroups;
            GUILayoutUtility.EntryRecycler recycler = active.recycler;
            Internal_EndWindows();
            active.topLevelGroup = topLevel;
            active.openGroups = openGroups;
            active.floatingGroups = floating;
            active.recycler = recycler;
        }
    }
}

using System;
using System.Reflection;
using VaravEngine;

namespace IMGUIScripts
{
    // One window declared through the script call; its function traces the events it sees and,
    // at a press, ends the pass on purpose or throws, as Mode says.
    public class GUIDeclaredWindowOwner : MonoBehaviour
    {
        public static string Mode = "";

        void OnGUI()
        {
            GUI.Window(5, new Rect(10, 10, 100, 60), DrawWindow, "declared");
        }

        void DrawWindow(int id)
        {
            if (Event.current.type != EventType.MouseDown)
                return;
            Trace.Add("window " + id + " press");
            if (Mode == "abort")
                GUIUtility.AbortGUIPass();
            if (Mode == "throw")
                throw new InvalidOperationException("window fault");
        }
    }

    // Runs its window inside its own window pass, and traces whether the pass left the
    // behaviour's layout references and GUI matrix as they were.
    public class GUIWindowPassOwner : MonoBehaviour
    {
        const BindingFlags kInternal = BindingFlags.Static | BindingFlags.Instance | BindingFlags.NonPublic;

        static object[] ActiveLayout()
        {
            object cache = typeof(GUILayoutUtility).GetProperty("current", kInternal).GetValue(null, null);
            Type type = cache.GetType();
            return new object[] {type.GetField("topLevelGroup", kInternal).GetValue(cache), type.GetField("openGroups", kInternal).GetValue(cache),
                                 type.GetField("floatingGroups", kInternal).GetValue(cache)};
        }

        static bool Same(object[] a, object[] b)
        {
            return ReferenceEquals(a[0], b[0]) && ReferenceEquals(a[1], b[1]) && ReferenceEquals(a[2], b[2]);
        }

        void OnGUI()
        {
            Matrix4x4 shifted = Matrix4x4.TRS(new Vector3(3, 4, 0), Quaternion.Identity, Vector3.One);
            GUI.matrix = shifted;
            object[] before = ActiveLayout();
            GUI.BeginWindows(0, 0);
            GUI.Window(6, new Rect(10, 10, 100, 60), DrawWindow, "passed");
            object[] between = ActiveLayout();
            bool matrixBetween = GUI.matrix == shifted;
            GUI.EndWindows();
            if (Event.current.type == EventType.Layout || Event.current.type == EventType.Repaint)
                Trace.Add(Event.current.type + " " + (Same(before, between) && Same(before, ActiveLayout()) ? "layout kept" : "layout lost") + " " +
                          (matrixBetween && GUI.matrix == shifted ? "matrix kept" : "matrix lost"));
            GUI.matrix = Matrix4x4.Identity;
        }

        // The window's function lays out in its own cache and moves the matrix.
        void DrawWindow(int id)
        {
            GUILayoutUtility.ReserveRect(20, 10);
            GUI.matrix = Matrix4x4.TRS(new Vector3(50, 50, 0), Quaternion.Identity, Vector3.One);
            if (Event.current.type == EventType.Layout)
                Trace.Add("window " + id + " laid out");
        }
    }
}

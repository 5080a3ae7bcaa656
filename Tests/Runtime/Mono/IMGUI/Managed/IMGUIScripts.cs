using VaravEngine;

namespace IMGUIScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " | " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // Contents as scripts make them; the engine's conversion reads their fields.
    public static class Contents
    {
        public static GUIContent Plain() { return new GUIContent(); }
    }
}

namespace IMGUIScripts
{
    using System.Runtime.CompilerServices;

    // The test's stand-in for the GUI pass bracket, and a clip push it registers natively.
    public static class Bracket
    {
        public static void Begin(int skinMode, int instanceID, int useLayout) { Trace.Add("begin " + useLayout); }
        public static void End(int useLayout) { Trace.Add("end " + useLayout); }
        public static bool Abort(System.Exception exception) { Trace.Add("abort " + exception.GetType().Name); return false; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PushClip(float x, float y, float width, float height);
    }

    // Traces every event type its OnGUI sees.
    public class GUIRecorder : MonoBehaviour
    {
        void OnGUI() { Trace.Add(name + " " + Event.current.type); }
    }

    // Leaves a clip open and throws at the press.
    public class GUIThrower : MonoBehaviour
    {
        void OnGUI()
        {
            if (Event.current.type != EventType.MouseDown)
                return;
            Bracket.PushClip(10, 10, 100, 100);
            throw new System.InvalidOperationException("gui fault");
        }
    }

    // Traces the pointer it reads at the press.
    public class GUIPointerReader : MonoBehaviour
    {
        void OnGUI()
        {
            if (Event.current.type == EventType.MouseDown)
                Trace.Add(name + " " + Event.current.mousePosition.x + "," + Event.current.mousePosition.y);
        }
    }
}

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

    // The managed event's value semantics and key parser, read by the native cases.
    public static class EventCases
    {
        static string Describe(Event e)
        {
            return (int)e.rawType + " " + (int)e.modifiers + " " + (int)e.keyCode + " " + (int)e.character;
        }
        public static string Fresh()
        {
            Event e = new Event();
            return (int)e.rawType + " " + (int)e.modifiers + " " + (int)e.keyCode + " [" + e.commandName + "]" + (e.commandName == null ? " null" : "");
        }
        public static string Key(string text) { return Describe(Event.KeyboardEvent(text)); }
        public static string KeyNull() { return Describe(Event.KeyboardEvent(null)); }
        public static string FunctionKeys()
        {
            string text = "";
            foreach (string key in new string[] { "up", "down", "left", "right", "home", "end", "backspace", "delete", "f1", "f15",
                                                  "return", "space", "[0]", "tab", "escape", "#return" })
                text += (text.Length == 0 ? "" : " ") + key + "=" + (Event.KeyboardEvent(key).functionKey ? "1" : "0");
            return text;
        }
        public static string Hash() { return Event.KeyboardEvent("^b").GetHashCode().ToString(); }
        public static string Equality()
        {
            Event r1 = new Event(); r1.type = EventType.Repaint;
            Event r2 = new Event(); r2.type = EventType.Repaint;
            Event k1 = Event.KeyboardEvent("a"); k1.character = 'x';
            Event k2 = Event.KeyboardEvent("a"); k2.character = 'y';
            Event k3 = Event.KeyboardEvent("#a");
            return (r1.Equals(r2) ? "1" : "0") + (r1.Equals(r1) ? "1" : "0") + (k1.Equals(k2) ? "1" : "0") +
                   (k1.GetHashCode() == k2.GetHashCode() ? "1" : "0") + (k1.Equals(k3) ? "1" : "0") + (k1.Equals(null) ? "1" : "0");
        }
        // Keys made while the GUI is disabled: the caller disables it natively around the build.
        static System.Collections.Generic.Dictionary<Event, string> s_Table;
        public static void BuildTable()
        {
            s_Table = new System.Collections.Generic.Dictionary<Event, string>();
            s_Table[Event.KeyboardEvent("left")] = "left";
            s_Table[Event.KeyboardEvent("^a")] = "select all";
        }
        public static string Lookup(string key)
        {
            string value;
            return s_Table.TryGetValue(Event.KeyboardEvent(key), out value) ? value : "none";
        }
        public static string Flags()
        {
            Event e = new Event();
            e.modifiers = EventModifiers.CapsLock | EventModifiers.Shift;
            e.numeric = true;
            string a = ((int)e.modifiers).ToString();
            e.capsLock = false;
            e.shift = false;
            e.control = true;
            e.alt = true;
            e.command = true;
            return a + " " + (int)e.modifiers + " " + (e.alt && e.command && e.control && !e.shift ? "1" : "0");
        }
        public static string Ray()
        {
            Event e = new Event();
            Ray before = e.mouseRay;
            e.mouseRay = new Ray(new Vector3(5, 5, 5), new Vector3(1, 0, 0));
            Ray after = e.mouseRay;
            return before.Origin + " " + before.Direction + " " + after.Origin + " " + after.Direction;
        }
        public static string Classify()
        {
            Event k = Event.KeyboardEvent("a");
            // A move: presses outside every clip read as Ignore.
            Event m = new Event(); m.type = EventType.MouseMove;
            return (k.isKey ? "1" : "0") + (k.isMouse ? "1" : "0") + (m.isMouse ? "1" : "0") + (m.isKey ? "1" : "0");
        }
    }
}

namespace IMGUIScripts
{
    using System.Runtime.CompilerServices;

    public delegate void WindowFunction(int id);

    // The test's stand-in for the managed window call, and the window declaration it registers
    // natively.
    public static class Windows
    {
        public static void Call(WindowFunction function, int id, object skin, int forceRect, float width, float height, GUIStyle style)
        {
            Trace.Add("call " + id + " " + forceRect + " " + width + "x" + height + (style != null ? " styled" : ""));
            function(id);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Show(int id, float x, float y, float width, float height, WindowFunction function, GUIStyle style);
    }

    // Shows one window; its function traces what it sees and, at a key press, opens a clip and
    // throws.
    public class GUIWindowOwner : MonoBehaviour
    {
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
                m_Style = new GUIStyle();
            Windows.Show(1, 10, 10, 100, 50, DrawWindow, m_Style);
        }

        void DrawWindow(int id)
        {
            Trace.Add("window " + id + " " + Event.current.type + " " + Event.current.mousePosition.x + "," + Event.current.mousePosition.y);
            if (Event.current.type != EventType.KeyDown)
                return;
            Bracket.PushClip(0, 0, 10, 10);
            throw new System.InvalidOperationException("window fault");
        }
    }
}

namespace IMGUIScripts
{
    using System;
    using System.Reflection;

    // Behaviours for the engine's own GUI pass bracket.

    // Ends its pass at the press: itself, wrapped once, or wrapped twice (then it is a fault).
    public class GUIAborter : MonoBehaviour
    {
        public static int Depth;

        void OnGUI()
        {
            if (Event.current.type != EventType.MouseDown)
                return;
            Trace.Add(name + " aborts " + Depth);
            if (Depth == 0)
                GUIUtility.AbortGUIPass();
            Exception inner = new GUIPassAbortException();
            if (Depth == 2)
                inner = new InvalidOperationException("once", inner);
            throw new ArgumentException("wrapped", inner);
        }
    }

    // Holds the shared text content over the end of its pass.
    public class GUISharedHolder : MonoBehaviour
    {
        public static GUIContent Held;

        void OnGUI()
        {
            Held = GUIContent.Shared("held " + Event.current.type);
        }
    }

    // Reads what the pass before it left behind.
    public class GUIAfterReader : MonoBehaviour
    {
        void OnGUI()
        {
            if (Event.current.type == EventType.MouseDown)
                Trace.Add(name + " shared=" + (GUISharedHolder.Held == null ? "none" : GUISharedHolder.Held.text ?? "null"));
        }
    }

    // The inside-OnGUI check, from Update and from OnGUI.
    public class GUIInsideChecker : MonoBehaviour
    {
        static string Check()
        {
            try
            {
                typeof(GUIUtility).GetMethod("EnsureInsideOnGUI", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
                return "inside";
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().Name;
            }
        }

        bool m_Updated;

        void Update()
        {
            if (m_Updated)
                return;
            m_Updated = true;
            Trace.Add("update " + Check());
        }

        void OnGUI()
        {
            if (Event.current.type == EventType.MouseDown)
                Trace.Add("gui " + Check());
        }
    }
}

namespace IMGUIScripts
{
    // One skin button; each click is traced.
    public class GUITapButton : VaravEngine.MonoBehaviour
    {
        public static readonly VaravEngine.Rect Area = new VaravEngine.Rect(100, 200, 120, 60);
        void OnGUI()
        {
            if (VaravEngine.GUI.Button(Area, ""))
                Trace.Add("clicked");
        }
    }
}

namespace IMGUIScripts
{
    // Two rectangles from the automatic layout; the repaint traces where they came to lie.
    public class GUILaidOut : VaravEngine.MonoBehaviour
    {
        void OnGUI()
        {
            VaravEngine.Rect a = VaravEngine.GUILayoutUtility.ReserveRect(120, 60);
            VaravEngine.Rect b = VaravEngine.GUILayoutUtility.ReserveRect(80, 20);
            if (VaravEngine.Event.current.type == VaravEngine.EventType.Repaint)
                Trace.Add(a.X + "," + a.Y + "," + a.Width + "," + a.Height + " " + b.X + "," + b.Y + "," + b.Width + "," + b.Height);
        }
    }
}

namespace IMGUIScripts
{
    // Skin buttons 50 high every 100 units down 600 units of content, seen through a scroll area
    // 200 high without bars or background; the wheel scrolls it.
    public class GUIScrolledButtons : VaravEngine.MonoBehaviour
    {
        public static readonly VaravEngine.Rect Area = new VaravEngine.Rect(10, 100, 80, 200);
        VaravEngine.Vector2 m_Scroll;

        void OnGUI()
        {
            VaravEngine.GUIStyle none = VaravEngine.GUIStyle.none;
            m_Scroll = VaravEngine.GUI.BeginScrollArea(Area, m_Scroll, new VaravEngine.Rect(0, 0, 80, 600), false, false, none, none, none);
            for (int i = 0; i < 6; ++i)
                VaravEngine.GUI.Button(new VaravEngine.Rect(10, i * 100, 60, 50), "");
            VaravEngine.GUI.EndScrollArea();
        }
    }
}

using System;
using System.Reflection;
using VaravEngine;

namespace MouseEventsScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // Traces "<game object>:<message>" for every mouse message it receives.
    public class MouseLog : MonoBehaviour
    {
        string label;

        void Awake() { label = gameObject.name; }
        void OnMouseEnter() { Trace.Add(label + ":Enter"); }
        void OnMouseOver() { Trace.Add(label + ":Over"); }
        void OnMouseExit() { Trace.Add(label + ":Exit"); }
        void OnMouseDown() { Trace.Add(label + ":Down"); }
        void OnMouseDrag() { Trace.Add(label + ":Drag"); }
        void OnMouseUp() { Trace.Add(label + ":Up"); }
        void OnMouseUpAsButton() { Trace.Add(label + ":UpAsButton"); }
    }

    // Counts the messages without allocating, for the frames that must allocate nothing.
    public class MouseCount : MonoBehaviour
    {
        public static int Messages;

        void OnMouseEnter() { Messages++; }
        void OnMouseOver() { Messages++; }
        void OnMouseExit() { Messages++; }
        void OnMouseDown() { Messages++; }
        void OnMouseDrag() { Messages++; }
        void OnMouseUp() { Messages++; }
        void OnMouseUpAsButton() { Messages++; }
    }

    // Clears the hits the dispatch remembers from earlier frames.
    public static class Hits
    {
        public static string Forget()
        {
            Type dispatch = typeof(GameObject).Assembly.GetType("VaravEngine.SendMouseEvents");
            foreach (string name in new[] { "m_LastHit", "m_MouseDownHit", "m_CurrentHit" })
            {
                Array records = (Array)dispatch.GetField(name, BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
                Array.Clear(records, 0, records.Length);
            }
            return "";
        }
    }
}

using VaravEngine;

namespace RenderObjectScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // Traces its game object's name after each camera.
    public class RenderObjectLog : MonoBehaviour
    {
        void OnRenderObject() { Trace.Add(gameObject.name); }
    }

    // Traces once, then disables itself from inside the call.
    public class RenderObjectOnce : MonoBehaviour
    {
        void OnRenderObject()
        {
            Trace.Add(gameObject.name);
            enabled = false;
        }
    }

    // Has no "OnRenderObject": never joins the list.
    public class UpdateOnly : MonoBehaviour
    {
        void Update() { }
    }
}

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

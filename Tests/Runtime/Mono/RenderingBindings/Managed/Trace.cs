using VaravEngine;

namespace RenderingScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }

        // The exception's type and message, or "ok" when the action ran through.
        public static string Raises(System.Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (System.Exception e)
            {
                return e.GetType().FullName + ":" + e.Message;
            }
        }
    }
}

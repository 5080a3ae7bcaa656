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

namespace RenderingScripts
{
    // Two ints after the object header, as the frame's record conversion reads them.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public class ProbeElement
    {
        public int first;
        public int second;

        public ProbeElement(int first, int second)
        {
            this.first = first;
            this.second = second;
        }
    }

    public static class FrameProbe
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern int SumOfRecords(object[] elements);

        public static string Records()
        {
            return SumOfRecords(new object[] { new ProbeElement(1, 2), new ProbeElement(30, 40) }) + " " + SumOfRecords(null) + " " +
                   Trace.Raises(() => SumOfRecords(new object[] { new ProbeElement(1, 2), null }));
        }
    }
}

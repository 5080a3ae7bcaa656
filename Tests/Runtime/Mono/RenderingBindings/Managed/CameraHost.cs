using System.Runtime.CompilerServices;
using VaravEngine;

namespace VaravTests
{
    // What the test program offers the managed cases: whole player frames, the screen's pixels as
    // the pbuffer holds them, the captured log and the active colour space.
    public static class CameraHost
    {
        // Set by the camera cases' host while it runs them: the program's other runner, which
        // offers none of the calls below, passes over them.
        public static bool Active;
        public static void SetActive(bool active) { Active = active; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Frame();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Pixel(int x, int y);
        public static extern int ScreenSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Whether the test shaders' second colour output reaches a second target (the ES 3.0 device).
        public static extern bool DrawsTwoColorTargets { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int CountLogged(string text);
        // 0 gamma, 1 linear, until the case ends.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetColorSpace(int space);

        public static Color32 ScreenPixel(int x, int y)
        {
            int rgba = Pixel(x, y);
            return new Color32((byte)rgba, (byte)(rgba >> 8), (byte)(rgba >> 16), (byte)(rgba >> 24));
        }

        public static string Text(Color32 c) { return c.r + "," + c.g + "," + c.b + "," + c.a; }
    }
}

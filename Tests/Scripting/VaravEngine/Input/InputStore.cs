using System.Runtime.CompilerServices;

namespace VaravTests
{
    // The shell's input store as its touch events, ticks, sensor thread and location delegate fill
    // it, driven by the native host. Touch coordinates are the game view's points (320 x 480 on a
    // 640 x 960 screen, origin top left); phases are the platform's numbers.
    static class InputStore
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Begin();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Finger(int finger, int phase, float x, float y, int taps, double time);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NextFrame();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Accelerate(float x, float y, float z, double time);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Key(int code, bool down);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Mouse(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Fix(double timestamp, double latitude, double longitude, double altitude, double horizontal, double vertical);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Heading(double magnetic, double trueHeading, double accuracy, double timestamp);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Typed(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Orientation(int orientation);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ConsoleText();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearConsole();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Motion(float rate, float gravity, float user, float attitudeZ);
    }
}

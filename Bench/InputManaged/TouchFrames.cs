using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VaravEngine;

// What one frame of a touch-reading script costs: the touch array of three touches (one count
// call, three touch calls and a new array), against the four crossings alone as empty internal
// calls and as no-op platform-invoke calls into the executable.
static class TouchFrames
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Empty();

    [DllImport("__Internal", EntryPoint = "VaravBenchNoOp")]
    static extern void NoOp();

    public static int Touches(int frames)
    {
        int seen = 0;
        for (int f = 0; f < frames; ++f)
            seen += Input.GetAllTouches().Length;
        return seen;
    }

    public static void EmptyCalls(int frames)
    {
        for (int f = 0; f < frames; ++f)
        {
            Empty();
            Empty();
            Empty();
            Empty();
        }
    }

    public static void NoOpCalls(int frames)
    {
        for (int f = 0; f < frames; ++f)
        {
            NoOp();
            NoOp();
            NoOp();
            NoOp();
        }
    }
}

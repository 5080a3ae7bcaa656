using System.Runtime.CompilerServices;

namespace VaravTests
{
    // What the recording fakes the test program swapped in were called with, one text per call:
    // the arguments joined by ", " (the host's RecordingInternalCalls.h tells how each is written).
    public static class RecordedCalls
    {
        // The calls made under the internal call's name since it was last taken, oldest first.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string[] Take(string name);
    }
}

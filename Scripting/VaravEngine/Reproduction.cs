using System.Runtime.CompilerServices;

namespace VaravEngineInternal
{
    public static class Reproduction
    {
        // Refused by this player: only internal development builds capture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}

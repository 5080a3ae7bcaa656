using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Resumes at the end of the current frame, after rendering.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForEndOfFrame : CoroutineWaitBase
    {
        public WaitForEndOfFrame()
        {
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Resumes after the next fixed-update step.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForFixedUpdate : CoroutineWaitBase
    {
        public WaitForFixedUpdate()
        {
        }
    }
}

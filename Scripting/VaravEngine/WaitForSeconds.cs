using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Resumes once game time has advanced by the given seconds; a plain value, yielded any number
    // of times by any number of coroutines.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForSeconds : CoroutineWaitBase
    {
        // Read by the scheduler at the first field after the header: keep it first.
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}

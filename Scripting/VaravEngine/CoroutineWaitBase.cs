using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What a coroutine may yield to be stepped again later than the next frame. The coroutine
    // scheduler reads the first field after the object header of every subclass.
    [StructLayout(LayoutKind.Sequential)]
    public class CoroutineWaitBase
    {
        public CoroutineWaitBase()
        {
        }
    }
}

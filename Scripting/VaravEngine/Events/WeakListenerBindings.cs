using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Runs listeners held as bare method handles: the handle's target is an array of native method
    // pointers, each invoked on the instance in order. A listener's exception is logged and the
    // next one still runs.
    internal class WeakListenerBindings
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InvokeCallbacks(object inst, GCHandle gchandle, object[] parameters);
    }
}

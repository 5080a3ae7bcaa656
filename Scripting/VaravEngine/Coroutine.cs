using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The handle of a started coroutine. The engine makes these and fills the record pointer; the
    // finaliser gives up the managed side's hold on the record on the finaliser thread.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : CoroutineWaitBase
    {
        // The native coroutine record, read at the first field after the header: keep it first.
        internal IntPtr m_Ptr;

        public Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        // A handle made here has no record; nothing may be raised on the finaliser thread.
        ~Coroutine()
        {
            if (m_Ptr != IntPtr.Zero)
                ReleaseCoroutine();
        }
    }
}

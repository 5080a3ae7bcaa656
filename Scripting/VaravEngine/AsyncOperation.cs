using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The handle of a background operation. It holds one reference to the native operation, which
    // the engine hands over when it makes the handle and the finaliser gives back.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : CoroutineWaitBase
    {
        // The native operation, read at the first field after the header: keep it first.
        internal IntPtr m_Ptr;

        public AsyncOperation()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        // A handle made with the constructor above holds no operation; an exception on the
        // finaliser thread would end the process, so such a handle gives back nothing.
        ~AsyncOperation()
        {
            if (m_Ptr != IntPtr.Zero)
                InternalDestroy();
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool allowSceneActivation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

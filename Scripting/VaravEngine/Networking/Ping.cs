using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // An ICMP echo to an address, measured on the engine's ping worker. The engine's record is
    // shared with the worker; the object lets go of its share in DestroyPing, which the finaliser
    // calls, and a second call does nothing.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Ping
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping()
        {
            DestroyPing();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        // Whether the echo came back (or the wait for it ended).
        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Milliseconds the echo took; -1 until it came back.
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

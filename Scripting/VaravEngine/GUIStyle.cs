using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A handle of a GUI style that lives on the native side; script fields of this type are
    // serialized through the native value.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        // The engine reads the native value's address from the first field: keep it first.
        internal IntPtr m_Ptr;

        public GUIStyle()
        {
            Init();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}

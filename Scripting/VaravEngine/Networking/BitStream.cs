using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The stream a script's OnSerializeNetworkView writes its state to or reads it from. The
    // engine makes one for each call and points it at its packer only for that call.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The name of a network view on every peer: the level prefix of a scene id, the number, and 1
    // for a scene id or 0 for an allocated one.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        internal int a;
        internal int b;
        internal int c;
    }
}

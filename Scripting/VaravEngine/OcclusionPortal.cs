using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A box of the occlusion data that opens and closes at run time, such as a door.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class OcclusionPortal : Component
    {
        public OcclusionPortal()
        {
        }

        public extern bool open
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

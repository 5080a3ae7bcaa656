using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Where light probes were placed; at run time it holds none: the positions read as a new empty
    // array and writes are ignored.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LightProbeGroup : Behaviour
    {
        public LightProbeGroup() { }

        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

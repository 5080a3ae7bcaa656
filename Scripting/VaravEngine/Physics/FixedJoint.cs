using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A joint that allows no motion between its body and the connected one (or the world).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class FixedJoint : Joint
    {
    }
}

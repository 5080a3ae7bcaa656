using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The simulation API owns the members of the 2D rigid body.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Rigidbody2D : Component
    {
    }
}

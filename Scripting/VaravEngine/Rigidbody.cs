using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The simulation API owns the members of the rigid body.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Rigidbody : Component
    {
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A 3D collider as the ray hits report it; the simulation API owns the rest of the class.
    [StructLayout(LayoutKind.Sequential)]
    public class Collider : Component
    {
        public extern Rigidbody attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

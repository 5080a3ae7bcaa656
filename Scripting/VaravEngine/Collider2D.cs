using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A 2D collider as the 2D hits report it; the simulation API owns the rest of the class.
    [StructLayout(LayoutKind.Sequential)]
    public class Collider2D : Behaviour
    {
        public extern Rigidbody2D attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The skybox material of the camera on its game object, in place of the scene's.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Skybox : Behaviour
    {
        public Skybox() { }

        // Null once the material is destroyed.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A built-in audio effect of its game object's source or listener; every property lives on the
    // engine's component, which passes values on as they are set.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AudioDistortionFilter : Behaviour
    {
        public AudioDistortionFilter()
        {
        }

        public extern float distortionLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A piece of sound; its data lives in the engine's clip.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AudioClip : Object
    {
        public AudioClip()
        {
        }

        // Seconds, in whole milliseconds; 0 without a sound.
        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

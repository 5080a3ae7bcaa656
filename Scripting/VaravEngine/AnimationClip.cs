using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A legacy animation clip asset; its data and sampling live in the engine's animation module.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationClip : Object
    {
    }
}

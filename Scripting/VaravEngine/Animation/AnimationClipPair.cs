using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One clip of an overridden controller and the clip that plays in its place (null for none).
    [StructLayout(LayoutKind.Sequential)]
    public class AnimationClipPair
    {
        public AnimationClip originalClip;
        public AnimationClip overrideClip;

        public AnimationClipPair()
        {
        }
    }
}

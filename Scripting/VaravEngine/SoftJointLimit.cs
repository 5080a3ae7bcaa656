using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One limit (degrees for the angular ones) with its bounce and the spring that makes it soft.
    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimit
    {
        public float limit;
        public float bounciness;
        public float spring;
        public float damper;
    }
}

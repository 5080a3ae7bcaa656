using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The two limits of a hinge in degrees with their bounces; the hardness values ride along.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        public float min;
        public float minBounce;
        public float minHardness;
        public float max;
        public float maxBounce;
        public float maxHardness;
    }
}

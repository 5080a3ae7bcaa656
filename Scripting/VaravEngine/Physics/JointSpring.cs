using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A spring towards a target position (degrees for a hinge).
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}

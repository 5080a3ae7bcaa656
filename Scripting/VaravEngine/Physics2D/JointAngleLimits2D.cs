using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A hinge's rotation limits, in degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointAngleLimits2D
    {
        float m_LowerAngle;
        float m_UpperAngle;

        public float lowerAngle
        {
            get { return m_LowerAngle; }
            set { m_LowerAngle = value; }
        }

        public float upperAngle
        {
            get { return m_UpperAngle; }
            set { m_UpperAngle = value; }
        }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A wheel's sprung axis: the spring's damping and frequency and the axis direction in degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSuspension2D
    {
        float m_DampingRatio;
        float m_Frequency;
        float m_Angle;

        public float dampingRatio
        {
            get { return m_DampingRatio; }
            set { m_DampingRatio = value; }
        }

        public float frequency
        {
            get { return m_Frequency; }
            set { m_Frequency = value; }
        }

        public float angle
        {
            get { return m_Angle; }
            set { m_Angle = value; }
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The two limits of a hinge in degrees with their bounces. Each limit's hardness rides along
    // unseen: a record read from a joint and written back keeps them.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        float m_Min;
        float m_MinBounce;
        float m_MinHardness;
        float m_Max;
        float m_MaxBounce;
        float m_MaxHardness;

        public float min
        {
            get { return m_Min; }
            set { m_Min = value; }
        }

        public float minBounce
        {
            get { return m_MinBounce; }
            set { m_MinBounce = value; }
        }

        public float max
        {
            get { return m_Max; }
            set { m_Max = value; }
        }

        public float maxBounce
        {
            get { return m_MaxBounce; }
            set { m_MaxBounce = value; }
        }
    }
}

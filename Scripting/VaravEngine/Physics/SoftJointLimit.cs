using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One limit (degrees for the angular ones, a distance for a linear one) with its bounce and the
    // spring that makes it soft.
    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimit
    {
        float m_Limit;
        float m_Bounciness;
        float m_Spring;
        float m_Damper;

        public float limit
        {
            get { return m_Limit; }
            set { m_Limit = value; }
        }

        public float spring
        {
            get { return m_Spring; }
            set { m_Spring = value; }
        }

        public float damper
        {
            get { return m_Damper; }
            set { m_Damper = value; }
        }

        public float bounciness
        {
            get { return m_Bounciness; }
            set { m_Bounciness = value; }
        }

        // The older name of the bounce; the same value.
        public float legacyBounciness
        {
            get { return m_Bounciness; }
            set { m_Bounciness = value; }
        }
    }
}

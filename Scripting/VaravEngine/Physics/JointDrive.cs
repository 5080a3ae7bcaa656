using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A drive: which targets it follows (the mode), its spring, its damper and the largest force it uses.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        JointDriveMode m_Mode;
        float m_PositionSpring;
        float m_PositionDamper;
        float m_MaximumForce;

        public JointDriveMode mode
        {
            get { return m_Mode; }
            set { m_Mode = value; }
        }

        public float positionSpring
        {
            get { return m_PositionSpring; }
            set { m_PositionSpring = value; }
        }

        public float positionDamper
        {
            get { return m_PositionDamper; }
            set { m_PositionDamper = value; }
        }

        public float maximumForce
        {
            get { return m_MaximumForce; }
            set { m_MaximumForce = value; }
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A hinge motor: the speed it aims for in degrees a second, the force it may use, and free spin.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        public float targetVelocity;
        public float force;
        int m_FreeSpin;

        public bool freeSpin
        {
            get { return m_FreeSpin != 0; }
            set { m_FreeSpin = value ? 1 : 0; }
        }
    }
}

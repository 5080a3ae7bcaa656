using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A hinge motor: the speed it aims for in degrees a second, the force it may use, and free spin.
    // The engine reads bytes 8-11 as one flag word, so the three bytes after the flag stay as they
    // are (zero in a record built here).
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        float m_TargetVelocity;
        float m_Force;
        byte m_FreeSpin;
        byte m_FlagByte1;
        byte m_FlagByte2;
        byte m_FlagByte3;

        public float targetVelocity
        {
            get { return m_TargetVelocity; }
            set { m_TargetVelocity = value; }
        }

        public float force
        {
            get { return m_Force; }
            set { m_Force = value; }
        }

        public bool freeSpin
        {
            get { return m_FreeSpin != 0; }
            set { m_FreeSpin = value ? (byte)1 : (byte)0; }
        }
    }
}

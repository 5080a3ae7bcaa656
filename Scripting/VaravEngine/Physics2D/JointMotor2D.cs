using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A 2D joint's motor: the target speed and the largest torque or force it may apply.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;

        public float motorSpeed
        {
            get { return m_MotorSpeed; }
            set { m_MotorSpeed = value; }
        }

        public float maximumMotorForce
        {
            get { return m_MaximumMotorForce; }
            set { m_MaximumMotorForce = value; }
        }
    }
}

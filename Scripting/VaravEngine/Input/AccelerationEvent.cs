using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One accelerometer sample of the frame: 16 bytes as the shell's event list holds them.
    [StructLayout(LayoutKind.Sequential)]
    public struct AccelerationEvent
    {
        Vector3 m_Acceleration;
        float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_TimeDelta; } }
    }
}

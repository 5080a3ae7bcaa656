using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One particle of a legacy emitter, byte for byte as the emitter's particle calls copy it
    // (60 bytes). Angles are in degrees; the emitter keeps radians and converts.
    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        Vector3 m_Position;
        Vector3 m_Velocity;
        float m_Size;
        float m_Rotation;
        float m_AngularVelocity;
        float m_Energy;
        float m_StartEnergy;
        Color m_Color;

        public Vector3 position
        {
            get { return m_Position; }
            set { m_Position = value; }
        }

        public Vector3 velocity
        {
            get { return m_Velocity; }
            set { m_Velocity = value; }
        }

        // The life left; a particle without any is dead.
        public float energy
        {
            get { return m_Energy; }
            set { m_Energy = value; }
        }

        public float startEnergy
        {
            get { return m_StartEnergy; }
            set { m_StartEnergy = value; }
        }

        public float size
        {
            get { return m_Size; }
            set { m_Size = value; }
        }

        public float rotation
        {
            get { return m_Rotation; }
            set { m_Rotation = value; }
        }

        public float angularVelocity
        {
            get { return m_AngularVelocity; }
            set { m_AngularVelocity = value; }
        }

        public Color color
        {
            get { return m_Color; }
            set { m_Color = value; }
        }
    }

    // The values of one explicitly emitted particle (56 bytes), angles in degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct InternalEmitParticleArguments
    {
        public Vector3 position;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        public float rotation;
        public float angularVelocity;
    }
}

using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The script handle of a particle system: its main settings, its playback, alone or with the
    // systems below it, emission, and the live particles and the collision events of a frame in
    // bulk. Everything is kept natively; each call waits for the system's pending update first.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ParticleSystem : Component
    {
        // One particle as the native system keeps it, byte for byte (84 bytes). Angles are kept
        // in radians and shown in degrees.
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
        {
            Vector3 m_Position;
            Vector3 m_Velocity;
            Vector3 m_AnimatedVelocity;
            Vector3 m_AxisOfRotation;
            float m_Rotation;
            float m_AngularVelocity;
            float m_Size;
            Color32 m_Color;
            uint m_RandomSeed;
            float m_Lifetime;
            float m_StartLifetime;
            float m_EmitAccumulator0;
            float m_EmitAccumulator1;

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

            // The seconds left to live.
            public float lifetime
            {
                get { return m_Lifetime; }
                set { m_Lifetime = value; }
            }

            public float startLifetime
            {
                get { return m_StartLifetime; }
                set { m_StartLifetime = value; }
            }

            public float size
            {
                get { return m_Size; }
                set { m_Size = value; }
            }

            public Vector3 axisOfRotation
            {
                get { return m_AxisOfRotation; }
                set { m_AxisOfRotation = value; }
            }

            // Degrees.
            public float rotation
            {
                get { return RadiansToDegrees(m_Rotation); }
                set { m_Rotation = DegreesToRadians(value); }
            }

            // Degrees a second.
            public float angularVelocity
            {
                get { return RadiansToDegrees(m_AngularVelocity); }
                set { m_AngularVelocity = DegreesToRadians(value); }
            }

            public Color32 color
            {
                get { return m_Color; }
                set { m_Color = value; }
            }

            // The random seed's 32 bits read as a float.
            public unsafe float randomValue
            {
                get
                {
                    uint seed = m_RandomSeed;
                    return *(float*)&seed;
                }
                set { m_RandomSeed = *(uint*)&value; }
            }

            public uint randomSeed
            {
                get { return m_RandomSeed; }
                set { m_RandomSeed = value; }
            }

            static float RadiansToDegrees(float radians)
            {
                return (float)((double)radians * (double)57.29578f);
            }

            static float DegreesToRadians(float degrees)
            {
                return (float)((double)degrees * (double)0.017453292f);
            }
        }

        // Where a particle met a collider, byte for byte as the native system records it (40 bytes).
        [StructLayout(LayoutKind.Sequential)]
        public struct CollisionEvent
        {
            Vector3 m_Intersection;
            Vector3 m_Normal;
            Vector3 m_Velocity;
            int m_ColliderInstanceID;

            public Vector3 intersection
            {
                get { return m_Intersection; }
            }

            public Vector3 normal
            {
                get { return m_Normal; }
            }

            public Vector3 velocity
            {
                get { return m_Velocity; }
            }

            public Collider collider
            {
                get { return InstanceIDToCollider(m_ColliderInstanceID); }
            }
        }

        public ParticleSystem()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Collider InstanceIDToCollider(int instanceID);

        public extern float startDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool loop
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool playOnAwake
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The playback time in seconds.
        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float playbackSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The number of events GetCollisionEvents can find this frame, over every game object.
        public extern int safeCollisionEventSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool enableEmission
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float emissionRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color startColor
        {
            get
            {
                Color value;
                INTERNAL_get_startColor(out value);
                return value;
            }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        public extern float startRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startLifetime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float gravityModifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int maxParticles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ParticleSystemSimulationSpace simulationSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern uint randomSeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The live particles become the first size elements (all of them for a negative size or
        // one past the array); a lifetime above its start lifetime is cut, in the array too, and
        // elements with a negative lifetime are dropped.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        // Copies as many live particles as fit from the array's start; their number.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        // This frame's events against the game object's colliders, as many as fit; their number.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetCollisionEvents(GameObject go, CollisionEvent[] collisionEvents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Simulate(float t, bool restart);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Play();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Stop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Pause();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Clear();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsAlive();

        public void Simulate(float t, bool withChildren)
        {
            Simulate(t, withChildren, true);
        }

        public void Simulate(float t)
        {
            Simulate(t, true, true);
        }

        // Fast-forwards by t seconds and leaves the systems paused there.
        public void Simulate(float t, bool withChildren, bool restart)
        {
            if (!withChildren)
            {
                Internal_Simulate(t, restart);
                return;
            }
            foreach (ParticleSystem system in CollectParticleSystems(this))
                system.Internal_Simulate(t, restart);
        }

        public void Play()
        {
            Play(true);
        }

        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play();
                return;
            }
            foreach (ParticleSystem system in CollectParticleSystems(this))
                system.Internal_Play();
        }

        public void Stop()
        {
            Stop(true);
        }

        public void Stop(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Stop();
                return;
            }
            foreach (ParticleSystem system in CollectParticleSystems(this))
                system.Internal_Stop();
        }

        public void Pause()
        {
            Pause(true);
        }

        public void Pause(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Pause();
                return;
            }
            foreach (ParticleSystem system in CollectParticleSystems(this))
                system.Internal_Pause();
        }

        public void Clear()
        {
            Clear(true);
        }

        public void Clear(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Clear();
                return;
            }
            foreach (ParticleSystem system in CollectParticleSystems(this))
                system.Internal_Clear();
        }

        public bool IsAlive()
        {
            return IsAlive(true);
        }

        public bool IsAlive(bool withChildren)
        {
            if (!withChildren)
                return Internal_IsAlive();
            foreach (ParticleSystem system in CollectParticleSystems(this))
            {
                if (system.Internal_IsAlive())
                    return true;
            }
            return false;
        }

        // count particles from the system's own emission settings, where its transform is now.
        public void Emit(int count)
        {
            INTERNAL_CALL_Emit(this, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.size = size;
            particle.rotation = 0;
            particle.angularVelocity = 0;
            particle.color = color;
            particle.randomSeed = 5;
            Emit(particle);
        }

        // The particle as given, its lifetime cut to its start lifetime; nothing when that leaves
        // it no time to live.
        public void Emit(Particle particle)
        {
            Internal_Emit(ref particle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Emit(ref Particle particle);

        // The root and the systems below it, depth first, root first; null for a root that is gone.
        public static ParticleSystem[] CollectParticleSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> systems = new List<ParticleSystem>();
            systems.Add(root);
            CollectChildParticleSystems(root.transform, systems);
            return systems.ToArray();
        }

        // A child without a system ends the walk down its branch, whatever lies below it.
        public static void CollectChildParticleSystems(Transform transform, List<ParticleSystem> systems)
        {
            foreach (object item in transform)
            {
                Transform child = (Transform)item;
                ParticleSystem system = (ParticleSystem)child.gameObject.GetComponent(typeof(ParticleSystem));
                if (system)
                {
                    systems.Add(system);
                    CollectChildParticleSystems(child, systems);
                }
            }
        }
    }
}

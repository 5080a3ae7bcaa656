using VaravEngine;

namespace PhysicsScripts
{
    // A particle system's collision events against a real collider, as scripts read them.
    public static class ParticleCollisionCases
    {
        static BoxCollider Wall;
        static ParticleSystem System;

        // The wall, and a stopped system elsewhere; the host records an event against the wall.
        public static ParticleSystem MakeWorld()
        {
            Wall = QueryCases.Box("Wall", new Vector3(0, 0, 5), 0, false);
            GameObject holder = new GameObject("particles");
            holder.SetActive(false);
            System = (ParticleSystem)holder.AddComponent(typeof(ParticleSystem));
            System.playOnAwake = false;
            holder.SetActive(true);
            return System;
        }

        public static BoxCollider GetWall()
        {
            return Wall;
        }

        public static string ReadCollider()
        {
            ParticleSystem.CollisionEvent[] events = new ParticleSystem.CollisionEvent[4];
            int count = System.GetCollisionEvents(Wall.gameObject, events);
            Collider collider = events[0].collider;
            return count + " " + ReferenceEquals(collider, Wall) + " " + collider.GetType().Name + " " +
                   ReferenceEquals(ParticleSystem.InstanceIDToCollider(Wall.GetInstanceID()), Wall) + " " +
                   (ParticleSystem.InstanceIDToCollider(Wall.gameObject.GetInstanceID()) == null) + " " + (ParticleSystem.InstanceIDToCollider(0) == null);
        }
    }
}

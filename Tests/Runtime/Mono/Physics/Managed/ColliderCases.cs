using System;
using VaravEngine;

namespace PhysicsScripts
{
    // Colliders, constant forces and destroyed objects seen from script.
    public static class ColliderCases
    {
        public static string OwnRaycast()
        {
            BoxCollider box = QueryCases.Box("Box", new Vector3(0, 0, 5), 0, false);
            QueryCases.Box("Other", new Vector3(0, 0, 2), 0, false);
            RaycastHit hit;
            bool hits = box.Raycast(new Ray(new Vector3(0, 0, 0), new Vector3(0, 0, 1)), out hit, 100);
            string text = hits + " " + QueryCases.F(hit.distance) + " " + ReferenceEquals(hit.collider, box);
            bool misses = box.Raycast(new Ray(new Vector3(0, 0, 0), new Vector3(0, 1, 0)), out hit, 100);
            return text + " | " + misses + " " + (hit.collider == null);
        }

        public static BoxCollider Placed()
        {
            BoxCollider box = QueryCases.Box("Placed", new Vector3(0, 3, 0), 0, false);
            box.transform.localScale = new Vector3(2, 1, 1);
            box.center = new Vector3(1, 0, 0);
            box.size = new Vector3(2, 2, 2);
            return box;
        }

        public static string Bounds(BoxCollider box)
        {
            Bounds bounds = box.bounds;
            return QueryCases.V(bounds.Center) + " " + QueryCases.V(bounds.Extents) + " closest " +
                   QueryCases.V(box.ClosestPointOnBounds(new Vector3(10, 3, 0))) + " inside " +
                   QueryCases.V(box.ClosestPointOnBounds(new Vector3(2, 3, 0)));
        }

        public static string Settings()
        {
            GameObject item = new GameObject("Shapes");
            SphereCollider sphere = item.AddComponent<SphereCollider>();
            sphere.radius = 2;
            sphere.center = new Vector3(0, 1, 0);
            CapsuleCollider capsule = item.AddComponent<CapsuleCollider>();
            capsule.radius = 0.25f;
            capsule.height = 3;
            capsule.direction = 2;
            capsule.center = new Vector3(1, 0, 0);
            MeshCollider mesh = item.AddComponent<MeshCollider>();
            mesh.convex = true;
            mesh.smoothSphereCollisions = true;
            GameObject wheel = new GameObject("Wheel");
            RaycastCollider probe = wheel.AddComponent<RaycastCollider>();
            probe.length = 0.75f;
            probe.center = new Vector3(0, -1, 0);
            sphere.isTrigger = true;
            sphere.enabled = false;
            return QueryCases.F(sphere.radius) + " " + QueryCases.V(sphere.center) + " " + QueryCases.F(capsule.radius) + " " +
                   QueryCases.F(capsule.height) + " " + capsule.direction + " " + QueryCases.V(capsule.center) + " " + mesh.convex + " " +
                   mesh.smoothSphereCollisions + " " + (mesh.sharedMesh == null) + " " + QueryCases.F(probe.length) + " " +
                   QueryCases.V(probe.center) + " " + sphere.isTrigger + " " + sphere.enabled;
        }

        public static string ForceStoresAsItComes()
        {
            GameObject item = new GameObject("Pushed");
            item.AddComponent<Rigidbody>();
            ConstantForce push = item.AddComponent<ConstantForce>();
            push.force = new Vector3(float.NaN, float.PositiveInfinity, -1e30f);
            push.relativeForce = new Vector3(1, 2, 3);
            push.torque = new Vector3(0, -4, 0);
            push.relativeTorque = new Vector3(5, 0, 0);
            Vector3 force = push.force;
            return float.IsNaN(force.x) + " " + float.IsPositiveInfinity(force.y) + " " + force.z.ToString("E0") + " " +
                   QueryCases.V(push.relativeForce) + " " + QueryCases.V(push.torque) + " " + QueryCases.V(push.relativeTorque);
        }

        static string Outcome(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ":" + e.Message;
            }
        }

        // Each member on an object whose native side is gone.
        public static string Destroyed()
        {
            GameObject item = new GameObject("Gone");
            BoxCollider box = item.AddComponent<BoxCollider>();
            Rigidbody body = item.AddComponent<Rigidbody>();
            ConstantForce push = item.AddComponent<ConstantForce>();
            BoxCollider other = QueryCases.Box("Other", new Vector3(0, 0, 5), 0, false);
            PhysicMaterial material = new PhysicMaterial("Gone");
            DestroyNow(push);
            DestroyNow(body);
            DestroyNow(box);
            DestroyNow(material);
            RaycastHit hit;
            Action[] actions = {
                () => Physics.IgnoreCollision(box, other, true),
                () => Physics.IgnoreCollision(other, null),
                () => { Vector3 size = box.size; },
                () => box.enabled = true,
                () => box.Raycast(new Ray(new Vector3(0, 0, 0), new Vector3(0, 0, 1)), out hit, 10),
                () => box.ClosestPointOnBounds(new Vector3(0, 0, 0)),
                () => { float mass = body.mass; },
                () => body.AddForce(new Vector3(1, 0, 0)),
                () => body.SweepTest(new Vector3(0, 0, 0), out hit, 10),
                () => push.force = new Vector3(0, 0, 0),
                () => { float bounciness = material.bounciness; },
            };
            string text = "";
            foreach (Action action in actions)
                text += (text.Length == 0 ? "" : " | ") + Outcome(action);
            return text;
        }

        static void DestroyNow(VaravEngine.Object target)
        {
            VaravEngine.Object.DestroyImmediate(target);
        }
    }
}

using System.Globalization;
using VaravEngine;

namespace PhysicsScripts
{
    // Scenes built from script and queried through VaravEngine.Physics; each case answers a text.
    public static class QueryCases
    {
        internal static string F(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        internal static string V(Vector3 v)
        {
            return "(" + F(v.x) + "," + F(v.y) + "," + F(v.z) + ")";
        }

        internal static BoxCollider Box(string name, Vector3 position, int layer, bool trigger)
        {
            GameObject item = new GameObject(name);
            item.layer = layer;
            item.transform.position = position;
            BoxCollider box = item.AddComponent<BoxCollider>();
            box.isTrigger = trigger;
            return box;
        }

        // Two GUI items (triggers on layer 8) one behind the other before a camera-like origin.
        public static string SelectionRay()
        {
            BoxCollider near = Box("Near", new Vector3(0, 1, 5), 8, true);
            BoxCollider far = Box("Far", new Vector3(0, 1, 8), 8, true);
            Ray ray = new Ray(new Vector3(0, 1, -10), new Vector3(0, 0, 1));
            RaycastHit hit;
            bool hits = Physics.Raycast(ray, out hit, float.PositiveInfinity, 1 << 8);
            string text = hits + " " + F(hit.distance) + " " + V(hit.point) + " same " + ReferenceEquals(hit.collider, near) +
                          " transform " + (hit.transform == near.transform) + " far " + (hit.collider == far);
            RaycastHit miss;
            bool missed = Physics.Raycast(ray, out miss, float.PositiveInfinity, 1 << 9);
            return text + " | " + missed + " " + (miss.collider == null);
        }

        // A direction too short to normalise answers false and clears a hit left from before; a long
        // one is cast as its unit direction.
        public static string Directions()
        {
            Box("Box", new Vector3(0, 0, 5), 0, false);
            RaycastHit hit;
            bool first = Physics.Raycast(new Vector3(0, 0, 0), new Vector3(0, 0, 5), out hit, 10, -1);
            string text = first + " " + F(hit.distance) + " " + V(hit.point) + " " + hit.collider.name;
            bool zero = Physics.Raycast(new Vector3(0, 0, 0), new Vector3(0, 0, 0), out hit, 10, -1);
            bool tiny = Physics.Raycast(new Vector3(0, 0, 0), new Vector3(0, 0, 0.00001f), 10, -1);
            bool capsule = Physics.CapsuleCast(new Vector3(0, 0, 0), new Vector3(0, 1, 0), 0.25f, new Vector3(0, 0, 0), out hit, 10, -1);
            return text + " | " + zero + " " + (hit.collider == null) + " " + F(hit.distance) + " " + tiny + " " + capsule;
        }

        public static string Arrays()
        {
            BoxCollider near = Box("Near", new Vector3(0, 0, 5), 0, false);
            BoxCollider far = Box("Far", new Vector3(0, 0, 8), 0, false);
            RaycastHit[] none = Physics.RaycastAll(new Vector3(0, 0, 0), new Vector3(0, 0, 0), 100, -1);
            RaycastHit[] sweeps = Physics.CapsuleCastAll(new Vector3(0, 0, 0), new Vector3(0, 1, 0), 0.25f, new Vector3(0, 0, 0), 100, -1);
            RaycastHit[] both = Physics.RaycastAll(new Ray(new Vector3(0, 0, 0), new Vector3(0, 0, 1)), 100, -1);
            float nearDistance = -1, farDistance = -1;
            foreach (RaycastHit hit in both)
            {
                if (ReferenceEquals(hit.collider, near))
                    nearDistance = hit.distance;
                if (ReferenceEquals(hit.collider, far))
                    farDistance = hit.distance;
            }
            Collider[] overlapping = Physics.OverlapSphere(new Vector3(0, 0, 5), 1);
            return none.GetType().Name + " " + none.Length + " " + sweeps.Length + " | " + both.GetType().Name + " " + both.Length + " " +
                   F(nearDistance) + " " + F(farDistance) + " | " + overlapping.GetType().Name + " " + overlapping.Length + " " +
                   ReferenceEquals(overlapping[0], near);
        }

        public static string Settings()
        {
            Physics.penetrationPenaltyForce = 5;
            string text = F(Physics.penetrationPenaltyForce);
            Physics.IgnoreLayerCollision(3, 5, true);
            text += " " + Physics.GetIgnoreLayerCollision(5, 3) + " " + Physics.GetIgnoreLayerCollision(3, 4);
            Physics.IgnoreLayerCollision(3, 5, false);
            text += " " + Physics.GetIgnoreLayerCollision(5, 3);
            Physics.gravity = new Vector3(0, -2, 0);
            Physics.solverIterationCount = 12;
            Physics.bounceThreshold = 3;
            return text + " " + V(Physics.gravity) + " " + Physics.solverIterationCount + " " + F(Physics.bounceThreshold);
        }

        public static string NoColliderTexCoord()
        {
            RaycastHit hit = new RaycastHit();
            hit.barycentricCoordinate = new Vector3(0.6f, 0.1f, 0.3f);
            return V(hit.barycentricCoordinate) + " " + hit.TextureCoordinate.x + "," + hit.TextureCoordinate.y;
        }

        // Straight down onto the mesh the test put under the origin.
        public static string MeshTexCoord()
        {
            RaycastHit hit;
            bool hits = Physics.Raycast(new Vector3(0.5f, 5, -0.5f), new Vector3(0, -1, 0), out hit, 10, -1);
            if (!hits)
                return "missed";
            Vector2 uv = hit.TextureCoordinate;
            return hits + " " + hit.collider.GetType().Name + " " + F(uv.x) + "," + F(uv.y);
        }

        // A collider on a child of a body: the hit's transform is the body's.
        public static string TransformPrefersTheBody()
        {
            GameObject parent = new GameObject("Parent");
            parent.AddComponent<Rigidbody>();
            BoxCollider child = Box("Child", new Vector3(0, 0, 5), 0, false);
            child.transform.parent = parent.transform;
            RaycastHit hit;
            bool hits = Physics.Raycast(new Ray(new Vector3(0, 0, 0), new Vector3(0, 0, 1)), out hit, 100, -1);
            return hits + " " + hit.transform.gameObject.name + " " + hit.collider.gameObject.name + " " +
                   (hit.rigidbody == parent.rigidbody);
        }
    }
}

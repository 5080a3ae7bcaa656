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

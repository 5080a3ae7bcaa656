using VaravEngine;

namespace PhysicsScripts
{
    // Rigid bodies driven from script.
    public static class BodyCases
    {
        public static Rigidbody Body(string name, Vector3 position)
        {
            GameObject item = new GameObject(name);
            item.transform.position = position;
            item.AddComponent<BoxCollider>();
            return item.AddComponent<Rigidbody>();
        }

        public static string ZeroSweep()
        {
            Rigidbody body = Body("Body", new Vector3(0, 0, 0));
            QueryCases.Box("Wall", new Vector3(0, 0, 5), 0, false);
            RaycastHit hit;
            bool hits = body.SweepTest(new Vector3(0, 0, 1), out hit, 100);
            string text = hits + " " + QueryCases.F(hit.distance) + " " + hit.collider.name;
            bool zero = body.SweepTest(new Vector3(0, 0, 0), out hit, 100);
            RaycastHit[] all = body.SweepTestAll(new Vector3(0, 0, 0));
            return text + " | " + zero + " " + (hit.collider == null) + " " + (all != null ? all.Length.ToString() : "null");
        }

        public static Rigidbody Dense()
        {
            Rigidbody body = Body("Dense", new Vector3(0, 0, 0));
            body.transform.localScale = new Vector3(2, 1, 1);
            body.mass = 3;
            body.SetDensity(10);
            return body;
        }

        public static string Settings()
        {
            Rigidbody body = Body("Body", new Vector3(0, 0, 0));
            body.inertiaTensor = new Vector3(2, 3, 4);
            body.inertiaTensor = new Vector3(1, 0, 1);
            string tensor = QueryCases.V(body.inertiaTensor);
            body.isKinematic = true;
            body.constraints = (RigidbodyConstraints)255;
            body.interpolation = RigidbodyInterpolation.Extrapolate;
            body.drag = 0.5f;
            body.SetMaxAngularVelocity(7);
            return tensor + " " + body.isKinematic + " " + (int)body.constraints + " " + body.interpolation + " " + QueryCases.F(body.drag) +
                   " " + QueryCases.F(body.maxAngularVelocity);
        }

        public static Rigidbody Plain()
        {
            return Body("Plain", new Vector3(0, 0, 0));
        }

        public static bool IsKinematic(Rigidbody body)
        {
            return body.isKinematic;
        }
    }
}

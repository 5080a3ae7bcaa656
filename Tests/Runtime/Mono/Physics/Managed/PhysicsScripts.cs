using VaravEngine;

namespace PhysicsScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " | " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // Traces what its game object's collisions say, seen from here.
    public class CollisionLog : MonoBehaviour
    {
        void OnCollisionEnter(Collision collision)
        {
            if (collision == null)
            {
                Trace.Add(gameObject.name + ": null");
                return;
            }
            string text = gameObject.name + ": body " + Name(collision.rigidbody) + ", collider " + Name(collision.collider) +
                          ", velocity " + Text(collision.relativeVelocity);
            foreach (ContactPoint contact in collision.contacts)
                text += ", " + Name(contact.thisCollider) + ">" + Name(contact.otherCollider) + " at " + Text(contact.point) +
                        " normal " + Text(contact.normal);
            Trace.Add(text);
        }

        static string Name(Component component)
        {
            return component == null ? "null" : component.gameObject.name;
        }

        static string Text(Vector3 v)
        {
            return "(" + v.x + "," + v.y + "," + v.z + ")";
        }
    }
}

using VaravEngine;

namespace PhysicsScripts
{
    // Traces what its game object's first 2D collision says, seen from here; signs of zero are
    // dropped so that the trace reads the same however the kit arrived at a zero.
    public class Collision2DLog : MonoBehaviour
    {
        void OnCollisionEnter2D(Collision2D collision)
        {
            if (collision == null)
            {
                Trace.Add(gameObject.name + ": null");
                return;
            }
            string text = gameObject.name + ": body " + Name(collision.rigidbody) + ", collider " + Name(collision.collider) +
                          ", object " + collision.gameObject.name + ", velocity " + Text(collision.relativeVelocity) + ", " +
                          collision.contacts.Length + " contacts";
            foreach (ContactPoint2D contact in collision.contacts)
                text += ", " + Name(contact.ownCollider) + ">" + Name(contact.collider) + " normal " + Text(contact.normal) +
                        (contact.point.y > 0.45f && contact.point.y < 0.55f ? " on the floor" : " off the floor");
            Trace.Add(text);
        }

        static string Name(Component component)
        {
            return component == null ? "null" : component.gameObject.name;
        }

        static string Text(Vector2 v)
        {
            return "(" + (Mathf.Round(v.x) + 0f) + "," + (Mathf.Round(v.y) + 0f) + ")";
        }
    }
}

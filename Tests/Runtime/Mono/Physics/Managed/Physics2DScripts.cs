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
                          collision.contacts.Length + " contacts, transform " + collision.transform.gameObject.name +
                          ", shortcuts " + Shortcuts(collision);
            foreach (ContactPoint2D contact in collision.contacts)
                text += ", " + Name(contact.ownCollider) + ">" + Name(contact.collider) + " normal " + Text(contact.normal) +
                        (contact.point.y > 0.45f && contact.point.y < 0.55f ? " on the floor" : " off the floor");
            Trace.Add(text);
        }

        // The typed shortcuts of the partner's object and of this component.
        string Shortcuts(Collision2D collision)
        {
            Rigidbody2D partnerBody = collision.gameObject.rigidbody2D;
            Collider2D partnerCollider = collision.gameObject.collider2D;
            Rigidbody2D ownBody = rigidbody2D;
            Collider2D ownCollider = collider2D;
            return Name(partnerBody) + "/" + Name(partnerCollider) + "/" + Name(ownBody) + "/" + Name(ownCollider) + " " +
                   ReferenceEquals(partnerCollider, collision.collider);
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

namespace PhysicsScripts
{
    // Queries of the 2D world through VaravEngine.Physics2D over colliders the test built; each case
    // answers a text.
    public static class Query2DCases
    {
        const float Inf = float.PositiveInfinity;

        static string F(float value)
        {
            return value.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture);
        }

        static string Name(Collider2D collider)
        {
            return collider == null ? "null" : collider.gameObject.name;
        }

        // Five boxes in a row at x = 0, 2, ..., 8.
        public static string Arrays()
        {
            RaycastHit2D[] none = Physics2D.RaycastAll(new Vector2(0, 50), new Vector2(1, 0), 100, -1, -Inf, Inf);
            string text = none.GetType().Name + " " + none.Length;
            RaycastHit2D[] two = new RaycastHit2D[2];
            int count = Physics2D.RaycastNonAlloc(new Vector2(-5, 0), new Vector2(1, 0), two, 100, -1, -Inf, Inf);
            text += " | " + count + " " + Name(two[0].collider) + " " + F(two[0].fraction * 100) + " " + Name(two[1].collider) +
                    " " + F(two[1].point.x) + " " + F(two[1].normal.x);
            text += " | " + Physics2D.RaycastNonAlloc(new Vector2(-5, 0), new Vector2(1, 0), null, 100, -1, -Inf, Inf);
            RaycastHit2D[] all = Physics2D.RaycastAll(new Vector2(-5, 0), new Vector2(1, 0), Inf, -1, -Inf, Inf);
            text += " | " + all.Length + " " + F(all[4].fraction) + " " + ReferenceEquals(all[0].collider, two[0].collider);
            Collider2D[] empty = Physics2D.OverlapPointAll(new Vector2(0, 50), -1, -Inf, Inf);
            text += " | " + Name(Physics2D.OverlapPoint(new Vector2(0, 50), -1, -Inf, Inf)) + " " + empty.GetType().Name + " " +
                    empty.Length + " " + Name(Physics2D.OverlapPoint(new Vector2(4.2f, 0.1f), -1, -Inf, Inf));
            return text;
        }

        public static string IgnoringAndSettings()
        {
            Collider2D a = Physics2D.OverlapPoint(new Vector2(0, 0), -1, -Inf, Inf);
            Collider2D b = Physics2D.OverlapPoint(new Vector2(2, 0), -1, -Inf, Inf);
            Physics2D.IgnoreCollision(null, a, true);
            string text = Physics2D.GetIgnoreCollision(a, b) + " " + Physics2D.GetIgnoreCollision(null, a);
            Physics2D.IgnoreCollision(b, a, true);
            text += " " + Physics2D.GetIgnoreCollision(a, b);
            Physics2D.velocityIterations = 0;
            Physics2D.gravity = new Vector2(1, -2);
            Physics2D.maxAngularCorrection = 4;
            text += " | " + Physics2D.velocityIterations + " " + F(Physics2D.gravity.x) + "," + F(Physics2D.gravity.y) + " " +
                    F(Physics2D.maxAngularCorrection);
            Physics2D.raycastsHitTriggers = false;
            text += " | " + Physics2D.raycastsHitTriggers + " " + Name(Physics2D.OverlapPoint(new Vector2(8, 0), -1, -Inf, Inf));
            Physics2D.raycastsHitTriggers = true;
            text += " " + Name(Physics2D.OverlapPoint(new Vector2(8, 0), -1, -Inf, Inf));
            return text;
        }

        // The mouse events' one-element array.
        public static string RayIntoThePlane()
        {
            RaycastHit2D[] one = new RaycastHit2D[1];
            int count = Physics2D.GetRayIntersectionNonAlloc(new Ray(new Vector3(4, 0, -10), new Vector3(0, 0, 1)), one, Inf, -1);
            return count + " " + Name(one[0].collider) + " " + F(one[0].fraction);
        }
    }
}

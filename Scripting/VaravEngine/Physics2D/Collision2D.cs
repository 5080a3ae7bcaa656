using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The argument of the 2D collision messages, made by the engine for every call and seen from
    // the receiver: the other side's body and collider, the contacts and the relative velocity.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision2D
    {
        internal Rigidbody2D m_Rigidbody;
        internal Collider2D m_Collider;
        internal ContactPoint2D[] m_Contacts;
        internal Vector2 m_RelativeVelocity;

        public Collision2D()
        {
        }

        public Rigidbody2D rigidbody
        {
            get { return m_Rigidbody; }
        }

        public Collider2D collider
        {
            get { return m_Collider; }
        }

        public Transform transform
        {
            get { return m_Rigidbody != null ? m_Rigidbody.transform : m_Collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        public ContactPoint2D[] contacts
        {
            get { return m_Contacts; }
        }

        public Vector2 relativeVelocity
        {
            get { return m_RelativeVelocity; }
        }
    }
}

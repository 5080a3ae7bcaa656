using System.Collections;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The argument of the collision messages, made by the engine for every call and seen from the
    // receiver: the other side's body and collider, and the contacts of the pair.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;

        public Vector3 relativeVelocity
        {
            get { return m_RelativeVelocity; }
        }

        public Rigidbody rigidbody
        {
            get { return m_Rigidbody; }
        }

        public Collider collider
        {
            get { return m_Collider; }
        }

        public Transform transform
        {
            get { return rigidbody != null ? rigidbody.transform : collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        public ContactPoint[] contacts
        {
            get { return m_Contacts; }
        }

        public virtual IEnumerator GetEnumerator()
        {
            return contacts.GetEnumerator();
        }

        public Vector3 legacyRelativeVelocity
        {
            get { return relativeVelocity; }
        }

        public Vector3 legacyFrictionForce
        {
            get { return new Vector3(0, 0, 0); }
        }

        public Component otherComponent
        {
            get
            {
                if (m_Rigidbody != null)
                    return m_Rigidbody;
                return m_Collider;
            }
        }
    }
}

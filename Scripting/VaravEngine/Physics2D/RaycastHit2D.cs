using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One 2D hit, written by the 2D queries in this field order. A hit whose collider is gone counts
    // as no hit and sorts after every live one.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit2D
    {
        Vector2 m_Centroid;
        Vector2 m_Point;
        Vector2 m_Normal;
        float m_Fraction;
        Collider2D m_Collider;

        public Vector2 centroid
        {
            get { return m_Centroid; }
            set { m_Centroid = value; }
        }

        public Vector2 point
        {
            get { return m_Point; }
            set { m_Point = value; }
        }

        public Vector2 normal
        {
            get { return m_Normal; }
            set { m_Normal = value; }
        }

        public float fraction
        {
            get { return m_Fraction; }
            set { m_Fraction = value; }
        }

        public Collider2D collider
        {
            get { return m_Collider; }
        }

        public Rigidbody2D rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }

        public Transform transform
        {
            get
            {
                Rigidbody2D body = rigidbody;
                if (body != null)
                    return body.transform;
                return m_Collider != null ? m_Collider.transform : null;
            }
        }

        public int CompareTo(RaycastHit2D other)
        {
            if (m_Collider == null)
                return 1;
            if (other.m_Collider == null)
                return -1;
            return m_Fraction.CompareTo(other.m_Fraction);
        }

        public static implicit operator bool(RaycastHit2D hit)
        {
            return hit.m_Collider != null;
        }
    }
}

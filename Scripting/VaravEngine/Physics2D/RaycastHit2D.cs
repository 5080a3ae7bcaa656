using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One 2D hit, written by the 2D queries in this field order.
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
        }

        public Vector2 point
        {
            get { return m_Point; }
        }

        public Vector2 normal
        {
            get { return m_Normal; }
        }

        public float fraction
        {
            get { return m_Fraction; }
        }

        public Collider2D collider
        {
            get { return m_Collider; }
        }

        public Rigidbody2D rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One point of contact between two 2D colliders as the receiver of the message sees it,
    // written by the engine field by field.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint2D
    {
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal Collider2D m_Collider;
        internal Collider2D m_OwnCollider;

        public Vector2 point
        {
            get { return m_Point; }
        }

        public Vector2 normal
        {
            get { return m_Normal; }
        }

        public Collider2D collider
        {
            get { return m_Collider; }
        }

        public Collider2D ownCollider
        {
            get { return m_OwnCollider; }
        }
    }
}

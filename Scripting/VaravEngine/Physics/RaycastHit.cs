using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One ray or sweep hit, written by the physics queries in this field order; the native side
    // takes the collider's place from the runtime's layout of the struct.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        Vector2 m_UV;
        Collider m_Collider;

        public Vector3 point
        {
            get { return m_Point; }
            set { m_Point = value; }
        }

        public Vector3 normal
        {
            get { return m_Normal; }
            set { m_Normal = value; }
        }

        // The weights of the hit triangle's three corners, (1 - u - v, u, v).
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3((float)(1.0 - ((double)m_UV.y + (double)m_UV.x)), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.x, value.y); }
        }

        public float distance
        {
            get { return m_Distance; }
            set { m_Distance = value; }
        }

        public int triangleIndex
        {
            get { return m_FaceID; }
        }

        static void CalculateRaycastTexCoord(out Vector2 output, Collider col, Vector2 uv, Vector3 point, int face, int textureIndex)
        {
            INTERNAL_CALL_CalculateRaycastTexCoord(out output, col, ref uv, ref point, face, textureIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CalculateRaycastTexCoord(out Vector2 output, Collider col, ref Vector2 uv, ref Vector3 point,
                                                                  int face, int textureIndex);

        public Vector2 TextureCoordinate
        {
            get
            {
                Vector2 coordinate;
                CalculateRaycastTexCoord(out coordinate, m_Collider, m_UV, m_Point, m_FaceID, 0);
                return coordinate;
            }
        }

        public Vector2 TextureCoordinate2
        {
            get
            {
                Vector2 coordinate;
                CalculateRaycastTexCoord(out coordinate, m_Collider, m_UV, m_Point, m_FaceID, 1);
                return coordinate;
            }
        }

        public Vector2 TextureCoordinate1
        {
            get { return TextureCoordinate2; }
        }

        // The second set placed in the lightmap through the renderer's scale and offset; a record
        // without a collider has no renderer to ask and raises.
        public Vector2 LightmapCoordinate
        {
            get
            {
                Vector2 coordinate;
                CalculateRaycastTexCoord(out coordinate, m_Collider, m_UV, m_Point, m_FaceID, 1);
                Renderer renderer = m_Collider.renderer;
                if (renderer != null)
                {
                    Vector4 tilingOffset = renderer.lightmapTilingOffset;
                    coordinate.x = coordinate.x * tilingOffset.x + tilingOffset.z;
                    coordinate.y = coordinate.y * tilingOffset.y + tilingOffset.w;
                }
                return coordinate;
            }
        }

        public Collider collider
        {
            get { return m_Collider; }
        }

        public Rigidbody rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }

        // A collider on a child of a body reports the body's transform.
        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Points p with Dot(normal, p) + distance = 0; the positive side is where the sum exceeds 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        Vector3 normal;
        float distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            normal = Vector3.Normalize(inNormal);
            distance = -Vector3.Dot(normal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            normal = Vector3.Normalize(inNormal);
            distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            distance = -Vector3.Dot(normal, a);
        }

        // The distance comes from the normalised normal so that the plane holds the given point
        // whatever the length of the normal passed in.
        public void SetNormalAndPoint(Vector3 inNormal, Vector3 inPoint)
        {
            normal = Vector3.Normalize(inNormal);
            distance = -Vector3.Dot(normal, inPoint);
        }

        public void SetThreePoints(Vector3 a, Vector3 b, Vector3 c)
        {
            normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            distance = -Vector3.Dot(normal, a);
        }

        public Vector3 Normal
        {
            get { return normal; }
            set { normal = value; }
        }

        public float Distance
        {
            get { return distance; }
            set { distance = value; }
        }

        public float SignedDistance(Vector3 inPt)
        {
            return (float)((double)Vector3.Dot(normal, inPt) + distance);
        }

        public bool IsOnPositiveSide(Vector3 inPt)
        {
            return (double)Vector3.Dot(normal, inPt) + distance > 0.0;
        }

        public bool OnSameSide(Vector3 inPt0, Vector3 inPt1)
        {
            float d0 = SignedDistance(inPt0);
            float d1 = SignedDistance(inPt1);
            return (d0 > 0.0f && d1 > 0.0f) || (d0 <= 0.0f && d1 <= 0.0f);
        }

        public bool IntersectRay(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.Direction, normal);
            float b = (float)(-(double)Vector3.Dot(ray.Origin, normal) - distance);
            if (Mathf.NearlyEqual(a, 0.0f))
            {
                enter = 0.0f;
                return false;
            }
            enter = (float)((double)b / a);
            return enter > 0.0f;
        }
    }
}

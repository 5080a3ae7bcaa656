using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // An axis-aligned box as centre and half-size; negative extents are kept as they are.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
        Vector3 center;
        Vector3 extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            this.center = center;
            extents = size * 0.5f;
        }

        public Vector3 Center
        {
            get { return center; }
            set { center = value; }
        }

        public Vector3 Extents
        {
            get { return extents; }
            set { extents = value; }
        }

        public Vector3 Size
        {
            get { return extents * 2.0f; }
            set { extents = value * 0.5f; }
        }

        public Vector3 MinCorner
        {
            get { return center - extents; }
            set { SetCorners(value, MaxCorner); }
        }

        public Vector3 MaxCorner
        {
            get { return center + extents; }
            set { SetCorners(MinCorner, value); }
        }

        public void SetCorners(Vector3 min, Vector3 max)
        {
            extents = (max - min) * 0.5f;
            center = min + extents;
        }

        public void GrowToInclude(Vector3 point)
        {
            SetCorners(Vector3.Min(MinCorner, point), Vector3.Max(MaxCorner, point));
        }

        public void GrowToInclude(Bounds bounds)
        {
            GrowToInclude(bounds.center - bounds.extents);
            GrowToInclude(bounds.center + bounds.extents);
        }

        public void Inflate(float amount)
        {
            amount = (float)((double)amount * 0.5);
            extents = extents + new Vector3(amount, amount, amount);
        }

        public void Inflate(Vector3 amount)
        {
            extents = extents + amount * 0.5f;
        }

        public bool Overlaps(Bounds other)
        {
            return MinCorner.x <= other.MaxCorner.x && MaxCorner.x >= other.MinCorner.x &&
                   MinCorner.y <= other.MaxCorner.y && MaxCorner.y >= other.MinCorner.y &&
                   MinCorner.z <= other.MaxCorner.z && MaxCorner.z >= other.MinCorner.z;
        }

        public bool Contains(Vector3 point)
        {
            return Internal_Contains(this, point);
        }

        static bool Internal_Contains(Bounds m, Vector3 point)
        {
            return INTERNAL_CALL_Internal_Contains(ref m, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds m, ref Vector3 point);

        public float SquaredDistance(Vector3 point)
        {
            return Internal_SqrDistance(this, point);
        }

        static float Internal_SqrDistance(Bounds m, Vector3 point)
        {
            return INTERNAL_CALL_Internal_SqrDistance(ref m, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds m, ref Vector3 point);

        public bool IntersectRay(Ray ray)
        {
            float distance = 0.0f;
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        public bool IntersectRay(Ray ray, out float distance)
        {
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        static bool Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance)
        {
            return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref bounds, out distance);
        }

        // The engine leaves the distance untouched on a miss, so callers see what they passed in.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance);

        public static bool operator ==(Bounds lhs, Bounds rhs)
        {
            return lhs.center == rhs.center && lhs.extents == rhs.extents;
        }

        public static bool operator !=(Bounds lhs, Bounds rhs)
        {
            return !(lhs == rhs);
        }

        public override int GetHashCode()
        {
            return center.GetHashCode() ^ (extents.GetHashCode() << 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds b = (Bounds)other;
            return center.Equals(b.center) && extents.Equals(b.extents);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("Center: {0}, Extents: {1}", center, extents);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("Center: {0}, Extents: {1}", center.ToString(format), extents.ToString(format));
        }
    }
}

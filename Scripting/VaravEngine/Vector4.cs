using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        const float kEpsilon = 0.00001f;
        const float kEqualityThreshold = 9.99999944e-11f;
        const string kIndexError = "Invalid Vector4 index!";

        public float x;
        public float y;
        public float z;
        public float w;

        public Vector4(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public Vector4(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            w = 0.0f;
        }

        public Vector4(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0.0f;
            w = 0.0f;
        }

        public void Set(float newX, float newY, float newZ, float newW)
        {
            x = newX;
            y = newY;
            z = newZ;
            w = newW;
        }

        public float GetElement(int index)
        {
            switch (index)
            {
                case 0: return x;
                case 1: return y;
                case 2: return z;
                case 3: return w;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public void SetElement(int index, float value)
        {
            switch (index)
            {
                case 0: x = value; break;
                case 1: y = value; break;
                case 2: z = value; break;
                case 3: w = value; break;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public float this[int index]
        {
            get { return GetElement(index); }
            set { SetElement(index, value); }
        }

        public static Vector4 Zero { get { return new Vector4(0.0f, 0.0f, 0.0f, 0.0f); } }
        public static Vector4 One { get { return new Vector4(1.0f, 1.0f, 1.0f, 1.0f); } }

        public static Vector4 operator +(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x + b.x), (float)((double)a.y + b.y), (float)((double)a.z + b.z),
                               (float)((double)a.w + b.w));
        }

        public static Vector4 operator -(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z),
                               (float)((double)a.w - b.w));
        }

        public static Vector4 operator -(Vector4 a)
        {
            return new Vector4(-a.x, -a.y, -a.z, -a.w);
        }

        public static Vector4 operator *(Vector4 a, float d)
        {
            return new Vector4((float)((double)a.x * d), (float)((double)a.y * d), (float)((double)a.z * d), (float)((double)a.w * d));
        }

        public static Vector4 operator *(float d, Vector4 a)
        {
            return a * d;
        }

        public static Vector4 operator /(Vector4 a, float d)
        {
            return new Vector4((float)((double)a.x / d), (float)((double)a.y / d), (float)((double)a.z / d), (float)((double)a.w / d));
        }

        public static bool operator ==(Vector4 lhs, Vector4 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) < kEqualityThreshold;
        }

        public static bool operator !=(Vector4 lhs, Vector4 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) >= kEqualityThreshold;
        }

        public static implicit operator Vector4(Vector3 v)
        {
            return new Vector4(v.x, v.y, v.z, 0.0f);
        }

        public static implicit operator Vector3(Vector4 v)
        {
            return new Vector3(v.x, v.y, v.z);
        }

        public static implicit operator Vector4(Vector2 v)
        {
            return new Vector4(v.x, v.y, 0.0f, 0.0f);
        }

        public static implicit operator Vector2(Vector4 v)
        {
            return new Vector2(v.x, v.y);
        }

        public static float Dot(Vector4 a, Vector4 b)
        {
            return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z + (double)a.w * b.w);
        }

        public static Vector4 Scale(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x * b.x), (float)((double)a.y * b.y), (float)((double)a.z * b.z),
                               (float)((double)a.w * b.w));
        }

        public void Scale(Vector4 scale)
        {
            this = Scale(this, scale);
        }

        public static float MagnitudeOf(Vector4 a)
        {
            return Mathf.Sqrt(Dot(a, a));
        }

        public float Magnitude
        {
            get { return Mathf.Sqrt(Dot(this, this)); }
        }

        public static float SquaredMagnitudeOf(Vector4 a)
        {
            return Dot(a, a);
        }

        public float GetSquaredMagnitude()
        {
            return Dot(this, this);
        }

        public float SquaredMagnitude
        {
            get { return Dot(this, this); }
        }

        public static Vector4 Normalize(Vector4 a)
        {
            float m = MagnitudeOf(a);
            if (m > kEpsilon)
                return a / m;
            return Zero;
        }

        public void Normalize()
        {
            this = Normalize(this);
        }

        public Vector4 Normalized
        {
            get { return Normalize(this); }
        }

        public static float Distance(Vector4 a, Vector4 b)
        {
            return MagnitudeOf(a - b);
        }

        public static Vector4 Project(Vector4 a, Vector4 b)
        {
            return b * Dot(a, b) / Dot(b, b);
        }

        public static Vector4 Lerp(Vector4 from, Vector4 to, float t)
        {
            t = Mathf.ClampToUnitRange(t);
            return new Vector4((float)(from.x + ((double)to.x - from.x) * t), (float)(from.y + ((double)to.y - from.y) * t),
                               (float)(from.z + ((double)to.z - from.z) * t), (float)(from.w + ((double)to.w - from.w) * t));
        }

        public static Vector4 StepTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
        {
            Vector4 delta = target - current;
            float m = MagnitudeOf(delta);
            if (maxDistanceDelta >= m || m == 0.0f)
                return target;
            return current + delta / m * maxDistanceDelta;
        }

        public static Vector4 Min(Vector4 a, Vector4 b)
        {
            return new Vector4(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z), Mathf.Min(a.w, b.w));
        }

        public static Vector4 Max(Vector4 a, Vector4 b)
        {
            return new Vector4(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z), Mathf.Max(a.w, b.w));
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2) ^ (FloatBits.Of(w) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("({0}, {1}, {2}, {3})", x.ToString(format), y.ToString(format), z.ToString(format),
                                             w.ToString(format));
        }
    }
}

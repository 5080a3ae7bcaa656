using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        const float kEpsilon = 0.00001f;
        const float kEqualityThreshold = 9.99999944e-11f;
        const float kRadiansToDegrees = 57.2957802f;
        const string kIndexError = "Invalid Vector2 index!";

        public float x;
        public float y;

        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public void Set(float newX, float newY)
        {
            x = newX;
            y = newY;
        }

        public float GetElement(int index)
        {
            switch (index)
            {
                case 0: return x;
                case 1: return y;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public void SetElement(int index, float value)
        {
            switch (index)
            {
                case 0: x = value; break;
                case 1: y = value; break;
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public float this[int index]
        {
            get { return GetElement(index); }
            set { SetElement(index, value); }
        }

        public static Vector2 Zero { get { return new Vector2(0.0f, 0.0f); } }
        public static Vector2 One { get { return new Vector2(1.0f, 1.0f); } }
        public static Vector2 Up { get { return new Vector2(0.0f, 1.0f); } }
        public static Vector2 Right { get { return new Vector2(1.0f, 0.0f); } }

        public static Vector2 operator +(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x + b.x), (float)((double)a.y + b.y));
        }

        public static Vector2 operator -(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x - b.x), (float)((double)a.y - b.y));
        }

        public static Vector2 operator -(Vector2 a)
        {
            return new Vector2(-a.x, -a.y);
        }

        public static Vector2 operator *(Vector2 a, float d)
        {
            return new Vector2((float)((double)a.x * d), (float)((double)a.y * d));
        }

        public static Vector2 operator *(float d, Vector2 a)
        {
            return new Vector2((float)((double)a.x * d), (float)((double)a.y * d));
        }

        public static Vector2 operator /(Vector2 a, float d)
        {
            return new Vector2((float)((double)a.x / d), (float)((double)a.y / d));
        }

        public static bool operator ==(Vector2 lhs, Vector2 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) < kEqualityThreshold;
        }

        public static bool operator !=(Vector2 lhs, Vector2 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) >= kEqualityThreshold;
        }

        public static implicit operator Vector2(Vector3 v)
        {
            return new Vector2(v.x, v.y);
        }

        public static implicit operator Vector3(Vector2 v)
        {
            return new Vector3(v.x, v.y, 0.0f);
        }

        public static float Dot(Vector2 lhs, Vector2 rhs)
        {
            return (float)((double)lhs.x * rhs.x + (double)lhs.y * rhs.y);
        }

        public static Vector2 Scale(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x * b.x), (float)((double)a.y * b.y));
        }

        public void Scale(Vector2 scale)
        {
            x = (float)((double)x * scale.x);
            y = (float)((double)y * scale.y);
        }

        public float Magnitude
        {
            get { return Mathf.Sqrt((float)((double)x * x + (double)y * y)); }
        }

        public float SquaredMagnitude
        {
            get { return (float)((double)x * x + (double)y * y); }
        }

        public float GetSquaredMagnitude()
        {
            return (float)((double)x * x + (double)y * y);
        }

        public static float SquaredMagnitudeOf(Vector2 a)
        {
            return (float)((double)a.x * a.x + (double)a.y * a.y);
        }

        public void Normalize()
        {
            float m = Magnitude;
            if (m > kEpsilon)
                this = this / m;
            else
                this = Zero;
        }

        public Vector2 Normalized
        {
            get
            {
                Vector2 copy = new Vector2(x, y);
                copy.Normalize();
                return copy;
            }
        }

        public static float Distance(Vector2 a, Vector2 b)
        {
            return (a - b).Magnitude;
        }

        public static Vector2 Min(Vector2 a, Vector2 b)
        {
            return new Vector2(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y));
        }

        public static Vector2 Max(Vector2 a, Vector2 b)
        {
            return new Vector2(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y));
        }

        public static Vector2 Lerp(Vector2 from, Vector2 to, float t)
        {
            t = Mathf.ClampToUnitRange(t);
            return new Vector2((float)(from.x + ((double)to.x - from.x) * t), (float)(from.y + ((double)to.y - from.y) * t));
        }

        public static Vector2 StepTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
        {
            Vector2 delta = target - current;
            float m = delta.Magnitude;
            if (m <= maxDistanceDelta || m == 0.0f)
                return target;
            return current + delta / m * maxDistanceDelta;
        }

        public static Vector2 ClampMagnitude(Vector2 vector, float maxLength)
        {
            if (vector.SquaredMagnitude > (double)maxLength * maxLength)
                return vector.Normalized * maxLength;
            return vector;
        }

        public static float Angle(Vector2 from, Vector2 to)
        {
            float c = Mathf.Clamp(Dot(from.Normalized, to.Normalized), -1.0f, 1.0f);
            return (float)((double)Mathf.Acos(c) * kRadiansToDegrees);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("({0:F1}, {1:F1})", x, y);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("({0}, {1})", x.ToString(format), y.ToString(format));
        }
    }
}

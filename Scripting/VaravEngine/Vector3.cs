using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        internal const float kEpsilon = 0.00001f;
        internal const float kEqualityThreshold = 9.99999944e-11f;
        const float kProjectionFloor = 1.17549435e-38f;
        const float kRadiansToDegrees = 57.2957802f;
        const string kIndexError = "Invalid Vector3 index!";

        public float x;
        public float y;
        public float z;

        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Vector3(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0.0f;
        }

        public void Set(float newX, float newY, float newZ)
        {
            x = newX;
            y = newY;
            z = newZ;
        }

        public float GetElement(int index)
        {
            switch (index)
            {
                case 0: return x;
                case 1: return y;
                case 2: return z;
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
                default: throw new IndexOutOfRangeException(kIndexError);
            }
        }

        public float this[int index]
        {
            get { return GetElement(index); }
            set { SetElement(index, value); }
        }

        public static Vector3 Zero { get { return new Vector3(0.0f, 0.0f, 0.0f); } }
        public static Vector3 One { get { return new Vector3(1.0f, 1.0f, 1.0f); } }
        public static Vector3 Forward { get { return new Vector3(0.0f, 0.0f, 1.0f); } }
        public static Vector3 Back { get { return new Vector3(0.0f, 0.0f, -1.0f); } }
        public static Vector3 Up { get { return new Vector3(0.0f, 1.0f, 0.0f); } }
        public static Vector3 Down { get { return new Vector3(0.0f, -1.0f, 0.0f); } }
        public static Vector3 Left { get { return new Vector3(-1.0f, 0.0f, 0.0f); } }
        public static Vector3 Right { get { return new Vector3(1.0f, 0.0f, 0.0f); } }
        public static Vector3 ForwardAlias { get { return new Vector3(0.0f, 0.0f, 1.0f); } }

        public static Vector3 operator +(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x + b.x), (float)((double)a.y + b.y), (float)((double)a.z + b.z));
        }

        public static Vector3 operator -(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z));
        }

        public static Vector3 operator -(Vector3 a)
        {
            return new Vector3(-a.x, -a.y, -a.z);
        }

        public static Vector3 operator *(Vector3 a, float d)
        {
            return new Vector3((float)((double)a.x * d), (float)((double)a.y * d), (float)((double)a.z * d));
        }

        public static Vector3 operator *(float d, Vector3 a)
        {
            return new Vector3((float)((double)a.x * d), (float)((double)a.y * d), (float)((double)a.z * d));
        }

        public static Vector3 operator /(Vector3 a, float d)
        {
            return new Vector3((float)((double)a.x / d), (float)((double)a.y / d), (float)((double)a.z / d));
        }

        public static bool operator ==(Vector3 lhs, Vector3 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) < kEqualityThreshold;
        }

        public static bool operator !=(Vector3 lhs, Vector3 rhs)
        {
            return SquaredMagnitudeOf(lhs - rhs) >= kEqualityThreshold;
        }

        public static float Dot(Vector3 a, Vector3 b)
        {
            return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z);
        }

        public static Vector3 Cross(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.y * b.z - (double)a.z * b.y), (float)((double)a.z * b.x - (double)a.x * b.z),
                               (float)((double)a.x * b.y - (double)a.y * b.x));
        }

        public static Vector3 Scale(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x * b.x), (float)((double)a.y * b.y), (float)((double)a.z * b.z));
        }

        public void Scale(Vector3 scale)
        {
            x = (float)((double)x * scale.x);
            y = (float)((double)y * scale.y);
            z = (float)((double)z * scale.z);
        }

        public float Magnitude
        {
            get { return Mathf.Sqrt((float)((double)x * x + (double)y * y + (double)z * z)); }
        }

        // The static forms of the length members: a property and a method may not share a name.
        public static float MagnitudeOf(Vector3 a)
        {
            return Mathf.Sqrt((float)((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z));
        }

        public float SquaredMagnitude
        {
            get { return (float)((double)x * x + (double)y * y + (double)z * z); }
        }

        public static float SquaredMagnitudeOf(Vector3 a)
        {
            return (float)((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z);
        }

        public static Vector3 Normalize(Vector3 value)
        {
            float m = MagnitudeOf(value);
            if (m > kEpsilon)
                return value / m;
            return Zero;
        }

        public void Normalize()
        {
            this = Normalize(this);
        }

        public Vector3 Normalized
        {
            get { return Normalize(this); }
        }

        public static float Distance(Vector3 a, Vector3 b)
        {
            Vector3 d = new Vector3((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z));
            return Mathf.Sqrt((float)((double)d.x * d.x + (double)d.y * d.y + (double)d.z * d.z));
        }

        public static Vector3 Min(Vector3 a, Vector3 b)
        {
            return new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z));
        }

        public static Vector3 Max(Vector3 a, Vector3 b)
        {
            return new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z));
        }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.ClampToUnitRange(t);
            return new Vector3((float)(from.x + ((double)to.x - from.x) * t), (float)(from.y + ((double)to.y - from.y) * t),
                               (float)(from.z + ((double)to.z - from.z) * t));
        }

        public static Vector3 StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
        {
            Vector3 delta = target - current;
            float m = delta.Magnitude;
            if (m <= maxDistanceDelta || m == 0.0f)
                return target;
            return current + delta / m * maxDistanceDelta;
        }

        public static Vector3 ClampMagnitude(Vector3 vector, float maxLength)
        {
            if (vector.SquaredMagnitude > (double)maxLength * maxLength)
                return vector.Normalized * maxLength;
            return vector;
        }

        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float n = Dot(onNormal, onNormal);
            if (n < kProjectionFloor)
                return Zero;
            return onNormal * Dot(vector, onNormal) / n;
        }

        public static Vector3 Exclude(Vector3 excludeThis, Vector3 fromThat)
        {
            return fromThat - Project(fromThat, excludeThis);
        }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
        {
            float k = (float)(-2.0 * Dot(inNormal, inDirection));
            return k * inNormal + inDirection;
        }

        public static float AngleBetween(Vector3 from, Vector3 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.Normalized, to.Normalized), -1.0f, 1.0f));
        }

        public static float Angle(Vector3 from, Vector3 to)
        {
            return (float)((double)AngleBetween(from, to) * kRadiansToDegrees);
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime,
                                          float maxSpeed, float deltaTime)
        {
            smoothTime = Mathf.Max(0.0001f, smoothTime);
            float omega = (float)(2.0 / smoothTime);
            float x = (float)((double)omega * deltaTime);
            double dx = x;
            float exp = (float)(1.0 / (1.0 + dx + (double)0.48f * dx * dx + (double)0.235f * dx * dx * dx));
            Vector3 change = current - target;
            Vector3 savedTarget = target;
            float maxLength = (float)((double)maxSpeed * smoothTime);
            change = ClampMagnitude(change, maxLength);
            target = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * exp;
            Vector3 output = target + (change + temp) * exp;
            if (Dot(savedTarget - current, output - savedTarget) > 0.0f)
            {
                output = savedTarget;
                currentVelocity = (output - savedTarget) / deltaTime;
            }
            return output;
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime,
                                          float maxSpeed)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static Vector3 Slerp(Vector3 from, Vector3 to, float t)
        {
            return INTERNAL_CALL_Slerp(ref from, ref to, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_Slerp(ref Vector3 from, ref Vector3 to, float t);

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            return INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target, float maxRadiansDelta,
                                                          float maxMagnitudeDelta);

        static void Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b)
        {
            INTERNAL_CALL_Internal_OrthoNormalize2(ref a, ref b);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);

        static void Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c)
        {
            INTERNAL_CALL_Internal_OrthoNormalize3(ref a, ref b, ref c);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c);

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent)
        {
            Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
        }

        public string ToString(string format)
        {
            return StringFormatHelper.Format("({0}, {1}, {2})", x.ToString(format), y.ToString(format), z.ToString(format));
        }
    }
}

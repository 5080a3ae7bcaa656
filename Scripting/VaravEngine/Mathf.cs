using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // Scalar maths. Formulas are evaluated in double precision and rounded to single only where a
    // value is stored, passed or returned; the casts below mark those places, because the runtime
    // may otherwise evaluate single operands in single precision.
    public struct Mathf
    {
        const float kDampFloor = 0.0001f;
        const float kDampSeries2 = 0.48f;
        const float kDampSeries3 = 0.235f;
        const float kNearlyEqualFactor = 0.000001f;
        const float kNearlyEqualFloor = 9.40395481e-38f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }

        public static float Log(float f, float p)
        {
            float r = (float)(Math.Log(f) / Math.Log(p));
            return r == 0.0f ? 0.0f : r;
        }

        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }

        public static float Abs(float f) { return f < 0 ? -f : f; }
        public static int Abs(int value) { return Math.Abs(value); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Min(params float[] values)
        {
            int length = values.Length;
            if (length == 0)
                return 0.0f;
            float m = values[0];
            for (int i = 1; i < length; i++)
            {
                if (values[i] < m)
                    m = values[i];
            }
            return m;
        }

        public static int Min(params int[] values)
        {
            int length = values.Length;
            if (length == 0)
                return 0;
            int m = values[0];
            for (int i = 1; i < length; i++)
            {
                if (values[i] < m)
                    m = values[i];
            }
            return m;
        }

        public static float Max(params float[] values)
        {
            int length = values.Length;
            if (length == 0)
                return 0.0f;
            float m = values[0];
            for (int i = 1; i < length; i++)
            {
                if (values[i] > m)
                    m = values[i];
            }
            return m;
        }

        public static int Max(params int[] values)
        {
            int length = values.Length;
            if (length == 0)
                return 0;
            int m = values[0];
            for (int i = 1; i < length; i++)
            {
                if (values[i] > m)
                    m = values[i];
            }
            return m;
        }

        public static float Floor(float f) { return (float)Math.Floor(f); }

        public static float Ceil(float f)
        {
            double floor = Math.Floor(f);
            return (float)(floor != f ? floor + 1.0 : floor);
        }

        public static float Round(float f) { return (float)Math.Round(f); }

        // Truncates towards zero and saturates; NaN gives 0.
        internal static int ToInt(double d)
        {
            if (double.IsNaN(d))
                return 0;
            if (d >= 2147483647.0)
                return int.MaxValue;
            if (d <= -2147483648.0)
                return int.MinValue;
            return (int)d;
        }

        public static int FloorToInt(float f) { return ToInt(Math.Floor(f)); }

        public static int CeilToInt(float f)
        {
            double floor = Math.Floor(f);
            return ToInt(floor != f ? floor + 1.0 : floor);
        }

        public static int RoundToInt(float f) { return ToInt(Math.Round(f)); }

        public static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                value = min;
            else if (value > max)
                value = max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                value = min;
            else if (value > max)
                value = max;
            return value;
        }

        public static float ClampToUnitRange(float value)
        {
            if (value < 0.0f)
                return 0.0f;
            if (value > 1.0f)
                return 1.0f;
            return value;
        }

        public static float Lerp(float from, float to, float t)
        {
            return (float)(from + ((double)to - from) * ClampToUnitRange(t));
        }

        public static float LerpAngle(float a, float b, float t)
        {
            float d = Wrap((float)((double)b - a), 360.0f);
            if (d > 180.0f)
                d = (float)((double)d - 360.0);
            return (float)(a + (double)d * ClampToUnitRange(t));
        }

        public static float AngleDifference(float current, float target)
        {
            float d = Wrap((float)((double)target - current), 360.0f);
            if (d > 180.0f)
                d = (float)((double)d - 360.0);
            return d;
        }

        public static float StepTowards(float current, float target, float maxDelta)
        {
            if (Abs((float)((double)target - current)) <= maxDelta)
                return target;
            return (float)(current + (double)Sign((float)((double)target - current)) * maxDelta);
        }

        public static float StepAngleTowards(float current, float target, float maxDelta)
        {
            target = (float)(current + (double)AngleDifference(current, target));
            return StepTowards(current, target, maxDelta);
        }

        public static float SmoothLerp(float from, float to, float t)
        {
            t = ClampToUnitRange(t);
            double dt = t;
            t = (float)(((-2.0 * dt) * dt) * dt + (3.0 * dt) * dt);
            return (float)((double)to * t + (double)from * (1.0 - t));
        }

        public static float GammaCurve(float value, float absmax, float gamma)
        {
            bool negative = value < 0.0f;
            float absval = Abs(value);
            if (absval > absmax)
                return negative ? -absval : absval;
            float result = (float)((double)Pow((float)((double)absval / absmax), gamma) * absmax);
            return negative ? -result : result;
        }

        public static bool NearlyEqual(float a, float b)
        {
            float bound = Max((float)((double)kNearlyEqualFactor * Max(Abs(a), Abs(b))), kNearlyEqualFloor);
            return Abs((float)((double)b - a)) < bound;
        }

        public static float DampTowards(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float DampTowards(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float DampTowards(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed,
                                        float deltaTime)
        {
            smoothTime = Max(kDampFloor, smoothTime);
            float omega = (float)(2.0 / smoothTime);
            float x = (float)((double)omega * deltaTime);
            double dx = x;
            float exp = (float)(1.0 / (1.0 + dx + (double)kDampSeries2 * dx * dx + (double)kDampSeries3 * dx * dx * dx));
            float change = (float)((double)current - target);
            float savedTarget = target;
            float maxChange = (float)((double)maxSpeed * smoothTime);
            change = Clamp(change, -maxChange, maxChange);
            target = (float)((double)current - change);
            float temp = (float)(((double)currentVelocity + (double)omega * change) * deltaTime);
            currentVelocity = (float)(((double)currentVelocity - (double)omega * temp) * exp);
            float output = (float)(target + ((double)change + temp) * exp);
            if (((double)savedTarget - current > 0.0) == (output > savedTarget))
            {
                output = savedTarget;
                currentVelocity = (float)(((double)output - savedTarget) / deltaTime);
            }
            return output;
        }

        public static float DampAngleTowards(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return DampAngleTowards(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float DampAngleTowards(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed)
        {
            return DampAngleTowards(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float DampAngleTowards(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed,
                                             float deltaTime)
        {
            target = (float)(current + (double)AngleDifference(current, target));
            return DampTowards(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float Wrap(float t, float length)
        {
            float floor = Floor((float)((double)t / length));
            return (float)(t - (double)floor * length);
        }

        public static float Fold(float t, float length)
        {
            t = Wrap(t, (float)((double)length * 2.0));
            return (float)(length - (double)Abs((float)((double)t - length)));
        }

        public static float FractionBetween(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0.0f;
                if (value > to)
                    return 1.0f;
                value = (float)((double)value - from);
                value = (float)((double)value / ((double)to - from));
                return value;
            }
            if (from > to)
            {
                if (value < to)
                    return 1.0f;
                if (value > from)
                    return 0.0f;
                return (float)(1.0 - ((double)value - to) / ((double)from - to));
            }
            return 0.0f;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);

        public static bool IntersectLines(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float bx = (float)((double)p2.x - p1.x);
            float by = (float)((double)p2.y - p1.y);
            float dx = (float)((double)p4.x - p3.x);
            float dy = (float)((double)p4.y - p3.y);
            float denominator = (float)((double)bx * dy - (double)by * dx);
            if (denominator == 0.0f)
                return false;
            float cx = (float)((double)p3.x - p1.x);
            float cy = (float)((double)p3.y - p1.y);
            float t = (float)(((double)cx * dy - (double)cy * dx) / denominator);
            result = new Vector2((float)(p1.x + (double)t * bx), (float)(p1.y + (double)t * by));
            return true;
        }

        public static bool IntersectSegments(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float bx = (float)((double)p2.x - p1.x);
            float by = (float)((double)p2.y - p1.y);
            float dx = (float)((double)p4.x - p3.x);
            float dy = (float)((double)p4.y - p3.y);
            float denominator = (float)((double)bx * dy - (double)by * dx);
            if (denominator == 0.0f)
                return false;
            float cx = (float)((double)p3.x - p1.x);
            float cy = (float)((double)p3.y - p1.y);
            float t = (float)(((double)cx * dy - (double)cy * dx) / denominator);
            if (t < 0.0f || t > 1.0f)
                return false;
            float u = (float)(((double)cx * by - (double)cy * bx) / denominator);
            if (u < 0.0f || u > 1.0f)
                return false;
            result = new Vector2((float)(p1.x + (double)t * bx), (float)(p1.y + (double)t * by));
            return true;
        }
    }
}

using VaravEngine;

namespace qor.Tween
{
    // The easing equations in single precision. They hold no state and allocate nothing; the
    // tween component's own easing operations forward here, so the shapes can be checked without
    // an engine behind them.
    public static class TweenCurves
    {
        // Single-precision constants: the curves round through these, not through Math.PI.
        public const float Pi = 3.14159274f;
        public const float HalfPi = 1.57079637f;
        public const float TwoPi = 6.28318548f;
        const float Overshoot = 1.70158f;
        const float InOutOvershootScale = 1.525f;
        const float ElasticPeriod = 0.3f;
        const float ElasticPhase = ElasticPeriod / 4.0f;
        const float BounceFactor = 7.5625f;

        public static float Linear(float start, float end, float value)
        {
            return Mathf.Lerp(start, end, value);
        }

        public static float QuadraticIn(float start, float end, float value)
        {
            end -= start;
            return end * value * value + start;
        }

        public static float QuadraticOut(float start, float end, float value)
        {
            end -= start;
            return -end * value * (value - 2.0f) + start;
        }

        public static float QuadraticInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return end * 0.5f * value * value + start;
            value -= 1.0f;
            return -end * 0.5f * (value * (value - 2.0f) - 1.0f) + start;
        }

        public static float CubicIn(float start, float end, float value)
        {
            end -= start;
            return end * value * value * value + start;
        }

        public static float CubicOut(float start, float end, float value)
        {
            value -= 1.0f;
            end -= start;
            return end * (value * value * value + 1.0f) + start;
        }

        public static float CubicInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return end * 0.5f * value * value * value + start;
            value -= 2.0f;
            return end * 0.5f * (value * value * value + 2.0f) + start;
        }

        public static float QuarticIn(float start, float end, float value)
        {
            end -= start;
            return end * value * value * value * value + start;
        }

        public static float QuarticOut(float start, float end, float value)
        {
            value -= 1.0f;
            end -= start;
            return -end * (value * value * value * value - 1.0f) + start;
        }

        public static float QuarticInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return end * 0.5f * value * value * value * value + start;
            value -= 2.0f;
            return -end * 0.5f * (value * value * value * value - 2.0f) + start;
        }

        public static float QuinticIn(float start, float end, float value)
        {
            end -= start;
            return end * value * value * value * value * value + start;
        }

        public static float QuinticOut(float start, float end, float value)
        {
            value -= 1.0f;
            end -= start;
            return end * (value * value * value * value * value + 1.0f) + start;
        }

        public static float QuinticInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return end * 0.5f * value * value * value * value * value + start;
            value -= 2.0f;
            return end * 0.5f * (value * value * value * value * value + 2.0f) + start;
        }

        public static float SineIn(float start, float end, float value)
        {
            end -= start;
            return -end * Mathf.Cos(value * HalfPi) + end + start;
        }

        public static float SineOut(float start, float end, float value)
        {
            end -= start;
            return end * Mathf.Sin(value * HalfPi) + start;
        }

        public static float SineInOut(float start, float end, float value)
        {
            end -= start;
            return -end * 0.5f * (Mathf.Cos(Pi * value) - 1.0f) + start;
        }

        public static float ExponentialIn(float start, float end, float value)
        {
            end -= start;
            return end * Mathf.Pow(2.0f, 10.0f * (value - 1.0f)) + start;
        }

        public static float ExponentialOut(float start, float end, float value)
        {
            end -= start;
            return end * (1.0f - Mathf.Pow(2.0f, -10.0f * value)) + start;
        }

        public static float ExponentialInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return end * 0.5f * Mathf.Pow(2.0f, 10.0f * (value - 1.0f)) + start;
            value -= 1.0f;
            return end * 0.5f * (2.0f - Mathf.Pow(2.0f, -10.0f * value)) + start;
        }

        public static float CircularIn(float start, float end, float value)
        {
            end -= start;
            return -end * (Mathf.Sqrt(1.0f - value * value) - 1.0f) + start;
        }

        public static float CircularOut(float start, float end, float value)
        {
            value -= 1.0f;
            end -= start;
            return end * Mathf.Sqrt(1.0f - value * value) + start;
        }

        public static float CircularInOut(float start, float end, float value)
        {
            value /= 0.5f;
            end -= start;
            if (value < 1.0f)
                return -end * 0.5f * (Mathf.Sqrt(1.0f - value * value) - 1.0f) + start;
            value -= 2.0f;
            return end * 0.5f * (Mathf.Sqrt(1.0f - value * value) + 1.0f) + start;
        }

        public static float Spring(float start, float end, float value)
        {
            value = Mathf.Clamp(value, 0.0f, 1.0f);
            value = (Mathf.Sin(value * Pi * (0.2f + 2.5f * value * value * value)) * Mathf.Pow(1.0f - value, 2.2f) + value) *
                    (1.0f + 1.2f * (1.0f - value));
            return start + (end - start) * value;
        }

        public static float BounceIn(float start, float end, float value)
        {
            end -= start;
            return end - BounceOut(0.0f, end, 1.0f - value) + start;
        }

        public static float BounceOut(float start, float end, float value)
        {
            value /= 1.0f;
            end -= start;
            if (value < 1.0f / 2.75f)
                return end * (BounceFactor * value * value) + start;
            if (value < 2.0f / 2.75f)
            {
                value -= 1.5f / 2.75f;
                return end * (BounceFactor * value * value + 0.75f) + start;
            }
            // This breakpoint was always compared in double; a float 2.5/2.75 moves it by an ulp.
            if (value < 2.5 / 2.75)
            {
                value -= 2.25f / 2.75f;
                return end * (BounceFactor * value * value + 0.9375f) + start;
            }
            value -= 2.625f / 2.75f;
            return end * (BounceFactor * value * value + 0.984375f) + start;
        }

        public static float BounceInOut(float start, float end, float value)
        {
            end -= start;
            if (value < 0.5f)
                return BounceIn(0.0f, end, value * 2.0f) * 0.5f + start;
            return BounceOut(0.0f, end, value * 2.0f - 1.0f) * 0.5f + end * 0.5f + start;
        }

        public static float BackIn(float start, float end, float value)
        {
            end -= start;
            value /= 1.0f;
            float o = Overshoot;
            return end * value * value * ((o + 1.0f) * value - o) + start;
        }

        public static float BackOut(float start, float end, float value)
        {
            float o = Overshoot;
            end -= start;
            value -= 1.0f;
            return end * (value * value * ((o + 1.0f) * value + o) + 1.0f) + start;
        }

        public static float BackInOut(float start, float end, float value)
        {
            float o = Overshoot;
            end -= start;
            value /= 0.5f;
            o *= InOutOvershootScale;
            if (value < 1.0f)
                return end * 0.5f * (value * value * ((o + 1.0f) * value - o)) + start;
            value -= 2.0f;
            return end * 0.5f * (value * value * ((o + 1.0f) * value + o) + 2.0f) + start;
        }

        public static float ElasticIn(float start, float end, float value)
        {
            end -= start;
            if (value == 0.0f)
                return start;
            if (value == 1.0f)
                return start + end;
            float a = end;
            value -= 1.0f;
            return -(a * Mathf.Pow(2.0f, 10.0f * value) * Mathf.Sin((value - ElasticPhase) * TwoPi / ElasticPeriod)) + start;
        }

        public static float ElasticOut(float start, float end, float value)
        {
            end -= start;
            if (value == 0.0f)
                return start;
            if (value == 1.0f)
                return start + end;
            float a = end;
            return a * Mathf.Pow(2.0f, -10.0f * value) * Mathf.Sin((value - ElasticPhase) * TwoPi / ElasticPeriod) + end + start;
        }

        public static float ElasticInOut(float start, float end, float value)
        {
            end -= start;
            if (value == 0.0f)
                return start;
            value /= 0.5f;
            if (value == 2.0f)
                return start + end;
            float a = end;
            if (value < 1.0f)
            {
                value -= 1.0f;
                return -0.5f * (a * Mathf.Pow(2.0f, 10.0f * value) * Mathf.Sin((value - ElasticPhase) * TwoPi / ElasticPeriod)) +
                       start;
            }
            value -= 1.0f;
            return a * Mathf.Pow(2.0f, -10.0f * value) * Mathf.Sin((value - ElasticPhase) * TwoPi / ElasticPeriod) * 0.5f + end +
                   start;
        }

        // The decaying offset of impulse tweens: no phase shift, so it starts at zero and swings.
        public static float ImpulseCurve(float amplitude, float value)
        {
            if (value == 0.0f || value == 1.0f)
                return 0.0f;
            return amplitude * Mathf.Pow(2.0f, -10.0f * value) * Mathf.Sin(value * TwoPi / ElasticPeriod);
        }

        // The shorter way round; at 1 the end may come out a whole turn away (350 to 10 gives 370).
        public static float AngleLerp(float start, float end, float value)
        {
            const float half = 180.0f;
            const float whole = 360.0f;
            float difference = end - start;
            if (difference < -half)
                return start + ((whole - start) + end) * value;
            if (difference > half)
                return start - ((whole - end) + start) * value;
            return start + (end - start) * value;
        }
    }
}

using VaravEngine;

namespace qor.Tween
{
    // The easing operations of a tween, one per curve; the shapes are TweenCurves'.
    public partial class TweenDriver
    {
        public void SelectEasing()
        {
            easingFunction = EasingFor(easing);
        }

        EasingFunction EasingFor(EaseKind kind)
        {
            switch (kind)
            {
                case EaseKind.QuadraticIn: return QuadraticIn;
                case EaseKind.QuadraticOut: return QuadraticOut;
                case EaseKind.QuadraticInOut: return QuadraticInOut;
                case EaseKind.CubicIn: return CubicIn;
                case EaseKind.CubicOut: return CubicOut;
                case EaseKind.CubicInOut: return CubicInOut;
                case EaseKind.QuarticIn: return QuarticIn;
                case EaseKind.QuarticOut: return QuarticOut;
                case EaseKind.QuarticInOut: return QuarticInOut;
                case EaseKind.QuinticIn: return QuinticIn;
                case EaseKind.QuinticOut: return QuinticOut;
                case EaseKind.QuinticInOut: return QuinticInOut;
                case EaseKind.SineIn: return SineIn;
                case EaseKind.SineOut: return SineOut;
                case EaseKind.SineInOut: return SineInOut;
                case EaseKind.ExponentialIn: return ExponentialIn;
                case EaseKind.ExponentialOut: return ExponentialOut;
                case EaseKind.ExponentialInOut: return ExponentialInOut;
                case EaseKind.CircularIn: return CircularIn;
                case EaseKind.CircularOut: return CircularOut;
                case EaseKind.CircularInOut: return CircularInOut;
                case EaseKind.Linear: return Linear;
                case EaseKind.Spring: return Spring;
                case EaseKind.BounceIn: return BounceIn;
                case EaseKind.BounceOut: return BounceOut;
                case EaseKind.BounceInOut: return BounceInOut;
                case EaseKind.BackIn: return BackIn;
                case EaseKind.BackOut: return BackOut;
                case EaseKind.BackInOut: return BackInOut;
                case EaseKind.ElasticIn: return ElasticIn;
                case EaseKind.ElasticOut: return ElasticOut;
                case EaseKind.ElasticInOut: return ElasticInOut;
                default: return null;
            }
        }

        public float QuadraticIn(float start, float end, float value)
        {
            return TweenCurves.QuadraticIn(start, end, value);
        }

        public float QuadraticOut(float start, float end, float value)
        {
            return TweenCurves.QuadraticOut(start, end, value);
        }

        public float QuadraticInOut(float start, float end, float value)
        {
            return TweenCurves.QuadraticInOut(start, end, value);
        }

        public float CubicIn(float start, float end, float value)
        {
            return TweenCurves.CubicIn(start, end, value);
        }

        public float CubicOut(float start, float end, float value)
        {
            return TweenCurves.CubicOut(start, end, value);
        }

        public float CubicInOut(float start, float end, float value)
        {
            return TweenCurves.CubicInOut(start, end, value);
        }

        public float QuarticIn(float start, float end, float value)
        {
            return TweenCurves.QuarticIn(start, end, value);
        }

        public float QuarticOut(float start, float end, float value)
        {
            return TweenCurves.QuarticOut(start, end, value);
        }

        public float QuarticInOut(float start, float end, float value)
        {
            return TweenCurves.QuarticInOut(start, end, value);
        }

        public float QuinticIn(float start, float end, float value)
        {
            return TweenCurves.QuinticIn(start, end, value);
        }

        public float QuinticOut(float start, float end, float value)
        {
            return TweenCurves.QuinticOut(start, end, value);
        }

        public float QuinticInOut(float start, float end, float value)
        {
            return TweenCurves.QuinticInOut(start, end, value);
        }

        public float SineIn(float start, float end, float value)
        {
            return TweenCurves.SineIn(start, end, value);
        }

        public float SineOut(float start, float end, float value)
        {
            return TweenCurves.SineOut(start, end, value);
        }

        public float SineInOut(float start, float end, float value)
        {
            return TweenCurves.SineInOut(start, end, value);
        }

        public float ExponentialIn(float start, float end, float value)
        {
            return TweenCurves.ExponentialIn(start, end, value);
        }

        public float ExponentialOut(float start, float end, float value)
        {
            return TweenCurves.ExponentialOut(start, end, value);
        }

        public float ExponentialInOut(float start, float end, float value)
        {
            return TweenCurves.ExponentialInOut(start, end, value);
        }

        public float CircularIn(float start, float end, float value)
        {
            return TweenCurves.CircularIn(start, end, value);
        }

        public float CircularOut(float start, float end, float value)
        {
            return TweenCurves.CircularOut(start, end, value);
        }

        public float CircularInOut(float start, float end, float value)
        {
            return TweenCurves.CircularInOut(start, end, value);
        }

        public float Linear(float start, float end, float value)
        {
            return TweenCurves.Linear(start, end, value);
        }

        public float Spring(float start, float end, float value)
        {
            return TweenCurves.Spring(start, end, value);
        }

        public float BounceIn(float start, float end, float value)
        {
            return TweenCurves.BounceIn(start, end, value);
        }

        public float BounceOut(float start, float end, float value)
        {
            return TweenCurves.BounceOut(start, end, value);
        }

        public float BounceInOut(float start, float end, float value)
        {
            return TweenCurves.BounceInOut(start, end, value);
        }

        public float BackIn(float start, float end, float value)
        {
            return TweenCurves.BackIn(start, end, value);
        }

        public float BackOut(float start, float end, float value)
        {
            return TweenCurves.BackOut(start, end, value);
        }

        public float BackInOut(float start, float end, float value)
        {
            return TweenCurves.BackInOut(start, end, value);
        }

        public float ElasticIn(float start, float end, float value)
        {
            return TweenCurves.ElasticIn(start, end, value);
        }

        public float ElasticOut(float start, float end, float value)
        {
            return TweenCurves.ElasticOut(start, end, value);
        }

        public float ElasticInOut(float start, float end, float value)
        {
            return TweenCurves.ElasticInOut(start, end, value);
        }

        public float AngleLerp(float start, float end, float value)
        {
            return TweenCurves.AngleLerp(start, end, value);
        }

        public float ImpulseCurve(float amplitude, float value)
        {
            return TweenCurves.ImpulseCurve(amplitude, value);
        }

        // Each closes the same fraction, speed times the frame time, of what is left.
        public static float ApproachFloat(float current, float target, float speed)
        {
            return current + (target - current) * speed * Time.deltaTime;
        }

        public static Vector2 ApproachVector2(Vector2 current, Vector2 target, float speed)
        {
            return new Vector2(ApproachFloat(current.x, target.x, speed), ApproachFloat(current.y, target.y, speed));
        }

        public static Vector3 ApproachVector3(Vector3 current, Vector3 target, float speed)
        {
            return new Vector3(ApproachFloat(current.x, target.x, speed), ApproachFloat(current.y, target.y, speed),
                               ApproachFloat(current.z, target.z, speed));
        }

        public static Rect ApproachRect(Rect current, Rect target, float speed)
        {
            return new Rect(ApproachFloat(current.X, target.X, speed), ApproachFloat(current.Y, target.Y, speed),
                            ApproachFloat(current.Width, target.Width, speed), ApproachFloat(current.Height, target.Height, speed));
        }
    }
}

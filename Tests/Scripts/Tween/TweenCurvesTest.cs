using System;
using System.Reflection;
using NUnit.Framework;
using qor.Tween;

namespace VaravTests.Tween
{
    [TestFixture]
    public class TweenCurvesTest
    {
        delegate float Curve(float start, float end, float value);

        static Curve CurveOf(TweenDriver.EaseKind kind)
        {
            MethodInfo method = typeof(TweenCurves).GetMethod(kind.ToString(), BindingFlags.Public | BindingFlags.Static);
            Assert.IsNotNull(method, "no curve for " + kind);
            return (Curve)Delegate.CreateDelegate(typeof(Curve), method);
        }

        static readonly TweenDriver.EaseKind[] Exponentials = {
            TweenDriver.EaseKind.ExponentialIn, TweenDriver.EaseKind.ExponentialOut, TweenDriver.EaseKind.ExponentialInOut
        };

        [Test]
        public void EveryCurveRunsFromStartToEnd()
        {
            const float start = 2.0f, end = 7.0f;
            for (int value = 0; value < 32; value++)
            {
                TweenDriver.EaseKind kind = (TweenDriver.EaseKind)value;
                if (Array.IndexOf(Exponentials, kind) >= 0)
                    continue;
                Curve curve = CurveOf(kind);
                Assert.AreEqual(start, curve(start, end, 0.0f), 1e-5f, kind + " at 0");
                Assert.AreEqual(end, curve(start, end, 1.0f), 1e-5f, kind + " at 1");
            }
        }

        [Test]
        public void InOutCurvesPassTheMiddleHalfWay()
        {
            foreach (TweenDriver.EaseKind kind in Enum.GetValues(typeof(TweenDriver.EaseKind)))
            {
                if (!kind.ToString().EndsWith("InOut"))
                    continue;
                Assert.AreEqual(4.5f, CurveOf(kind)(2.0f, 7.0f, 0.5f), 1e-5f, kind.ToString());
            }
        }

        // Each out curve is its in curve turned about the middle.
        [Test]
        public void OutCurvesMirrorTheirInCurves()
        {
            foreach (TweenDriver.EaseKind kind in Enum.GetValues(typeof(TweenDriver.EaseKind)))
            {
                string name = kind.ToString();
                if (!name.EndsWith("In") || name == "ExponentialIn" || name == "ElasticIn")
                    continue;
                Curve inCurve = CurveOf(kind);
                Curve outCurve = CurveOf((TweenDriver.EaseKind)Enum.Parse(typeof(TweenDriver.EaseKind), name.Substring(0, name.Length - 2) + "Out"));
                foreach (float t in new[] { 0.1f, 0.3f, 0.6f, 0.85f })
                    Assert.AreEqual(1.0f - inCurve(0.0f, 1.0f, 1.0f - t), outCurve(0.0f, 1.0f, t), 1e-5f, name + " at " + t);
            }
        }

        struct Point
        {
            public string what;
            public float actual;
            public float expected;
            public float tolerance;
        }

        [Test]
        public void ValuesAtTheirTellingPoints()
        {
            const float s = 2.0f, e = 7.0f, c = e - s;
            Point[] points = {
                new Point { what = "BounceOut lands at 1/2.75", actual = TweenCurves.BounceOut(s, e, 1.0f / 2.75f), expected = e },
                new Point { what = "BounceOut lands at 2/2.75", actual = TweenCurves.BounceOut(0, 1, 2.0f / 2.75f), expected = 1, tolerance = 1e-6f },
                new Point { what = "BounceOut lands at 2.5/2.75", actual = TweenCurves.BounceOut(0, 1, 2.5f / 2.75f), expected = 1, tolerance = 1e-6f },
                new Point { what = "BounceOut between bounces", actual = TweenCurves.BounceOut(0, 1, 1.5f / 2.75f), expected = 0.75f, tolerance = 1e-6f },
                new Point { what = "ElasticOut at its phase", actual = TweenCurves.ElasticOut(s, e, 0.075f), expected = s + c },
                new Point { what = "ExponentialOut at 1", actual = TweenCurves.ExponentialOut(0, 1, 1), expected = 0.9990234375f },
                new Point { what = "ExponentialIn at 0", actual = TweenCurves.ExponentialIn(s, e, 0), expected = s + c / 1024.0f },
                new Point { what = "ExponentialInOut at 0", actual = TweenCurves.ExponentialInOut(s, e, 0), expected = s + c / 2048.0f },
                new Point { what = "Linear clamps above 1", actual = TweenCurves.Linear(s, e, 1.5f), expected = e },
                new Point { what = "Linear clamps below 0", actual = TweenCurves.Linear(s, e, -0.5f), expected = s },
                new Point { what = "QuadraticIn does not clamp", actual = TweenCurves.QuadraticIn(s, e, 1.5f), expected = s + 2.25f * c },
                new Point { what = "Spring clamps", actual = TweenCurves.Spring(s, e, 1.5f), expected = e },
                new Point { what = "BackInOut overshoot", actual = TweenCurves.BackInOut(0, 1, 0.25f), expected = -0.0996818f, tolerance = 1e-5f },
                new Point { what = "ElasticInOut first half", actual = TweenCurves.ElasticInOut(0, 1, 0.25f), expected = -0.0078125f, tolerance = 1e-6f },
                new Point { what = "impulse at 0.5", actual = TweenCurves.ImpulseCurve(1, 0.5f), expected = -0.02706f, tolerance = 1e-5f },
                new Point { what = "impulse at 0", actual = TweenCurves.ImpulseCurve(3, 0), expected = 0 },
                new Point { what = "impulse at 1", actual = TweenCurves.ImpulseCurve(3, 1), expected = 0 },
                new Point { what = "angle the short way down", actual = TweenCurves.AngleLerp(10, 350, 1), expected = -10 },
                new Point { what = "angle the short way up", actual = TweenCurves.AngleLerp(350, 10, 1), expected = 370 },
                new Point { what = "angle halfway", actual = TweenCurves.AngleLerp(0, 90, 0.5f), expected = 45 },
                new Point { what = "angle a half turn stays", actual = TweenCurves.AngleLerp(0, 180, 1), expected = 180 },
                new Point { what = "angle just past a half turn", actual = TweenCurves.AngleLerp(0, 181, 1), expected = -179 },
            };
            foreach (Point p in points)
            {
                if (p.tolerance == 0)
                    Assert.AreEqual(p.expected, p.actual, p.what);
                else
                    Assert.AreEqual(p.expected, p.actual, p.tolerance, p.what);
            }
        }

        [Test]
        public void BackCurvesOvershootOnTheirOwnSide()
        {
            Assert.Less(TweenCurves.BackIn(0, 1, 0.42f), -0.09f, "BackIn dips below the start");
            Assert.Less(TweenCurves.BackIn(0, 1, 0.6f), 0.0f, "still below at 0.6");
            Assert.Greater(TweenCurves.BackIn(0, 1, 0.7f), 0.0f, "rising again at 0.7");
            Assert.Greater(TweenCurves.BackOut(0, 1, 0.58f), 1.09f, "BackOut passes the end");
        }
    }
}

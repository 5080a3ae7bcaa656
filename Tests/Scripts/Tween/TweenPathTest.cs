using NUnit.Framework;
using qor.Tween;
using VaravEngine;

namespace VaravTests.Tween
{
    [TestFixture]
    public class TweenPathTest
    {
        static readonly Vector3 Origin = new Vector3(0, 0, 0);
        static readonly Vector3 TenX = new Vector3(10, 0, 0);

        static void AreNear(Vector3 expected, Vector3 actual, string what, float tolerance = 1e-5f)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }

        [Test]
        public void OpenPathsMirrorTheirEnds()
        {
            Vector3[] path = { Origin, TenX };
            Vector3[] points = TweenDriver.BuildSplineControlPoints(path);
            Assert.AreEqual(new[] { -10f, 0f, 10f, 20f }, System.Array.ConvertAll(points, p => p.x));
            Assert.AreEqual(TenX, path[1], "the given path is left alone");

            Vector3 a = new Vector3(1, 2, 3), b = new Vector3(4, 6, 3), c = new Vector3(0, 9, -1);
            Vector3[] bent = TweenDriver.BuildSplineControlPoints(new[] { a, b, c });
            Assert.AreEqual(5, bent.Length);
            AreNear(a + (a - b), bent[0], "start mirrored");
            AreNear(c + (c - b), bent[4], "end mirrored");
        }

        struct Closure
        {
            public Vector3 last;
            public bool closed;
        }

        // First point equal to the last by the engine's vector equality: the end control points
        // wrap across the joint, so the path leaves its start the way it arrives at its end.
        [Test]
        public void PathsEndingOnTheirStartWrap()
        {
            Vector3 a = new Vector3(0, 0, 0), b = new Vector3(10, 0, 0), c = new Vector3(10, 10, 0);
            Closure[] cases = {
                new Closure { last = a, closed = true },
                new Closure { last = new Vector3(0, 5e-6f, 0), closed = true },
                new Closure { last = new Vector3(0, 1e-4f, 0), closed = false },
            };
            foreach (Closure k in cases)
            {
                Vector3[] points = TweenDriver.BuildSplineControlPoints(new[] { a, b, c, k.last });
                if (k.closed)
                {
                    AreNear(c, points[0], "start wraps to the one before the end");
                    AreNear(b, points[5], "end wraps to the one after the start");
                    Vector3 leaving = points[2] - points[0];
                    Vector3 arriving = points[5] - points[3];
                    AreNear(leaving, arriving, "tangents meet");
                }
                else
                {
                    AreNear(a + (a - b), points[0], "open start");
                }
            }
        }

        struct Sample
        {
            public Vector3[] path;
            public float fraction;
            public Vector3 expected;
            public string what;
        }

        [Test]
        public void PointsAlongThePath()
        {
            Vector3 mid = new Vector3(4, 3, 1), end = new Vector3(10, -2, 0);
            Vector3 only = new Vector3(3, 4, 5);
            Sample[] samples = {
                new Sample { path = new[] { Origin, TenX }, fraction = 0, expected = Origin, what = "start" },
                new Sample { path = new[] { Origin, TenX }, fraction = 0.5f, expected = new Vector3(5, 0, 0), what = "middle" },
                new Sample { path = new[] { Origin, TenX }, fraction = 1, expected = TenX, what = "end" },
                new Sample { path = new[] { Origin, TenX }, fraction = 1.2f, expected = new Vector3(12, 0, 0), what = "beyond the end" },
                new Sample { path = new[] { Origin, TenX }, fraction = -0.5f, expected = new Vector3(-5, 0, 0), what = "before the start" },
                new Sample { path = new[] { Origin, mid, end }, fraction = 0.5f, expected = mid, what = "the middle point" },
                new Sample { path = new[] { Origin, mid, end }, fraction = 1, expected = end, what = "the last point" },
                new Sample { path = new[] { only }, fraction = 0, expected = only, what = "one point at 0" },
                new Sample { path = new[] { only }, fraction = 0.7f, expected = only, what = "one point at 0.7" },
                new Sample { path = new[] { only }, fraction = 3, expected = only, what = "one point past the end" },
                new Sample { path = new[] { only }, fraction = -1, expected = only, what = "one point before the start" },
            };
            foreach (Sample s in samples)
            {
                AreNear(s.expected, TweenDriver.PathPointAt(s.path, s.fraction), s.what);
                AreNear(s.expected, new TweenDriver.SplinePath(TweenDriver.BuildSplineControlPoints(s.path)).Interpolate(s.fraction),
                        s.what + " through the spline object");
            }
            Assert.AreEqual(mid, TweenDriver.PathPointAt(new[] { Origin, mid, end }, 0.5f), "the middle point exactly");
        }

        [Test]
        public void SplineObjectsKeepTheirOwnPoints()
        {
            Vector3[] points = TweenDriver.BuildSplineControlPoints(new[] { Origin, TenX });
            TweenDriver.SplinePath spline = new TweenDriver.SplinePath(points);
            points[1] = new Vector3(100, 100, 100);
            AreNear(Origin, spline.Interpolate(0), "start unchanged");
        }

        [Test]
        public void LengthsSumTwentyChordsPerPoint()
        {
            Assert.AreEqual(10.0f, TweenDriver.MeasurePath(new[] { Origin, TenX }), 1e-4f, "straight");
            Assert.AreEqual(0.0f, TweenDriver.MeasurePath(new[] { TenX }), "one point");

            // A quarter turn through three points: the chords fall just short of the curve.
            Vector3[] bent = { new Vector3(10, 0, 0), new Vector3(7.0710678f, 7.0710678f, 0), new Vector3(0, 10, 0) };
            float length = TweenDriver.MeasurePath(bent);
            float fine = 0;
            Vector3[] points = TweenDriver.BuildSplineControlPoints(bent);
            Vector3 previous = TweenDriver.SplinePointAt(points, 0);
            for (int i = 1; i <= 6000; i++)
            {
                Vector3 current = TweenDriver.SplinePointAt(points, i / 6000.0f);
                fine += Vector3.Distance(previous, current);
                previous = current;
            }
            Assert.Less(length, fine, "an underestimate");
            Assert.AreEqual(fine, length, 0.01f, "60 chords come close");
        }
    }
}

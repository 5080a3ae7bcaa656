using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorPolygonTriangulatorTest
    {
        static Vector2[] Outline(params float[] xy)
        {
            Vector2[] points = new Vector2[xy.Length / 2];
            for (int i = 0; i < points.Length; i++)
                points[i] = new Vector2(xy[2 * i], xy[2 * i + 1]);
            return points;
        }

        internal static readonly object[] Outlines =
        {
            new object[] { "two points", Outline(0, 0, 1, 0), new int[0] },
            new object[] { "collinear", Outline(0, 0, 1, 0, 2, 0), new int[0] },
            new object[] { "triangle", Outline(0, 0, 1, 0, 0, 1), new[] { 1, 0, 2 } },
            new object[] { "square counter-clockwise", Outline(0, 0, 1, 0, 1, 1, 0, 1), new[] { 3, 2, 1, 1, 0, 3 } },
            new object[] { "square clockwise", Outline(0, 1, 1, 1, 1, 0, 0, 0), new[] { 0, 1, 2, 2, 3, 0 } },
            new object[] { "L shape", Outline(0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2), new[] { 0, 5, 3, 3, 2, 0, 5, 4, 3, 2, 1, 0 } },
        };

        [TestCaseSource("Outlines")]
        public void EarsComeOutLastFoundFirst(string name, Vector2[] outline, int[] expected)
        {
            Vector2[] copy = (Vector2[])outline.Clone();
            CollectionAssert.AreEqual(expected, new qorPolygonTriangulator(outline).BuildTriangles(), name);
            CollectionAssert.AreEqual(copy, outline, name + ": the outline is not changed");
        }
   
        // A star-shaped outline round the origin: angles rising, radii drawn from the seed.
        static Vector2[] Star(int seed, int n)
        {
            System.Random random = new System.Random(seed);
            double[] angles = new double[n];
            for (int i = 0; i < n; i++)
                angles[i] = (i + 0.1 + 0.8 * random.NextDouble()) * 2.0 * Math.PI / n;
            Vector2[] points = new Vector2[n];
            for (int i = 0; i < n; i++)
            {
                double radius = 0.5 + random.NextDouble();
                points[i] = new Vector2((float)(radius * Math.Cos(angles[i])), (float)(radius * Math.Sin(angles[i])));
            }
            return points;
        }

        static double Area(Vector2[] outline)
        {
            double sum = 0.0;
            for (int p = outline.Length - 1, q = 0; q < outline.Length; p = q++)
                sum += (double)outline[p].x * outline[q].y - (double)outline[q].x * outline[p].y;
            return Math.Abs(sum) / 2.0;
        }

        [Test]
        public void StarShapedOutlinesFallIntoNMinusTwoTrianglesCoveringTheirArea([Values(1, 2, 3, 4, 5)] int seed,
                                                                                 [Values(5, 17, 64)] int n,
                                                                                 [Values(false, true)] bool clockwise)
        {
            Vector2[] outline = Star(seed * 1000 + n, n);
            if (clockwise)
                Array.Reverse(outline);
            int[] triangles = new qorPolygonTriangulator(outline).BuildTriangles();
            Assert.AreEqual(3 * (n - 2), triangles.Length);
            double covered = 0.0;
            for (int t = 0; t < triangles.Length; t += 3)
            {
                Vector2 a = outline[triangles[t]], b = outline[triangles[t + 1]], c = outline[triangles[t + 2]];
                double cross = ((double)b.x - a.x) * ((double)c.y - a.y) - ((double)b.y - a.y) * ((double)c.x - a.x);
                // Every triangle turns the same way as the others: clockwise, last ear first.
                Assert.Less(cross, 0.0, "triangle " + t / 3);
                covered += -cross / 2.0;
            }
            Assert.AreEqual(Area(outline), covered, 1e-4);
        }
    }
}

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

        static readonly object[] Outlines =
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
    }
}

using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Interaction
{
    // The outline builders are plain arithmetic; the meshes built from them are checked in the
    // embedded runtime.
    [TestFixture]
    public class OutlineTest
    {
        const float Tolerance = 1e-5f;

        static void AreClose(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, Tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, Tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, Tolerance, what + " z");
        }

        static void AreClose(Vector2 expected, Vector2 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, Tolerance, what + " u");
            Assert.AreEqual(expected.y, actual.y, Tolerance, what + " v");
        }

        [Test]
        public void RoundedRectOutlineRunsClockwiseFromTheTopRightArc()
        {
            Vector3[] points = qorVaravUtility.RoundedRectOutline(10f, 6f, 1f, 2f, 2f, 4);
            Assert.AreEqual(20, points.Length);
            // Each arc has both of its ends: top-right from its top to its right, and so on round.
            AreClose(new Vector3(9f, 2f, 0f), points[0], "top-right start");
            AreClose(new Vector3(11f, 0f, 0f), points[4], "top-right end");
            AreClose(new Vector3(11f, -2f, 0f), points[5], "bottom-right start");
            AreClose(new Vector3(9f, -4f, 0f), points[9], "bottom-right end");
            AreClose(new Vector3(3f, -4f, 0f), points[10], "bottom-left start");
            AreClose(new Vector3(1f, -2f, 0f), points[14], "bottom-left end");
            AreClose(new Vector3(1f, 0f, 0f), points[15], "top-left start");
            AreClose(new Vector3(3f, 2f, 0f), points[19], "top-left end");
            float diagonal = 2f - 2f * 0.70710678f;
            AreClose(new Vector3(9f + 2f - diagonal, 2f - diagonal, 0f), points[2], "top-right middle");
        }

        internal static readonly object[] SquareOutlines =
        {
            new object[] { 0f, 4 },
            new object[] { 2f, 0 },
        };

        [TestCaseSource("SquareOutlines")]
        public void RoundedRectOutlineWithoutRoundingIsTheFourCorners(float radius, int segments)
        {
            Vector3[] points = qorVaravUtility.RoundedRectOutline(10f, 6f, 1f, 2f, radius, segments);
            Assert.AreEqual(4, points.Length);
            AreClose(new Vector3(1f, 2f, 0f), points[0], "top-left");
            AreClose(new Vector3(11f, 2f, 0f), points[1], "top-right");
            AreClose(new Vector3(11f, -4f, 0f), points[2], "bottom-right");
            AreClose(new Vector3(1f, -4f, 0f), points[3], "bottom-left");
        }

        [Test]
        public void RoundedOutlineArcsStartAtTheTopLeft()
        {
            Vector3[] positions;
            Vector3[] normals;
            Vector2[] uv;
            Color[] colours;
            qorMeshBuilder.BuildRoundedOutline(10f, 6f, 2f, 3, 15, out positions, out normals, out uv, out colours);
            Assert.AreEqual(12, positions.Length);
            Vector3[] expected =
            {
                new Vector3(0f, -2f, 0f), new Vector3(0.5857864f, -0.5857864f, 0f), new Vector3(2f, 0f, 0f),
                new Vector3(8f, 0f, 0f), new Vector3(9.414214f, -0.5857864f, 0f), new Vector3(10f, -2f, 0f),
                new Vector3(10f, -4f, 0f), new Vector3(9.414214f, -5.414214f, 0f), new Vector3(8f, -6f, 0f),
                new Vector3(2f, -6f, 0f), new Vector3(0.5857864f, -5.414214f, 0f), new Vector3(0f, -4f, 0f),
            };
            for (int i = 0; i < expected.Length; i++)
            {
                AreClose(expected[i], positions[i], "vertex " + i);
                AreClose(new Vector2(expected[i].x / 10f, 1f + expected[i].y / 6f), uv[i], "uv " + i);
                AreClose(new Vector3(0f, 0f, -1f), normals[i], "normal " + i);
                Assert.AreEqual(Color.White, colours[i], "colour " + i);
            }
        }

        [Test]
        public void SquareCornersOfAnOutlineAreSingleVertices()
        {
            Vector3[] positions;
            Vector3[] normals;
            Vector2[] uv;
            Color[] colours;
            qorMeshBuilder.BuildRoundedOutline(10f, 6f, 2f, 3, qorMeshBuilder.CornerTopLeft | qorMeshBuilder.CornerBottomRight,
                                               out positions, out normals, out uv, out colours);
            Assert.AreEqual(8, positions.Length);
            AreClose(new Vector3(10f, 0f, 0f), positions[3], "top-right corner");
            AreClose(new Vector2(1f, 1f), uv[3], "top-right uv");
            AreClose(new Vector3(0f, -6f, 0f), positions[7], "bottom-left corner");
            AreClose(new Vector2(0f, 0f), uv[7], "bottom-left uv");
            Assert.AreEqual(8, normals.Length);
            Assert.AreEqual(8, colours.Length);

            qorMeshBuilder.BuildRoundedOutline(10f, 6f, 2f, 3, 0, out positions, out normals, out uv, out colours);
            Assert.AreEqual(4, positions.Length, "no rounded corner");
        }

        [Test]
        public void AOneVertexArcSitsAtItsStart()
        {
            Vector3[] positions;
            Vector3[] normals;
            Vector2[] uv;
            Color[] colours;
            qorMeshBuilder.BuildRoundedOutline(10f, 6f, 2f, 1, 15, out positions, out normals, out uv, out colours);
            Assert.AreEqual(4, positions.Length);
            AreClose(new Vector3(0f, -2f, 0f), positions[0], "top-left arc start");
            AreClose(new Vector3(8f, 0f, 0f), positions[1], "top-right arc start");
        }
    }
}

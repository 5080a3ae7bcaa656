using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;

namespace VaravTests.Maths
{
    [TestFixture]
    public class Vector3Test
    {
        // Differences are squared in double and rounded once: 0.00001 squares to the threshold itself.
        [TestCase(0.000009f, true)]
        [TestCase(0.00001f, false)]
        [TestCase(-0.000009f, true)]
        [TestCase(0.001f, false)]
        public void EqualityIsApproximate(float dx, bool equal)
        {
            Vector3 v = new Vector3(dx, 0, 0);
            Assert.AreEqual(equal, v == Vector3.Zero);
            Assert.AreEqual(!equal, v != Vector3.Zero);
        }

        [TestCase(float.NaN, 0f)]
        [TestCase(float.PositiveInfinity, float.PositiveInfinity)]
        public void UnorderedDifferenceMakesBothOperatorsFalse(float a, float b)
        {
            Vector3 lhs = new Vector3(a, 1, 2);
            Vector3 rhs = new Vector3(b, 1, 2);
            Assert.IsFalse(lhs == rhs);
            Assert.IsFalse(lhs != rhs);
        }

        [Test]
        public void EqualsIsExactAndNaNEqualsNaN()
        {
            Vector3 nan = new Vector3(float.NaN, 0, 0);
            Assert.IsTrue(nan.Equals((object)nan));
            Assert.IsFalse(new Vector3(0.000001f, 0, 0).Equals((object)Vector3.Zero));
            Assert.IsFalse(Vector3.Zero.Equals(null));
            Assert.IsFalse(Vector3.Zero.Equals("(0.0, 0.0, 0.0)"));
        }

        [Test]
        public void HashKeepsTheSignOfZero()
        {
            Assert.AreNotEqual(new Vector3(0, 0, 0).GetHashCode(), new Vector3(-0.0f, 0, 0).GetHashCode());
            int expected = Approx.Bits(1f) ^ (Approx.Bits(2f) << 2) ^ (Approx.Bits(-3f) >> 2);
            Assert.AreEqual(expected, new Vector3(1, 2, -3).GetHashCode());
        }

        [TestCase(0.00001f, 0f)]
        [TestCase(0.0001f, 1f)]
        [TestCase(-5f, -1f)]
        [TestCase(float.NaN, 0f)]
        public void NormalizeGivesZeroAtOrBelowTheThreshold(float x, float expectedX)
        {
            Vector3 n = Vector3.Normalize(new Vector3(x, 0, 0));
            Assert.AreEqual(expectedX, n.x);
            Assert.AreEqual(0f, n.y);
            Vector3 inPlace = new Vector3(x, 0, 0);
            inPlace.Normalize();
            Assert.IsTrue(inPlace.Equals((object)n));
            Assert.IsTrue(new Vector3(x, 0, 0).Normalized.Equals((object)n));
        }

        [TestCase(3)]
        [TestCase(-1)]
        [TestCase(int.MinValue)]
        public void ElementOutsideTheComponentsThrows(int index)
        {
            Vector3 v = new Vector3(1, 2, 3);
            Assert.Throws<IndexOutOfRangeException>(() => v.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => v.SetElement(index, 9));
            Assert.IsTrue(v.Equals((object)new Vector3(1, 2, 3)));
        }

        [Test]
        public void ElementsMapToComponents()
        {
            Vector3 v = new Vector3();
            v.SetElement(0, 1);
            v[1] = 2;
            v.SetElement(2, 3);
            Assert.AreEqual(new float[] { 1, 2, 3 }, new float[] { v.GetElement(0), v[1], v.z });
        }

        [TestCase(2f, 10f)]
        [TestCase(-1f, 0f)]
        [TestCase(0.25f, 2.5f)]
        public void LerpClampsT(float t, float expected)
        {
            Assert.AreEqual(expected, Vector3.Lerp(Vector3.Zero, new Vector3(10, 10, 10), t).x);
        }

        [Test]
        public void LerpWithNaNTGivesNaN()
        {
            Assert.IsTrue(float.IsNaN(Vector3.Lerp(Vector3.Zero, Vector3.One, float.NaN).y));
        }

        [TestCase(1f, 1f)]
        [TestCase(100f, 10f)]
        [TestCase(-1f, -1f)]
        public void StepTowardsMovesAtMostTheDelta(float maxDelta, float expectedX)
        {
            Vector3 r = Vector3.StepTowards(Vector3.Zero, new Vector3(10, 0, 0), maxDelta);
            Assert.AreEqual(expectedX, r.x, 1e-6f);
        }

        [Test]
        public void StepTowardsFromTheTargetReturnsTheTarget()
        {
            Vector3 t = new Vector3(1, 2, 3);
            Assert.IsTrue(Vector3.StepTowards(t, t, 0.5f).Equals((object)t));
        }

        [TestCase(2f, 1.2f, 1.6f)]
        [TestCase(10f, 3f, 4f)]
        [TestCase(-2f, -1.2f, -1.6f)]
        [TestCase(float.NaN, 3f, 4f)]
        public void ClampMagnitude(float maxLength, float ex, float ey)
        {
            Vector3 r = Vector3.ClampMagnitude(new Vector3(3, 4, 0), maxLength);
            Approx.AreEqual(new Vector3(ex, ey, 0), r, 1e-6f);
        }

        [Test]
        public void ProjectOntoZeroIsZero()
        {
            Assert.IsTrue(Vector3.Project(new Vector3(1, 2, 3), Vector3.Zero).Equals((object)Vector3.Zero));
            Approx.AreEqual(new Vector3(0, 2, 0), Vector3.Project(new Vector3(1, 2, 3), new Vector3(0, 5, 0)), 1e-6f);
            Approx.AreEqual(new Vector3(1, 0, 3), Vector3.Exclude(new Vector3(0, 5, 0), new Vector3(1, 2, 3)), 1e-6f);
        }

        [Test]
        public void ReflectDoesNotNormaliseTheNormal()
        {
            Approx.AreEqual(new Vector3(1, 1, 0), Vector3.Reflect(new Vector3(1, -1, 0), Vector3.Up), 0f);
            Approx.AreEqual(new Vector3(1, 7, 0), Vector3.Reflect(new Vector3(1, -1, 0), new Vector3(0, 2, 0)), 0f);
        }

        [TestCase(1f, 0f, 0f, 0f, 0f, 0f, 90f)]
        [TestCase(1f, 0f, 0f, 2f, 0f, 0f, 0f)]
        [TestCase(1f, 0f, 0f, -3f, 0f, 0f, 180f)]
        [TestCase(1f, 0f, 0f, 0f, 1f, 0f, 90f)]
        public void AngleInDegrees(float ax, float ay, float az, float bx, float by, float bz, float expected)
        {
            Assert.AreEqual(expected, Vector3.Angle(new Vector3(ax, ay, az), new Vector3(bx, by, bz)), 1e-4f);
        }

        [Test]
        public void DistanceAndMagnitudes()
        {
            Assert.AreEqual(5f, Vector3.Distance(new Vector3(1, 1, 1), new Vector3(4, 5, 1)));
            Assert.AreEqual(5f, new Vector3(3, 4, 0).Magnitude);
            Assert.AreEqual(25f, Vector3.SquaredMagnitudeOf(new Vector3(3, 4, 0)));
            Assert.AreEqual(13f, Vector3.MagnitudeOf(new Vector3(0, 5, 12)));
            Assert.AreEqual(-3f, Vector3.Dot(new Vector3(1, 2, 3), new Vector3(-1, -1, 0)));
            Approx.AreEqual(new Vector3(0, 0, 1), Vector3.Cross(Vector3.Right, Vector3.Up), 0f);
        }

        [Test]
        public void DampTowardsWithZeroSmoothTimeUsesTheFloor()
        {
            Vector3 v1 = Vector3.Zero, v2 = Vector3.Zero;
            Vector3 a = Vector3.DampTowards(Vector3.Zero, new Vector3(1, 0, 0), ref v1, 0f, float.PositiveInfinity, 0.00005f);
            Vector3 b = Vector3.DampTowards(Vector3.Zero, new Vector3(1, 0, 0), ref v2, 0.0001f, float.PositiveInfinity, 0.00005f);
            Assert.IsTrue(a.Equals((object)b));
            Assert.IsTrue(v1.Equals((object)v2));
        }

        [Test]
        public void DampTowardsWithZeroDeltaTimeStaysAndKeepsTheVelocity()
        {
            Vector3 velocity = new Vector3(2, 0, 0);
            Vector3 r = Vector3.DampTowards(new Vector3(1, 1, 1), new Vector3(5, 5, 5), ref velocity, 0.3f, 100f, 0f);
            Approx.AreEqual(new Vector3(1, 1, 1), r, 1e-6f);
            Approx.AreEqual(new Vector3(2, 0, 0), velocity, 1e-6f);
        }

        [Test]
        public void DampTowardsStopsAtTheTargetOnOvershoot()
        {
            Vector3 velocity = new Vector3(1000, 0, 0);
            Vector3 r = Vector3.DampTowards(Vector3.Zero, new Vector3(1, 0, 0), ref velocity, 0.3f, float.PositiveInfinity, 0.1f);
            Assert.IsTrue(r.Equals((object)new Vector3(1, 0, 0)));
            Assert.IsTrue(velocity.Equals((object)Vector3.Zero));
        }

        [Test]
        public void SlerpClampsTAndBlendsLengths()
        {
            Approx.AreEqual(new Vector3(0, 2, 0), Vector3.Slerp(Vector3.Right, new Vector3(0, 2, 0), 5f), 1e-5f);
            Approx.AreEqual(Vector3.Right, Vector3.Slerp(Vector3.Right, new Vector3(0, 2, 0), -1f), 1e-5f);
            float h = (float)Math.Sqrt(0.5) * 1.5f;
            Approx.AreEqual(new Vector3(h, h, 0), Vector3.Slerp(Vector3.Right, new Vector3(0, 2, 0), 0.5f), 1e-5f);
        }

        [Test]
        public void RotateTowardsTurnsByAtMostTheAngle()
        {
            Vector3 r = Vector3.RotateTowards(Vector3.Right, Vector3.Up, (float)(Math.PI / 4), 0f);
            float h = (float)Math.Sqrt(0.5);
            Approx.AreEqual(new Vector3(h, h, 0), r, 1e-5f);
        }

        [Test]
        public void OrthoNormalizeRewritesTheArguments()
        {
            Vector3 normal = new Vector3(0, 0, 5);
            Vector3 tangent = new Vector3(3, 0, 3);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            Approx.AreEqual(Vector3.Forward, normal, 1e-6f);
            Approx.AreEqual(Vector3.Right, tangent, 1e-6f);

            Vector3 zero = Vector3.Zero, t2 = new Vector3(0, 1, 0), binormal = new Vector3(1, 1, 1);
            Vector3.OrthoNormalize(ref zero, ref t2, ref binormal);
            Approx.AreEqual(Vector3.Right, zero, 1e-6f);
            Approx.AreEqual(Vector3.Up, t2, 1e-6f);
            Approx.AreEqual(Vector3.Forward, binormal, 1e-6f);
        }

        [Test]
        public void TextForms()
        {
            Assert.AreEqual("(1.0, 2.5, -3.0)", new Vector3(1, 2.5f, -3).ToString());
            Assert.AreEqual("(1.00, 2.50, -3.00)", new Vector3(1, 2.5f, -3).ToString("F2"));
        }
    }
}

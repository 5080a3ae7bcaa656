using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class QuaternionTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        [TestCase(-10f, 350f)]
        [TestCase(10f, 10f)]
        [TestCase(0f, 0f)]
        [TestCase(-90f, 270f)]
        public void EulerDegreesReadBackInTheWrappedRange(float x, float expected)
        {
            Vector3 e = Quaternion.Euler(x, 0, 0).EulerDegrees;
            Assert.AreEqual(expected, e.x, 0.01f);
            Assert.AreEqual(0f, e.y, 0.01f);
            Assert.AreEqual(0f, e.z, 0.01f);
        }

        // At the poles the turn about z folds into y and z reads 0.
        [TestCase(90f, 90f)]
        [TestCase(-90f, 270f)]
        public void PolesReadZAsZero(float x, float expectedX)
        {
            Quaternion q = Quaternion.Euler(x, 0, 40);
            Vector3 e = q.EulerDegrees;
            Assert.AreEqual(expectedX, e.x, 0.01f);
            Assert.AreEqual(0f, e.z);
            Assert.AreEqual(0f, Quaternion.Angle(q, Quaternion.Euler(e)), 0.1f);
        }

        [Test]
        public void EulerOrderIsYThenXThenZ()
        {
            Quaternion q = Quaternion.Euler(30, 40, 50);
            Quaternion expected = Quaternion.AngleAxis(40, Vector3.Up) * Quaternion.AngleAxis(30, Vector3.Right) *
                                  Quaternion.AngleAxis(50, Vector3.Forward);
            Approx.AreEqual(expected, q, 1e-6f);
            Vector3 back = q.EulerDegrees;
            Approx.AreEqual(new Vector3(30, 40, 50), back, 0.001f);
        }

        [Test]
        public void EulerNinetyAboutXTurnsUpIntoForward()
        {
            Approx.AreEqual(Vector3.Forward, Quaternion.Euler(new Vector3(90, 0, 0)) * Vector3.Up, 1e-6f);
            Assert.IsTrue(Quaternion.Euler(Vector3.Zero).Equals((object)Quaternion.Identity));
        }

        [Test]
        public void NegatedQuaternionIsNotEqualButHasNoAngle()
        {
            Quaternion q = Quaternion.Euler(10, 20, 30);
            Quaternion minus = new Quaternion(-q.x, -q.y, -q.z, -q.w);
            Assert.IsFalse(q == minus);
            Assert.IsTrue(q != minus);
            Assert.AreEqual(0f, Quaternion.Angle(q, minus), 0.01f);
        }

        [Test]
        public void NaNMakesBothOperatorsFalse()
        {
            Quaternion nan = new Quaternion(float.NaN, 0, 0, 1);
            Quaternion copy = nan;
            Assert.IsFalse(nan == copy);
            Assert.IsFalse(nan != copy);
            Assert.IsTrue(nan.Equals((object)nan));
        }

        [Test]
        public void EqualityComparesTheScaledDotProduct()
        {
            Assert.IsTrue(new Quaternion(0, 0, 0, 2) == Quaternion.Identity);
        }

        [Test]
        public void AngleOfAQuarterTurn()
        {
            Assert.AreEqual(90f, Quaternion.Angle(Quaternion.Identity, Quaternion.Euler(new Vector3(0, 90, 0))), 0.001f);
        }

        [Test]
        public void IdentityLeavesPointsAndRotationsAlone()
        {
            Vector3 p = new Vector3(1.5f, -2, 7);
            Assert.IsTrue((Quaternion.Identity * p).Equals((object)p));
            Quaternion q = Quaternion.Euler(5, 6, 7);
            Assert.IsTrue((Quaternion.Identity * q).Equals((object)q));
        }

        [Test]
        public void ZeroForwardLogsAndGivesIdentity()
        {
            Quaternion q = Quaternion.LookRotation(Vector3.Zero);
            Assert.IsTrue(q.Equals((object)Quaternion.Identity));
            Assert.AreEqual(1, LogCapture.Count());
            Assert.AreEqual("Look rotation viewing vector is zero", LogCapture.Message(0));
        }

        [Test]
        public void ForwardAlongUpTakesTheShortestArc()
        {
            Quaternion q = Quaternion.LookRotation(new Vector3(0, 5, 0));
            Approx.AreEqual(Vector3.Up, q * Vector3.Forward, 1e-6f);
            Assert.AreEqual(0, LogCapture.Count());
        }

        [Test]
        public void LookRotationPointsTheForwardAxis()
        {
            Quaternion q = Quaternion.LookRotation(new Vector3(1, 0, 0), Vector3.Up);
            Approx.AreEqual(Vector3.Right, q * Vector3.Forward, 1e-6f);
            Approx.AreEqual(Vector3.Up, q * Vector3.Up, 1e-6f);
        }

        [TestCase(5f)]
        [TestCase(1000f)]
        public void RotateTowardsReachesTheTargetWithAnAmpleDelta(float delta)
        {
            Quaternion a = Quaternion.Euler(0, 10, 0);
            Assert.IsTrue(Quaternion.RotateTowards(a, a, delta).Equals((object)a));
            // A wide angle, so that the interpolation is the spherical one and turns at constant speed.
            Quaternion target = Quaternion.Euler(0, 130, 0);
            Quaternion r = Quaternion.RotateTowards(a, target, delta);
            Assert.AreEqual(Mathf.Min(delta, 120f), Quaternion.Angle(a, r), 0.01f);
        }

        [TestCase(4)]
        [TestCase(-1)]
        public void ElementOutsideThrows(int index)
        {
            Quaternion q = Quaternion.Identity;
            Assert.Throws<IndexOutOfRangeException>(() => q.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => q.SetElement(index, 1));
        }

        [Test]
        public void InverseIsTheConjugateWithoutScaling()
        {
            Quaternion r = Quaternion.Inverse(new Quaternion(1, 2, 3, 4));
            Assert.IsTrue(r.Equals((object)new Quaternion(-1, -2, -3, 4)));
        }

        [Test]
        public void AngleAxisRoundTrip()
        {
            Quaternion q = Quaternion.AngleAxis(60, new Vector3(0, 0, 3));
            float angle;
            Vector3 axis;
            q.ToAngleAxis(out angle, out axis);
            Assert.AreEqual(60f, angle, 0.001f);
            Approx.AreEqual(Vector3.Forward, axis, 1e-5f);
            Assert.IsTrue(Quaternion.AngleAxis(60, Vector3.Zero).Equals((object)Quaternion.Identity));
            Approx.AreEqual(q, Quaternion.AxisAngle(Vector3.Forward, (float)(Math.PI / 3)), 1e-6f);
        }

        [Test]
        public void IdentityHasAxisXAndNoAngle()
        {
            Vector3 axis;
            float angle;
            Quaternion.Identity.ToAxisAngleRadians(out axis, out angle);
            Assert.AreEqual(0f, angle);
            Assert.IsTrue(axis.Equals((object)Vector3.Right));
        }

        [Test]
        public void FromToRotationTurnsOneDirectionIntoTheOther()
        {
            Quaternion q = Quaternion.FromToRotation(new Vector3(2, 0, 0), new Vector3(0, 0, 7));
            Approx.AreEqual(Vector3.Forward, q * Vector3.Right, 1e-6f);
            Assert.IsTrue(Quaternion.FromToRotation(Vector3.Zero, Vector3.Up).Equals((object)Quaternion.Identity));
        }

        [TestCase(0f, 0f)]
        [TestCase(0.5f, 45f)]
        [TestCase(2f, 90f)]
        [TestCase(-1f, 0f)]
        public void SlerpAndLerpClampT(float t, float expectedAngle)
        {
            Quaternion to = Quaternion.Euler(0, 90, 0);
            Assert.AreEqual(expectedAngle, Quaternion.Angle(Quaternion.Identity, Quaternion.Slerp(Quaternion.Identity, to, t)), 0.01f);
            Quaternion lerped = Quaternion.Lerp(Quaternion.Identity, to, t);
            Assert.AreEqual(1f, Mathf.Sqrt(Quaternion.Dot(lerped, lerped)), 1e-6f);
        }

        [Test]
        public void UnclampedSlerpExtrapolates()
        {
            Quaternion to = Quaternion.Euler(0, 40, 0);
            Assert.AreEqual(80f, Quaternion.Angle(Quaternion.Identity, Quaternion.UnclampedSlerp(Quaternion.Identity, to, 2f)), 0.01f);
        }

        [Test]
        public void ProductOfQuarterTurnsIsAHalfTurn()
        {
            Quaternion q = Quaternion.AngleAxis(90, Vector3.Up);
            Approx.AreEqual(new Vector3(-1, 0, 0), (q * q) * Vector3.Right, 1e-6f);
        }

        [Test]
        public void HashUsesTheFourPatterns()
        {
            int expected = Approx.Bits(1f) ^ (Approx.Bits(2f) << 2) ^ (Approx.Bits(3f) >> 2) ^ (Approx.Bits(-4f) >> 1);
            Assert.AreEqual(expected, new Quaternion(1, 2, 3, -4).GetHashCode());
        }
    }
}

using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class MathfTest
    {
        [Test]
        public void MinAndMaxFollowTheComparisonWithNaN()
        {
            Assert.AreEqual(2f, Mathf.Min(float.NaN, 2f));
            Assert.IsTrue(float.IsNaN(Mathf.Min(2f, float.NaN)));
            Assert.AreEqual(2f, Mathf.Max(float.NaN, 2f));
            Assert.IsTrue(float.IsNaN(Mathf.Max(2f, float.NaN)));
            Assert.AreEqual(-1f, Mathf.Min(new float[] { 3, float.NaN, -1, 2 }));
            Assert.IsTrue(float.IsNaN(Mathf.Max(new float[] { float.NaN, 5 })));
            Assert.AreEqual(0f, Mathf.Min(new float[0]));
            Assert.AreEqual(0, Mathf.Max(new int[0]));
            Assert.AreEqual(9, Mathf.Max(4, 9, -2));
            Assert.Throws<NullReferenceException>(() => Mathf.Min((int[])null));
        }

        [TestCase(float.NaN, 0f, 1f, float.NaN)]
        [TestCase(-1f, 5f, 1f, 5f)]
        [TestCase(3f, 5f, 1f, 5f)]
        [TestCase(7f, 5f, 1f, 1f)]
        [TestCase(0.5f, 0f, 1f, 0.5f)]
        public void Clamp(float value, float min, float max, float expected)
        {
            Assert.AreEqual(expected, Mathf.Clamp(value, min, max));
        }

        [TestCase(2.5f, 2f)]
        [TestCase(3.5f, 4f)]
        [TestCase(-0.5f, 0f)]
        public void RoundHalvesToEven(float value, float expected)
        {
            Assert.AreEqual(expected, Mathf.Round(value));
            Assert.AreEqual((int)expected, Mathf.RoundToInt(value));
        }

        [TestCase(3e9f, int.MaxValue)]
        [TestCase(-3e9f, int.MinValue)]
        [TestCase(float.NaN, 0)]
        [TestCase(-1.5f, -2)]
        public void FloorToIntSaturates(float value, int expected)
        {
            Assert.AreEqual(expected, Mathf.FloorToInt(value));
        }

        [TestCase(1.2f, 2f)]
        [TestCase(-1.2f, -1f)]
        [TestCase(3f, 3f)]
        public void Ceil(float value, float expected)
        {
            Assert.AreEqual(expected, Mathf.Ceil(value));
            Assert.AreEqual((int)expected, Mathf.CeilToInt(value));
        }

        [Test]
        public void SignAndAbs()
        {
            Assert.AreEqual(1f, Mathf.Sign(-0.0f));
            Assert.AreEqual(-1f, Mathf.Sign(float.NaN));
            Assert.AreEqual(3f, Mathf.Abs(-3f));
            Assert.Throws<OverflowException>(() => Mathf.Abs(int.MinValue));
        }

        [TestCase(350f, 10f, 0.5f, 360f)]
        [TestCase(10f, 350f, 0.5f, 0f)]
        [TestCase(0f, 90f, 2f, 90f)]
        public void LerpAngleTakesTheShortWay(float a, float b, float t, float expected)
        {
            Assert.AreEqual(expected, Mathf.LerpAngle(a, b, t), 1e-4f);
        }

        [TestCase(0f, 180f, 180f)]
        [TestCase(0f, 181f, -179f)]
        [TestCase(350f, 10f, 20f)]
        public void AngleDifference(float current, float target, float expected)
        {
            Assert.AreEqual(expected, Mathf.AngleDifference(current, target), 1e-4f);
        }

        [TestCase(-1f, 3f, 2f)]
        [TestCase(7f, 3f, 1f)]
        [TestCase(3f, 3f, 0f)]
        public void Wrap(float t, float length, float expected)
        {
            Assert.AreEqual(expected, Mathf.Wrap(t, length), 1e-6f);
        }

        [TestCase(4f, 3f, 2f)]
        [TestCase(1f, 3f, 1f)]
        [TestCase(-1f, 3f, 1f)]
        public void Fold(float t, float length, float expected)
        {
            Assert.AreEqual(expected, Mathf.Fold(t, length), 1e-6f);
        }

        [TestCase(0f, 10f, 5f, 0.5f)]
        [TestCase(0f, 10f, -5f, 0f)]
        [TestCase(0f, 10f, 15f, 1f)]
        [TestCase(10f, 0f, 2.5f, 0.75f)]
        [TestCase(10f, 0f, -1f, 1f)]
        [TestCase(4f, 4f, 4f, 0f)]
        [TestCase(4f, 4f, 100f, 0f)]
        public void FractionBetween(float from, float to, float value, float expected)
        {
            Assert.AreEqual(expected, Mathf.FractionBetween(from, to, value), 1e-6f);
        }

        [TestCase(1f, 1.0000001f, true)]
        [TestCase(0f, 1e-37f, false)]
        [TestCase(0f, 1e-38f, true)]
        [TestCase(float.NaN, float.NaN, false)]
        [TestCase(1000f, 1000.01f, false)]
        public void NearlyEqual(float a, float b, bool expected)
        {
            Assert.AreEqual(expected, Mathf.NearlyEqual(a, b));
        }

        [TestCase(0f, 10f, 3f, 3f)]
        [TestCase(0f, 10f, 30f, 10f)]
        [TestCase(0f, 10f, -3f, -3f)]
        public void StepTowards(float current, float target, float delta, float expected)
        {
            Assert.AreEqual(expected, Mathf.StepTowards(current, target, delta));
        }

        [Test]
        public void StepAngleTowardsCrossesZero()
        {
            Assert.AreEqual(365f, Mathf.StepAngleTowards(355f, 10f, 10f), 1e-4f);
        }

        [Test]
        public void DampTowardsStopsAtTheTargetAndZeroesTheVelocity()
        {
            float velocity = 1000f;
            Assert.AreEqual(1f, Mathf.DampTowards(0f, 1f, ref velocity, 0.3f, float.PositiveInfinity, 0.1f));
            Assert.AreEqual(0f, velocity);
        }

        [Test]
        public void DampTowardsFromTheTargetMayPassIt()
        {
            float velocity = 10f;
            float r = Mathf.DampTowards(1f, 1f, ref velocity, 0.3f, float.PositiveInfinity, 0.1f);
            Assert.Greater(r, 1f);
        }

        [Test]
        public void DampTowardsMovesPartWay()
        {
            float velocity = 0f;
            float r = Mathf.DampTowards(0f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.1f);
            Assert.Greater(r, 0f);
            Assert.Less(r, 10f);
            Assert.Greater(velocity, 0f);
        }

        [Test]
        public void DampTowardsLimitsTheChangeByTheMaximumSpeed()
        {
            float far = 0f, near = 0f;
            float limited = Mathf.DampTowards(0f, 10f, ref far, 1f, 1f, 0.1f);
            float plain = Mathf.DampTowards(0f, 1f, ref near, 1f, float.PositiveInfinity, 0.1f);
            Assert.AreEqual(plain, limited);
            Assert.AreEqual(near, far);
        }

        [TestCase(0f, 1f, 0.5f, 0.5f)]
        [TestCase(0f, 1f, 0.25f, 0.15625f)]
        [TestCase(2f, 4f, 5f, 4f)]
        public void SmoothLerp(float from, float to, float t, float expected)
        {
            Assert.AreEqual(expected, Mathf.SmoothLerp(from, to, t), 1e-6f);
        }

        [TestCase(-0.5f, 1f, 2f, -0.25f)]
        [TestCase(3f, 1f, 2f, 3f)]
        [TestCase(-3f, 1f, 2f, -3f)]
        public void GammaCurve(float value, float absmax, float gamma, float expected)
        {
            Assert.AreEqual(expected, Mathf.GammaCurve(value, absmax, gamma), 1e-6f);
        }

        [Test]
        public void LogToABase()
        {
            Assert.AreEqual(3f, Mathf.Log(8f, 2f), 1e-6f);
            float zero = Mathf.Log(1f, 2f);
            Assert.IsTrue(float.IsPositiveInfinity(1f / zero));
            Assert.IsTrue(float.IsNegativeInfinity(Mathf.Log(0f)));
        }

        [TestCase(0, 0)]
        [TestCase(1, 1)]
        [TestCase(5, 8)]
        [TestCase(64, 64)]
        [TestCase(1073741825, int.MinValue)]
        [TestCase(int.MinValue, int.MinValue)]
        [TestCase(-5, 0)]
        public void NextPowerOfTwo(int value, int expected)
        {
            Assert.AreEqual(expected, Mathf.NextPowerOfTwo(value));
        }

        [TestCase(0, 0)]
        [TestCase(3, 4)]
        [TestCase(5, 4)]
        [TestCase(6, 8)]
        [TestCase(1610612736, int.MinValue)]
        [TestCase(-7, 0)]
        public void ClosestPowerOfTwo(int value, int expected)
        {
            Assert.AreEqual(expected, Mathf.ClosestPowerOfTwo(value));
        }

        [TestCase(0, true)]
        [TestCase(int.MinValue, true)]
        [TestCase(6, false)]
        [TestCase(1024, true)]
        public void IsPowerOfTwo(int value, bool expected)
        {
            Assert.AreEqual(expected, Mathf.IsPowerOfTwo(value));
        }

        [TestCase(0.02f, 0.02f / 12.92f)]
        [TestCase(0.5f, 0.214041144f)]
        [TestCase(2f, 5.27803183f)]
        public void GammaToLinear(float value, float expected)
        {
            Assert.AreEqual(expected, Mathf.GammaToLinearSpace(value), 1e-6f);
        }

        [TestCase(-1f, 0f)]
        [TestCase(0.001f, 0.01292f)]
        [TestCase(0.5f, 0.735356927f)]
        public void LinearToGamma(float value, float expected)
        {
            Assert.AreEqual(expected, Mathf.LinearToGammaSpace(value), 2e-5f);
        }

        [Test]
        public void LinearToGammaAboveOneIsThePlainPower()
        {
            Assert.AreEqual((float)Math.Pow(4.0, Approx.FromBits(0x3ED55476)), Mathf.LinearToGammaSpace(4f), 1e-5f);
        }

        [Test]
        public void PerlinNoiseIsMirroredAndSmooth()
        {
            Assert.AreEqual(0.69f / 1.483f, Mathf.PerlinNoise(0f, 0f), 1e-6f);
            Assert.AreEqual(Mathf.PerlinNoise(1.3f, 2.7f), Mathf.PerlinNoise(-1.3f, -2.7f));
            float a = Mathf.PerlinNoise(3.5f, 7.25f);
            float b = Mathf.PerlinNoise(3.5001f, 7.25f);
            Assert.AreEqual(a, b, 0.001f);
            Assert.AreNotEqual(Mathf.PerlinNoise(0.5f, 0.5f), Mathf.PerlinNoise(1.5f, 0.5f));
        }

        // Values of the published improved-noise algorithm in the plane z = 0, in double precision.
        [TestCase(0.5f, 0.5f, 0.2966958867161159)]
        [TestCase(1.3f, 2.7f, 0.5701527732614973)]
        [TestCase(3.7f, 1.2f, 0.7250341050401795)]
        [TestCase(10.25f, 0.75f, 0.4809170836784995)]
        [TestCase(200.6f, 13.1f, 0.5256653838029768)]
        public void PerlinNoiseFollowsTheReferenceNoise(float x, float y, double expected)
        {
            Assert.AreEqual(expected, Mathf.PerlinNoise(x, y), 2e-6);
        }

        [TestCase(3e9f, 0.5f)]
        [TestCase(float.PositiveInfinity, 0.5f)]
        [TestCase(float.NaN, 0.5f)]
        public void PerlinNoiseFarOutStaysFinite(float x, float y)
        {
            float n = Mathf.PerlinNoise(x, y);
            Assert.IsFalse(float.IsInfinity(n));
        }

        [Test]
        public void SegmentsTouchingAtAnEndPointIntersect()
        {
            Vector2 result = new Vector2(-9, -9);
            Assert.IsTrue(Mathf.IntersectSegments(new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 0), new Vector2(1, 1), ref result));
            Assert.IsTrue(result.Equals((object)new Vector2(1, 0)));
        }

        [Test]
        public void LinesIntersectBeyondTheirSegments()
        {
            Vector2 result = new Vector2(-9, -9);
            Assert.IsFalse(Mathf.IntersectSegments(new Vector2(0, 0), new Vector2(1, 0), new Vector2(2, -1), new Vector2(2, 1), ref result));
            Assert.IsTrue(result.Equals((object)new Vector2(-9, -9)));
            Assert.IsTrue(Mathf.IntersectLines(new Vector2(0, 0), new Vector2(1, 0), new Vector2(2, -1), new Vector2(2, 1), ref result));
            Assert.IsTrue(result.Equals((object)new Vector2(2, 0)));
            Assert.IsFalse(Mathf.IntersectLines(new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1), ref result));
        }
    }
}

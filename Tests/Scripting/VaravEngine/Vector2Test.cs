using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class Vector2Test
    {
        [Test]
        public void ConversionsDropAndAddZ()
        {
            Vector2 a = new Vector3(1, 2, 3);
            Vector3 b = new Vector2(1, 2);
            Assert.IsTrue(a.Equals((object)new Vector2(1, 2)));
            Assert.IsTrue(b.Equals((object)new Vector3(1, 2, 0)));
        }

        [Test]
        public void NormalizedLeavesTheReceiver()
        {
            Vector2 v = new Vector2(3, 4);
            Vector2 n = v.Normalized;
            Assert.AreEqual(0.6f, n.x, 1e-7f);
            Assert.AreEqual(0.8f, n.y, 1e-7f);
            Assert.IsTrue(v.Equals((object)new Vector2(3, 4)));
            Assert.IsTrue(new Vector2(0.00001f, 0).Normalized.Equals((object)Vector2.Zero));
        }

        [TestCase(1.000001f, true)]
        [TestCase(1.0001f, false)]
        public void EqualityIsApproximate(float x, bool equal)
        {
            Assert.AreEqual(equal, new Vector2(1, 1) == new Vector2(x, 1));
            Assert.AreEqual(!equal, new Vector2(1, 1) != new Vector2(x, 1));
        }

        [Test]
        public void NaNIsEqualOnlyThroughEquals()
        {
            Vector2 a = new Vector2(float.NaN, 0);
            Vector2 b = new Vector2(float.NaN, 0);
            Assert.IsFalse(a == b);
            Assert.IsFalse(a != b);
            Assert.IsTrue(a.Equals((object)b));
        }

        [TestCase(1f, 0f, 0f, -1f, 90f)]
        [TestCase(1f, 0f, -1f, 0f, 180f)]
        [TestCase(1f, 0f, 0f, 0f, 90f)]
        public void AngleIsUnsigned(float ax, float ay, float bx, float by, float expected)
        {
            Assert.AreEqual(expected, Vector2.Angle(new Vector2(ax, ay), new Vector2(bx, by)), 1e-4f);
        }

        [TestCase(2)]
        [TestCase(-1)]
        public void ElementOutsideThrows(int index)
        {
            Vector2 v = new Vector2(1, 2);
            Assert.Throws<IndexOutOfRangeException>(() => v.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => v.SetElement(index, 0));
        }

        [Test]
        public void LerpClampsAndStepTowardsArrives()
        {
            Assert.IsTrue(Vector2.Lerp(Vector2.Zero, new Vector2(10, 10), 1.5f).Equals((object)new Vector2(10, 10)));
            Assert.IsTrue(Vector2.StepTowards(Vector2.Zero, new Vector2(3, 4), 6).Equals((object)new Vector2(3, 4)));
            Vector2 step = Vector2.StepTowards(Vector2.Zero, new Vector2(3, 4), 1);
            Assert.AreEqual(0.6f, step.x, 1e-6f);
            Vector2 clamped = Vector2.ClampMagnitude(new Vector2(3, 4), 2);
            Assert.AreEqual(1.2f, clamped.x, 1e-6f);
            Assert.AreEqual(5f, Vector2.Distance(Vector2.Zero, new Vector2(3, 4)));
            Assert.AreEqual(25f, Vector2.SquaredMagnitudeOf(new Vector2(3, 4)));
            Assert.AreEqual(25f, new Vector2(3, 4).GetSquaredMagnitude());
        }

        [Test]
        public void HashAndText()
        {
            Assert.AreEqual(Approx.Bits(1f) ^ (Approx.Bits(-2f) << 2), new Vector2(1, -2).GetHashCode());
            Assert.AreEqual("(1.0, -2.0)", new Vector2(1, -2).ToString());
        }
    }
}

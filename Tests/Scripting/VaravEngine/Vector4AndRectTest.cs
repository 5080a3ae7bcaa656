using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class RectTest
    {
        [TestCase(0f, 0f, true)]
        [TestCase(9.99f, 5f, true)]
        [TestCase(10f, 5f, false)]
        [TestCase(5f, 10f, false)]
        [TestCase(float.NaN, 5f, false)]
        public void ContainsIsHalfOpen(float x, float y, bool inside)
        {
            Rect r = new Rect(0, 0, 10, 10);
            Assert.AreEqual(inside, r.Contains(new Vector2(x, y)));
            Assert.AreEqual(inside, r.Contains(new Vector3(x, y, 99)));
        }

        [TestCase(5f, 5f, false, true)]
        [TestCase(10f, 5f, false, true)]
        [TestCase(0f, 5f, false, false)]
        public void InverseRectContainsOnlyWhenAllowed(float x, float y, bool plain, bool allowed)
        {
            Rect r = new Rect(10, 0, -10, 10);
            Assert.AreEqual(plain, r.Contains(new Vector3(x, y, 0)));
            Assert.AreEqual(allowed, r.Contains(new Vector3(x, y, 0), true));
        }

        [TestCase(10f, 0f, false)]
        [TestCase(9f, 9f, true)]
        public void OverlapsIsOpen(float x, float y, bool overlaps)
        {
            Assert.AreEqual(overlaps, new Rect(0, 0, 10, 10).Overlaps(new Rect(x, y, 10, 10)));
        }

        [Test]
        public void OrderedFlipsNegativeSizes()
        {
            Assert.IsTrue(Rect.Ordered(new Rect(10, 20, -10, -20)) == new Rect(0, 0, 10, 20));
            Rect inverted = new Rect(10, 10, -5, -5);
            Assert.IsFalse(inverted.Overlaps(new Rect(6, 6, 1, 1)));
            Assert.IsTrue(inverted.Overlaps(new Rect(6, 6, 1, 1), true));
        }

        [Test]
        public void EdgeSettersKeepTheOppositeEdge()
        {
            Rect a = new Rect(0, 0, 10, 10);
            a.XMin = 2;
            Assert.IsTrue(a == new Rect(2, 0, 8, 10));
            Rect b = new Rect(0, 0, 10, 10);
            b.XMax = 4;
            Assert.IsTrue(b == new Rect(0, 0, 4, 10));
            Rect c = new Rect(0, 0, 4, 2);
            c.Center = new Vector2(5, 5);
            Assert.IsTrue(c == new Rect(3, 4, 4, 2));
            Rect d = new Rect(0, 0, 10, 10);
            d.MinCorner = new Vector2(1, 2);
            Assert.IsTrue(d == new Rect(1, 2, 9, 8));
        }

        [Test]
        public void NaNFieldsAreUnequalByOperatorButEqualByEquals()
        {
            Rect a = new Rect(float.NaN, 0, 1, 1);
            Rect b = a;
            Assert.IsFalse(a == b);
            Assert.IsTrue(a != b);
            Assert.IsTrue(a.Equals((object)b));
        }

        [Test]
        public void FractionsOfAPoint()
        {
            Vector2 f = Rect.FractionsFromPoint(new Rect(0, 0, 0, 10), new Vector2(5, 5));
            Assert.AreEqual(0f, f.x);
            Assert.AreEqual(0.5f, f.y);
            Assert.IsTrue(Rect.PointFromFractions(new Rect(2, 2, 4, 4), new Vector2(0.5f, 3)).Equals((object)new Vector2(4, 6)));
        }

        [Test]
        public void HashOrdersTheFieldsXWidthYHeight()
        {
            int expected = Approx.Bits(1f) ^ (Approx.Bits(3f) << 2) ^ (Approx.Bits(2f) >> 2) ^ (Approx.Bits(4f) >> 1);
            Assert.AreEqual(expected, new Rect(1, 2, 3, 4).GetHashCode());
        }
    }

    [TestFixture]
    public class Vector4Test
    {
        [TestCase(4)]
        [TestCase(-1)]
        public void ElementOutsideThrows(int index)
        {
            Vector4 v = Vector4.One;
            Assert.Throws<IndexOutOfRangeException>(() => v.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => v.SetElement(index, 0));
        }

        [TestCase(0.000005f, 0f, 0f)]
        [TestCase(0f, 2f, 1f)]
        public void Normalize(float x, float w, float expectedW)
        {
            Vector4 n = Vector4.Normalize(new Vector4(x, 0, 0, w));
            Assert.IsTrue(n.Equals((object)new Vector4(0, 0, 0, expectedW)));
        }

        [Test]
        public void ProjectOntoZeroIsNaN()
        {
            Assert.IsTrue(float.IsNaN(Vector4.Project(Vector4.One, Vector4.Zero).x));
        }

        [TestCase(0.000009f, true)]
        [TestCase(0.00001f, false)]
        public void EqualityIsApproximate(float x, bool equal)
        {
            Assert.AreEqual(equal, Vector4.Zero == new Vector4(x, 0, 0, 0));
        }

        [Test]
        public void ConversionsAndSteps()
        {
            Vector3 v3 = new Vector4(1, 2, 3, 4);
            Vector4 v4 = new Vector2(1, 2);
            Assert.IsTrue(v3.Equals((object)new Vector3(1, 2, 3)));
            Assert.IsTrue(v4.Equals((object)new Vector4(1, 2, 0, 0)));
            Vector4 target = new Vector4(1, 2, 2, 0);
            Assert.IsTrue(Vector4.StepTowards(Vector4.Zero, target, 4).Equals((object)target));
            Assert.AreEqual(1f, Vector4.StepTowards(Vector4.Zero, target, 1).Magnitude, 1e-6f);
        }
    }
}

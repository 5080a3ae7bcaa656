using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class BoundsTest
    {
        static Bounds UnitBox()
        {
            return new Bounds(Vector3.Zero, new Vector3(2, 2, 2));
        }

        [Test]
        public void SizeAndCorners()
        {
            Bounds b = new Bounds(Vector3.Zero, new Vector3(2, 4, 6));
            Assert.IsTrue(b.Extents.Equals((object)new Vector3(1, 2, 3)));
            Assert.IsTrue(b.MinCorner.Equals((object)new Vector3(-1, -2, -3)));
            Assert.IsTrue(b.MaxCorner.Equals((object)new Vector3(1, 2, 3)));
            Assert.IsTrue(b.Size.Equals((object)new Vector3(2, 4, 6)));
            b.MinCorner = new Vector3(-3, -2, -3);
            Assert.IsTrue(b.Center.Equals((object)new Vector3(-1, 0, 0)));
            Assert.IsTrue(b.Extents.Equals((object)new Vector3(2, 2, 3)));
        }

        [Test]
        public void GrowAndInflate()
        {
            Bounds b = UnitBox();
            b.GrowToInclude(new Vector3(0.5f, 0, 0));
            Assert.IsTrue(b == UnitBox());
            b.GrowToInclude(new Vector3(3, 0, 0));
            Assert.IsTrue(b.MaxCorner.Equals((object)new Vector3(3, 1, 1)));
            b.Inflate(2);
            Assert.IsTrue(b.Extents.Equals((object)new Vector3(3, 2, 2)));
        }

        [TestCase(1f, 0f, 0f, true, 0f)]
        [TestCase(4f, 0f, 0f, false, 9f)]
        [TestCase(0f, 0f, 0f, true, 0f)]
        [TestCase(2f, 2f, 0f, false, 2f)]
        [TestCase(float.NaN, 0f, 0f, true, 0f)]
        public void ContainsIsClosedAndSquaredDistance(float x, float y, float z, bool inside, float squared)
        {
            Bounds b = UnitBox();
            Assert.AreEqual(inside, b.Contains(new Vector3(x, y, z)));
            Assert.AreEqual(squared, b.SquaredDistance(new Vector3(x, y, z)));
        }

        [Test]
        public void BoxesSharingAFaceOverlap()
        {
            Assert.IsTrue(UnitBox().Overlaps(new Bounds(new Vector3(2, 0, 0), new Vector3(2, 2, 2))));
            Assert.IsFalse(UnitBox().Overlaps(new Bounds(new Vector3(2.5f, 0, 0), new Vector3(2, 2, 2))));
        }

        [TestCase(0f, 0f, -5f, 1f, true, 4f)]
        [TestCase(0f, 0f, 0f, 1f, true, -1f)]
        [TestCase(0f, 0f, 5f, 1f, false, 123f)]
        [TestCase(0f, 3f, -5f, 1f, false, 123f)]
        public void IntersectRay(float ox, float oy, float oz, float dz, bool hit, float distance)
        {
            float d = 123f;
            Assert.AreEqual(hit, UnitBox().IntersectRay(new Ray(new Vector3(ox, oy, oz), new Vector3(0, 0, dz)), out d));
            Assert.AreEqual(distance, d);
            Assert.AreEqual(hit, UnitBox().IntersectRay(new Ray(new Vector3(ox, oy, oz), new Vector3(0, 0, dz))));
        }

        [Test]
        public void EqualityAndHash()
        {
            Bounds a = UnitBox();
            Bounds b = new Bounds(new Vector3(0.000001f, 0, 0), new Vector3(2, 2, 2));
            Assert.IsTrue(a == b);
            Assert.IsFalse(a.Equals((object)b));
            Assert.IsTrue(a.Equals((object)UnitBox()));
            Assert.AreEqual(Vector3.Zero.GetHashCode() ^ (Vector3.One.GetHashCode() << 2), a.GetHashCode());
        }
    }

    [TestFixture]
    public class RayTest
    {
        [Test]
        public void DirectionIsNormalised()
        {
            Ray r = new Ray(Vector3.One, new Vector3(0, 0, 10));
            Assert.IsTrue(r.Direction.Equals((object)Vector3.Forward));
            Assert.IsTrue(r.PointAt(2).Equals((object)new Vector3(1, 1, 3)));
            Ray tiny = new Ray(Vector3.One, new Vector3(0, 0, 0.000001f));
            Assert.IsTrue(tiny.Direction.Equals((object)Vector3.Zero));
            Assert.IsTrue(tiny.PointAt(100).Equals((object)Vector3.One));
            Ray2D r2 = new Ray2D(Vector2.Zero, new Vector2(0, 3));
            Assert.IsTrue(r2.PointAt(2).Equals((object)new Vector2(0, 2)));
        }
    }

    [TestFixture]
    public class PlaneTest
    {
        // The distance comes from the normalised normal, so the plane holds its point even when
        // the normal passed in is not of unit length.
        [TestCase(2f)]
        [TestCase(1f)]
        [TestCase(0.25f)]
        public void PlaneThroughAPointContainsIt(float normalLength)
        {
            Plane p = new Plane(new Vector3(0, normalLength, 0), new Vector3(0, 1, 0));
            Assert.IsTrue(p.Normal.Equals((object)Vector3.Up));
            Assert.AreEqual(-1f, p.Distance);
            Assert.AreEqual(0f, p.SignedDistance(new Vector3(0, 1, 0)));
            Plane set = new Plane();
            set.SetNormalAndPoint(new Vector3(0, normalLength, 0), new Vector3(0, 1, 0));
            Assert.AreEqual(-1f, set.Distance);
        }

        [Test]
        public void ThreePointsAndSides()
        {
            Plane p = new Plane(new Vector3(0, 2, 0), new Vector3(1, 2, 0), new Vector3(0, 2, -1));
            Assert.IsTrue(p.Normal.Equals((object)Vector3.Up));
            Assert.AreEqual(-2f, p.Distance);
            Assert.IsTrue(p.IsOnPositiveSide(new Vector3(0, 3, 0)));
            Assert.IsTrue(p.OnSameSide(new Vector3(0, 2, 0), new Vector3(0, 1, 0)));
            Assert.IsFalse(p.OnSameSide(new Vector3(0, 2, 0), new Vector3(0, 3, 0)));
            Assert.IsFalse(p.OnSameSide(new Vector3(0, float.NaN, 0), new Vector3(0, 3, 0)));
        }

        [TestCase(0f, -1f, 0f, true, 5f)]
        [TestCase(0f, 1f, 0f, false, -5f)]
        [TestCase(1f, 0f, 0f, false, 0f)]
        public void IntersectRay(float dx, float dy, float dz, bool hit, float enter)
        {
            Plane ground = new Plane(Vector3.Up, 0f);
            float e;
            Assert.AreEqual(hit, ground.IntersectRay(new Ray(new Vector3(0, 5, 0), new Vector3(dx, dy, dz)), out e));
            Assert.AreEqual(enter, e);
        }

        [Test]
        public void NormalSetterDoesNotNormalise()
        {
            Plane p = new Plane(Vector3.Up, 0f);
            p.Normal = new Vector3(0, 3, 0);
            Assert.AreEqual(3f, p.SignedDistance(Vector3.Up));
        }
    }
}

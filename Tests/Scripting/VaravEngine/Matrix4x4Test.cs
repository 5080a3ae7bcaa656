using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Maths
{
    [TestFixture]
    public class Matrix4x4Test
    {
        static Matrix4x4 Numbered()
        {
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                m[i] = i + 1;
            return m;
        }

        [TestCase(4, 0, 4)]
        [TestCase(1, 2, 9)]
        [TestCase(3, 3, 15)]
        [TestCase(-1, 1, 3)]
        public void RowAndColumnMapToTheFlatIndexWithoutRangeChecks(int row, int column, int flat)
        {
            Matrix4x4 m = Numbered();
            Assert.AreEqual(m.GetElement(flat), m.GetElement(row, column));
            m.SetElement(row, column, -7);
            Assert.AreEqual(-7f, m[flat]);
        }

        [Test]
        public void FlatIndexFollowsTheStorageOrder()
        {
            Matrix4x4 m = Numbered();
            Assert.AreEqual(new float[] { 1, 2, 3, 4, 5 }, new float[] { m.m00, m.m10, m.m20, m.m30, m.m01 });
            Assert.AreEqual(10f, m.m12);
            Assert.AreEqual(13f, m.m03);
        }

        [TestCase(16)]
        [TestCase(-1)]
        [TestCase(int.MaxValue)]
        public void FlatIndexOutsideThrows(int index)
        {
            Matrix4x4 m = new Matrix4x4();
            Assert.Throws<IndexOutOfRangeException>(() => m.GetElement(index));
            Assert.Throws<IndexOutOfRangeException>(() => m.SetElement(index, 1));
        }

        [TestCase(4, 3)]
        [TestCase(0, -1)]
        [TestCase(0, 4)]
        public void RowAndColumnOutsideTheFlatRangeThrow(int row, int column)
        {
            Matrix4x4 m = new Matrix4x4();
            Assert.Throws<IndexOutOfRangeException>(() => m.GetElement(row, column));
            Assert.Throws<IndexOutOfRangeException>(() => m.SetElement(row, column, 1));
        }

        [Test]
        public void NewMatrixIsZeroAndIdentityIsIdentity()
        {
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                Assert.AreEqual(0f, m[i]);
            Assert.IsFalse(m.isIdentity);
            Assert.IsTrue(Matrix4x4.Identity.isIdentity);
        }

        [TestCase(0.000009f, true)]
        [TestCase(0.00001f, false)]
        [TestCase(float.NaN, false)]
        public void IdentityTestHasATolerance(float m03, bool identity)
        {
            Matrix4x4 m = Matrix4x4.Identity;
            m.m03 = m03;
            Assert.AreEqual(identity, m.isIdentity);
            Matrix4x4 d = Matrix4x4.Identity;
            d.m22 = 1f + m03;
            Assert.AreEqual(identity, d.isIdentity);
        }

        [Test]
        public void InverseOfTranslationAndScale()
        {
            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.Identity, new Vector3(2, 2, 2));
            Matrix4x4 inv = Matrix4x4.Inverse(trs);
            Assert.AreEqual(new float[] { 0.5f, 0.5f, 0.5f, 1f }, new float[] { inv.m00, inv.m11, inv.m22, inv.m33 });
            Assert.AreEqual(new float[] { -0.5f, -1f, -1.5f }, new float[] { inv.m03, inv.m13, inv.m23 });
            Assert.IsTrue((trs * inv).isIdentity);
            Assert.IsTrue(trs.Inverted == inv);
        }

        [Test]
        public void SingularMatricesInvertToZero()
        {
            Matrix4x4 zeroRow = Numbered();
            zeroRow.SetRow(2, Vector4.Zero);
            foreach (Matrix4x4 m in new[] { Matrix4x4.Zero, zeroRow })
            {
                Matrix4x4 result = Numbered();
                Assert.IsFalse(Matrix4x4.Invert(m, out result));
                Assert.IsTrue(result.Equals((object)Matrix4x4.Zero));
                Assert.IsTrue(Matrix4x4.Inverse(m).Equals((object)Matrix4x4.Zero));
            }
        }

        [Test]
        public void InvertReportsSuccess()
        {
            Matrix4x4 result;
            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(4, 5, 6), Quaternion.Euler(10, 20, 30), new Vector3(1, 2, 3));
            Assert.IsTrue(Matrix4x4.Invert(trs, out result));
            Assert.IsTrue((result * trs).isIdentity);
        }

        [Test]
        public void PerspectiveOfARightAngle()
        {
            Matrix4x4 p = Matrix4x4.Perspective(90, 1, 1, 3);
            Assert.AreEqual(1f, p.m00, 1e-6f);
            Assert.AreEqual(1f, p.m11, 1e-6f);
            Assert.AreEqual(-2f, p.m22);
            Assert.AreEqual(-3f, p.m23);
            Assert.AreEqual(-1f, p.m32);
            Assert.AreEqual(0f, p.m33);
            Assert.AreEqual(0f, p.m03);
        }

        [Test]
        public void OrthoOfTheUnitCube()
        {
            Matrix4x4 o = Matrix4x4.Ortho(-1, 1, -1, 1, -1, 1);
            Assert.AreEqual(new float[] { 1, 1, -1, 1 }, new float[] { o.m00, o.m11, o.m22, o.m33 });
            foreach (float t in new[] { o.m03, o.m13, o.m23 })
            {
                Assert.AreEqual(0f, t);
                Assert.IsTrue(float.IsNegativeInfinity(1f / t), "negative zero");
            }
        }

        [Test]
        public void TrsPlacesRotationScaleAndTranslation()
        {
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, Vector3.Up), new Vector3(2, 1, 1));
            Approx.AreEqual(new Vector3(1, 2, 1), m.MultiplyPointAffine(Vector3.Right), 1e-6f);
            Approx.AreEqual(new Vector3(0, 0, -2), m.MultiplyDirection(Vector3.Right), 1e-6f);
            Matrix4x4 set = new Matrix4x4();
            set.SetFromTRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, Vector3.Up), new Vector3(2, 1, 1));
            Assert.IsTrue(set.Equals((object)m));
        }

        [Test]
        public void TransposeExchangesRowsAndColumns()
        {
            Matrix4x4 m = Numbered();
            Matrix4x4 t = Matrix4x4.Transpose(m);
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 4; c++)
                    Assert.AreEqual(m[c, r], t[r, c]);
            Assert.IsTrue(m.Transposed.Equals((object)t));
        }

        [Test]
        public void ProjectivePointDividesByW()
        {
            Vector3 p = new Vector3(2, 4, 6);
            Assert.IsTrue(Matrix4x4.Identity.MultiplyPointProjective(p).Equals((object)p));
            Matrix4x4 m = Matrix4x4.Identity;
            m.m33 = 2;
            Assert.IsTrue(m.MultiplyPointProjective(p).Equals((object)new Vector3(1, 2, 3)));
        }

        [Test]
        public void ProductsFollowColumnVectors()
        {
            Matrix4x4 translate = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.Identity, Vector3.One);
            Matrix4x4 scale = Matrix4x4.ScaleMatrix(new Vector3(2, 3, 4));
            Vector4 r = (translate * scale) * new Vector4(1, 1, 1, 1);
            Assert.IsTrue(r.Equals((object)new Vector4(7, 3, 4, 1)));
            Assert.IsTrue(new Vector4(5, 0, 0, 1).Equals((object)translate.GetColumn(3)));
            Assert.IsTrue(new Vector4(1, 0, 0, 5).Equals((object)translate.GetRow(0)));
        }

        [Test]
        public void OperatorEqualityIsApproximateButEqualsIsExact()
        {
            Matrix4x4 a = Matrix4x4.Identity;
            Matrix4x4 b = Matrix4x4.Identity;
            b.m12 = 0.000001f;
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(a.Equals((object)b));
            Assert.IsFalse(a.Equals(null));
        }

        [Test]
        public void RowAndColumnSettersWriteBeforeFailing()
        {
            Matrix4x4 m = new Matrix4x4();
            Assert.Throws<IndexOutOfRangeException>(() => m.SetColumn(4, new Vector4(1, 2, 3, 4)));
            Matrix4x4 n = new Matrix4x4();
            n.SetColumn(1, new Vector4(1, 2, 3, 4));
            Assert.AreEqual(3f, n.m21);
        }
    }
}

using System;
using NUnit.Framework;
using VaravEngine;
using VaravTests;
using Object = VaravEngine.Object;

namespace RenderingTests
{
    [TestFixture]
    public class MeshTests
    {
        const string ClearCall = "VaravEngine.Mesh::Clear";
        const string CombineCall = "VaravEngine.Mesh::CombineMeshes";

        Mesh mesh;

        [SetUp]
        public void MakeMesh()
        {
            mesh = new Mesh();
            RecordedCalls.Take(ClearCall);
            RecordedCalls.Take(CombineCall);
        }

        [TearDown]
        public void DestroyMesh()
        {
            Object.DestroyImmediate(mesh);
        }

        static Mesh Triangle(float x)
        {
            Mesh m = new Mesh();
            m.vertices = new[] { new Vector3(x, 0, 0), new Vector3(x + 1, 0, 0), new Vector3(x, 1, 0) };
            m.triangles = new[] { 0, 1, 2 };
            return m;
        }

        [Test]
        public void TheShortFormsPassTheirDefaults()
        {
            mesh.Clear();
            Assert.AreEqual(new[] { "Mesh, 1" }, RecordedCalls.Take(ClearCall));

            Mesh a = Triangle(0);
            CombineInstance[] inputs = { new CombineInstance { mesh = a, transform = Matrix4x4.Identity } };
            mesh.CombineMeshes(inputs);
            mesh.CombineMeshes(inputs, false);
            mesh.CombineMeshes(inputs, false, false);
            Object.DestroyImmediate(a);
            Assert.AreEqual(new[] { "Mesh, CombineInstance[1], 1, 1", "Mesh, CombineInstance[1], 0, 1", "Mesh, CombineInstance[1], 0, 0" },
                            RecordedCalls.Take(CombineCall));
        }

        [Test]
        public void CombiningMergesUnlessToldAndAlwaysAppliesTheMatricesByDefault()
        {
            Mesh a = Triangle(0);
            Mesh b = Triangle(5);
            Matrix4x4 lift = Matrix4x4.Identity;
            lift[1, 3] = 10;
            CombineInstance[] inputs = { new CombineInstance { mesh = a, transform = lift }, new CombineInstance { mesh = b, transform = lift } };

            mesh.CombineMeshes(inputs);
            Assert.AreEqual(1, mesh.subMeshCount);
            Assert.AreEqual(6, mesh.vertexCount);
            Assert.AreEqual(10f, mesh.vertices[0].y);

            mesh.CombineMeshes(inputs, false);
            Assert.AreEqual(2, mesh.subMeshCount);
            Assert.AreEqual(10f, mesh.vertices[3].y);
            Assert.AreEqual(new[] { 3, 4, 5 }, mesh.GetTriangles(1));
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
        }

        [Test]
        public void TheSecondUvAliasIsUv2()
        {
            Mesh m = Triangle(0);
            Vector2[] uv = { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
            m.SetUv2Alias(uv);
            Assert.AreEqual(uv, m.uv2);
            m.uv2 = new[] { new Vector2(0.5f, 0.5f), new Vector2(1, 1), new Vector2(0, 0.25f) };
            Assert.AreEqual(m.uv2, m.GetUv2Alias());
            Object.DestroyImmediate(m);
        }

        [Test]
        public void ACombineInstanceNamesItsMeshByIdAndForgetsADestroyedOne()
        {
            CombineInstance empty = new CombineInstance();
            Assert.IsNull(empty.mesh);

            CombineInstance named = new CombineInstance();
            named.mesh = mesh;
            Assert.AreSame(mesh, named.mesh);

            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            CombineInstance stale = new CombineInstance();
            stale.mesh = gone;
            Assert.IsNull(stale.mesh);
            stale.mesh = null;
            Assert.IsNull(stale.mesh);
        }

        [Test]
        public void TheValueTypesKeepTheNativeWidths()
        {
            Assert.AreEqual(72, System.Runtime.InteropServices.Marshal.SizeOf(typeof(CombineInstance)));
            Assert.AreEqual(32, System.Runtime.InteropServices.Marshal.SizeOf(typeof(BoneWeight)));
        }

        [Test]
        public void BoneWeightsRoundTripThroughTheMesh()
        {
            Mesh m = Triangle(0);
            BoneWeight w = new BoneWeight { weight0 = 0.75f, weight1 = 0.25f, boneIndex0 = 2, boneIndex1 = 5 };
            m.boneWeights = new[] { w, w, w };
            BoneWeight back = m.boneWeights[1];
            Object.DestroyImmediate(m);
            Assert.IsTrue(back.Equals(w));
            Assert.AreEqual(5, back.boneIndex1);
        }

        static BoneWeight Weight(float w0, int i3)
        {
            return new BoneWeight { weight0 = w0, weight1 = 0.5f, boneIndex0 = 1, boneIndex3 = i3 };
        }

        // Equals is exact, == allows a squared difference below 1e-10; the bone indices always count.
        [TestCase(0.25f, 0.25f, 3, 3, true, true)]
        [TestCase(0.25f, 0.250001f, 3, 3, false, true)]
        [TestCase(0.25f, 0.26f, 3, 3, false, false)]
        [TestCase(0.25f, 0.25f, 3, 4, false, false)]
        public void BoneWeightEqualityIsExactAndTheOperatorApproximate(float a, float b, int ia, int ib, bool equals, bool same)
        {
            BoneWeight x = Weight(a, ia), y = Weight(b, ib);
            Assert.AreEqual(equals, x.Equals(y));
            Assert.AreEqual(same, x == y);
            Assert.AreEqual(!same, x != y);
        }

        [Test]
        public void BoneWeightEqualsRefusesOtherObjectsAndHashesItsBits()
        {
            BoneWeight w = Weight(0.25f, 3);
            Assert.IsFalse(w.Equals(null));
            Assert.IsFalse(w.Equals(new Vector4(0.25f, 0.5f, 0, 0)));
            Assert.IsTrue(w.Equals((object)Weight(0.25f, 3)));
            int expected = 1 ^ (0 << 2) ^ (0 >> 2) ^ (3 >> 1) ^ (BitConverter.ToInt32(BitConverter.GetBytes(0.25f), 0) << 5) ^
                           (BitConverter.ToInt32(BitConverter.GetBytes(0.5f), 0) << 4);
            Assert.AreEqual(expected, w.GetHashCode());
            Assert.AreNotEqual(new BoneWeight { weight3 = 0f }.GetHashCode(), new BoneWeight { weight3 = -0f }.GetHashCode(),
                               "the hash is the bit pattern");
        }

        [Test]
        public void AFilterMadeWithItsConstructorHasNoNativeSide()
        {
            MeshFilter loose = new MeshFilter();
            Assert.Throws<NullReferenceException>(() => { Mesh m = loose.sharedMesh; });
            Assert.Throws<NullReferenceException>(() => loose.mesh = mesh);
        }

        [Test]
        public void AFilterHoldsItsMesh()
        {
            GameObject holder = new GameObject("filter");
            MeshFilter filter = (MeshFilter)holder.AddComponent(typeof(MeshFilter));
            filter.sharedMesh = mesh;
            Assert.AreSame(mesh, filter.sharedMesh);
            // The filter's own mesh becomes its shared one and stays its own.
            Mesh own = filter.mesh;
            Assert.AreSame(own, filter.sharedMesh);
            Assert.AreSame(own, filter.mesh);
            Object.DestroyImmediate(holder);
            if (own != mesh)
                Object.DestroyImmediate(own);
        }
    }
}

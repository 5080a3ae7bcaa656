using System;
using System.Collections.Generic;
using NUnit.Framework;
using VaravEngine;
using Object = VaravEngine.Object;

namespace VaravTests
{
    // What static batching leaves on a scene: which filters share a combined mesh, its name and
    // size, the materials of renderers it trimmed, and what a later run leaves alone.
    [TestFixture]
    public class StaticBatchingTests
    {
        List<Object> made = new List<Object>();
        GameObject root;

        [SetUp]
        public void MakeRoot()
        {
            root = Keep(new GameObject("Root"));
            RenderingHost.TakeLog();
        }

        [TearDown]
        public void DestroyEverything()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        // The vertices on a line, with one triangle per sub-mesh over the first three.
        Mesh NewMesh(int vertexCount, int subMeshCount)
        {
            Mesh mesh = Keep(new Mesh());
            Vector3[] vertices = new Vector3[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
                vertices[i] = new Vector3(i * 0.001f, i % 2, 0);
            mesh.vertices = vertices;
            mesh.subMeshCount = subMeshCount;
            for (int s = 0; s < subMeshCount; ++s)
                mesh.SetTriangles(new[] { 0, 1, 2 }, s);
            return mesh;
        }

        // Never drawn: a shader without programs costs no compile.
        public const string PlainShader = "Shader \"Tests/Plain\" { SubShader { Pass { } } }";

        Material[] NewMaterials(int count)
        {
            Material[] materials = new Material[count];
            for (int i = 0; i < count; ++i)
                materials[i] = Keep(new Material(PlainShader));
            // In the order the combiner sorts by.
            Array.Sort(materials, (a, b) => a.GetInstanceID().CompareTo(b.GetInstanceID()));
            return materials;
        }

        MeshFilter NewObject(string name, Mesh mesh, params Material[] materials)
        {
            GameObject go = Keep(new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer)));
            go.transform.parent = root.transform;
            MeshFilter filter = go.GetComponent<MeshFilter>();
            filter.sharedMesh = mesh;
            go.GetComponent<MeshRenderer>().sharedMaterials = materials;
            return filter;
        }

        struct LimitCase
        {
            public string what;
            public int[] vertexCounts;
            // Per object: the name of the combined mesh it draws from, or null where it keeps its own.
            public string[] batches;
        }

        // Objects in material order, so that the sorted order is the listed one.
        [Test]
        public void TheVertexLimitCutsTheSortedRunIntoBatches()
        {
            LimitCase[] cases = {
                new LimitCase { what = "exactly the limit", vertexCounts = new[] { 32000, 32000 },
                                batches = new[] { "Combined Mesh (root: Root)", "Combined Mesh (root: Root)" } },
                new LimitCase { what = "one vertex more", vertexCounts = new[] { 32000, 32001 }, batches = new string[] { null, null } },
                new LimitCase { what = "a group of one left at the end", vertexCounts = new[] { 32000, 32000, 3 },
                                batches = new[] { "Combined Mesh (root: Root)", "Combined Mesh (root: Root)", null } },
                new LimitCase { what = "a large mesh first", vertexCounts = new[] { 64001, 3, 3 },
                                batches = new[] { null, "Combined Mesh (root: Root) 3", "Combined Mesh (root: Root) 3" } },
            };
            foreach (LimitCase c in cases)
            {
                Material[] materials = NewMaterials(c.vertexCounts.Length);
                MeshFilter[] filters = new MeshFilter[c.vertexCounts.Length];
                Mesh[] own = new Mesh[filters.Length];
                for (int i = 0; i < filters.Length; ++i)
                {
                    own[i] = NewMesh(c.vertexCounts[i], 1);
                    filters[i] = NewObject(c.what + " " + i, own[i], materials[i]);
                }
                StaticBatchingUtility.Combine(root);
                int expectedVertices = 0;
                for (int i = 0; i < filters.Length; ++i)
                    if (c.batches[i] != null)
                        expectedVertices += c.vertexCounts[i];
                for (int i = 0; i < filters.Length; ++i)
                {
                    Mesh drawn = filters[i].sharedMesh;
                    if (c.batches[i] == null)
                    {
                        Assert.AreSame(own[i], drawn, c.what + ": object " + i + " keeps its mesh");
                        continue;
                    }
                    Keep(drawn);
                    Assert.AreEqual(c.batches[i], drawn.name, c.what + ": object " + i);
                    Assert.AreEqual(expectedVertices, drawn.vertexCount, c.what + ": object " + i);
                    Assert.IsTrue(filters[i].renderer.isPartOfStaticBatch, c.what + ": object " + i);
                }
                // The next case's objects go under a fresh root.
                foreach (MeshFilter f in filters)
                    f.gameObject.transform.parent = null;
                foreach (MeshFilter f in filters)
                    Object.DestroyImmediate(f.gameObject);
            }
            Assert.AreEqual(new string[0], BatchingMessages());
        }

        // What the combiner logged since the last take; the materials' shaders log on their own.
        static string[] BatchingMessages()
        {
            return Array.FindAll(RenderingHost.TakeLog(), m => m.StartsWith("Static batching"));
        }

        [Test]
        public void MoreMaterialsThanSubMeshesAreTrimmedWithAWarning()
        {
            Material[] materials = NewMaterials(3);
            MeshFilter trimmed = NewObject("three materials", NewMesh(4, 2), materials);
            MeshFilter fewer = NewObject("one material of three sub-meshes", NewMesh(5, 3), materials[0]);
            StaticBatchingUtility.Combine(root);

            string[] log = BatchingMessages();
            Assert.AreEqual(1, log.Length, string.Join(" | ", log));
            StringAssert.Contains("(3)", log[0]);
            StringAssert.Contains("(2)", log[0]);
            Assert.That(log[0].IndexOf("(3)") < log[0].IndexOf("(2)"), log[0]);
            Assert.AreEqual(new[] { materials[0], materials[1] }, trimmed.renderer.sharedMaterials);

            // Two sub-meshes of the first and one of the second; all nine vertices.
            Mesh combined = Keep(trimmed.sharedMesh);
            Assert.AreSame(combined, fewer.sharedMesh);
            Assert.AreEqual(3, combined.subMeshCount);
            Assert.AreEqual(9, combined.vertexCount);
        }

        [Test]
        public void ALaterRunLeavesBatchedRenderersAlone()
        {
            Material[] materials = NewMaterials(1);
            MeshFilter a = NewObject("a", NewMesh(3, 1), materials[0]);
            MeshFilter b = NewObject("b", NewMesh(3, 1), materials[0]);
            StaticBatchingUtility.Combine(root);
            Mesh combined = Keep(a.sharedMesh);
            Assert.AreSame(combined, b.sharedMesh);

            // A newcomer is alone in the second run: nothing more is made.
            MeshFilter c = NewObject("c", NewMesh(3, 1), materials[0]);
            Mesh own = c.sharedMesh;
            int meshes = Object.FindObjectsOfType(typeof(Mesh)).Length;
            StaticBatchingUtility.Combine(root);
            Assert.AreSame(combined, a.sharedMesh);
            Assert.AreSame(combined, b.sharedMesh);
            Assert.AreSame(own, c.sharedMesh);
            Assert.AreEqual(meshes, Object.FindObjectsOfType(typeof(Mesh)).Length);
        }

        [Test]
        public void TheStaticOnlyFormGathersNothingAndNoRootGathersTheScene()
        {
            Material[] materials = NewMaterials(1);
            MeshFilter a = NewObject("a", NewMesh(3, 1), materials[0]);
            MeshFilter b = NewObject("b", NewMesh(3, 1), materials[0]);
            Mesh ownA = a.sharedMesh;
            StaticBatchingCombiner.Combine(root, true);
            Assert.AreSame(ownA, a.sharedMesh);

            // Outside any root: in world space, under the scene's name.
            a.transform.parent = null;
            StaticBatchingUtility.Combine((GameObject)null);
            Mesh combined = Keep(a.sharedMesh);
            Assert.AreSame(combined, b.sharedMesh);
            Assert.AreEqual("Combined Mesh (root: scene)", combined.name);
        }

        [Test]
        public void TheCombinerSortsByMaterialThenLightmap()
        {
            Material[] materials = NewMaterials(2);
            MeshFilter late = NewObject("second material", NewMesh(3, 1), materials[1]);
            MeshFilter lit = NewObject("first material, lightmap 2", NewMesh(3, 1), materials[0]);
            lit.renderer.lightmapIndex = 2;
            MeshFilter unlit = NewObject("first material, no lightmap", NewMesh(3, 1), materials[0]);
            GameObject bare = Keep(new GameObject("no filter"));
            GameObject[] gos = { late.gameObject, bare, lit.gameObject, unlit.gameObject };
            Array.Sort(gos, new StaticBatchingCombiner.SortComparer());
            // Without a renderer an object sorts as material id 0, wherever 0 falls among the ids.
            List<string> expected = new List<string> { "first material, no lightmap", "first material, lightmap 2", "second material" };
            expected.Insert(materials[0].GetInstanceID() > 0 ? 0 : materials[1].GetInstanceID() < 0 ? 3 : 2, "no filter");
            Assert.AreEqual(expected.ToArray(), Array.ConvertAll(gos, g => g.name));
        }

        [Test]
        public void TheRecordsHaveTheLayoutTheNativeCombineReads()
        {
            // All fields are 32-bit, so the sizes are the same for any pointer width.
            Assert.AreEqual(84, System.Runtime.InteropServices.Marshal.SizeOf(typeof(MeshSubsetCombineUtility.MeshInstance)));
            Assert.AreEqual(80, System.Runtime.InteropServices.Marshal.SizeOf(typeof(MeshSubsetCombineUtility.SubMeshInstance)));
        }
    }
}

using System;
using VaravEngine;
using Object = VaravEngine.Object;

namespace RenderingBench
{
    // Static batching's managed sort and its native vertex combine over many small renderers, and
    // the script-side box test against six planes over many boxes.
    public static class BatchingBench
    {
        static GameObject[] shuffled;
        static GameObject[] sorting;
        static MeshSubsetCombineUtility.MeshInstance[] instances;
        static Plane[] planes;
        static Bounds[] boxes;

        public static void Prepare(int renderers, int verticesPerMesh, int boxCount)
        {
            Material[] materials = new Material[8];
            for (int i = 0; i < materials.Length; i++)
                materials[i] = new Material("Shader \"Bench/Plain\" { SubShader { Pass { } } }");
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[verticesPerMesh];
            for (int i = 0; i < verticesPerMesh; i++)
                vertices[i] = new Vector3(i, i % 3, 1);
            mesh.vertices = vertices;
            mesh.normals = vertices;
            mesh.triangles = new[] { 0, 1, 2 };

            shuffled = new GameObject[renderers];
            sorting = new GameObject[renderers];
            instances = new MeshSubsetCombineUtility.MeshInstance[renderers];
            uint seed = 12345;
            for (int i = 0; i < renderers; i++)
            {
                seed = seed * 1664525 + 1013904223;
                GameObject go = new GameObject("r", typeof(MeshFilter), typeof(MeshRenderer));
                go.GetComponent<MeshFilter>().sharedMesh = mesh;
                MeshRenderer renderer = go.GetComponent<MeshRenderer>();
                renderer.sharedMaterial = materials[(seed >> 8) % 8];
                renderer.lightmapIndex = (int)((seed >> 16) % 4);
                go.transform.position = new Vector3(i, 0, 0);
                shuffled[i] = go;
                instances[i].meshInstanceID = mesh.GetInstanceID();
                instances[i].transform = go.transform.localToWorldMatrix;
                instances[i].lightmapTilingOffset = new Vector4(1, 1, 0, 0);
            }

            planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Identity);
            boxes = new Bounds[boxCount];
            for (int i = 0; i < boxCount; i++)
            {
                seed = seed * 1664525 + 1013904223;
                float x = (seed >> 8) % 4000 / 1000.0f - 2, y = (seed >> 4) % 4000 / 1000.0f - 2;
                boxes[i] = new Bounds(new Vector3(x, y, 0), new Vector3(0.5f, 0.5f, 0.5f));
            }
        }

        // The combiner's sort, from the same shuffled order every round.
        public static void Sort(int rounds)
        {
            StaticBatchingCombiner.SortComparer comparer = new StaticBatchingCombiner.SortComparer();
            for (int r = 0; r < rounds; r++)
            {
                Array.Copy(shuffled, sorting, shuffled.Length);
                Array.Sort(sorting, comparer);
            }
        }

        public static void CombineVertices(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                Object.DestroyImmediate(StaticBatchingUtility.InternalCombineVertices(instances, "bench"));
        }

        public static int TestBoxes(int rounds)
        {
            int inside = 0;
            for (int r = 0; r < rounds; r++)
                for (int i = 0; i < boxes.Length; i++)
                    if (GeometryUtility.TestPlanesAABB(planes, boxes[i]))
                        ++inside;
            return inside;
        }
    }
}

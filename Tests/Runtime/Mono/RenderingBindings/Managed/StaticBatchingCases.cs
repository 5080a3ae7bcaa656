using VaravEngine;

namespace RenderingScripts
{
    public static class StaticBatchingCases
    {
        static Mesh Triangle(float x)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(x, 0, 0), new Vector3(x + 1, 0, 0), new Vector3(x, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        static MeshSubsetCombineUtility.MeshInstance Instance(Mesh mesh)
        {
            MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
            instance.meshInstanceID = mesh != null ? mesh.GetInstanceID() : 0;
            instance.transform = Matrix4x4.Identity;
            instance.lightmapTilingOffset = new Vector4(1, 1, 0, 0);
            return instance;
        }

        static MeshSubsetCombineUtility.SubMeshInstance SubMesh(Mesh mesh, int vertexOffset)
        {
            MeshSubsetCombineUtility.SubMeshInstance instance = new MeshSubsetCombineUtility.SubMeshInstance();
            instance.meshInstanceID = mesh != null ? mesh.GetInstanceID() : 0;
            instance.vertexOffset = vertexOffset;
            instance.transform = Matrix4x4.Identity;
            return instance;
        }

        // Two triangles and an instance without a mesh.
        public static string Combine()
        {
            Mesh a = Triangle(0), b = Triangle(5);
            Mesh combined = StaticBatchingUtility.InternalCombineVertices(new[] { Instance(a), Instance(b), Instance(null) }, "batch");
            string vertices = combined.name + " " + combined.vertices.Length + " " + combined.vertices[4].x;
            StaticBatchingUtility.InternalCombineIndices(new[] { SubMesh(a, 0), SubMesh(b, 3), SubMesh(null, 6) }, combined);
            return vertices + " submeshes " + combined.subMeshCount + " readable " + combined.isReadable;
        }

        public static string Empty()
        {
            Mesh combined = StaticBatchingUtility.InternalCombineVertices(new MeshSubsetCombineUtility.MeshInstance[0], "none");
            return combined.name + " " + combined.vertexCount;
        }

        public static string WithoutCombinedMesh()
        {
            Mesh destroyed = Triangle(0);
            Object.DestroyImmediate(destroyed);
            MeshSubsetCombineUtility.SubMeshInstance[] submeshes = new[] { SubMesh(Triangle(0), 0) };
            return Trace.Raises(() => StaticBatchingUtility.InternalCombineIndices(submeshes, null)) + " " +
                Trace.Raises(() => StaticBatchingUtility.InternalCombineIndices(submeshes, destroyed));
        }
    }
}

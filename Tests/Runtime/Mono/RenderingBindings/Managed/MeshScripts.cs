using System.Globalization;
using VaravEngine;

namespace RenderingScripts
{
    public static class MeshCases
    {
        static string F(float value)
        {
            return value.ToString("0.#####", CultureInfo.InvariantCulture);
        }

        public static string Join(int[] values)
        {
            return string.Join(",", System.Array.ConvertAll(values, v => v.ToString()));
        }

        public static Mesh Quad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        public static string QuadGeometry()
        {
            Mesh mesh = Quad();
            string normals = mesh.normals.Length.ToString();
            mesh.subMeshCount = 3;
            string three = mesh.subMeshCount.ToString();
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh.subMeshCount + " " + Quad().GetIndices(0).Length + " " + Join(Quad().triangles) + " normals " + normals + " " +
                   three + "->" + mesh.subMeshCount + " " + Join(mesh.triangles);
        }

        public static string ColourBytesReadAsFloats()
        {
            Mesh mesh = Quad();
            Color32 c = new Color32(255, 0, 128, 255);
            mesh.colors32 = new Color32[] { c, c, c, c };
            Color read = mesh.colors[2];
            return F(read.r) + " " + F(read.g) + " " + F(read.b) + " " + F(read.a) + " " + mesh.colors32[3];
        }

        public static string UnreadableMesh(Mesh mesh)
        {
            string result = mesh.vertices.Length + " " + mesh.vertexCount + " " + mesh.bounds.Size.x + " " + mesh.boneWeights.Length;
            mesh.SetTriangleStrip(new int[] { 0, 1, 3, 2 }, 0);
            return result + " " + mesh.subMeshCount + ":" + mesh.GetTriangleStrip(0).Length + " " + mesh.GetTriangles(0).Length;
        }

        public static string Destroyed()
        {
            Mesh mesh = Quad();
            Object.DestroyImmediate(mesh);
            GameObject holder = new GameObject("holder", typeof(MeshFilter));
            MeshFilter filter = holder.GetComponent<MeshFilter>();
            filter.mesh = mesh;
            return Trace.Raises(() => { int n = mesh.vertexCount; }) + " | " + (filter.sharedMesh == null);
        }

        public static string SharedMeshIsCopiedOnce()
        {
            Mesh shared = Quad();
            shared.name = "quad";
            GameObject a = new GameObject("a", typeof(MeshFilter));
            GameObject b = new GameObject("b", typeof(MeshFilter));
            a.GetComponent<MeshFilter>().sharedMesh = shared;
            b.GetComponent<MeshFilter>().sharedMesh = shared;
            MeshFilter filter = b.GetComponent<MeshFilter>();
            Mesh own = filter.mesh;
            bool same = filter.mesh == own && filter.sharedMesh == own;
            return own.name + " " + same + " " + (own != shared) + " " + (a.GetComponent<MeshFilter>().sharedMesh == shared) + " " + own.vertexCount;
        }

        public static string BlendShapes()
        {
            Mesh mesh = Quad();
            return mesh.blendShapeCount + " " + mesh.GetBlendShapeIndex("none") + " " + Trace.Raises(() => mesh.GetBlendShapeName(0)) + " " +
                   Trace.Raises(() => mesh.GetBlendShapeName(-1));
        }

        public static string NullArrays()
        {
            Mesh mesh = Quad();
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            string before = mesh.uv.Length.ToString();
            mesh.uv = null;
            return before + " " + mesh.uv.Length + " " + (int)mesh.GetTopology(-1) + " " + (int)mesh.GetTopology(0);
        }
    }
}

namespace RenderingScripts
{
    public static class SkinnedCases
    {
        public static string BonesAndBounds()
        {
            GameObject holder = new GameObject("skinned", typeof(SkinnedMeshRenderer));
            SkinnedMeshRenderer renderer = holder.GetComponent<SkinnedMeshRenderer>();
            Transform bone = new GameObject("bone").transform;
            renderer.bones = new Transform[] { bone, null };
            Transform[] read = renderer.bones;
            string bones = read.Length + " " + (read[0] == bone) + " " + (read[1] == null);
            renderer.bones = null;
            renderer.rootBone = bone;
            string root = (renderer.rootBone == bone).ToString();
            renderer.rootBone = null;
            renderer.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
            Bounds b = renderer.localBounds;
            Mesh quad = MeshCases.Quad();
            renderer.sharedMesh = quad;
            return bones + " " + renderer.bones.Length + " " + root + " " + (renderer.rootBone == null) + " " + b.Center.y + " " + b.Extents.z + " " +
                   renderer.GetBlendShapeWeight(-1) + " " + (renderer.sharedMesh == quad) + " " + Trace.Raises(() => renderer.BakeMesh(null));
        }
    }
}

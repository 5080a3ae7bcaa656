using System.Runtime.CompilerServices;
using VaravEngine;

namespace RenderingBench
{
    public static class MeshBench
    {
        static Mesh mesh;
        static Vector3[] vertices;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Empty();

        public static void Prepare(int count)
        {
            vertices = new Vector3[count];
            for (int i = 0; i < count; i++)
                vertices[i] = new Vector3(i, i * 0.5f, 1);
            mesh = new Mesh();
            mesh.vertices = vertices;
        }

        public static void GetVertices(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                vertices = mesh.vertices;
        }

        public static void SetVertices(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                mesh.vertices = vertices;
        }

        public static void CallEmpty(int calls)
        {
            for (int i = 0; i < calls; i++)
                Empty();
        }
    }
}

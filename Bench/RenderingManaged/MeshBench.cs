using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VaravEngine;

namespace RenderingBench
{
    public static class MeshBench
    {
        static Mesh mesh;
        static Vector3[] vertices;
        static float[] flat;
        static IntPtr unmanaged;
        static Material material;
        static Dictionary<string, int> ids;
        static readonly string[] names = { "_Color", "_Tint", "_Glow", "_Shade" };

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Empty();

        public static void Prepare(int count)
        {
            vertices = new Vector3[count];
            for (int i = 0; i < count; i++)
                vertices[i] = new Vector3(i, i * 0.5f, 1);
            mesh = new Mesh();
            mesh.vertices = vertices;
            flat = new float[count * 3];
            unmanaged = Marshal.AllocHGlobal(count * 12);
            material = new Material("Shader \"Bench/Tinted\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } SubShader { Pass { } } }");
            ids = new Dictionary<string, int>();
            foreach (string name in names)
                ids[name] = Shader.PropertyToID(name);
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

        // A read and a write of the whole channel, as a script that edits a mesh does.
        public static void RoundTripVertices(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                mesh.vertices = mesh.vertices;
        }

        // The same bytes out to native memory and back with nothing but copies.
        public static void MarshalCopyRoundTrip(int rounds)
        {
            for (int r = 0; r < rounds; r++)
            {
                Marshal.Copy(flat, 0, unmanaged, flat.Length);
                Marshal.Copy(unmanaged, flat, 0, flat.Length);
            }
        }

        // The name form interns the name on every call.
        public static void SetColorByName(int calls)
        {
            Color c = new Color(0.5f, 0.25f, 1, 1);
            for (int i = 0; i < calls; i++)
                material.SetColor(names[i & 3], c);
        }

        // A script's own table of ids, then the id form.
        public static void SetColorByCachedId(int calls)
        {
            Color c = new Color(0.5f, 0.25f, 1, 1);
            for (int i = 0; i < calls; i++)
                material.SetColor(ids[names[i & 3]], c);
        }

        public static void CallEmpty(int calls)
        {
            for (int i = 0; i < calls; i++)
                Empty();
        }
    }
}

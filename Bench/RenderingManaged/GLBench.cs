using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VaravEngine;

namespace RenderingBench
{
    // The crossing into native code by an internal call and by a DllImport of the same function,
    // and a strip of lines drawn vertex by vertex through GL.
    public static class GLBench
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int AddOne(int value);

        [DllImport("__Internal", EntryPoint = "VaravBenchAddOne")]
        static extern int AddOneImported(int value);

        public static int CallInternal(int calls)
        {
            int value = 0;
            for (int i = 0; i < calls; i++)
                value = AddOne(value);
            return value;
        }

        public static int CallImported(int calls)
        {
            int value = 0;
            for (int i = 0; i < calls; i++)
                value = AddOneImported(value);
            return value;
        }

        static Material lineMaterial;

        // Pairs of vertices across the unit square, as lines, drawn with a plain unlit pass as a
        // script draws them.
        public static void Lines(int vertices)
        {
            if (lineMaterial == null)
                lineMaterial = new Material("Shader \"Bench/Lines\" { SubShader { Pass { Lighting Off ZWrite Off Cull Off } } }");
            lineMaterial.SetPass(0);
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.LINES);
            GL.Color(new Color(1, 1, 1, 1));
            for (int i = 0; i < vertices; i++)
            {
                float t = (float)i / vertices;
                GL.Vertex3(t, (i & 1) == 0 ? 0.0f : 1.0f, 0);
            }
            GL.End();
            GL.PopMatrix();
        }
    }
}

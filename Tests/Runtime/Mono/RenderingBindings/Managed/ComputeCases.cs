using System.Globalization;
using VaravEngine;

namespace RenderingScripts
{
    // Compute shaders and buffers from scripts. The host makes the shader: kernel "Move" over a
    // 32-byte constant buffer with "Speed" at 0, "Weights" at 4 and "Tint" at 16.
    public static class ComputeCases
    {
        public struct Pair
        {
            public int first;
            public float second;
        }

        public struct Holder
        {
            public int value;
            public string text;
        }

        public static string Kernels(ComputeShader shader)
        {
            return shader.FindKernel("Move") + " " + shader.FindKernel("Absent") + " " + shader.FindKernel(null);
        }

        public static string Parameters(ComputeShader shader)
        {
            shader.SetFloat("Speed", 2.5f);
            shader.SetFloats("Weights", 1, 2, 3);
            shader.SetVector("Tint", new Vector4(0.25f, 0.5f, 0.75f, 1));
            shader.SetInts("Absent", 7);
            return "ok";
        }

        public static string Dispatches(ComputeShader shader)
        {
            shader.Dispatch(0, 1, 1, 1);
            shader.Dispatch(shader.FindKernel("Absent"), 1, 1, 1);
            return "ok";
        }

        public static string Bindings(ComputeShader shader)
        {
            ComputeBuffer released = new ComputeBuffer(4, 4);
            released.Release();
            Texture2D texture = new Texture2D(2, 2);
            string text = Trace.Raises(() => shader.SetBuffer(0, "Result", null)) + " | " + Trace.Raises(() => shader.SetBuffer(0, "Result", released)) +
                          " | " + Trace.Raises(() => shader.SetTexture(0, "Input", null));
            ComputeBuffer live = new ComputeBuffer(4, 4);
            shader.SetBuffer(0, "Result", live);
            shader.SetTexture(-1, "Input", texture);
            live.Release();
            Object.DestroyImmediate(texture);
            return text;
        }

        static ComputeBuffer bound;

        // Under "_Points" a live buffer, under "_Gone" a released one, under "_None" none, on the
        // material and on the global sheet; the compute shader takes the live one too, for its id.
        public static Material BufferProperties(ComputeShader shader)
        {
            bound = new ComputeBuffer(4, 4);
            ComputeBuffer released = new ComputeBuffer(4, 4);
            released.Release();
            shader.SetBuffer(0, "Result", bound);
            Material material = new Material(VaravTests.TestShaders.Tint);
            material.SetBuffer("_Points", bound);
            material.SetBuffer("_Gone", released);
            material.SetBuffer("_None", null);
            Shader.SetGlobalBuffer("_Points", bound);
            Shader.SetGlobalBuffer("_Gone", released);
            Shader.SetGlobalBuffer("_None", null);
            return material;
        }

        public static string DestroyedMaterialBuffer()
        {
            Material material = new Material(VaravTests.TestShaders.Tint);
            Object.DestroyImmediate(material);
            string text = Trace.Raises(() => material.SetBuffer("_Points", bound));
            bound.Release();
            return text;
        }

        public static string BufferLifetime()
        {
            ComputeBuffer buffer = new ComputeBuffer(10, 4);
            string text = buffer.count + " " + buffer.stride;
            buffer.Release();
            text += " | " + Trace.Raises(() => buffer.Release()) + " " + Trace.Raises(() => { int c = buffer.count; }) + " " +
                    Trace.Raises(() => { int s = buffer.stride; }) + " " + Trace.Raises(() => buffer.SetData(new float[2])) + " " +
                    Trace.Raises(() => buffer.GetData(new float[2]));
            ComputeBuffer disposed = new ComputeBuffer(1, 4);
            disposed.Dispose();
            disposed.Dispose();
            return text + " | " + Trace.Raises(() => { int c = disposed.count; });
        }

        // The element sizes SetData hands on, by array type; the host records what the buffer takes.
        public static string Transfers()
        {
            ComputeBuffer narrow = new ComputeBuffer(10, 4);
            narrow.SetData(new float[12]);
            narrow.SetData(new float[2]);
            narrow.SetData(new bool[8]);
            narrow.SetData(new Pair[1]);
            narrow.SetData(new float[0]);
            narrow.Release();
            ComputeBuffer wide = new ComputeBuffer(4, 12);
            wide.SetData(new float[4]);
            wide.Release();
            return "ok";
        }

        // Element types holding references are refused before any bytes move, either way.
        public static string Refused()
        {
            ComputeBuffer buffer = new ComputeBuffer(4, 16);
            string text = Trace.Raises(() => buffer.SetData(new Holder[2])).Split(':')[0] + " " +
                          Trace.Raises(() => buffer.GetData(new string[2])).Split(':')[0] + " " + Trace.Raises(() => buffer.SetData(null)).Split(':')[0];
            bool[] flags = { true, false, true, true };
            buffer.GetData(flags);
            buffer.Release();
            return text + " " + flags.Length;
        }

        public static string CopyCountOfReleasedBuffers()
        {
            ComputeBuffer counter = new ComputeBuffer(4, 4, ComputeBufferType.Counter);
            ComputeBuffer target = new ComputeBuffer(4, 4);
            ComputeBuffer.CopyCount(counter, target, 0);
            target.Release();
            ComputeBuffer.CopyCount(counter, target, 0);
            ComputeBuffer.CopyCount(null, null, 0);
            counter.Release();
            return "ok";
        }

        // Buffers left to the collector; the host counts the native buffers after the finalisers ran.
        public static string Abandon(int count)
        {
            for (int i = 0; i < count; ++i)
                new ComputeBuffer(4, 4);
            return "ok";
        }

        public static string Collect()
        {
            System.GC.Collect();
            System.GC.WaitForPendingFinalizers();
            return "ok";
        }
    }
}

using VaravEngine;

namespace RenderingScripts
{
    public static class GLCases
    {
        public static string BeginModes()
        {
            string text = "";
            foreach (int mode in new int[] { 2, 3, 6, 8, 0 })
                text += mode + " " + Trace.Raises(() => GL.Begin(mode)) + "; ";
            return text;
        }

        static Matrix4x4 Translation(float x)
        {
            return Matrix4x4.TRS(new Vector3(x, 0, 0), Quaternion.Identity, new Vector3(1, 1, 1));
        }

        // Each push records the view matrix set before it; pops restore them in reverse order.
        public static string Stack(int pushes, int pops)
        {
            for (int i = 1; i <= pushes; ++i)
            {
                GL.modelview = Translation(i);
                GL.PushMatrix();
            }
            GL.modelview = Translation(100);
            string text = "";
            for (int i = 0; i < pops; ++i)
            {
                GL.PopMatrix();
                text += GL.modelview.m03 + " ";
            }
            return text.Trim();
        }

        public static string InvalidateKeepsMatrices(int pushes)
        {
            for (int i = 0; i < pushes; ++i)
                GL.PushMatrix();
            GL.modelview = Translation(7);
            Matrix4x4 projection = Matrix4x4.Ortho(0, 2, 0, 4, -1, 1);
            GL.LoadProjectionMatrix(projection);
            GL.InvalidateState();
            string text = GL.modelview.m03 + " " + (GL.GetGPUProjectionMatrix(projection, true) == projection);
            for (int i = 0; i < pushes; ++i)
                GL.PopMatrix();
            return text;
        }

        // A quad over the whole target in the ortho projection, in one colour.
        public static void Quad(float r, float g, float b)
        {
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Color(new Color(r, g, b, 1));
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 1, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(1, 0, 0);
            GL.End();
            GL.PopMatrix();
        }

        public static void ClearTo(float r, float g, float b)
        {
            GL.Clear(true, true, new Color(r, g, b, 1));
        }
    }
}

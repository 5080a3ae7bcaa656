using VaravEngine;

namespace RenderingScripts
{
    public static class GraphicsCases
    {
        public static string BufferCounts()
        {
            RenderTexture texture = new RenderTexture(8, 8, 16);
            RenderBuffer depth = texture.depthBuffer;
            foreach (int count in new int[] { 0, 5 })
            {
                RenderBuffer[] colors = new RenderBuffer[count];
                for (int i = 0; i < count; ++i)
                    colors[i] = texture.colorBuffer;
                Graphics.SetRenderTarget(colors, depth);
            }
            string text = (RenderTexture.active == null).ToString();
            Object.DestroyImmediate(texture);
            return text;
        }

        // Four colour targets of one size with the depth of the first; handed back to be compared
        // with what the device binds.
        public static RenderTexture[] FourTargets()
        {
            RenderTexture[] textures = new RenderTexture[4];
            RenderBuffer[] colors = new RenderBuffer[4];
            for (int i = 0; i < 4; ++i)
            {
                textures[i] = new RenderTexture(8, 8, i == 0 ? 16 : 0);
                colors[i] = textures[i].colorBuffer;
            }
            Graphics.SetRenderTarget(colors, textures[0].depthBuffer);
            return textures;
        }

        public static string MixedOwners()
        {
            RenderTexture texture = new RenderTexture(8, 8, 16);
            Graphics.SetRenderTarget(texture.colorBuffer, new RenderBuffer());
            Graphics.SetRenderTarget(new RenderBuffer(), texture.depthBuffer);
            string text = (RenderTexture.active == null) + " ";
            Graphics.SetRenderTarget(texture.colorBuffer, texture.depthBuffer);
            text += (RenderTexture.active == texture) + " " + (Graphics.activeColorBuffer.Equals(texture.colorBuffer)) + " ";
            Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer());
            RenderBuffer screen = Graphics.activeColorBuffer;
            text += (RenderTexture.active == null) + " " + screen.Equals(new RenderBuffer());
            Object.DestroyImmediate(texture);
            return text;
        }

        // Both immediate forms before any pass was set: a null mesh and a destroyed one.
        public static string DrawNowBeforeAnySetPass()
        {
            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            return Trace.Raises(() => Graphics.DrawMeshNow(null, Matrix4x4.Identity)) + " " +
                   Trace.Raises(() => Graphics.DrawMeshNow(gone, Vector3.Zero, Quaternion.Identity, 0));
        }

        // A render texture cleared to one colour, copied onto the screen.
        public static void BlitToScreen(float r, float g, float b)
        {
            RenderTexture source = new RenderTexture(4, 4, 0);
            RenderTexture.active = source;
            GL.Clear(false, true, new Color(r, g, b, 1));
            RenderTexture.active = null;
            Graphics.Blit(source, (RenderTexture)null);
            Object.DestroyImmediate(source);
        }
    }
}

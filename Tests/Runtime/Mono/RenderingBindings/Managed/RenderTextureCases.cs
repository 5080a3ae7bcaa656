using VaravEngine;

namespace RenderingScripts
{
    public static class RenderTextureCases
    {
        public static string DepthBits()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            string text = "";
            foreach (int bits in new int[] { 8, 16, 17, 24, 32, -5, 0 })
            {
                texture.depth = bits;
                text += bits + ":" + texture.depth + " ";
            }
            Object.DestroyImmediate(texture);
            return text.Trim();
        }

        public static string PowerOfTwo()
        {
            string text = "";
            foreach (int[] size in new int[][] { new int[] { 0, 512 }, new int[] { 640, 512 }, new int[] { 256, 256 } })
            {
                RenderTexture texture = new RenderTexture(size[0], size[1], 0);
                text += size[0] + "x" + size[1] + ":" + texture.isPowerOfTwo + " ";
                Object.DestroyImmediate(texture);
            }
            RenderTexture gone = new RenderTexture(4, 4, 0);
            Object.DestroyImmediate(gone);
            text += Trace.Raises(() => gone.isPowerOfTwo = true) + " " + Trace.Raises(() => { bool b = gone.isPowerOfTwo; });
            return text;
        }

        public static string Dimensions()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            texture.isVolume = true;
            string text = texture.isVolume + " " + texture.isCubemap;
            texture.isCubemap = false;
            text += " " + texture.isVolume + " " + texture.isCubemap;
            texture.isCubemap = true;
            text += " " + texture.isCubemap;
            texture.isVolume = false;
            text += " " + texture.isVolume + " " + texture.isCubemap;
            Object.DestroyImmediate(texture);
            return text;
        }

        // Binding null or a destroyed texture binds the screen.
        public static string Active()
        {
            RenderTexture texture = new RenderTexture(16, 16, 16);
            RenderTexture.active = texture;
            string text = (RenderTexture.active == texture) + " " + texture.IsCreated();
            RenderTexture.active = null;
            text += " " + (RenderTexture.active == null);
            RenderTexture.active = texture;
            RenderTexture gone = new RenderTexture(8, 8, 0);
            Object.DestroyImmediate(gone);
            RenderTexture.active = gone;
            text += " " + (RenderTexture.active == null);
            Object.DestroyImmediate(texture);
            return text;
        }

        // The two words of a buffer, which scripts cannot see.
        static object Field(RenderBuffer buffer, string name)
        {
            return typeof(RenderBuffer).GetField(name, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(buffer);
        }
        static int Owner(RenderBuffer buffer) { return (int)Field(buffer, "renderTextureInstanceId"); }
        static bool HasSurface(RenderBuffer buffer) { return (System.IntPtr)Field(buffer, "bufferHandle") != System.IntPtr.Zero; }

        public static string Buffers()
        {
            RenderTexture texture = new RenderTexture(16, 16, 24);
            string text = texture.IsCreated() + " ";
            RenderBuffer color = texture.colorBuffer;
            text += texture.IsCreated() + " " + HasSurface(color) + " " + (Owner(color) == texture.GetInstanceID());
            RenderTexture gone = new RenderTexture(8, 8, 0);
            Object.DestroyImmediate(gone);
            RenderBuffer none = gone.colorBuffer;
            text += " " + Owner(none) + " " + !HasSurface(none);
            Object.DestroyImmediate(texture);
            return text;
        }

        public static string Temporary()
        {
            string text = Trace.Raises(() => RenderTexture.ReleaseTemporary(null));
            RenderTexture temporary = RenderTexture.GetTemporary(256, 256, 24, RenderTextureFormat.Default);
            text += " " + temporary.width + "x" + temporary.height + " depth " + temporary.depth + " " + (temporary.format != RenderTextureFormat.Default);
            RenderTexture.ReleaseTemporary(temporary);
            RenderTexture again = RenderTexture.GetTemporary(256, 256, 24, RenderTextureFormat.Default);
            text += " reused " + (again == temporary);
            RenderTexture.ReleaseTemporary(again);
            RenderTexture own = new RenderTexture(4, 4, 0);
            RenderTexture.ReleaseTemporary(own);
            text += " own " + (own.width == 4);
            Object.DestroyImmediate(own);
            return text;
        }

        // Configuration only reaches a texture without surfaces.
        public static string ConfigureAfterCreate()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            texture.width = 32;
            bool created = texture.Create();
            texture.width = 64;
            string text = created + " " + texture.width + " " + texture.IsCreated();
            texture.Release();
            texture.width = 64;
            text += " " + texture.width + " " + texture.IsCreated();
            Object.DestroyImmediate(texture);
            return text;
        }

        // The sRGB flag each constructor leaves: the two shorter ones and readWrite 0 follow the
        // active colour space, 1 never converts, 2 asks for conversion. RGB565 is never the device's
        // high-dynamic-range default, which the native side keeps linear.
        public static string SRGBByConstructor()
        {
            RenderTexture[] textures = {
                new RenderTexture(256, 256, 16),
                new RenderTexture(256, 256, 16, RenderTextureFormat.RGB565),
                new RenderTexture(256, 256, 16, RenderTextureFormat.RGB565, RenderTextureReadWrite.Default),
                new RenderTexture(256, 256, 16, RenderTextureFormat.RGB565, RenderTextureReadWrite.Linear),
                new RenderTexture(256, 256, 16, RenderTextureFormat.RGB565, RenderTextureReadWrite.sRGB),
                new RenderTexture(256, 256, 16, RenderTextureFormat.RGB565, (RenderTextureReadWrite)5),
            };
            string text = QualitySettings.activeColorSpace + " " + (int)textures[0].format + ":";
            foreach (RenderTexture texture in textures)
            {
                text += " " + texture.sRGB;
                Object.DestroyImmediate(texture);
            }
            return text;
        }
    }
}

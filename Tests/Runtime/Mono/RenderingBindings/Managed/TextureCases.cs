using VaravEngine;

namespace RenderingScripts
{
    public static class TextureCases
    {
        static string Length(System.Array array)
        {
            return array == null ? "null" : array.Length.ToString();
        }

        // A 256 x 64 texture has nine levels: 7 is 2 x 1, 8 is 1 x 1, 9 does not exist.
        public static string Pixels32ByMipLevel()
        {
            Texture2D texture = new Texture2D(256, 64, TextureFormat.RGBA32, true);
            string text = "mips " + texture.mipmapCount;
            foreach (int level in new int[] { 0, 7, 8, 9, -1 })
                text += " " + level + ":" + Length(texture.GetPixels32(level));
            Object.DestroyImmediate(texture);
            return text;
        }

        public static string SetPixels32ChecksLevel()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.SetPixels32(new Color32[16], 0);
            Color32[] red = new Color32[16];
            for (int i = 0; i < red.Length; ++i)
                red[i] = new Color32(255, 0, 0, 255);
            texture.SetPixels32(red, 1);
            string before = texture.GetPixels32(0)[5].r.ToString();
            texture.SetPixels32(red, 0);
            string after = texture.GetPixels32(0)[5].r.ToString();
            Object.DestroyImmediate(texture);
            return before + " " + after;
        }

        // Widths above 10000, negative ones included, leave no texture behind.
        public static string CreationLimit()
        {
            string text = "";
            foreach (int width in new int[] { 10001, -1 })
            {
                int before = Resources.FindObjectsOfTypeAll(typeof(Texture2D)).Length;
                text += width + " " + Trace.Raises(() => new Texture2D(width, 4)) + " " +
                    (Resources.FindObjectsOfTypeAll(typeof(Texture2D)).Length - before) + "; ";
            }
            Texture2D largest = new Texture2D(10000, 1, TextureFormat.Alpha8, false);
            text += "10000 " + largest.width;
            Object.DestroyImmediate(largest);
            return text;
        }

        public static string RawData()
        {
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            string text = "short " + Trace.Raises(() => texture.LoadRawTextureData(new byte[15]));
            byte[] data = new byte[17];
            for (int i = 0; i < data.Length; ++i)
                data[i] = (byte)(i * 10);
            texture.LoadRawTextureData(data);
            Color32[] pixels = texture.GetPixels32();
            text += " long " + pixels[0].r + " " + pixels[3].a;
            Object.DestroyImmediate(texture);
            return text;
        }

        // The texture's pixels behind the readability rule, named in its message.
        public static string Unreadable(Texture2D texture)
        {
            string text = Trace.Raises(() => texture.GetPixel(100, 100));
            text += " | " + Trace.Raises(() => texture.GetPixels32());
            text += " | " + Trace.Raises(() => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0));
            text += " | format " + texture.format;
            return text;
        }

        public static string Destroyed()
        {
            Texture2D texture = new Texture2D(2, 2);
            Object.DestroyImmediate(texture);
            return Trace.Raises(() => { int w = texture.width; }) + " | " + Trace.Raises(() => texture.Apply());
        }

        // The screen's bottom-left corner read into a texture; the source rect's floats truncated.
        public static string ReadScreen(float x, float y, float width, float height)
        {
            Texture2D texture = new Texture2D(32, 32, TextureFormat.ARGB32, false);
            Color32[] clear = new Color32[32 * 32];
            texture.SetPixels32(clear);
            texture.ReadPixels(new Rect(x, y, width, height), 0, 0, false);
            Color32[] pixels = texture.GetPixels32();
            // The extent of what was written: the first unwritten column and row.
            int columns = 0, rows = 0;
            for (int i = 0; i < 32; ++i)
            {
                if (pixels[i].a != 0)
                    columns = i + 1;
                if (pixels[i * 32].a != 0)
                    rows = i + 1;
            }
            string text = columns + "x" + rows + " " + pixels[0].r + "," + pixels[0].g + "," + pixels[0].b + "," + pixels[0].a;
            Object.DestroyImmediate(texture);
            return text;
        }

        public static string ReadScreenRefused()
        {
            Texture2D texture = new Texture2D(4, 4);
            string text = Trace.Raises(() => texture.ReadPixels(new Rect(0, 0, 4, 4), 0, 0));
            Object.DestroyImmediate(texture);
            return text;
        }

        public static string EncodeRoundTrip()
        {
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(255, 255, 255, 255) };
            texture.SetPixels32(pixels);
            byte[] png = texture.EncodeToPNG();
            Texture2D loaded = new Texture2D(1, 1);
            bool ok = loaded.LoadImage(png);
            Color32[] back = loaded.GetPixels32();
            string text = ok + " " + loaded.width + "x" + loaded.height + " " + back[1].g + " " + back[2].b;
            text += " jpg " + (texture.EncodeToJPG().Length > 0);
            Object.DestroyImmediate(texture);
            Object.DestroyImmediate(loaded);
            return text;
        }

        public static string Settings()
        {
            Texture2D texture = new Texture2D(8, 4);
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.anisoLevel = 3;
            texture.mipMapBias = 0.5f;
            string text = texture.filterMode + " " + texture.wrapMode + " " + texture.anisoLevel + " " + texture.mipMapBias + " " +
                texture.width + "x" + texture.height + " " + texture.texelSize.x;
            Object.DestroyImmediate(texture);
            return text;
        }
    }
}

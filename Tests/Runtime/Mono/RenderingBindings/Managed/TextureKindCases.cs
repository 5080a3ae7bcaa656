using System.Globalization;
using VaravEngine;

namespace RenderingScripts
{
    // Cube maps, volume textures and sparse textures from scripts.
    public static class TextureKindCases
    {
        static string F(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string C(Color c)
        {
            return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a);
        }

        static int CountOf(System.Type type)
        {
            return Resources.FindObjectsOfTypeAll(type).Length;
        }

        // Whole-face lengths by level: the shift takes the level's low eight bits, capped at 31.
        public static string CubeFaceLengths()
        {
            Cubemap cube = new Cubemap(64, TextureFormat.RGBA32, true);
            string text = cube.format + " " + cube.width + "x" + cube.height;
            foreach (int level in new int[] { 0, 2, 6, -1, 256 + 3 })
                text += " " + level + ":" + cube.GetPixels(CubemapFace.NegativeY, level).Length;
            Object.DestroyImmediate(cube);
            return text;
        }

        // A pixel written on one face is read back on that face only; a whole face of level 1 is
        // 2 x 2 on a 4-texel cube.
        public static string CubeFacesKeepTheirOwnPixels()
        {
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, true);
            cube.SetPixel(CubemapFace.PositiveZ, 1, 2, new Color(1, 0.5f, 0, 1));
            string text = C(cube.GetPixel(CubemapFace.PositiveZ, 1, 2)) + " " + C(cube.GetPixel(CubemapFace.NegativeZ, 1, 2));
            Color[] face = new Color[4];
            for (int i = 0; i < face.Length; ++i)
                face[i] = new Color(0, 0, 1, 1);
            cube.SetPixels(face, CubemapFace.PositiveX, 1);
            Color[] level = cube.GetPixels(CubemapFace.PositiveX, 1);
            text += " | " + level.Length + " " + C(level[3]) + " " + C(cube.GetPixels(CubemapFace.PositiveX)[0]);
            Object.DestroyImmediate(cube);
            return text;
        }

        // Colour results cross back whole: a 2D texture's pixel and a blend half way between a black
        // and a white pixel.
        public static string Texture2DColourResults()
        {
            Texture2D texture = new Texture2D(2, 1, TextureFormat.RGBA32, false);
            texture.SetPixel(0, 0, new Color(0, 0, 0, 1));
            texture.SetPixel(1, 0, new Color(1, 1, 1, 1));
            string text = C(texture.GetPixel(1, 0)) + " " + C(texture.GetPixelBilinear(0.25f, 0)) + " " + C(texture.GetPixelBilinear(0, 0));
            Object.DestroyImmediate(texture);
            return text;
        }

        // After Apply (.., true) every pixel call refuses; the format still answers.
        public static string CubeNoLongerReadable()
        {
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, false);
            cube.name = "sky";
            cube.Apply(false, true);
            string text = Trace.Raises(() => cube.GetPixel(CubemapFace.PositiveX, 0, 0)) + " | " +
                          Trace.Raises(() => cube.SetPixels(new Color[16], CubemapFace.PositiveX)) + " | " + Trace.Raises(() => cube.Apply()) +
                          " | " + cube.format;
            Object.DestroyImmediate(cube);
            return text;
        }

        // Six faces of distinct colours smoothed: the default width is one texel.
        public static string CubeSmoothEdgesDefaultsToOneTexel()
        {
            Color[] colours = { new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1),
                                new Color(1, 1, 0, 1), new Color(0, 1, 1, 1), new Color(1, 0, 1, 1) };
            string[] results = new string[3];
            int[] widths = { -1, 1, 3 };
            for (int run = 0; run < 3; ++run)
            {
                Cubemap cube = new Cubemap(16, TextureFormat.RGBA32, true);
                for (int f = 0; f < 6; ++f)
                {
                    Color[] face = new Color[16 * 16];
                    for (int i = 0; i < face.Length; ++i)
                        face[i] = colours[f];
                    cube.SetPixels(face, (CubemapFace)f);
                }
                cube.Apply(true);
                if (widths[run] < 0)
                    cube.SmoothEdges();
                else
                    cube.SmoothEdges(widths[run]);
                Color[] row = cube.GetPixels(CubemapFace.PositiveX);
                string text = "";
                for (int x = 0; x < 4; ++x)
                    text += C(row[8 * 16 + x]) + ";";
                results[run] = text;
                Object.DestroyImmediate(cube);
            }
            return (results[0] == results[1]) + " " + (results[1] == results[2]) + " " + (results[0] != C(colours[0]) + ";" + C(colours[0]) + ";" + C(colours[0]) + ";" + C(colours[0]) + ";");
        }

        public static string CreationRefusals()
        {
            int cubes = CountOf(typeof(Cubemap)), volumes = CountOf(typeof(Texture3D)), sparse = CountOf(typeof(SparseTexture));
            string text = Trace.Raises(() => new Cubemap(20000, TextureFormat.RGBA32, false)) + " " + (CountOf(typeof(Cubemap)) - cubes);
            text += " | " + Trace.Raises(() => new Texture3D(6, 4, 2, TextureFormat.RGBA32, false)) + " " + (CountOf(typeof(Texture3D)) - volumes);
            text += " | " + Trace.Raises(() => new SparseTexture(256, 256, TextureFormat.RGBA32, 1)) + " " +
                    (CountOf(typeof(SparseTexture)) - sparse);
            return text;
        }

        // An 8 x 4 x 2 volume: level 2 is 2 x 1 x 1; a null array writes nothing.
        public static string VolumeLevels()
        {
            Texture3D volume = new Texture3D(8, 4, 2, TextureFormat.RGBA32, true);
            string text = volume.format + " " + volume.width + "x" + volume.height + "x" + volume.depth;
            foreach (int level in new int[] { 0, 1, 2, 3 })
                text += " " + level + ":" + volume.GetPixels(level).Length;
            Color[] level1 = new Color[4 * 2 * 1];
            for (int i = 0; i < level1.Length; ++i)
                level1[i] = new Color(0, 1, 0, 1);
            volume.SetPixels(level1, 1);
            volume.SetPixels(null, 1);
            text += " | " + C(volume.GetPixels(1)[7]) + " " + C(volume.GetPixels()[0]);
            volume.Apply();
            Object.DestroyImmediate(volume);
            return text;
        }

        // Texture kinds that cannot be resized refuse their size setters.
        public static string SizeSetters()
        {
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, false);
            Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.RGBA32, false);
            string text = Trace.Raises(() => cube.width = 8).Split(':')[0] + " " + Trace.Raises(() => volume.height = 8).Split(':')[0] + " " +
                          cube.width + " " + volume.height;
            Object.DestroyImmediate(cube);
            Object.DestroyImmediate(volume);
            return text;
        }

        public static string Destroyed()
        {
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, false);
            Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.RGBA32, false);
            Object.DestroyImmediate(cube);
            Object.DestroyImmediate(volume);
            return Trace.Raises(() => cube.SmoothEdges()) + " " + Trace.Raises(() => { int d = volume.depth; });
        }
    }
}

using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // The GUI toolkit's materials the factory loads, made for the host to catalogue under their
    // resource names, as the build's data folder catalogues its own.
    public static class GuiAssets
    {
        static Material fontMaterial;

        // The style starts from its initial values, as when the assembly loads.
        public static void ResetStyle()
        {
            typeof(qorGui3dFactory).TypeInitializer.Invoke(null, null);
        }

        // "unlit shader text \u0001 text shader text": the materials, as "path instanceID" lines.
        public static string MakeAssets(string shaders)
        {
            string[] sources = shaders.Split('\u0001');
            List<string> lines = new List<string>();
            foreach (string path in new[] {"gui3d/quad", "gui3d/default", "gui3d/spare"})
                lines.Add(Named(new Material(sources[0]), path));
            lines.Add(Named(new Material(sources[1]), "gui3d/text"));
            fontMaterial = new Material(sources[1]);
            lines.Add(Named(fontMaterial, "gui3d/fonts/arial.ttf"));
            return string.Join("\n", lines.ToArray());
        }

        // The host's texture becomes the font material's glyphs.
        public static string UseGlyphs(Texture2D glyphs)
        {
            fontMaterial.SetMainTexture(glyphs);
            return null;
        }

        static string Named(Object asset, string path)
        {
            asset.name = path;
            return path + " " + asset.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }
    }
}

using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace InteractionCases
{
    // The GUI root of the list and slider cases, built by the factory from assets the host
    // catalogues under their resource names.
    public static class ListScene
    {
        static Material fontMaterial;

        // The style starts from its initial values in every case, as when the assembly loads.
        public static string Reset()
        {
            typeof(qorGui3dFactory).TypeInitializer.Invoke(null, null);
            // The panels' class keeps its tables of names: only the clipboard and the clock start afresh.
            typeof(qorGui3dButtonPanelLogic).GetField("clipboard", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
            qorGui3dButtonPanelLogic.LocalNow = () => System.DateTime.Now;
            return null;
        }

        // "unlit shader text \u0001 text shader text": the assets the factory loads, as
        // "path instanceID" lines for the host to catalogue.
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

        // The system glue's root, the light theme of the bootstrap (or the one given), then the GUI root.
        public static void Build(int theme = 0)
        {
            Scene.Root();
            qorGui3dFactory.ApplyTheme(theme);
            qorGui3dFactory.BuildGuiRoot(null);
        }

        public static string V(Vector3 value) { return Scene.Text(value); }
        public static string N(float value) { return Scene.Text(value); }

        public static string C(Color c)
        {
            return "(" + N(c.r) + "," + N(c.g) + "," + N(c.b) + "," + N(c.a) + ")";
        }
    }
}

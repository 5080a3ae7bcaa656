using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // The GUI root every widget case starts from: the system glue's root, then the factory's GUI
    // root over the assets the host catalogued, with the GUI camera of half-height 1 at
    // (0, 0, -10) and its selection manager.
    public static class Widgets
    {
        static Material fontMaterial;

        // The style starts from its initial values in every case, as when the assembly loads.
        public static string Reset()
        {
            typeof(qorGui3dFactory).TypeInitializer.Invoke(null, null);
            return null;
        }

        // "unlit shader text \u0001 text shader text": the materials the factory loads, as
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

        public static string Build()
        {
            Scene.Root();
            qorGui3dFactory.ApplyTheme(0);
            qorGui3dFactory.BuildGuiRoot(null);
            return null;
        }

        public static string V(Vector3 value) { return Scene.Text(value); }
        public static string N(float value) { return Scene.Text(value); }

        public static string C(Color c)
        {
            return "(" + N(c.r) + "," + N(c.g) + "," + N(c.b) + "," + N(c.a) + ")";
        }

        // An item's size and local position, "size at position".
        public static string Placed(qorIGui3dItem item)
        {
            return V(item.GetSize()) + " at " + V(item.GetTransform().localPosition);
        }

        // What the last touch's ray hit, and where.
        public static string Hit()
        {
            RaycastHit hit = qorGui3dFactory.SelectionManager.Hit();
            return (hit.transform == null ? "none" : hit.transform.gameObject.name) + " " + V(hit.point);
        }

        public static string Tint(qorIGui3dItem item)
        {
            return C(item.GetMaterialRenderer().GetTintColor());
        }
    }
}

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
        // The style starts from its initial values in every case, as when the assembly loads.
        public static string Reset()
        {
            GuiAssets.ResetStyle();
            return null;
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
        public static string C(Color c) { return Scene.Text(c); }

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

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
        // The style starts from its initial values in every case, as when the assembly loads.
        public static string Reset()
        {
            GuiAssets.ResetStyle();
            // The panels' class keeps its tables of names: only the clipboard and the clock start afresh.
            typeof(qorGui3dButtonPanelLogic).GetField("clipboard", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
            qorGui3dButtonPanelLogic.LocalNow = () => System.DateTime.Now;
            return null;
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
        public static string C(Color c) { return Scene.Text(c); }
    }
}

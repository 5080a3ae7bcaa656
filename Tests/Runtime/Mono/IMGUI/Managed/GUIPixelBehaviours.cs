using VaravEngine;

namespace IMGUIScripts
{
    // Plain one-colour backgrounds, so that the pixels tell which state drew where.
    static class SolidTextures
    {
        public static Texture2D Make(Color colour)
        {
            Texture2D texture = new Texture2D(4, 4);
            Color[] pixels = new Color[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = colour;
            texture.SetPixels(pixels);
            texture.Apply();
            return texture;
        }
    }

    // A toolbar of three 80-wide cells from x 20 at y 100, 40 high, the middle one selected. Normal
    // cells are red, hovered ones blue, the selected one green; every background reaches 6 pixels
    // into its neighbours.
    public class GUIToolbarPixels : MonoBehaviour
    {
        public static readonly Rect Area = new Rect(20, 100, 240, 40);
        public static bool Enabled = true;
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
            {
                m_Style = new GUIStyle();
                m_Style.name = "pixel bar";
                m_Style.normal.background = SolidTextures.Make(new Color(1, 0, 0));
                m_Style.hover.background = SolidTextures.Make(new Color(0, 0, 1));
                m_Style.onNormal.background = SolidTextures.Make(new Color(0, 1, 0));
                m_Style.overflow = new RectOffset(6, 6, 0, 0);
            }
            GUI.enabled = Enabled;
            GUI.Toolbar(Area, 1, new[] {"", "", ""}, m_Style);
            GUI.enabled = true;
        }
    }

    // A red window that its function lets drag by its whole area.
    public class GUIDraggedWindow : MonoBehaviour
    {
        Rect m_Rect = new Rect(20, 20, 100, 80);
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
            {
                m_Style = new GUIStyle();
                m_Style.normal.background = SolidTextures.Make(new Color(1, 0, 0));
                m_Style.onNormal.background = m_Style.normal.background;
            }
            m_Rect = GUI.Window(1, m_Rect, DrawWindow, "", m_Style);
        }

        void DrawWindow(int id)
        {
            GUI.DragWindow();
        }
    }
}

namespace IMGUIScripts
{
    // Three red labels 20 high with vertical margins of 4 and 6, one below the other in a vertical
    // group, inside an area at (20, 20).
    public class GUILaidOutLabels : MonoBehaviour
    {
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
            {
                m_Style = new GUIStyle();
                m_Style.normal.background = SolidTextures.Make(new Color(1, 0, 0));
                m_Style.fixedHeight = 20;
                m_Style.margin = new RectOffset(0, 0, 4, 6);
            }
            GUIAutoLayout.BeginArea(new Rect(20, 20, 200, 200));
            GUIAutoLayout.BeginVertical();
            // No text: the fixture draws backgrounds only.
            GUIAutoLayout.Label("", m_Style);
            GUIAutoLayout.Label("", m_Style);
            GUIAutoLayout.Label("", m_Style);
            GUIAutoLayout.EndVertical();
            GUIAutoLayout.EndArea();
        }
    }
}

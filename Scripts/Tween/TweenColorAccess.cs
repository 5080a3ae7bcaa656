using VaravEngine;

namespace qor.Tween
{
    // The colour a colour chase reads and writes: the first of the object's colour sources that is
    // present (its GUI texture, its GUI text's material, its renderer's own material, then its
    // light), the same one for reading and for writing.
    struct TweenColorAccess
    {
        GUITexture m_GUITexture;
        GUIText m_GUIText;
        Renderer m_Renderer;
        Light m_Light;

        public static TweenColorAccess Of(GameObject target)
        {
            TweenColorAccess access = new TweenColorAccess();
            access.m_GUITexture = target.guiTexture;
            if (access.m_GUITexture == null)
                access.m_GUIText = target.guiText;
            if (access.m_GUITexture == null && access.m_GUIText == null)
                access.m_Renderer = target.renderer as Renderer;
            if (access.m_GUITexture == null && access.m_GUIText == null && access.m_Renderer == null)
                access.m_Light = target.light;
            return access;
        }

        public bool Present
        {
            get { return m_GUITexture != null || m_GUIText != null || m_Renderer != null || m_Light != null; }
        }

        public Color Read()
        {
            if (m_GUITexture != null)
                return m_GUITexture.color;
            if (m_GUIText != null)
                return m_GUIText.material.GetMainColor();
            return m_Renderer != null ? m_Renderer.material.GetMainColor() : m_Light.color;
        }

        public void Write(Color color)
        {
            if (m_GUITexture != null)
                m_GUITexture.color = color;
            else if (m_GUIText != null)
                m_GUIText.material.SetMainColor(color);
            else if (m_Renderer != null)
                m_Renderer.material.SetMainColor(color);
            else
                m_Light.color = color;
        }
    }
}

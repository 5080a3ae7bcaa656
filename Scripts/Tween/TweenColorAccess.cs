using VaravEngine;

namespace qor.Tween
{
    // The colour a colour tween or chase reads and writes: the first of the object's colour
    // sources that is present (its renderer's own material, then its light), the same one for
    // reading and for writing.
    struct TweenColorAccess
    {
        const string MainColorProperty = "_Color";

        Renderer m_Renderer;
        Light m_Light;

        public static TweenColorAccess Of(GameObject target)
        {
            TweenColorAccess access = new TweenColorAccess();
            access.m_Renderer = target.renderer as Renderer;
            if (access.m_Renderer == null)
                access.m_Light = target.light;
            return access;
        }

        public bool Present
        {
            get { return m_Renderer != null || m_Light != null; }
        }

        public Color Read()
        {
            return m_Renderer != null ? m_Renderer.material.GetColor(MainColorProperty) : m_Light.color;
        }

        public void Write(Color color)
        {
            if (m_Renderer != null)
                m_Renderer.material.SetColor(MainColorProperty, color);
            else
                m_Light.color = color;
        }
    }
}

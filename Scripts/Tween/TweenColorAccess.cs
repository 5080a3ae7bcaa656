using VaravEngine;

namespace qor.Tween
{
    // The colour a colour tween or chase reads and writes: the first of the object's colour
    // sources that is present, the same one for reading and for writing.
    struct TweenColorAccess
    {
        const string MainColorProperty = "_Color";

        Renderer m_Renderer;

        public static TweenColorAccess Of(GameObject target)
        {
            TweenColorAccess access = new TweenColorAccess();
            access.m_Renderer = target.renderer as Renderer;
            return access;
        }

        public bool Present
        {
            get { return m_Renderer != null; }
        }

        public Color Read()
        {
            return m_Renderer.material.GetColor(MainColorProperty);
        }

        public void Write(Color color)
        {
            m_Renderer.material.SetColor(MainColorProperty, color);
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A font asset; the text API owns its members. Scripts hear here that a dynamic font had to
    // rebuild its texture (glyph places change, so text drawn from it must be laid out again).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Font : Object
    {
        public delegate void FontTextureRebuildCallback();

        FontTextureRebuildCallback m_FontTextureRebuildCallback;

        public event FontTextureRebuildCallback fontTextureRebuildCallback
        {
            add { m_FontTextureRebuildCallback = (FontTextureRebuildCallback)System.Delegate.Combine(m_FontTextureRebuildCallback, value); }
            remove { m_FontTextureRebuildCallback = (FontTextureRebuildCallback)System.Delegate.Remove(m_FontTextureRebuildCallback, value); }
        }

        public FontTextureRebuildCallback textureRebuildCallback
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        // The engine calls this by name after the texture was rebuilt; what the handler throws is
        // discarded there.
        private void InvokeFontTextureRebuildCallback_Internal()
        {
            if (m_FontTextureRebuildCallback != null)
                m_FontTextureRebuildCallback();
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One tree of a terrain, laid out as the engine keeps it, so that arrays of them are copied
    // whole. The position is normalized to the terrain; the colours are stored as bytes, so a
    // colour read back is the one written rounded to 1/255.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        Vector3 m_Position;
        float m_WidthScale;
        float m_HeightScale;
        Color32 m_Color;
        Color32 m_LightmapColor;
        int m_PrototypeIndex;
        float m_TemporaryDistance;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public float widthScale { get { return m_WidthScale; } set { m_WidthScale = value; } }
        public float heightScale { get { return m_HeightScale; } set { m_HeightScale = value; } }
        public Color color { get { return m_Color; } set { m_Color = value; } }
        public Color lightmapColor { get { return m_LightmapColor; } set { m_LightmapColor = value; } }
        public int prototypeIndex { get { return m_PrototypeIndex; } set { m_PrototypeIndex = value; } }
        public float temporaryDistance { get { return m_TemporaryDistance; } set { m_TemporaryDistance = value; } }
    }
}

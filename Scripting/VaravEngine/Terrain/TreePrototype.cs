using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One kind of tree of a terrain: the prefab whose mesh and materials make it, and how far it
    // bends in the wind. The engine reads and writes the fields by name.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreePrototype
    {
        internal GameObject m_Prefab;
        internal float m_BendFactor;

        public GameObject prefab
        {
            get { return m_Prefab; }
            set { m_Prefab = value; }
        }

        public float bendFactor
        {
            get { return m_BendFactor; }
            set { m_BendFactor = value; }
        }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A set of the 32 layers: bit n stands for layer n.
    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        int m_Mask;

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int intVal)
        {
            LayerMask mask;
            mask.m_Mask = intVal;
            return mask;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);

        // Unknown names add nothing, and neither does layer 0.
        public static int GetMask(params string[] layerNames)
        {
            int mask = 0;
            int count = layerNames.Length;
            for (int i = 0; i < count; i++)
            {
                int layer = NameToLayer(layerNames[i]);
                if (layer >= 1 && layer <= 31)
                    mask |= 1 << layer;
            }
            return mask;
        }
    }
}

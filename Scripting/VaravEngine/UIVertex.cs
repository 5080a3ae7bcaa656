using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One vertex of generated text, copied byte for byte from the generator's records (24 bytes).
    [StructLayout(LayoutKind.Sequential)]
    public struct UIVertex
    {
        public Vector3 position;
        public Color32 color;
        public Vector2 uv;
    }
}

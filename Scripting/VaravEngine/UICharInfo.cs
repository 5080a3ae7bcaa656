using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One character of generated text: its cursor position (y growing upwards) and its advance.
    // Copied byte for byte from the generator's records.
    [StructLayout(LayoutKind.Sequential)]
    public struct UICharInfo
    {
        public Vector2 cursorPosition;
        public float charWidth;
    }
}

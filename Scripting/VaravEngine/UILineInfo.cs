using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One line of generated text: the index of its first character and its height in whole units.
    // Copied byte for byte from the generator's records.
    [StructLayout(LayoutKind.Sequential)]
    public struct UILineInfo
    {
        public int startCharIndex;
        public int height;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One glyph of a font: where it lies in the font texture, where its quad lies relative to the
    // pen, and how far the pen moves on.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        // The UTF-16 code of the character.
        public int index;
        public Rect uvRect;
        public Rect vertexRect;
        // The advance.
        public float width;
        // The font size the glyph was made for; 0 for the font's own.
        public int size;
        public FontStyle style;
        // Stored rotated in the texture.
        public bool flipped;
    }
}

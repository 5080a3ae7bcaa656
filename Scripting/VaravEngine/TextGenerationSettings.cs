using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What one text generation asks for. Two requests are the same when they would lay the text out
    // alike: colours the same to the byte, extents and pivots within a relative tolerance.
    [StructLayout(LayoutKind.Sequential)]
    public struct TextGenerationSettings
    {
        public Color color;
        // 0: the font's own size.
        public int fontSize;
        public FontStyle fontStyle;
        public bool richText;
        public TextAnchor anchor;
        public TextWrapMode wrapMode;
        public Vector2 extents;
        public Vector2 pivot;
        public Font font;

        // A change within one 1/255 step of every channel goes unnoticed.
        bool CompareColors(Color left, Color right)
        {
            Color32 a = left;
            Color32 b = right;
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        }

        bool CompareVector2(Vector2 left, Vector2 right)
        {
            return Mathf.NearlyEqual(left.x, right.x) && Mathf.NearlyEqual(left.y, right.y);
        }

        public bool Equals(TextGenerationSettings other)
        {
            return CompareColors(color, other.color) && fontSize == other.fontSize && fontStyle == other.fontStyle &&
                   richText == other.richText && anchor == other.anchor && wrapMode == other.wrapMode &&
                   CompareVector2(extents, other.extents) && CompareVector2(pivot, other.pivot) && font == other.font;
        }
    }
}

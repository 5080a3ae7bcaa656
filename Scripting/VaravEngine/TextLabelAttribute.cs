using System;

namespace VaravEngine
{
    // The kinds of text a label may name.
    public enum TextLabelKind
    {
        Caption = 0,
        Description = 1,
        Hint = 2,
    }

    // One text carried on a program element, made from a kind's name or given directly.
    public class TextLabelAttribute : Attribute
    {
        string text;

        public TextLabelAttribute(TextLabelKind kind)
        {
            object boxed = kind;
            text = boxed.ToString();
        }

        public TextLabelAttribute(string text)
        {
            this.text = text;
        }

        public override string ToString()
        {
            return text;
        }
    }
}

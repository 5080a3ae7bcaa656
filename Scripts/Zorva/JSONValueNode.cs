using System.IO;
using System.Text;

namespace qor
{
    /// <summary>A scalar, held as the text it was read from or written as.</summary>
    public class JSONValueNode : JSONNode
    {
        string text;

        public JSONValueNode(string text)
        {
            this.text = text ?? string.Empty;
        }

        public JSONValueNode(int value)
        {
            text = string.Empty;
            IntegerValue = value;
        }

        public JSONValueNode(float value)
        {
            text = string.Empty;
            FloatValue = value;
        }

        public JSONValueNode(double value)
        {
            text = string.Empty;
            DoubleValue = value;
        }

        public JSONValueNode(bool value)
        {
            text = string.Empty;
            BooleanValue = value;
        }

        public override string Text
        {
            get { return text; }
            set { text = value ?? string.Empty; }
        }

        internal override void AppendCompact(StringBuilder output, int depth)
        {
            output.Append(Quote);
            AppendEscaped(output, text);
            output.Append(Quote);
        }

        internal override void AppendIndented(StringBuilder output, string prefix, int depth)
        {
            AppendCompact(output, depth);
        }

        // The narrowest form that gives back exactly this text, so a tree read back from the binary
        // form writes the same JSON text.
        internal override void WriteBinary(BinaryWriter writer, int depth)
        {
            int integer = IntegerValue;
            if (new JSONValueNode(integer).text == text)
            {
                writer.Write((byte)JSONValueTag.IntegerTag);
                writer.Write(integer);
                return;
            }
            float single = FloatValue;
            if (new JSONValueNode(single).text == text)
            {
                writer.Write((byte)JSONValueTag.FloatTag);
                writer.Write(single);
                return;
            }
            double number = DoubleValue;
            if (new JSONValueNode(number).text == text)
            {
                writer.Write((byte)JSONValueTag.DoubleTag);
                writer.Write(number);
                return;
            }
            bool flag = BooleanValue;
            if (new JSONValueNode(flag).text == text)
            {
                writer.Write((byte)JSONValueTag.BooleanTag);
                writer.Write((byte)(flag ? 1 : 0));
                return;
            }
            writer.Write((byte)JSONValueTag.TextTag);
            WriteString(writer, text);
        }
    }
}

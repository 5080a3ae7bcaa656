using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace qor
{
    /// <summary>
    /// A node of the JSON tree. Reading never fails: a missing member reads as a pending node, which
    /// compares equal to null, reads as empty or zero and turns into a real member as soon as a value
    /// is written through it or a typed value is read from it. Scalars are kept as text and converted
    /// on every read.
    ///
    /// The == operator is <see cref="Equal"/>: `node == null` is also true for a missing member. Code
    /// that needs identity uses ReferenceEquals.
    /// </summary>
    public abstract class JSONNode
    {
        public const string ClosingBracketError = "JSON: a closing bracket without an open container";
        public const string QuotationError = "JSON: the text ends inside quotation marks";
        public const string EscapeError = "JSON: an escape sequence is cut off or not hexadecimal";
        public const string NoContainerError = "JSON: a member comes before any container";
        public const string DepthError = "JSON: containers are nested too deep";
        public const string OpenContainerError = "JSON: the text ends inside an open container";
        public const string BadTagError = "JSON: unknown binary tag ";
        public const string BadLengthError = "JSON: a binary text length is malformed";
        public const string CompressedError = "JSON: the compressed binary form is not supported";

        /// <summary>
        /// How deep containers may nest in parsed text and in the binary form. Both come from the
        /// server's configuration, and the writers and the binary reader recurse.
        /// </summary>
        public const int MaxDepth = 256;

        /// <summary>
        /// How many nodes (containers and values) parsed text may hold. The plan text's byte bound
        /// alone lets a crafted configuration hold millions of empty lists, which cost far more in
        /// the managed heap than their characters in the file (and every later collection walks
        /// them); the largest real installations hold a few thousand.
        /// </summary>
        public const int MaxNodes = 200000;

        public static readonly string NodeCountError = "JSON: the text holds more than " +
            MaxNodes.ToString(CultureInfo.InvariantCulture) + " values";

        // Numbers in JSON text use a decimal point whatever the device's language.
        internal static readonly CultureInfo NumberFormat = CultureInfo.InvariantCulture;
        internal const string TrueText = "true";
        internal const string FalseText = "false";

        internal const string Quote = "\"";
        internal const string ListOpen = "[";
        internal const string CompactListClose = "]";
        internal const string IndentedListClose = "]";
        internal const string CompactObjectOpen = "{";
        internal const string IndentedObjectOpen = "{";
        internal const string ObjectClose = "}";
        internal const string MemberSeparator = ",";
        internal const string CompactKeySeparator = ":";
        internal const string IndentedKeySeparator = ": ";
        internal const string LineBreak = "\n";
        internal const string IndentUnit = "  ";

        // ---- members ------------------------------------------------------------------------------

        public virtual void AddMember(string key, JSONNode node)
        {
        }

        public virtual JSONNode GetAt(int index)
        {
            return null;
        }

        public virtual void SetAt(int index, JSONNode node)
        {
        }

        public virtual JSONNode GetByKey(string key)
        {
            return null;
        }

        public virtual void SetByKey(string key, JSONNode node)
        {
        }

        public JSONNode this[string key]
        {
            get { return GetByKey(key); }
            set { SetByKey(key, value); }
        }

        public JSONNode this[int index]
        {
            get { return GetAt(index); }
            set { SetAt(index, value); }
        }

        public virtual string Text
        {
            get { return string.Empty; }
            set { }
        }

        public virtual int Count
        {
            get { return 0; }
        }

        public virtual void Append(JSONNode node)
        {
            AddMember(string.Empty, node);
        }

        public virtual JSONNode RemoveByKey(string key)
        {
            return null;
        }

        public virtual JSONNode RemoveAt(int index)
        {
            return null;
        }

        public virtual JSONNode RemoveNode(JSONNode node)
        {
            return node;
        }

        public virtual IEnumerable<JSONNode> Children
        {
            get { yield break; }
        }

        /// <summary>Every node below this one, each before its own descendants.</summary>
        public IEnumerable<JSONNode> Descendants
        {
            get
            {
                foreach (JSONNode child in Children)
                {
                    yield return child;
                    foreach (JSONNode grandChild in child.Descendants)
                        yield return grandChild;
                }
            }
        }

        // ---- text ---------------------------------------------------------------------------------

        public virtual string ToCompactText()
        {
            var text = new StringBuilder();
            AppendCompact(text, 0);
            return text.ToString();
        }

        public virtual string ToIndentedText(string prefix)
        {
            var text = new StringBuilder();
            AppendIndented(text, prefix ?? string.Empty, 0);
            return text.ToString();
        }

        public override string ToString()
        {
            return ToCompactText();
        }

        internal virtual void AppendCompact(StringBuilder text, int depth)
        {
        }

        internal virtual void AppendIndented(StringBuilder text, string prefix, int depth)
        {
        }

        // ---- typed values -------------------------------------------------------------------------

        public virtual int IntegerValue
        {
            get
            {
                int value;
                return int.TryParse(Text, NumberStyles.AllowLeadingWhite | NumberStyles.AllowTrailingWhite |
                    NumberStyles.AllowLeadingSign, NumberFormat, out value) ? value : 0;
            }
            set { Text = value.ToString(NumberFormat); }
        }

        public virtual float FloatValue
        {
            get
            {
                float value;
                return float.TryParse(Text, NumberStyles.Any, NumberFormat, out value) ? value : 0f;
            }
            set { Text = value.ToString("G7", NumberFormat); }
        }

        public virtual double DoubleValue
        {
            get
            {
                double value;
                return double.TryParse(Text, NumberStyles.Any, NumberFormat, out value) ? value : 0.0;
            }
            set { Text = value.ToString("G15", NumberFormat); }
        }

        public virtual bool BooleanValue
        {
            get
            {
                string text = Text;
                string word = text.Trim();
                if (string.Equals(word, TrueText, StringComparison.OrdinalIgnoreCase))
                    return true;
                if (string.Equals(word, FalseText, StringComparison.OrdinalIgnoreCase))
                    return false;
                return text.Length > 0;
            }
            set { Text = value ? TrueText : FalseText; }
        }

        public virtual JSONListNode AsListNode
        {
            get { return this as JSONListNode; }
        }

        public virtual JSONObjectNode AsObjectNode
        {
            get { return this as JSONObjectNode; }
        }

        // ---- binary -------------------------------------------------------------------------------

        public void WriteBinary(BinaryWriter writer)
        {
            WriteBinary(writer, 0);
        }

        internal virtual void WriteBinary(BinaryWriter writer, int depth)
        {
        }

        public static JSONNode ReadBinary(BinaryReader reader)
        {
            return ReadBinary(reader, 0);
        }

        public static void SaveBinary(JSONNode node, Stream stream)
        {
            var writer = new BinaryWriter(stream, qorAppContext.Encoding);
            node.WriteBinary(writer);
            writer.Flush();
        }

        public static JSONNode LoadBinary(Stream stream)
        {
            using (var reader = new BinaryReader(stream, qorAppContext.Encoding))
                return ReadBinary(reader);
        }

        public static void SaveBinaryFile(JSONNode node, string path)
        {
            string folder = Path.GetDirectoryName(Path.GetFullPath(path));
            if (!string.IsNullOrEmpty(folder))
                Directory.CreateDirectory(folder);
            // Written over from the start without truncation: a longer old file keeps its tail, and
            // the reader stops after the root node.
            using (var file = new FileStream(path, FileMode.OpenOrCreate, FileAccess.Write))
                SaveBinary(node, file);
        }

        public static JSONNode LoadBinaryFile(string path)
        {
            return LoadBinary(new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.Read));
        }

        public static string ToBase64Text(JSONNode node)
        {
            using (var stream = new MemoryStream())
            {
                SaveBinary(node, stream);
                return Convert.ToBase64String(stream.GetBuffer(), 0, (int)stream.Length);
            }
        }

        public static JSONNode FromBase64Text(string text)
        {
            return LoadBinary(new MemoryStream(Convert.FromBase64String(text)));
        }

        public static void SaveCompressed(JSONNode node, Stream stream)
        {
            throw new NotSupportedException(CompressedError);
        }

        public static JSONNode LoadCompressed(Stream stream)
        {
            throw new NotSupportedException(CompressedError);
        }

        public static void SaveCompressedFile(JSONNode node, string path)
        {
            throw new NotSupportedException(CompressedError);
        }

        public static JSONNode LoadCompressedFile(string path)
        {
            throw new NotSupportedException(CompressedError);
        }

        public static string ToCompressedBase64Text(JSONNode node)
        {
            throw new NotSupportedException(CompressedError);
        }

        public static JSONNode FromCompressedBase64Text(string text)
        {
            throw new NotSupportedException(CompressedError);
        }

        // ---- static operations --------------------------------------------------------------------

        public static JSONNode Parse(string text)
        {
            return JSONTextReader.Read(text);
        }

        public static JSONNode FromText(string text)
        {
            return new JSONValueNode(text);
        }

        public static string ToText(JSONNode node)
        {
            return Equal(node, null) ? null : node.Text;
        }

        /// <summary>
        /// True when b is null and a is a pending node, or when a and b are the same node. Only the
        /// left operand is tested for being pending.
        /// </summary>
        public static bool Equal(JSONNode a, object b)
        {
            if (b == null && a is JSONPendingNode)
                return true;
            return ReferenceEquals(a, b);
        }

        public static bool NotEqual(JSONNode a, object b)
        {
            return !Equal(a, b);
        }

        public static bool operator ==(JSONNode a, object b)
        {
            return Equal(a, b);
        }

        public static bool operator !=(JSONNode a, object b)
        {
            return !Equal(a, b);
        }

        public override bool Equals(object other)
        {
            return ReferenceEquals(this, other);
        }

        public override int GetHashCode()
        {
            return RuntimeHelpers.GetHashCode(this);
        }

        public static string EscapeText(string text)
        {
            var escaped = new StringBuilder(text.Length + 8);
            AppendEscaped(escaped, text);
            return escaped.ToString();
        }

        internal static void AppendEscaped(StringBuilder output, string text)
        {
            int plain = 0;
            for (int i = 0; i < text.Length; i++)
            {
                string escape;
                switch (text[i])
                {
                    case '\\': escape = "\\\\"; break;
                    case '"': escape = "\\\""; break;
                    case '\n': escape = "\\n"; break;
                    case '\r': escape = "\\r"; break;
                    case '\t': escape = "\\t"; break;
                    case '\b': escape = "\\b"; break;
                    case '\f': escape = "\\f"; break;
                    default: continue;
                }
                output.Append(text, plain, i - plain).Append(escape);
                plain = i + 1;
            }
            output.Append(text, plain, text.Length - plain);
        }

        internal static void CheckDepth(int depth)
        {
            if (depth > MaxDepth)
                throw new JSONException(DepthError);
        }

        static JSONNode ReadBinary(BinaryReader reader, int depth)
        {
            CheckDepth(depth);
            byte tag = reader.ReadByte();
            switch ((JSONValueTag)tag)
            {
                case JSONValueTag.ListTag:
                {
                    int count = reader.ReadInt32();
                    var list = new JSONListNode();
                    for (int i = 0; i < count; i++)
                        list.Append(ReadBinary(reader, depth + 1));
                    return list;
                }
                case JSONValueTag.ObjectTag:
                {
                    int count = reader.ReadInt32();
                    var obj = new JSONObjectNode();
                    for (int i = 0; i < count; i++)
                    {
                        string key = ReadString(reader);
                        obj.AddMember(key, ReadBinary(reader, depth + 1));
                    }
                    return obj;
                }
                case JSONValueTag.TextTag:
                    return new JSONValueNode(ReadString(reader));
                case JSONValueTag.IntegerTag:
                    return new JSONValueNode(reader.ReadInt32());
                case JSONValueTag.DoubleTag:
                    return new JSONValueNode(reader.ReadDouble());
                case JSONValueTag.BooleanTag:
                    return new JSONValueNode(reader.ReadByte() != 0);
                case JSONValueTag.FloatTag:
                    return new JSONValueNode(reader.ReadSingle());
                default:
                    throw new JSONException(BadTagError + tag.ToString(NumberFormat));
            }
        }

        // The largest text the binary reader accepts from a stream whose length it cannot see.
        const int MaxUnseekableTextLength = 16 * 1024 * 1024;

        // A base-128 length, then that many UTF-8 bytes. The length is checked against what the
        // stream holds before anything is allocated for it.
        static string ReadString(BinaryReader reader)
        {
            int length = 0;
            for (int shift = 0; ; shift += 7)
            {
                if (shift > 28)
                    throw new JSONException(BadLengthError);
                byte b = reader.ReadByte();
                length |= (b & 0x7F) << shift;
                if ((b & 0x80) == 0)
                    break;
            }
            Stream stream = reader.BaseStream;
            long available = stream.CanSeek ? stream.Length - stream.Position : MaxUnseekableTextLength;
            if (length < 0 || length > available)
                throw new EndOfStreamException();
            byte[] bytes = reader.ReadBytes(length);
            if (bytes.Length != length)
                throw new EndOfStreamException();
            return qorAppContext.Encoding.GetString(bytes);
        }

        internal static void WriteString(BinaryWriter writer, string text)
        {
            writer.Write(text);
        }
    }
}

using System.Collections.Generic;
using System.Text;

namespace qor
{
    /// <summary>
    /// The single-pass scanner behind JSON parsing. It keeps every scalar as text and accepts much
    /// that is not JSON; it fails only on a stray closing bracket, open quotes, a cut-off escape, a
    /// member outside any container, nesting deeper than the model allows, more nodes than the model
    /// allows, and a text that ends with a container still open.
    /// </summary>
    static class JSONTextReader
    {
        public static JSONNode Read(string text)
        {
            if (text == null)
                return null;
            var stack = new List<JSONNode>();
            var token = new TextToken(text);
            string name = string.Empty;
            bool quoted = false;
            var texts = new TextCache();
            JSONNode current = null;
            int nodes = 0;

            for (int i = 0; i < text.Length; i++)
            {
                char c = text[i];
                switch (c)
                {
                    case '{':
                    case '[':
                    {
                        if (quoted)
                        {
                            token.Take(i, 1);
                            break;
                        }
                        if (stack.Count >= JSONNode.MaxDepth)
                            throw new JSONException(JSONNode.DepthError);
                        CountNode(ref nodes);
                        JSONNode opened = c == '{' ? (JSONNode)new JSONObjectNode() : new JSONListNode();
                        stack.Add(opened);
                        if (!ReferenceEquals(current, null))
                        {
                            name = name.Trim();
                            if (current is JSONListNode)
                                current.Append(opened);
                            else if (name.Length > 0)
                                current.AddMember(name, opened);
                        }
                        name = string.Empty;
                        token.Clear();
                        current = opened;
                        break;
                    }
                    case '}':
                    case ']':
                        if (quoted)
                        {
                            token.Take(i, 1);
                            break;
                        }
                        if (stack.Count == 0)
                            throw new JSONException(JSONNode.ClosingBracketError);
                        stack.RemoveAt(stack.Count - 1);
                        if (token.Length > 0)
                        {
                            CountNode(ref nodes);
                            AddToken(current, name.Trim(), token, texts);
                        }
                        name = string.Empty;
                        token.Clear();
                        if (stack.Count > 0)
                            current = stack[stack.Count - 1];
                        break;
                    case ':':
                        if (quoted)
                        {
                            token.Take(i, 1);
                            break;
                        }
                        name = texts.Get(token);
                        token.Clear();
                        break;
                    case '"':
                        quoted = !quoted;
                        break;
                    case ',':
                        if (quoted)
                        {
                            token.Take(i, 1);
                            break;
                        }
                        if (token.Length > 0)
                        {
                            CountNode(ref nodes);
                            AddToken(current, name, token, texts);
                        }
                        name = string.Empty;
                        token.Clear();
                        break;
                    case '\r':
                    case '\n':
                        break;
                    case ' ':
                    case '\t':
                        if (quoted)
                            token.Take(i, 1);
                        break;
                    case '\\':
                        if (quoted)
                            i = ReadEscape(text, i, token);
                        else
                            i++;
                        break;
                    default:
                    {
                        // Plain characters come in runs; taking a run at once keeps the scan cheap.
                        int end = i + 1;
                        while (end < text.Length && IsPlain(text[end]))
                            end++;
                        token.Take(i, end - i);
                        i = end - 1;
                        break;
                    }
                }
            }
            if (quoted)
                throw new JSONException(JSONNode.QuotationError);
            // A text cut off before its closing brackets (a download that broke off) is no document:
            // taking it would hand a partial plan on as the whole one.
            if (stack.Count > 0)
                throw new JSONException(JSONNode.OpenContainerError);
            return current;
        }

        /// <summary>
        /// Whether the text would be read, found without building its tree: the shape errors of
        /// <see cref="Read"/> that can be told by counting (nesting, node count, brackets, quotes,
        /// escapes). Null when none, else the error's text. A check before a configuration is
        /// installed uses it, so a text that the reader would refuse never replaces a good one.
        /// </summary>
        public static string Measure(string text)
        {
            return text == null ? null : Measure(new StringSource(text));
        }

        /// <summary>
        /// As <see cref="Measure(string)"/>, over the text's UTF-8 bytes: every character the
        /// count looks at is ASCII, and no byte of a longer UTF-8 sequence is, so the answer is the
        /// same without the text ever being made (twice the bytes, as a string).
        /// </summary>
        public static string Measure(byte[] utf8)
        {
            return utf8 == null ? null : Measure(new ByteSource(utf8));
        }

        interface ICharSource
        {
            int Length { get; }
            char this[int index] { get; }
        }

        struct StringSource : ICharSource
        {
            readonly string text;

            public StringSource(string text)
            {
                this.text = text;
            }

            public int Length { get { return text.Length; } }
            public char this[int index] { get { return text[index]; } }
        }

        struct ByteSource : ICharSource
        {
            readonly byte[] bytes;

            public ByteSource(byte[] bytes)
            {
                this.bytes = bytes;
            }

            public int Length { get { return bytes.Length; } }
            public char this[int index] { get { return (char)bytes[index]; } }
        }

        static string Measure<T>(T text) where T : struct, ICharSource
        {
            int depth = 0;
            int nodes = 0;
            bool quoted = false;
            bool token = false;
            for (int i = 0; i < text.Length; i++)
            {
                char c = text[i];
                if (quoted)
                {
                    if (c == '"')
                        quoted = false;
                    else if (c == '\\')
                    {
                        if (i + 1 >= text.Length)
                            return JSONNode.EscapeError;
                        if (text[i + 1] == 'u')
                        {
                            if (i + 5 >= text.Length)
                                return JSONNode.EscapeError;
                            for (int k = i + 2; k < i + 6; k++)
                                if (HexDigit(text[k]) < 0)
                                    return JSONNode.EscapeError;
                            i += 5;
                        }
                        else
                            i++;
                        token = true;
                    }
                    else if (c != '\r' && c != '\n')
                        token = true;
                    continue;
                }
                switch (c)
                {
                    case '{':
                    case '[':
                        if (depth >= JSONNode.MaxDepth)
                            return JSONNode.DepthError;
                        if (++nodes > JSONNode.MaxNodes)
                            return JSONNode.NodeCountError;
                        depth++;
                        token = false;
                        break;
                    case '}':
                    case ']':
                    case ',':
                        if (c != ',')
                        {
                            if (depth == 0)
                                return JSONNode.ClosingBracketError;
                            depth--;
                        }
                        if (token && ++nodes > JSONNode.MaxNodes)
                            return JSONNode.NodeCountError;
                        token = false;
                        break;
                    case ':':
                        token = false;
                        break;
                    case '"':
                        quoted = true;
                        break;
                    case '\\':
                        i++;
                        break;
                    case '\r':
                    case '\n':
                    case ' ':
                    case '\t':
                        break;
                    default:
                        token = true;
                        break;
                }
            }
            if (quoted)
                return JSONNode.QuotationError;
            if (depth > 0)
                return JSONNode.OpenContainerError;
            return null;
        }

        static void CountNode(ref int nodes)
        {
            if (++nodes > JSONNode.MaxNodes)
                throw new JSONException(JSONNode.NodeCountError);
        }

        /// <summary>
        /// The text of the token being read. While it is one stretch of the source (as nearly every
        /// name and value is) it is kept as that stretch, so a long value is copied once, when its
        /// string is made, not into a builder first; an escape or a gap starts a builder.
        /// </summary>
        sealed class TextToken
        {
            readonly string text;
            readonly StringBuilder built = new StringBuilder();
            int sliceStart;
            int sliceLength;

            public TextToken(string text)
            {
                this.text = text;
            }

            public int Length
            {
                get { return built.Length + sliceLength; }
            }

            public char this[int index]
            {
                get { return built.Length > 0 ? built[index] : text[sliceStart + index]; }
            }

            public void Clear()
            {
                built.Length = 0;
                sliceLength = 0;
            }

            /// <summary>The source's characters from start on.</summary>
            public void Take(int start, int count)
            {
                if (built.Length == 0 && (sliceLength == 0 || sliceStart + sliceLength == start))
                {
                    if (sliceLength == 0)
                        sliceStart = start;
                    sliceLength += count;
                    return;
                }
                Spill();
                built.Append(text, start, count);
            }

            /// <summary>A character that is not the source's own (an escape's).</summary>
            public void Add(char c)
            {
                Spill();
                built.Append(c);
            }

            void Spill()
            {
                if (sliceLength == 0)
                    return;
                built.Append(text, sliceStart, sliceLength);
                sliceLength = 0;
            }

            public override string ToString()
            {
                return built.Length > 0 ? built.ToString() : text.Substring(sliceStart, sliceLength);
            }
        }

        // Keys and short values repeat all through a plan ("name", "x", "1"); handing out one string
        // for each saves most of the parse's allocations. Strings are immutable, so sharing is safe.
        sealed class TextCache
        {
            const int MaxCachedLength = 24;
            readonly string[] slots = new string[512];

            public string Get(TextToken token)
            {
                int length = token.Length;
                if (length > MaxCachedLength)
                    return token.ToString();
                uint hash = 2166136261;
                for (int i = 0; i < length; i++)
                    hash = (hash ^ token[i]) * 16777619;
                int slot = (int)(hash & (uint)(slots.Length - 1));
                string cached = slots[slot];
                if (cached != null && cached.Length == length)
                {
                    int k = 0;
                    while (k < length && cached[k] == token[k])
                        k++;
                    if (k == length)
                        return cached;
                }
                cached = token.ToString();
                slots[slot] = cached;
                return cached;
            }
        }

        static bool IsPlain(char c)
        {
            switch (c)
            {
                case '{': case '[': case '}': case ']': case ':': case '"': case ',':
                case '\r': case '\n': case ' ': case '\t': case '\\':
                    return false;
                default:
                    return true;
            }
        }

        static void AddToken(JSONNode container, string name, TextToken token, TextCache texts)
        {
            if (ReferenceEquals(container, null))
            {
                if (name.Length > 0)
                    throw new JSONException(JSONNode.NoContainerError);
                return;
            }
            if (container is JSONListNode)
                container.Append(new JSONValueNode(texts.Get(token)));
            else if (name.Length > 0)
                container.AddMember(name, new JSONValueNode(texts.Get(token)));
        }

        // Appends the character that the escape at text[at] stands for; returns the index of the
        // escape's last character.
        static int ReadEscape(string text, int at, TextToken token)
        {
            if (at + 1 >= text.Length)
                throw new JSONException(JSONNode.EscapeError);
            char e = text[at + 1];
            switch (e)
            {
                case 't': token.Add('\t'); break;
                case 'r': token.Add('\r'); break;
                case 'n': token.Add('\n'); break;
                case 'b': token.Add('\b'); break;
                case 'f': token.Add('\f'); break;
                case 'u':
                {
                    if (at + 5 >= text.Length)
                        throw new JSONException(JSONNode.EscapeError);
                    int code = 0;
                    for (int k = at + 2; k < at + 6; k++)
                    {
                        int digit = HexDigit(text[k]);
                        if (digit < 0)
                            throw new JSONException(JSONNode.EscapeError);
                        code = (code << 4) | digit;
                    }
                    token.Add((char)code);
                    return at + 5;
                }
                default: token.Add(e); break;
            }
            return at + 1;
        }

        static int HexDigit(char c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }
    }
}

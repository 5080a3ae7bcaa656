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
            var token = new StringBuilder();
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
                            token.Append(c);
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
                        token.Length = 0;
                        current = opened;
                        break;
                    }
                    case '}':
                    case ']':
                        if (quoted)
                        {
                            token.Append(c);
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
                        token.Length = 0;
                        if (stack.Count > 0)
                            current = stack[stack.Count - 1];
                        break;
                    case ':':
                        if (quoted)
                        {
                            token.Append(c);
                            break;
                        }
                        name = texts.Get(token);
                        token.Length = 0;
                        break;
                    case '"':
                        quoted = !quoted;
                        break;
                    case ',':
                        if (quoted)
                        {
                            token.Append(c);
                            break;
                        }
                        if (token.Length > 0)
                        {
                            CountNode(ref nodes);
                            AddToken(current, name, token, texts);
                        }
                        name = string.Empty;
                        token.Length = 0;
                        break;
                    case '\r':
                    case '\n':
                        break;
                    case ' ':
                    case '\t':
                        if (quoted)
                            token.Append(c);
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
                        token.Append(text, i, end - i);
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
            if (text == null)
                return null;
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

        // Keys and short values repeat all through a plan ("name", "x", "1"); handing out one string
        // for each saves most of the parse's allocations. Strings are immutable, so sharing is safe.
        sealed class TextCache
        {
            const int MaxCachedLength = 24;
            readonly string[] slots = new string[512];

            public string Get(StringBuilder token)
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

        static void AddToken(JSONNode container, string name, StringBuilder token, TextCache texts)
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
        static int ReadEscape(string text, int at, StringBuilder token)
        {
            if (at + 1 >= text.Length)
                throw new JSONException(JSONNode.EscapeError);
            char e = text[at + 1];
            switch (e)
            {
                case 't': token.Append('\t'); break;
                case 'r': token.Append('\r'); break;
                case 'n': token.Append('\n'); break;
                case 'b': token.Append('\b'); break;
                case 'f': token.Append('\f'); break;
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
                    token.Append((char)code);
                    return at + 5;
                }
                default: token.Append(e); break;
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

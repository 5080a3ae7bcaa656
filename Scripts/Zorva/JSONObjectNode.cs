using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace qor
{
    /// <summary>
    /// Members by key, kept in the order in which their keys were first added. Keys compare exactly.
    /// </summary>
    public class JSONObjectNode : JSONNode, IEnumerable<KeyValuePair<string, JSONNode>>
    {
        // Most objects of a plan hold a handful of members, where a scan beats hashing; the map is
        // built once an object grows past this. Members live in two parallel arrays in member order,
        // which keeps a parsed plan to one allocation per member node.
        const int ScanLimit = 8;

        string[] keys = Empty<string>.Array;
        JSONNode[] nodes = Empty<JSONNode>.Array;
        int count;
        Dictionary<string, int> byKey;

        static class Empty<T>
        {
            public static readonly T[] Array = new T[0];
        }

        public override JSONNode GetByKey(string key)
        {
            int at = Find(key);
            if (at >= 0)
                return nodes[at];
            return new JSONPendingNode(this, key);
        }

        public override void SetByKey(string key, JSONNode node)
        {
            Put(key ?? string.Empty, node);
        }

        public override JSONNode GetAt(int index)
        {
            if (index < 0 || index >= count)
                return null;
            return nodes[index];
        }

        public override void SetAt(int index, JSONNode node)
        {
            if (index >= 0 && index < count)
                nodes[index] = node;
        }

        public override void AddMember(string key, JSONNode node)
        {
            if (string.IsNullOrEmpty(key))
                key = Guid.NewGuid().ToString();
            Put(key, node);
        }

        public override int Count
        {
            get { return count; }
        }

        public override JSONNode RemoveByKey(string key)
        {
            int at = Find(key);
            if (at < 0)
                return null;
            JSONNode node = nodes[at];
            Remove(at);
            return node;
        }

        public override JSONNode RemoveAt(int index)
        {
            if (index < 0 || index >= count)
                return null;
            JSONNode node = nodes[index];
            Remove(index);
            return node;
        }

        public override JSONNode RemoveNode(JSONNode node)
        {
            for (int i = 0; i < count; i++)
            {
                if (Equal(nodes[i], node))
                {
                    Remove(i);
                    return node;
                }
            }
            return null;
        }

        public override IEnumerable<JSONNode> Children
        {
            get
            {
                for (int i = 0; i < count; i++)
                    yield return nodes[i];
            }
        }

        public IEnumerable<KeyValuePair<string, JSONNode>> Enumerate()
        {
            for (int i = 0; i < count; i++)
                yield return new KeyValuePair<string, JSONNode>(keys[i], nodes[i]);
        }

        public IEnumerator<KeyValuePair<string, JSONNode>> GetEnumerator()
        {
            return Enumerate().GetEnumerator();
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return Enumerate().GetEnumerator();
        }

        internal override void AppendCompact(StringBuilder output, int depth)
        {
            CheckDepth(depth);
            int start = output.Length;
            output.Append(CompactObjectOpen);
            for (int i = 0; i < count; i++)
            {
                if (output.Length - start > 2)
                    output.Append(MemberSeparator);
                output.Append(Quote);
                AppendEscaped(output, keys[i]);
                output.Append(Quote).Append(CompactKeySeparator);
                nodes[i].AppendCompact(output, depth + 1);
            }
            output.Append(ObjectClose);
        }

        internal override void AppendIndented(StringBuilder output, string prefix, int depth)
        {
            CheckDepth(depth);
            int start = output.Length;
            string inner = prefix + IndentUnit;
            output.Append(IndentedObjectOpen);
            for (int i = 0; i < count; i++)
            {
                if (output.Length - start > 3)
                    output.Append(MemberSeparator);
                output.Append(LineBreak).Append(inner).Append(Quote);
                AppendEscaped(output, keys[i]);
                output.Append(Quote).Append(IndentedKeySeparator);
                nodes[i].AppendIndented(output, inner, depth + 1);
            }
            output.Append(LineBreak).Append(prefix).Append(ObjectClose);
        }

        internal override void WriteBinary(BinaryWriter writer, int depth)
        {
            CheckDepth(depth);
            writer.Write((byte)JSONValueTag.ObjectTag);
            writer.Write(count);
            for (int i = 0; i < count; i++)
            {
                WriteString(writer, keys[i]);
                nodes[i].WriteBinary(writer, depth + 1);
            }
        }

        int Find(string key)
        {
            if (key == null)
                return -1;
            if (byKey != null)
            {
                int found;
                return byKey.TryGetValue(key, out found) ? found : -1;
            }
            for (int i = 0; i < count; i++)
            {
                if (string.Equals(keys[i], key, StringComparison.Ordinal))
                    return i;
            }
            return -1;
        }

        void Put(string key, JSONNode node)
        {
            int at = Find(key);
            if (at >= 0)
            {
                nodes[at] = node;
                return;
            }
            if (count == keys.Length)
            {
                int capacity = count == 0 ? 4 : 2 * count;
                Array.Resize(ref keys, capacity);
                Array.Resize(ref nodes, capacity);
            }
            keys[count] = key;
            nodes[count] = node;
            count++;
            if (byKey != null)
                byKey.Add(key, count - 1);
            else if (count > ScanLimit)
                IndexKeys();
        }

        void Remove(int at)
        {
            count--;
            Array.Copy(keys, at + 1, keys, at, count - at);
            Array.Copy(nodes, at + 1, nodes, at, count - at);
            keys[count] = null;
            nodes[count] = null;
            if (byKey != null)
                IndexKeys();
        }

        void IndexKeys()
        {
            byKey = new Dictionary<string, int>(2 * count, StringComparer.Ordinal);
            for (int i = 0; i < count; i++)
                byKey.Add(keys[i], i);
        }
    }
}

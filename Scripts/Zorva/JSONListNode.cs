using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace qor
{
    /// <summary>An ordered list of nodes. Keys given to it are ignored.</summary>
    public class JSONListNode : JSONNode, IEnumerable<JSONNode>
    {
        readonly List<JSONNode> items = new List<JSONNode>();

        public override JSONNode GetAt(int index)
        {
            if (index >= 0 && index < items.Count)
                return items[index];
            return new JSONPendingNode(this, null);
        }

        public override void SetAt(int index, JSONNode node)
        {
            if (index >= 0 && index < items.Count)
                items[index] = node;
            else
                items.Add(node);
        }

        public override JSONNode GetByKey(string key)
        {
            return new JSONPendingNode(this, null);
        }

        public override void SetByKey(string key, JSONNode node)
        {
            items.Add(node);
        }

        public override void AddMember(string key, JSONNode node)
        {
            items.Add(node);
        }

        public override void Append(JSONNode node)
        {
            items.Add(node);
        }

        public override int Count
        {
            get { return items.Count; }
        }

        public override JSONNode RemoveAt(int index)
        {
            if (index < 0 || index >= items.Count)
                return null;
            JSONNode node = items[index];
            items.RemoveAt(index);
            return node;
        }

        public override JSONNode RemoveNode(JSONNode node)
        {
            for (int i = 0; i < items.Count; i++)
            {
                if (ReferenceEquals(items[i], node))
                {
                    items.RemoveAt(i);
                    break;
                }
            }
            return node;
        }

        public override IEnumerable<JSONNode> Children
        {
            get { return items; }
        }

        public IEnumerable<JSONNode> Enumerate()
        {
            return items;
        }

        public IEnumerator<JSONNode> GetEnumerator()
        {
            return items.GetEnumerator();
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return items.GetEnumerator();
        }

        internal override void AppendCompact(StringBuilder output, int depth)
        {
            CheckDepth(depth);
            int start = output.Length;
            output.Append(ListOpen);
            for (int i = 0; i < items.Count; i++)
            {
                if (output.Length - start > 2)
                    output.Append(MemberSeparator);
                items[i].AppendCompact(output, depth + 1);
            }
            output.Append(CompactListClose);
        }

        internal override void AppendIndented(StringBuilder output, string prefix, int depth)
        {
            CheckDepth(depth);
            int start = output.Length;
            string inner = prefix + IndentUnit;
            output.Append(ListOpen);
            for (int i = 0; i < items.Count; i++)
            {
                if (output.Length - start > 3)
                    output.Append(MemberSeparator);
                output.Append(LineBreak).Append(inner);
                items[i].AppendIndented(output, inner, depth + 1);
            }
            output.Append(LineBreak).Append(prefix).Append(IndentedListClose);
        }

        internal override void WriteBinary(BinaryWriter writer, int depth)
        {
            CheckDepth(depth);
            writer.Write((byte)JSONValueTag.ListTag);
            writer.Write(items.Count);
            for (int i = 0; i < items.Count; i++)
                items[i].WriteBinary(writer, depth + 1);
        }
    }
}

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
        sealed class Member
        {
            public readonly string Key;
            public JSONNode Node;

            public Member(string key, JSONNode node)
            {
                Key = key;
                Node = node;
            }
        }

        // Most objects of a plan hold a handful of members, where a scan beats hashing; the map is
        // built once an object grows past this.
        const int ScanLimit = 8;

        readonly List<Member> members = new List<Member>();
        Dictionary<string, Member> byKey;

        public override JSONNode GetByKey(string key)
        {
            Member member = Find(key);
            if (member != null)
                return member.Node;
            return new JSONPendingNode(this, key);
        }

        public override void SetByKey(string key, JSONNode node)
        {
            Put(key ?? string.Empty, node);
        }

        public override JSONNode GetAt(int index)
        {
            if (index < 0 || index >= members.Count)
                return null;
            return members[index].Node;
        }

        public override void SetAt(int index, JSONNode node)
        {
            if (index >= 0 && index < members.Count)
                members[index].Node = node;
        }

        public override void AddMember(string key, JSONNode node)
        {
            if (string.IsNullOrEmpty(key))
                key = Guid.NewGuid().ToString();
            Put(key, node);
        }

        public override int Count
        {
            get { return members.Count; }
        }

        public override JSONNode RemoveByKey(string key)
        {
            Member member = Find(key);
            if (member == null)
                return null;
            Remove(member);
            return member.Node;
        }

        public override JSONNode RemoveAt(int index)
        {
            if (index < 0 || index >= members.Count)
                return null;
            Member member = members[index];
            Remove(member);
            return member.Node;
        }

        public override JSONNode RemoveNode(JSONNode node)
        {
            for (int i = 0; i < members.Count; i++)
            {
                if (Equal(members[i].Node, node))
                {
                    Remove(members[i]);
                    return node;
                }
            }
            return null;
        }

        public override IEnumerable<JSONNode> Children
        {
            get
            {
                for (int i = 0; i < members.Count; i++)
                    yield return members[i].Node;
            }
        }

        public IEnumerable<KeyValuePair<string, JSONNode>> Enumerate()
        {
            for (int i = 0; i < members.Count; i++)
                yield return new KeyValuePair<string, JSONNode>(members[i].Key, members[i].Node);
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
            for (int i = 0; i < members.Count; i++)
            {
                if (output.Length - start > 2)
                    output.Append(MemberSeparator);
                output.Append(Quote);
                AppendEscaped(output, members[i].Key);
                output.Append(Quote).Append(CompactKeySeparator);
                members[i].Node.AppendCompact(output, depth + 1);
            }
            output.Append(ObjectClose);
        }

        internal override void AppendIndented(StringBuilder output, string prefix, int depth)
        {
            CheckDepth(depth);
            int start = output.Length;
            string inner = prefix + IndentUnit;
            output.Append(IndentedObjectOpen);
            for (int i = 0; i < members.Count; i++)
            {
                if (output.Length - start > 3)
                    output.Append(MemberSeparator);
                output.Append(LineBreak).Append(inner).Append(Quote);
                AppendEscaped(output, members[i].Key);
                output.Append(Quote).Append(IndentedKeySeparator);
                members[i].Node.AppendIndented(output, inner, depth + 1);
            }
            output.Append(LineBreak).Append(prefix).Append(ObjectClose);
        }

        internal override void WriteBinary(BinaryWriter writer, int depth)
        {
            CheckDepth(depth);
            writer.Write((byte)JSONValueTag.ObjectTag);
            writer.Write(members.Count);
            for (int i = 0; i < members.Count; i++)
            {
                WriteString(writer, members[i].Key);
                members[i].Node.WriteBinary(writer, depth + 1);
            }
        }

        Member Find(string key)
        {
            if (key == null)
                return null;
            if (byKey != null)
            {
                Member found;
                return byKey.TryGetValue(key, out found) ? found : null;
            }
            for (int i = 0; i < members.Count; i++)
            {
                if (string.Equals(members[i].Key, key, StringComparison.Ordinal))
                    return members[i];
            }
            return null;
        }

        void Put(string key, JSONNode node)
        {
            Member member = Find(key);
            if (member != null)
            {
                member.Node = node;
                return;
            }
            member = new Member(key, node);
            members.Add(member);
            if (byKey != null)
            {
                byKey.Add(key, member);
            }
            else if (members.Count > ScanLimit)
            {
                byKey = new Dictionary<string, Member>(2 * members.Count, StringComparer.Ordinal);
                for (int i = 0; i < members.Count; i++)
                    byKey.Add(members[i].Key, members[i]);
            }
        }

        void Remove(Member member)
        {
            members.Remove(member);
            if (byKey != null)
                byKey.Remove(member.Key);
        }
    }
}

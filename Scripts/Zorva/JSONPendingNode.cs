using System.Runtime.CompilerServices;

namespace qor
{
    /// <summary>
    /// Stands for a member that is not there. It compares equal to null and reads as empty; the
    /// first value written through it, or the first typed value read from it, becomes a real member
    /// of its parent (which may itself be pending, so a whole missing path is built at once).
    ///
    /// Once attached it forwards later writes to the node it became, so a caller holding it can go on
    /// filling that node.
    /// </summary>
    public class JSONPendingNode : JSONNode
    {
        JSONNode parent;
        readonly string key;
        JSONNode materialized;

        public JSONPendingNode(JSONNode parent, string key)
        {
            this.parent = parent;
            this.key = key;
        }

        public override JSONNode GetByKey(string key)
        {
            return new JSONPendingNode(this, key);
        }

        public override JSONNode GetAt(int index)
        {
            return new JSONPendingNode(this, null);
        }

        public override void SetByKey(string key, JSONNode node)
        {
            if (materialized != null)
                materialized.SetByKey(key, node);
            else
                Materialize(ObjectWith(key, node));
        }

        public override void AddMember(string key, JSONNode node)
        {
            if (materialized != null)
                materialized.AddMember(key, node);
            else
                Materialize(ObjectWith(key, node));
        }

        public override void SetAt(int index, JSONNode node)
        {
            if (materialized != null)
                materialized.SetAt(index, node);
            else
                Materialize(ListWith(node));
        }

        public override void Append(JSONNode node)
        {
            if (materialized != null)
                materialized.Append(node);
            else
                Materialize(ListWith(node));
        }

        public override int IntegerValue
        {
            get
            {
                if (materialized != null)
                    return materialized.IntegerValue;
                Materialize(new JSONValueNode(0));
                return 0;
            }
            set
            {
                if (materialized != null)
                    materialized.IntegerValue = value;
                else
                    Materialize(new JSONValueNode(value));
            }
        }

        public override float FloatValue
        {
            get
            {
                if (materialized != null)
                    return materialized.FloatValue;
                Materialize(new JSONValueNode(0f));
                return 0f;
            }
            set
            {
                if (materialized != null)
                    materialized.FloatValue = value;
                else
                    Materialize(new JSONValueNode(value));
            }
        }

        public override double DoubleValue
        {
            get
            {
                if (materialized != null)
                    return materialized.DoubleValue;
                Materialize(new JSONValueNode(0.0));
                return 0.0;
            }
            set
            {
                if (materialized != null)
                    materialized.DoubleValue = value;
                else
                    Materialize(new JSONValueNode(value));
            }
        }

        public override bool BooleanValue
        {
            get
            {
                if (materialized != null)
                    return materialized.BooleanValue;
                Materialize(new JSONValueNode(false));
                return false;
            }
            set
            {
                if (materialized != null)
                    materialized.BooleanValue = value;
                else
                    Materialize(new JSONValueNode(value));
            }
        }

        public override JSONListNode AsListNode
        {
            get
            {
                if (materialized != null)
                    return materialized.AsListNode;
                var list = new JSONListNode();
                Materialize(list);
                return list;
            }
        }

        public override JSONObjectNode AsObjectNode
        {
            get
            {
                if (materialized != null)
                    return materialized.AsObjectNode;
                var obj = new JSONObjectNode();
                Materialize(obj);
                return obj;
            }
        }

        /// <summary>True when b is null or this very node.</summary>
        public static bool Equal(JSONPendingNode a, object b)
        {
            return b == null || ReferenceEquals(a, b);
        }

        public static bool NotEqual(JSONPendingNode a, object b)
        {
            return !Equal(a, b);
        }

        public override bool Equals(object other)
        {
            return Equal(this, other);
        }

        public override int GetHashCode()
        {
            return RuntimeHelpers.GetHashCode(this);
        }

        /// <summary>Attaches the node where the missing member would be; the parent is then cleared.</summary>
        public void Materialize(JSONNode node)
        {
            if (ReferenceEquals(parent, null))
                return;
            JSONNode target = parent;
            parent = null;
            materialized = node;
            if (key == null)
                target.Append(node);
            else
                target.AddMember(key, node);
        }

        static JSONObjectNode ObjectWith(string key, JSONNode node)
        {
            var obj = new JSONObjectNode();
            obj.AddMember(key, node);
            return obj;
        }

        static JSONListNode ListWith(JSONNode node)
        {
            var list = new JSONListNode();
            list.Append(node);
            return list;
        }
    }
}

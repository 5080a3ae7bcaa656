using System.Collections.Generic;

namespace VaravEngine
{
    // The records of the scroll areas that are open, innermost on top.
    internal sealed class GUIStateStack
    {
        readonly Stack<object> m_Items = new Stack<object>();

        public int Count { get { return m_Items.Count; } }
        public void Push(object item) { m_Items.Push(item); }
        public object Pop() { return m_Items.Pop(); }
        public object Peek() { return m_Items.Peek(); }
    }
}

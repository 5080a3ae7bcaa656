using System.Collections.Generic;
using VaravEngine;

namespace VaravSerializationTests
{
    public class ArrayHolder
    {
        public int[] numbers;
        public bool[] flags;
        public string[] names;
        public Vector3[] points;
        public Matrix4x4[] matrices;
        public List<int> list;
        public List<string> nameList;

        public void FillList(int count, int capacity)
        {
            list = new List<int>(capacity);
            for (int i = 0; i < count; ++i)
                list.Add(10 + i);
        }

        public int ListCapacity() { return list == null ? -1 : list.Capacity; }
        public int ListCount() { return list == null ? -1 : list.Count; }
        public int ListAt(int i) { return list[i]; }
    }
}

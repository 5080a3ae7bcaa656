using System;
using System.Collections;
using System.Collections.Generic;

namespace VaravEngine
{
    // A backing array and a count that can be set directly, the array growing by doubling. The
    // array itself is handed out (buffer), so native code fills the elements in place. To scripts
    // it is a read-only list: nothing adds or removes elements.
    public class ResizableList<T> : IList<T>
    {
        T[] items;
        int count;

        public ResizableList(int capacity)
        {
            items = new T[capacity];
            count = 0;
        }

        // The storage itself, not a copy.
        public T[] buffer { get { return items; } }

        public int Count { get { return count; } }
        public int Capacity { get { return items.Length; } }
        public bool IsReadOnly { get { return true; } }

        public void SetCapacity(int capacity) { SetCapacity(capacity, true); }
        public void SetCapacityUninitialized(int capacity) { SetCapacity(capacity, false); }

        void SetCapacity(int capacity, bool keepContents)
        {
            if (capacity == items.Length)
                return;
            T[] grown = new T[capacity];
            if (keepContents)
                Array.Copy(items, grown, Math.Min(items.Length, capacity));
            items = grown;
            count = Math.Min(capacity, count);
            CheckCount();
        }

        public void EnsureCapacity(int size) { EnsureCapacity(size, true); }
        public void EnsureCapacityUninitialized(int size) { EnsureCapacity(size, false); }

        void EnsureCapacity(int size, bool keepContents)
        {
            if (size < items.Length)
                return;
            // Doubling never leaves 0: an empty array grows straight to the size asked for.
            int capacity = items.Length == 0 ? size : items.Length;
            while (capacity < size)
                capacity = capacity > int.MaxValue / 2 ? size : capacity * 2;
            SetCapacity(capacity, keepContents);
        }

        public void Resize(int size) { Resize(size, true); }
        public void ResizeUninitialized(int size) { Resize(size, false); }

        void Resize(int size, bool keepContents)
        {
            EnsureCapacity(size, keepContents);
            count = size;
        }

        public void TrimExcess()
        {
            if (count < items.Length)
                SetCapacity(count, true);
        }

        public void CopyFrom(IList<T> source)
        {
            Resize(source.Count, true);
            for (int i = 0; i < source.Count; ++i)
                items[i] = source[i];
            CheckCount();
        }

        public void CheckCount()
        {
            if (items.Length < count)
                throw new InvalidOperationException("The list holds more elements than its capacity");
        }

        public T this[int index]
        {
            get
            {
                CheckIndex(index);
                return items[index];
            }
            set
            {
                CheckIndex(index);
                items[index] = value;
            }
        }

        void CheckIndex(int index)
        {
            if (index < 0 || index >= count)
                throw new ArgumentOutOfRangeException("index", StringFormatHelper.Format("Index {0} is out of range", index));
        }

        // Only the slots in use count: a match past count is no match.
        public int IndexOf(T item)
        {
            int index = Array.IndexOf(items, item);
            return index < count ? index : -1;
        }

        public bool Contains(T item)
        {
            return IndexOf(item) != -1;
        }

        public void CopyTo(T[] array, int arrayIndex)
        {
            Array.Copy(items, 0, array, arrayIndex, count);
        }

        public IEnumerator<T> GetEnumerator()
        {
            return new Enumerator(this);
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return new Enumerator(this);
        }

        public void Add(T item) { throw new NotSupportedException(); }
        public void Clear() { throw new NotSupportedException(); }
        public void Insert(int index, T item) { throw new NotSupportedException(); }
        public bool Remove(T item) { throw new NotSupportedException(); }
        public void RemoveAt(int index) { throw new NotSupportedException(); }

        // Reads the list's count at every step, so a resize between two steps shows.
        public class Enumerator : IEnumerator<T>
        {
            readonly ResizableList<T> list;
            int index;
            // 0 before the first step, 1 on an element, -1 finished or disposed.
            int state;
            T current;

            internal Enumerator(ResizableList<T> list)
            {
                this.list = list;
            }

            public bool MoveNext()
            {
                if (state == 0)
                    index = 0;
                else if (state == 1)
                    ++index;
                else
                    return false;
                if (index < list.count)
                {
                    current = list.items[index];
                    state = 1;
                    return true;
                }
                state = -1;
                return false;
            }

            public T Current { get { return current; } }
            object IEnumerator.Current { get { return current; } }

            public void Dispose()
            {
                state = -1;
            }

            public void Reset()
            {
                throw new NotSupportedException();
            }
        }
    }
}

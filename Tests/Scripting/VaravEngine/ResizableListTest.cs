using System;
using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Utilities
{
    [TestFixture]
    public class ResizableListTest
    {
        static ResizableList<int> Numbered(int capacity, int count)
        {
            ResizableList<int> list = new ResizableList<int>(capacity);
            list.ResizeUninitialized(count);
            for (int i = 0; i < count; ++i)
                list.buffer[i] = i + 1;
            return list;
        }

        [Test]
        public void GrowingDoublesTheCapacityAndShrinkingTheCountKeepsIt()
        {
            ResizableList<int> list = new ResizableList<int>(8);
            list.ResizeUninitialized(20);
            Assert.AreEqual(32, list.Capacity);
            Assert.AreEqual(20, list.Count);
            for (int i = 0; i < 20; ++i)
                list.buffer[i] = i * 3;
            list.Resize(5);
            Assert.AreEqual(32, list.Capacity);
            Assert.AreEqual(new[] { 0, 3, 6, 9, 12 }, new[] { list[0], list[1], list[2], list[3], list[4] });

            int[] storage = list.buffer;
            list.EnsureCapacity(32);
            Assert.AreSame(storage, list.buffer, "a size equal to the capacity replaced the array");
            list.EnsureCapacity(33);
            Assert.AreEqual(64, list.Capacity);
            Assert.AreEqual(9, list[3], "growing kept nothing");
        }

        [Test]
        public void SettingTheCapacityBelowTheCountKeepsTheFirstElements()
        {
            ResizableList<int> list = Numbered(16, 10);
            list.SetCapacity(3);
            Assert.AreEqual(3, list.Capacity);
            Assert.AreEqual(3, list.Count);
            Assert.AreEqual(new[] { 1, 2, 3 }, list.buffer);
            list.SetCapacityUninitialized(5);
            Assert.AreEqual(new[] { 0, 0, 0, 0, 0 }, list.buffer);
            Assert.AreEqual(3, list.Count);
        }

        // Doubling never leaves 0: growth from an empty array starts at the size asked for.
        [Test]
        public void AnEmptyArrayGrowsToTheSizeAskedFor()
        {
            ResizableList<int> built = new ResizableList<int>(0);
            built.Resize(5);
            Assert.AreEqual(5, built.Capacity);
            Assert.AreEqual(5, built.Count);
            ResizableList<int> trimmed = new ResizableList<int>(8);
            trimmed.TrimExcess();
            Assert.AreEqual(0, trimmed.Capacity);
            trimmed.ResizeUninitialized(3);
            Assert.AreEqual(3, trimmed.Capacity);
        }

        [Test]
        public void TrimAndCopyFollowTheCount()
        {
            ResizableList<int> list = Numbered(16, 4);
            list.TrimExcess();
            Assert.AreEqual(4, list.Capacity);
            ResizableList<int> copy = new ResizableList<int>(2);
            copy.CopyFrom(new List<int> { 9, 8, 7 });
            Assert.AreEqual(3, copy.Count);
            Assert.AreEqual(new[] { 9, 8, 7 }, new[] { copy[0], copy[1], copy[2] });
            copy.CopyFrom(list);
            Assert.AreEqual(4, copy.Count);
            Assert.AreEqual(4, copy[3]);
        }

        [Test]
        public void OnlyTheElementsBelowTheCountAreSeen()
        {
            ResizableList<int> list = Numbered(8, 5);
            list.buffer[5] = 42;
            Assert.AreEqual(-1, list.IndexOf(42), "the slot just past the count was found");
            Assert.IsFalse(list.Contains(42));
            Assert.AreEqual(2, list.IndexOf(3));
            Assert.IsTrue(list.Contains(5));
            Assert.AreEqual(5, list[4]);
            list[4] = 50;
            Assert.AreEqual(50, list.buffer[4]);
            foreach (int index in new[] { -1, 5, 7 })
            {
                var error = Assert.Throws<ArgumentOutOfRangeException>(() => { int unused = list[index]; });
                StringAssert.Contains(index.ToString(), error.Message);
                Assert.Throws<ArgumentOutOfRangeException>(() => list[index] = 1);
            }

            int[] target = new int[9];
            list.CopyTo(target, 2);
            Assert.AreEqual(new[] { 0, 0, 1, 2, 3, 4, 50, 0, 0 }, target);
            Assert.IsTrue(list.IsReadOnly);
        }

        [Test]
        public void TheListRefusesEveryChangeOfItsElementSet()
        {
            IList<int> list = Numbered(4, 2);
            Action[] refused = {
                () => list.Add(1), () => list.Clear(), () => list.Insert(0, 1), () => list.Remove(1), () => list.RemoveAt(0),
                () => list.GetEnumerator().Reset(),
            };
            foreach (Action operation in refused)
                Assert.Throws<NotSupportedException>(() => operation());
            Assert.AreEqual(2, list.Count);
        }

        [Test]
        public void AnEnumeratorReadsTheCountAtEveryStep()
        {
            ResizableList<int> list = Numbered(8, 3);
            IEnumerator<int> steps = list.GetEnumerator();
            Assert.IsTrue(steps.MoveNext());
            Assert.AreEqual(1, steps.Current);
            list.Resize(1);
            Assert.IsFalse(steps.MoveNext(), "a shrink between two steps was not seen");
            Assert.IsFalse(steps.MoveNext(), "a finished enumerator went on");

            IEnumerator grown = ((IEnumerable)list).GetEnumerator();
            Assert.IsTrue(grown.MoveNext());
            list.Resize(3);
            Assert.IsTrue(grown.MoveNext());
            Assert.AreEqual(2, grown.Current);
            ((IDisposable)grown).Dispose();
            Assert.IsFalse(grown.MoveNext(), "a disposed enumerator went on");

            List<int> seen = new List<int>();
            foreach (int value in list)
                seen.Add(value);
            Assert.AreEqual(new[] { 1, 2, 3 }, seen);
        }
    }
}

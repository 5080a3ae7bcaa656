// Object graphs for the managed-heap walk. Thing is the filter class of most tests.
using System.Collections.Generic;

namespace LivenessFixture
{
    public class Thing
    {
        public Thing next;
        public object payload;
    }

    public class SubThing : Thing
    {
    }

    // Not a Thing, but holds references: walked, never reported.
    public class Box
    {
        public Thing thing;
        public object other;
        public int number;
    }

    public struct Holder
    {
        public int number;
        public Thing thing;
    }

    public struct Nested
    {
        public Holder inner;
        public long padding;
    }

    public struct Plain
    {
        public int a;
        public float b;
    }

    public enum Kind
    {
        First,
        Second
    }

    // Reported tagged once the test marks the class.
    public class Marked
    {
        public Thing thing;
    }

    public interface IShape
    {
    }

    public abstract class AbstractShape : IShape
    {
    }

    public class Generic<T>
    {
        public static T shared;
    }

    public static class Statics
    {
        public static Thing direct;
        public static Holder inStruct;
        public static Nested deep;
        public static Thing[] array;
        public static Plain[] plain;
        public static Box box;
        public static Kind kind;
        public static string text;
        public const string Constant = "constant";

        public static void Clear()
        {
            direct = null;
            inStruct = new Holder();
            deep = new Nested();
            array = null;
            plain = null;
            box = null;
            text = null;
        }

        public static Thing[] Fill()
        {
            direct = new Thing();
            inStruct.thing = new Thing();
            deep.inner.thing = new SubThing();
            array = new Thing[] { new Thing(), null, new Thing() };
            plain = new Plain[100];
            box = new Box();
            box.thing = new Thing();
            box.other = new Box();
            text = "not followed";
            return new Thing[] { direct, inStruct.thing, deep.inner.thing, array[0], array[2], box.thing };
        }
    }

    // Things held by a static array alone, each watched through a weak reference.
    public static class Dropping
    {
        static Thing[] held;
        static System.WeakReference[] watched;

        public static void Fill(int count)
        {
            held = new Thing[count];
            watched = new System.WeakReference[count];
            for (int i = 0; i < count; ++i)
            {
                held[i] = new Thing();
                watched[i] = new System.WeakReference(held[i]);
            }
        }

        // Lets go of every Thing, asks for a full collection and says how many are still there.
        public static int DropAndCollect()
        {
            held = null;
            System.GC.Collect();
            System.GC.WaitForPendingFinalizers();
            int alive = 0;
            foreach (System.WeakReference w in watched)
                if (w.IsAlive)
                    ++alive;
            return alive;
        }

        public static void Clear()
        {
            held = null;
            watched = null;
        }
    }

    // The shared-instance pattern: each closed form of the class has statics of its own.
    public static class Single<T> where T : class
    {
        public static T instance;
    }

    public static class GenericStatics
    {
        public static Thing Fill()
        {
            Single<Thing>.instance = new Thing();
            return Single<Thing>.instance;
        }

        public static void Clear()
        {
            Single<Thing>.instance = null;
        }
    }

    public static class Graphs
    {
        // A root Thing reaching count Things through an array.
        public static Thing Fan(int count)
        {
            Thing root = new Thing();
            Thing[] things = new Thing[count];
            for (int i = 0; i < count; ++i)
                things[i] = new Thing();
            root.payload = things;
            return root;
        }

        // A chain root -> t1 -> t2 -> ... -> t(count), the last pointing back at the root.
        public static Thing Chain(int count)
        {
            Thing root = new Thing();
            Thing current = root;
            for (int i = 0; i < count; ++i)
            {
                current.next = new Thing();
                current = current.next;
            }
            current.next = root;
            return root;
        }

        public static Box Share(Thing shared)
        {
            Box box = new Box();
            box.thing = shared;
            return box;
        }

        public static Box WithMarked()
        {
            Box box = new Box();
            Marked marked = new Marked();
            marked.thing = new Thing();
            box.other = marked;
            return box;
        }

        public static Box WithStructArray()
        {
            Box box = new Box();
            Holder[] holders = new Holder[3];
            holders[1].thing = new Thing();
            box.other = holders;
            return box;
        }

        public static Box WithList(int count)
        {
            Box box = new Box();
            List<Thing> list = new List<Thing>();
            for (int i = 0; i < count; ++i)
                list.Add(new Thing());
            box.other = list;
            return box;
        }
    }
}

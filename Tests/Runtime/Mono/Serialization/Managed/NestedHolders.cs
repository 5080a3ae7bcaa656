// Fields here are filled and read by native code only.
#pragma warning disable 0649

using System;
using System.Collections.Generic;
using VaravEngine;

namespace VaravSerializationTests
{
    [Serializable]
    public struct Pair
    {
        public int a;
        public int b;
    }

    [Serializable]
    public struct NumbersOnly
    {
        public int x;
        public float y;
    }

    [Serializable]
    public class Item
    {
        public int value = 7;
        public string name;
        public Enemy target;
    }

    [Serializable]
    public class SpecialItem : Item
    {
        public int extra;
    }

    [Serializable]
    public struct Carrier
    {
        public int id;
        public Enemy target;
    }

    // Not marked serializable: fields of this type are not serialized.
    public class PlainClass
    {
        public int value;
    }

    public class NestedHolder
    {
        public Pair pair;
        public int after;
        public Item item;
        public Item[] items;
        public List<Pair> pairs;
        public PlainClass plain;
        public NumbersOnly numbers;
        public Carrier carrier;
        public Carrier[] carriers;
    }

    public class WrapperHolder
    {
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;
        public RectOffset[] offsets;
        public List<GUIStyle> styles;
    }

    public class StyleHolder
    {
        public GUIStyle style;
        public GUIStyle[] styles;
    }

    [Serializable]
    public class CallbackHolder : ISerializationCallbackReceiver
    {
        public int value;
        public int beforeCalls;
        public int afterCalls;
        public bool throwBefore;

        public void OnBeforeSerialize()
        {
            ++beforeCalls;
            if (throwBefore)
                throw new InvalidOperationException("before");
        }

        public void OnAfterDeserialize()
        {
            ++afterCalls;
        }
    }

    public class CallbackOwner
    {
        public CallbackHolder inner;
        public int tail;
    }

    [Serializable]
    public class Chain0 { public Chain1 next; public int v; }
    [Serializable]
    public class Chain1 { public Chain2 next; public int v; }
    [Serializable]
    public class Chain2 { public Chain3 next; public int v; }
    [Serializable]
    public class Chain3 { public Chain4 next; public int v; }
    [Serializable]
    public class Chain4 { public Chain5 next; public int v; }
    [Serializable]
    public class Chain5 { public Chain6 next; public int v; }
    [Serializable]
    public class Chain6 { public Chain7 next; public int v; }
    [Serializable]
    public class Chain7 { public Chain8 next; public int v; }
    [Serializable]
    public class Chain8 { public Chain9 next; public int[] numbers; public int v; }
    [Serializable]
    public class Chain9 { public int v; }
}

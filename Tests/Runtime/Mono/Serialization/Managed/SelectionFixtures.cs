// Fields here are filled and read by native code only.
#pragma warning disable 0649

using System;
using System.Collections.Generic;
using VaravEngine;

namespace VaravSerializationTests
{
    // Stand-ins for the engine's attributes; the tests put them into the class table.
    [AttributeUsage(AttributeTargets.Field)]
    public class SerializeField : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Class)]
    public class SerializePrivateVariables : Attribute
    {
    }

    public enum ByteEnum : byte { A, B }
    public enum IntEnum { A, B }
    public enum LongEnum : long { A, B }

    public class SelectionBase
    {
        public int baseValue;
    }

    public class SelectionFixture : SelectionBase
    {
        public int visible;
        private int hidden;
        [SerializeField] private float marked;
        public static int shared;
        public const int Constant = 1;
        public readonly int fixedValue;
        [NonSerialized] public int skipped;
        public long wide64;
        public uint unsigned32;
        public short int16;
        public char letter;
        public ByteEnum byteEnum;
        public IntEnum intEnum;
        public LongEnum longEnum;
        public Action callback;
        public SelectionFixture self;
        public Enemy enemy;
        public List<Vector3> path;
        public bool flag;
        public int[][] jagged;
        public object anything;

        public int Hidden() { return hidden + (int)marked + fixedValue; }
    }

    [SerializePrivateVariables]
    public class AllPrivate
    {
        private int a;
        private string b;

        public string Describe() { return a + b; }
    }
}

// Fields here are filled and checked by the methods below, or by native code.
#pragma warning disable 0649

using System;
using System.Collections.Generic;
using VaravEngine;

namespace FieldFileScripts
{
    public enum Mood { Calm, Angry, Sleepy }
    public enum Tiny : byte { A, B, C }

    [Serializable]
    public struct Point
    {
        public int x;
        public float y;
    }

    [Serializable]
    public class Entry
    {
        public string label;
        public Partner who;
        public int[] values;
    }

    public class Partner : MonoBehaviour
    {
        public new int tag;
    }

    public class EveryField : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int number;
        public float single;
        public double wide;
        public string text;
        public Vector2 v2;
        public Vector3 v3;
        public Vector4 v4;
        public Rect rect;
        public Quaternion rotation;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public LayerMask mask;
        public Mood mood;
        public Tiny tiny;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;
        public Partner partner;
        public Point point;
        public Entry entry;
        public int[] numbers;
        public bool[] flags;
        public string[] names;
        public List<Vector3> path;
        public Partner[] partners;
        public List<Entry> entries;
        public Point[] points;
        public RectOffset[] offsets;
        [SerializeField] private int hidden;

        public void Fill(Partner other)
        {
            flag = true;
            small = 200;
            number = -123456;
            single = 1.5f;
            wide = 1e300;
            text = "h\u00e9llo";
            v2 = new Vector2(1, 2);
            v3 = new Vector3(3, 4, 5);
            v4 = new Vector4(6, 7, 8, 9);
            rect = new Rect(10, 11, 12, 13);
            rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
            for (int i = 0; i < 16; ++i)
                matrix[i / 4, i % 4] = i + 0.25f;
            bounds = new Bounds(new Vector3(1, 1, 1), new Vector3(4, 6, 8));
            color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            color32 = new Color32(1, 2, 3, 4);
            mask.value = 0x5a5a;
            mood = Mood.Sleepy;
            tiny = Tiny.C;
            partner = other;
            point.x = 17;
            point.y = -2.5f;
            entry = new Entry { label = "first", who = other, values = new[] { 4, 5 } };
            numbers = new[] { 1, 2, 3 };
            flags = new[] { true, false, true };
            names = new[] { "a", "bc" };
            path = new List<Vector3> { new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            partners = new Partner[] { other, null };
            entries = new List<Entry> { new Entry { label = "x", values = new int[0] } };
            points = new Point[2];
            points[1].x = 99;
            hidden = 31;
            curve = new AnimationCurve();
            gradient = new Gradient();
            offset = new RectOffset();
            style = new GUIStyle();
            offsets = new RectOffset[] { new RectOffset() };
        }

        static void Expect(List<string> wrong, string name, bool ok)
        {
            if (!ok)
                wrong.Add(name);
        }

        // The names of the fields that do not hold what Fill stored; empty when all do.
        public string Check(Partner other)
        {
            var wrong = new List<string>();
            Expect(wrong, "flag", flag);
            Expect(wrong, "small", small == 200);
            Expect(wrong, "number", number == -123456);
            Expect(wrong, "single", single == 1.5f);
            Expect(wrong, "wide", wide == 1e300);
            Expect(wrong, "text", text == "h\u00e9llo");
            Expect(wrong, "v2", v2.x == 1 && v2.y == 2);
            // The style and offset read back through their own calls, as scripts read them.
            Expect(wrong, "offset.top", offset != null && offset.top == 3 && offset.horizontal == 3);
            Expect(wrong, "style.fontSize", style != null && style.fontSize == 12);
            Expect(wrong, "style.padding.top", style != null && style.padding.top == 5);
            Expect(wrong, "style.name", style != null && style.name == "label");
            Expect(wrong, "v3", v3.x == 3 && v3.y == 4 && v3.z == 5);
            Expect(wrong, "v4", v4.x == 6 && v4.w == 9);
            Expect(wrong, "rect", rect.X == 10 && rect.Y == 11 && rect.Width == 12 && rect.Height == 13);
            Expect(wrong, "rotation", rotation.x == 0.5f && rotation.w == 0.5f);
            bool matrixOk = true;
            for (int i = 0; i < 16; ++i)
                matrixOk &= matrix[i / 4, i % 4] == i + 0.25f;
            Expect(wrong, "matrix", matrixOk);
            Expect(wrong, "bounds", bounds.Center.x == 1 && bounds.Extents.z == 4);
            Expect(wrong, "color", color.g == 0.2f && color.a == 0.4f);
            Expect(wrong, "color32", color32.r == 1 && color32.a == 4);
            Expect(wrong, "mask", mask.value == 0x5a5a);
            Expect(wrong, "mood", mood == Mood.Sleepy);
            Expect(wrong, "tiny", tiny == Tiny.C);
            Expect(wrong, "partner", (object)partner == (object)other && other != null);
            Expect(wrong, "point", point.x == 17 && point.y == -2.5f);
            Expect(wrong, "entry", entry != null && entry.label == "first" && (object)entry.who == (object)other &&
                                   entry.values != null && entry.values.Length == 2 && entry.values[1] == 5);
            Expect(wrong, "numbers", numbers != null && numbers.Length == 3 && numbers[2] == 3);
            Expect(wrong, "flags", flags != null && flags.Length == 3 && flags[0] && !flags[1] && flags[2]);
            Expect(wrong, "names", names != null && names.Length == 2 && names[1] == "bc");
            Expect(wrong, "path", path != null && path.Count == 2 && path[1].y == 1);
            Expect(wrong, "partners", partners != null && partners.Length == 2 && (object)partners[0] == (object)other &&
                                      (object)partners[1] == null);
            Expect(wrong, "entries", entries != null && entries.Count == 1 && entries[0].label == "x" &&
                                     entries[0].who == null);
            Expect(wrong, "points", points != null && points.Length == 2 && points[1].x == 99);
            Expect(wrong, "hidden", hidden == 31);
            Expect(wrong, "wrappers", curve != null && gradient != null && offset != null && style != null &&
                                      offsets != null && offsets.Length == 1);
            return string.Join(",", wrong.ToArray());
        }
    }
}

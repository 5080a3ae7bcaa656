using VaravEngine;

namespace VaravSerializationTests
{
    public class FieldHolder
    {
        public bool flagA;
        public bool flagB;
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
    }

    public struct InlineHolder
    {
        public int first;
        public string text;
        public Vector3 position;
    }
}

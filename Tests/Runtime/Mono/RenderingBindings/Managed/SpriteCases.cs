using System.Globalization;
using VaravEngine;
using VaravEngine.Sprites;

namespace RenderingScripts
{
    public static class SpriteCases
    {
        static string F(float value) { return value.ToString("0.#####", CultureInfo.InvariantCulture); }
        static string V(Vector4 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z) + "," + F(v.w); }

        // A full-rectangle sprite over the whole of a 64 x 32 texture, border (4, 5, 6, 7).
        public static Sprite Made(float pivotX, float pivotY)
        {
            Texture2D texture = new Texture2D(64, 32);
            return Sprite.Create(texture, new Rect(0, 0, 64, 32), new Vector2(pivotX, pivotY), 32, 0, SpriteMeshType.FullRect, new Vector4(4, 5, 6, 7));
        }

        public static string WithoutTexture()
        {
            Sprite sprite = Sprite.Create(null, new Rect(0, 0, 8, 8), new Vector2(0.5f, 0.5f));
            return (object)sprite == null ? "null" : "made";
        }

        public static string Shape(Sprite sprite)
        {
            Rect rect = sprite.rect;
            Bounds bounds = sprite.bounds;
            Vector2 minimum = DataUtility.GetMinSize(sprite);
            return "rect " + F(rect.Width) + "x" + F(rect.Height) + " border " + V(sprite.border) + " min " + F(minimum.x) + "," + F(minimum.y) +
                " size " + F(bounds.Size.x) + "," + F(bounds.Size.y) + " texture " + (sprite.texture != null);
        }

        // The packing queries, each the value or the exception it raises.
        public static string Packing(Sprite sprite)
        {
            return "packed " + sprite.packed + " mode " + Trace.Raises(() => Trace.Add(((int)sprite.packingMode).ToString())) + " " + Trace.Take() +
                " rotation " + Trace.Raises(() => Trace.Add(((int)sprite.packingRotation).ToString())) + " " + Trace.Take() +
                " rect " + Trace.Raises(() => Trace.Add(F(sprite.textureRect.Width))) + " " + Trace.Take() +
                " offset " + Trace.Raises(() => Trace.Add(F(sprite.textureRectOffset.x))) + " " + Trace.Take();
        }

        public static string UVs(Sprite sprite)
        {
            return "outer " + V(DataUtility.GetOuterUV(sprite)) + " inner " + V(DataUtility.GetInnerUV(sprite)) + " padding " + V(DataUtility.GetPadding(sprite));
        }

        public static string UVsWithoutTexture(Sprite sprite)
        {
            Object.DestroyImmediate(sprite.texture);
            return UVs(sprite);
        }

        public static string Renderer(Sprite sprite)
        {
            SpriteRenderer renderer = new GameObject("sprite").AddComponent<SpriteRenderer>();
            renderer.sprite = sprite;
            bool same = renderer.sprite == sprite;
            renderer.color = new Color(2, -1, 0.5f, 1);
            Color color = renderer.color;
            renderer.sprite = null;
            return same + " " + F(color.r) + "," + F(color.g) + "," + F(color.b) + " " + ((object)renderer.sprite == null);
        }

        public static string Destroyed()
        {
            Sprite sprite = Made(0.5f, 0.5f);
            Object.DestroyImmediate(sprite);
            return Trace.Raises(() => { Rect rect = sprite.rect; });
        }
    }
}

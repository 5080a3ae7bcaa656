using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    public enum SpriteMeshType
    {
        FullRect = 0,
        Tight = 1,
    }

    public enum SpritePackingMode
    {
        Tight = 0,
        Rectangle = 1,
    }

    public enum SpritePackingRotation
    {
        None = 0,
        Any = 15,
    }

    // A rectangle of a texture drawn as a flat mesh; its pivot is where its local origin lies.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Sprite : Object
    {
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude, SpriteMeshType meshType, Vector4 border)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, meshType, ref border);
        }

        // Each shorter form fills in its own defaults: no border, a tight mesh, no extrusion and
        // 100 pixels to a unit.
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude, SpriteMeshType meshType)
        {
            Vector4 border = Vector4.Zero;
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, meshType, ref border);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude)
        {
            Vector4 border = Vector4.Zero;
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, SpriteMeshType.Tight, ref border);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits)
        {
            Vector4 border = Vector4.Zero;
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, 0, SpriteMeshType.Tight, ref border);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
        {
            Vector4 border = Vector4.Zero;
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, 100.0f, 0, SpriteMeshType.Tight, ref border);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsToUnits, uint extrude,
                                                  SpriteMeshType meshType, ref Vector4 border);

        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Rect rect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Texture2D texture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Rect textureRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector2 textureRectOffset
        {
            get
            {
                Vector2 offset;
                Internal_GetTextureRectOffset(this, out offset);
                return offset;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);

        public extern bool packed { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern SpritePackingMode packingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern SpritePackingRotation packingRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector4 border { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

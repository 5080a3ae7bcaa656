using System.Runtime.CompilerServices;

namespace VaravEngine
{
    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1
    }

    // The cursor's texture and hotspot; a null texture goes back to the default cursor.
    public sealed class Cursor
    {
        public Cursor()
        {
        }

        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode cursorMode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, cursorMode);
        }

        public static void SetCursor(Texture2D texture, CursorMode cursorMode)
        {
            SetCursor(texture, new Vector2(0, 0), cursorMode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode cursorMode);
    }
}

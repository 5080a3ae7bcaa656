using VaravEngine;
using EngineObject = VaravEngine.Object;

namespace qor.Tween
{
    // The one full-screen GUI texture that screen fades colour. It starts invisible, grey at alpha
    // 0, in the middle of the screen and in front of the other GUI elements by default.
    public partial class TweenDriver
    {
        internal const string FadeOverlayName = "Tween screen fade";
        internal static readonly Color FadeOverlayStartColor = new Color(0.5f, 0.5f, 0.5f, 0.0f);

        // None while an overlay exists: also in the frame of its destruction, which the engine
        // carries out only at the frame's end.
        public static GameObject FadeOverlayAdd(Texture2D texture, int depth)
        {
            if (fadeOverlay)
                return null;
            fadeOverlay = new GameObject(FadeOverlayName);
            fadeOverlay.transform.position = new Vector3(0.5f, 0.5f, depth);
            GUITexture overlay = fadeOverlay.AddComponent<GUITexture>();
            overlay.texture = texture;
            overlay.color = FadeOverlayStartColor;
            return fadeOverlay;
        }

        public static GameObject FadeOverlayAdd(Texture2D texture)
        {
            return FadeOverlayAdd(texture, DefaultSettings.fadeDepth);
        }

        // The screen-sized black picture is made only when an overlay will take it.
        public static GameObject FadeOverlayAdd()
        {
            if (fadeOverlay)
                return null;
            return FadeOverlayAdd(MakeScreenTexture(Color.Black), DefaultSettings.fadeDepth);
        }

        public static void FadeOverlayDepth(int depth)
        {
            if (!fadeOverlay)
                return;
            Transform placed = fadeOverlay.transform;
            Vector3 position = placed.position;
            placed.position = new Vector3(position.x, position.y, depth);
        }

        public static void FadeOverlaySwap(Texture2D texture)
        {
            if (!fadeOverlay)
                return;
            fadeOverlay.guiTexture.texture = texture;
        }

        public static void FadeOverlayDestroy()
        {
            if (fadeOverlay)
                EngineObject.Destroy(fadeOverlay);
        }

        // A texture of the screen's size at this moment in one colour; the caller owns it.
        public static Texture2D MakeScreenTexture(Color color)
        {
            int width = Screen.width, height = Screen.height;
            Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            Color[] pixels = new Color[width * height];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            texture.SetPixels(pixels);
            texture.Apply();
            return texture;
        }
    }
}

using System.Collections;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The screen fade overlay and the fades that colour it. The host sets the screen to 64 x 48.
    public static class FadeCases
    {
        static GameObject s_Overlay;

        // Overlays of earlier cases may still exist: each case starts without one.
        static void NoOverlay()
        {
            Fresh.Registry();
            TweenDriver.fadeOverlay = null;
        }

        static bool IsStartColour(Color color)
        {
            return color == new Color(0.5f, 0.5f, 0.5f, 0.0f);
        }

        public static string OverlaysAreAddedOnceAndStartInvisible()
        {
            return Run(() =>
            {
                NoOverlay();
                Texture2D picture = new Texture2D(4, 4), other = new Texture2D(2, 2);
                GameObject overlay = TweenDriver.FadeOverlayAdd(picture, 7);
                Check(overlay != null && overlay == TweenDriver.fadeOverlay, "the first add gives the overlay");
                GUITexture shown = overlay.guiTexture;
                Check(shown != null && shown.texture == picture, "it shows the given texture");
                Check(IsStartColour(shown.color), "it starts invisible grey, not " + shown.color);
                Check(overlay.transform.position == new Vector3(0.5f, 0.5f, 7), "at the middle and the depth: " + Prepared.Text(overlay.transform.position));

                Check(TweenDriver.FadeOverlayAdd(other) == null && TweenDriver.FadeOverlayAdd() == null, "a second add gives none");
                Check(shown.texture == picture && overlay.transform.position.z == 7 && TweenDriver.fadeOverlay == overlay, "the first keeps its texture and depth");

                TweenDriver.FadeOverlayDepth(-3);
                Check(overlay.transform.position == new Vector3(0.5f, 0.5f, -3), "moved in depth only");
                TweenDriver.FadeOverlaySwap(other);
                Check(shown.texture == other, "the picture swapped");

                NoOverlay();
                GameObject deep = TweenDriver.FadeOverlayAdd(picture);
                Check(deep.transform.position == new Vector3(0.5f, 0.5f, 999999), "the default depth: " + Prepared.Text(deep.transform.position));
            });
        }

        public static string ScreenTexturesFillTheScreen()
        {
            return Run(() =>
            {
                Color teal = new Color(0.2f, 0.6f, 0.4f, 1.0f);
                Texture2D texture = TweenDriver.MakeScreenTexture(teal);
                Check(texture.width == 64 && texture.height == 48, "made " + texture.width + " x " + texture.height);
                Check(texture.format == TextureFormat.ARGB32 && texture.mipmapCount == 1, texture.format + " with " + texture.mipmapCount + " levels");
                foreach (Vector2 at in new[] { new Vector2(0, 0), new Vector2(63, 47), new Vector2(31, 20) })
                    Check(Prepared.Near(texture.GetPixel((int)at.x, (int)at.y), teal, 1.0f / 255), "pixel " + at.x + "," + at.y + " is " +
                                                                                                    texture.GetPixel((int)at.x, (int)at.y));

                NoOverlay();
                GameObject overlay = TweenDriver.FadeOverlayAdd();
                Texture2D black = overlay.guiTexture.texture as Texture2D;
                Check(black != null && black.width == 64 && black.height == 48 && black.GetPixel(10, 10) == Color.Black, "a black screen picture");
                Check(overlay.transform.position.z == 999999 && IsStartColour(overlay.guiTexture.color), "at the default depth, invisible");
            });
        }

        public static string WithoutAnOverlayNothingHappens()
        {
            return Run(() =>
            {
                NoOverlay();
                TweenDriver.FadeOverlayDepth(4);
                TweenDriver.FadeOverlaySwap(new Texture2D(2, 2));
                TweenDriver.FadeOverlayDestroy();
                System.Action[] fades =
                {
                    () => TweenDriver.TweenScreenFadeTo(1.0f, 1.0f),
                    () => TweenDriver.TweenScreenFadeFrom(1.0f, 1.0f),
                    () => TweenDriver.TweenScreenFadeTo(TweenDriver.BuildArguments("amount", 1.0f)),
                    () => TweenDriver.TweenScreenFadeFrom(TweenDriver.BuildArguments("amount", 1.0f)),
                };
                for (int i = 0; i < fades.Length; i++)
                {
                    Native.ClearLog();
                    fades[i]();
                    Check(Native.CountLogged(TweenDriver.NoFadeOverlayMessage) == 1, "fade " + i + " logged " + Native.CountLogged(TweenDriver.NoFadeOverlayMessage));
                    Check(TweenDriver.registry.Count == 0, "fade " + i + " launched");
                }
            });
        }

        public static string FadesFromShowTheAmountAtOnce()
        {
            return Run(() =>
            {
                NoOverlay();
                GameObject overlay = TweenDriver.FadeOverlayAdd(new Texture2D(2, 2));
                TweenDriver.TweenScreenFadeFrom(0.8f, 1.0f);
                Check(overlay.guiTexture.color == new Color(0.5f, 0.5f, 0.5f, 0.8f), "shown at " + overlay.guiTexture.color);
                Hashtable table = TweenDriver.registry[0];
                Check((GameObject)table["target"] == overlay && IsStartColour((Color)table["color"]) && !table.Contains("amount"),
                      "fades back to the invisible start");
                Check((TweenDriver.EaseKind)table["easing"] == TweenDriver.EaseKind.Linear, "linear by default");
            });
        }

        // Destroyed in the frame it is asked: until the frame ends the overlay still counts.
        public static string StartDestroyedOverlaysGoAtTheFrameEnd()
        {
            return Run(() =>
            {
                NoOverlay();
                s_Overlay = TweenDriver.FadeOverlayAdd(new Texture2D(2, 2));
                TweenDriver.FadeOverlayDestroy();
                Check(TweenDriver.FadeOverlayAdd(new Texture2D(2, 2)) == null, "an add in the same frame gives none");
            });
        }

        public static string CheckDestroyedOverlaysGoAtTheFrameEnd()
        {
            return Run(() =>
            {
                Check(!s_Overlay, "the overlay is gone");
                GameObject again = TweenDriver.FadeOverlayAdd(new Texture2D(2, 2));
                Check(again != null && again != s_Overlay && TweenDriver.fadeOverlay == again, "a later frame adds a new one");
            });
        }

        public static string StartScreenFadesColourTheOverlay()
        {
            return Run(() =>
            {
                NoOverlay();
                s_Overlay = TweenDriver.FadeOverlayAdd(new Texture2D(2, 2));
                TweenDriver.TweenScreenFadeTo(1.0f, 0.3f);
                Check(TweenDriver.registry.Count == 1 && (GameObject)TweenDriver.registry[0]["target"] == s_Overlay, "the overlay is tweened");
            });
        }

        public static string CheckScreenFadesColourTheOverlay()
        {
            return Run(() =>
            {
                Check(s_Overlay.guiTexture.color == new Color(0.5f, 0.5f, 0.5f, 1.0f), "faded to " + s_Overlay.guiTexture.color);
                Check(TweenDriver.registry.Count == 0, "the fade ended");
            });
        }
    }
}

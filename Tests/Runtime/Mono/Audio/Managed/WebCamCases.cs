using System;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace AudioScripts
{
    // Webcam textures from script over the test's synthetic camera. The native side lists the
    // cameras and delivers frames between the cases; a playing texture stays in `current`.
    public static class WebCamCases
    {
        static WebCamTexture current;

        public static string DevicesAreListedWithUniqueNamesAndFacing()
        {
            return Run(() =>
            {
                WebCamDevice[] devices = WebCamTexture.devices;
                Check(devices.Length == 3, "count " + devices.Length);
                Check(devices[0].name == "Cam" && devices[1].name == "Cam 1" && devices[2].name == "Cam 1 2",
                      "names " + devices[0].name + "|" + devices[1].name + "|" + devices[2].name);
                Check(!devices[0].isFrontFacing && devices[1].isFrontFacing && !devices[2].isFrontFacing, "facing");
            });
        }

        public static string RequestedValuesAreKeptForTheNextCapture()
        {
            return Run(() =>
            {
                WebCamTexture texture = new WebCamTexture("Cam 1", 600, 400, 30);
                Check(texture.requestedFPS == 30.0f, "fps " + texture.requestedFPS);
                Check(texture.requestedWidth == 600 && texture.requestedHeight == 400, "size");
                Check(texture.deviceName == "Cam 1", "device " + texture.deviceName);
                Check(texture.isReadable && !texture.isPlaying, "a new texture is readable and stopped");
                texture.requestedFPS = 24.5f;
                Check(texture.requestedFPS == 24.5f, "fps after set " + texture.requestedFPS);
                texture.deviceName = "Cam";
                texture.requestedWidth = 960;
                texture.Play();
                Check(texture.isPlaying, "playing");
                current = texture;
            });
        }

        public static string WithoutACameraTheNameSaysSo()
        {
            return Run(() =>
            {
                WebCamTexture texture = new WebCamTexture();
                Check(texture.deviceName == "no camera available.", "name " + texture.deviceName);
                Check(WebCamTexture.devices.Length == 0, "devices");
            });
        }

        public static string StoppedTexturesAnswerZerosAndEmptyBlocks()
        {
            return Run(() =>
            {
                WebCamTexture texture = new WebCamTexture();
                Check(texture.GetPixels(0, 0, 0, 5).Length == 0, "an empty block");
                Check(texture.GetPixels(0, 0, 3, 0).Length == 0, "another empty block");
                Color32[] pixels = texture.GetPixels32(null);
                Check(pixels != null, "a new array");
                foreach (Color32 c in pixels)
                    Check(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0, "zeros");
                Color p = texture.GetPixel(1, 1);
                Check(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0, "pixel " + p);
                Throws<ArgumentException>(() => texture.GetPixels(0, 0, -1, 4));
                Throws<ArgumentException>(() => texture.GetPixels(0, 0, 4, -2));
            });
        }

        public static string PlayCurrent()
        {
            return Run(() =>
            {
                current = new WebCamTexture("", 640, 480, 30);
                current.Play();
                Check(current.isPlaying, "playing");
            });
        }

        public static string PlayCurrentNonReadable()
        {
            return Run(() =>
            {
                current = new WebCamTexture("", 640, 480, 30);
                current.MarkNonReadable();
                Check(!current.isReadable, "marked");
                current.Play();
            });
        }

        public static string ReadableStateIsFixedWhilePlaying()
        {
            return Run(() =>
            {
                current.MarkNonReadable();
                Check(current.isReadable, "still readable");
            });
        }

        public static string NonReadableTexturesAnswerZeros()
        {
            return Run(() =>
            {
                Color p = current.GetPixel(0, 0);
                Check(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0, "pixel " + p);
            });
        }

        // After frames 1 and 2 of 5 x 3: the second is shown, rows bottom-up, the camera's BGRA
        // read as RGBA (red holds the frame, green the camera's row, blue the column).
        public static string TheSecondFrameReadsBottomUpAsRGBA()
        {
            return Run(() =>
            {
                Check(current.didUpdateThisFrame, "updated this frame");
                Color32[] pixels = current.GetPixels32();
                Check(pixels.Length == 15, "length " + pixels.Length);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 5; ++x)
                    {
                        Color32 c = pixels[y * 5 + x];
                        Check(c.r == 2 && c.g == 2 - y && c.b == x && c.a == 255,
                              "(" + x + "," + y + ") " + c.r + " " + c.g + " " + c.b + " " + c.a);
                    }
                Color32[] given = new Color32[15];
                Check(current.GetPixels32(given) == given, "the given array comes back");
                Check(given[14].b == 4 && given[14].g == 0, "filled");
                Check(current.GetPixels32(new Color32[14]) == null, "a wrong length answers null");
                Color top = current.GetPixel(4, 2);
                Check(Near(top.b, 4 / 255f) && top.g == 0 && top.a == 1, "pixel " + top);
                Color[] block = current.GetPixels(1, 0, 2, 2);
                Check(block.Length == 4 && Near(block[3].b, 2 / 255f) && Near(block[3].g, 1 / 255f),
                      "block");
            });
        }

        public static string StopCurrent()
        {
            return Run(() =>
            {
                if (current == null)
                    return;
                current.Stop();
                Check(!current.isPlaying, "stopped");
                current = null;
            });
        }

        public static string DestroyedTexturesRaise()
        {
            return Run(() =>
            {
                WebCamTexture texture = new WebCamTexture();
                VaravEngine.Object.DestroyImmediate(texture);
                Throws<NullReferenceException>(() => texture.Play());
                Throws<NullReferenceException>(() => { bool b = texture.isPlaying; });
            });
        }

        static bool Near(float a, float b) { return Math.Abs(a - b) < 1e-6f; }
    }
}

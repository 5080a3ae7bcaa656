using VaravEngine;

namespace RenderingScripts
{
    public static class ScreenCases
    {
        public static string Readings()
        {
            return Screen.width + "x" + Screen.height + " rate " + Screen.currentResolution.refreshRate + " " +
                Screen.currentResolution.width + " resolutions " + Screen.resolutions.Length + " full " + Screen.fullScreen +
                " cursor " + Screen.showCursor + " " + Screen.lockCursor + " dpi " + Screen.dpi;
        }

        public static string SleepTimeout(int timeout)
        {
            Screen.sleepTimeout = timeout;
            return Screen.sleepTimeout.ToString();
        }

        // The request waits for the end of the frame.
        public static string RequestResolution(int width, int height)
        {
            int before = Screen.width;
            Screen.SetResolution(width, height, false);
            return before + " " + Screen.width;
        }

        public static string Width() { return Screen.width + "x" + Screen.height; }

        public static string Autorotation()
        {
            Screen.autorotateToPortrait = true;
            Screen.autorotateToPortraitUpsideDown = true;
            Screen.autorotateToLandscapeLeft = true;
            Screen.autorotateToLandscapeRight = true;
            Screen.autorotateToPortrait = false;
            return Screen.autorotateToPortrait + " " + Screen.autorotateToPortraitUpsideDown + " " + Screen.autorotateToLandscapeLeft + " " +
                Screen.autorotateToLandscapeRight;
        }

        public static string Orientation(int orientation)
        {
            Screen.orientation = (ScreenOrientation)orientation;
            return ((int)Screen.orientation).ToString();
        }

        public static string FullScreen(bool value)
        {
            Screen.fullScreen = value;
            return Screen.fullScreen.ToString();
        }
    }
}

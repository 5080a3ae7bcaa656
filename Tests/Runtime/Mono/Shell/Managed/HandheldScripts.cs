using VaravEngine;

namespace ShellScripts
{
    // Scripts over VaravEngine.Handheld, the iPhone classes and VaravEngine.Cursor.
    public static class Device
    {
        public static string PlayMovies()
        {
            bool played = Handheld.PlayFullScreenMovie("Data/Raw/intro.mp4", new Color(-0.2f, 0.5f, 1.7f, 1f));
            iPhoneUtils.PlayMovie("Data/Raw/old.mp4", new Color(0f, 1f, 0.999f, 0.25f), 2, 3);
            return played.ToString();
        }

        // Starts the loading indicator in the given style; answers the style read back.
        public static string StartIndicator(string style)
        {
            Handheld.SetActivityIndicatorStyle(int.Parse(style));
            Handheld.StartActivityIndicator();
            return Handheld.GetActivityIndicatorStyle().ToString();
        }

        public static string StopIndicator()
        {
            Handheld.StopActivityIndicator();
            return "";
        }

        public static string Vibrate()
        {
            Handheld.Vibrate();
            iPhoneUtils.Vibrate();
            return "";
        }

        // The orientation asked for after each setting of verticalOrientation.
        public static string AskVertical(string vertical)
        {
            iPhoneSettings.verticalOrientation = vertical == "true";
            return "";
        }

        public static string ScreenCanDarken()
        {
            iPhoneSettings.screenCanDarken = false;
            bool off = iPhoneSettings.screenCanDarken;
            iPhoneSettings.screenCanDarken = true;
            return off + " " + iPhoneSettings.screenCanDarken;
        }

        public static string Identity()
        {
            return (iPhoneSettings.uniqueIdentifier.Length > 0) + " " + (iPhoneSettings.systemName.Length > 0) + " [" +
                   iPhone.vendorIdentifier + "] [" + iPhone.advertisingIdentifier + "] " + iPhone.advertisingTrackingEnabled;
        }

        public static string SetCursor(Texture2D texture)
        {
            Cursor.SetCursor(texture, new Vector2(3f, 4f), CursorMode.ForceSoftware);
            return "";
        }

        public static string ResetCursor()
        {
            Cursor.SetCursor(null, CursorMode.Auto);
            return "";
        }
    }
}

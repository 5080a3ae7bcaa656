using System;
using System.Reflection;
using System.Runtime.CompilerServices;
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

        // Starts the loading indicator in the style of that name; answers the style read back.
        public static string StartIndicator(string style)
        {
            Handheld.SetActivityIndicatorStyle((ActivityIndicatorStyle)System.Enum.Parse(typeof(ActivityIndicatorStyle), style));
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

    // The older input and location names beside the newer classes.
    public static class OlderInput
    {
        static string Raised(System.Action call)
        {
            try
            {
                call();
                return "none";
            }
            catch (System.Exception e)
            {
                return e.Message;
            }
        }

        // "<count> <all agree> <array length> <out of range> <acceleration events agree> <orientation agrees>"
        public static string Compare()
        {
            bool touchesAgree = true;
            iPhoneTouch[] all = iPhoneInput.GetAllTouches();
            for (int i = 0; i < Input.touchCount; ++i)
            {
                Touch touch = Input.GetTouch(i);
                iPhoneTouch older = iPhoneInput.GetTouch(i);
                touchesAgree &= touch.fingerId == older.fingerId && touch.position == older.position &&
                                touch.deltaPosition == older.positionDelta && touch.deltaTime == older.timeDelta &&
                                touch.tapCount == older.tapCount && touch.phase == older.phase &&
                                all[i].fingerId == older.fingerId && all[i].position == older.position;
            }
            bool eventsAgree = iPhoneInput.accelerationEventCount == Input.accelerationEventCount &&
                               iPhoneInput.GetAllAccelerationEvents().Length == Input.accelerationEventCount;
            for (int i = 0; i < Input.accelerationEventCount; ++i)
            {
                AccelerationEvent newer = Input.GetAccelerationEvent(i);
                iPhoneAccelerationEvent older = iPhoneInput.GetAccelerationEvent(i);
                eventsAgree &= newer.acceleration == older.acceleration && newer.deltaTime == older.timeDelta;
            }
            eventsAgree &= iPhoneInput.acceleration == Input.acceleration;
            return iPhoneInput.touchCount + " " + touchesAgree + " " + all.Length + " [" +
                   Raised(() => iPhoneInput.GetTouch(iPhoneInput.touchCount)) + "] [" +
                   Raised(() => iPhoneInput.GetAccelerationEvent(-1)) + "] " + eventsAgree + " " +
                   ((int)iPhoneInput.orientation == (int)Input.deviceOrientation);
        }

        public static string MultiTouch()
        {
            iPhoneInput.multiTouchEnabled = false;
            string answer = iPhoneInput.multiTouchEnabled + " " + Input.multiTouchEnabled;
            iPhoneInput.multiTouchEnabled = true;
            return answer + " " + Input.multiTouchEnabled;
        }

        public static string StartLocation()
        {
            iPhoneSettings.StartLocationServiceUpdates(50f);
            return ((int)iPhoneSettings.locationServiceStatus).ToString();
        }

        // "<status> <enabled by user> <latitude> <timestamp>"
        public static string Location()
        {
            LocationInfo last = iPhoneInput.lastLocation;
            return (int)iPhoneSettings.locationServiceStatus + " " + iPhoneSettings.locationServiceEnabledByUser + " " +
                   last.latitude + " " + last.timestamp;
        }

        public static string StopLocation()
        {
            iPhoneSettings.StopLocationServiceUpdates();
            return ((int)iPhoneSettings.locationServiceStatus).ToString();
        }
    }

    // Movies over the shell's movie player, by every family's forms.
    public static class Movies
    {
        static readonly Color Grey = new Color(0.2f, 0.4f, 1f, 0f);

        // A '|' in the path stands for a NUL, which the host cannot put into a string argument.
        public static string Play(string path)
        {
            return Handheld.PlayFullScreenMovie(path.Replace('|', '\0')).ToString();
        }

        public static string Older(string path)
        {
            iPhoneUtils.PlayMovie(path, Grey);
            return "";
        }

        public static string OlderWithControl(string path)
        {
            iPhoneUtils.PlayMovie(path, Grey, 2);
            return "";
        }

        public static string OlderURL(string url)
        {
            iPhoneUtils.PlayMovieURL(url, Grey);
            return "";
        }

        public static string OlderURLWithControl(string url)
        {
            iPhoneUtils.PlayMovieURL(url, Grey, 2);
            return "";
        }
    }

    // Keyboards of both classes over several frames: one held, ones left to the collector.
    public static class KeyboardLives
    {
        static object held;

        static void Destroy(object keyboard)
        {
            keyboard.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(keyboard, null);
        }

        // The class by its name; the keyboard is held until ReleaseHeld.
        public static string Hold(string kind, string text)
        {
            if (kind == "iPhoneKeyboard")
                held = iPhoneKeyboard.Open(text);
            else
                held = TouchScreenKeyboard.Open(text);
            return "";
        }

        public static string DestroyHeld()
        {
            Destroy(held);
            return "";
        }

        // "<active> [<text>]"
        public static string HeldState()
        {
            iPhoneKeyboard older = held as iPhoneKeyboard;
            if (older != null)
                return older.active + " [" + older.text + "]";
            TouchScreenKeyboard keyboard = (TouchScreenKeyboard)held;
            return keyboard.active + " [" + keyboard.text + "]";
        }

        public static string ReleaseHeld()
        {
            if (held != null)
                Destroy(held);
            held = null;
            return "";
        }

        // Keyboards that nothing references once this returns.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static string Drop(string count)
        {
            for (int i = 0; i < int.Parse(count); ++i)
                TouchScreenKeyboard.Open("dropped " + i);
            return "";
        }

        public static string Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return "";
        }
    }
}

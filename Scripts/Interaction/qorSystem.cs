using VaravEngine;

namespace qor.Varav
{
    /// <summary>
    /// The application's thin layer over the device: whether input comes from a touch screen, the
    /// screen size with a notice when it changes, the aspect ratio and the target frame rate. One
    /// object of the scene carries it; almost everything is static so that callers need no reference.
    /// </summary>
    public class qorSystem : MonoBehaviour
    {
        public delegate void ScreenChangedHandler();

        /// <summary>Raised once in a frame in which the screen's width or height changed.</summary>
        public static ScreenChangedHandler OnScreenChanged;
        public static qorSystem instance;
        public static bool screenSizeChanged;
        public static bool isTouchDevice;
        public static float screenHeight;
        public static float screenWidth;

        public static int GetScreenWidth() { return Screen.width; }
        public static int GetScreenHeight() { return Screen.height; }
        public static float GetAspect() { return (float)Screen.width / (float)Screen.height; }
        public static int GetTargetFrameRate() { return Application.targetFrameRate; }
        public static void SetTargetFrameRate(int frameRate) { Application.targetFrameRate = frameRate; }

        public static ScreenChangedHandler GetOnScreenChanged() { return OnScreenChanged; }
        public static void SetOnScreenChanged(ScreenChangedHandler handler) { OnScreenChanged = handler; }
        public static qorSystem GetInstance() { return instance; }
        public static bool IsTouchDevice() { return isTouchDevice; }

        /// <summary>
        /// Switches the touch consumers to the mouse after <see cref="Awake"/> chose touch, for hosts
        /// without a touch screen (the desktop player, the tests of the mouse path).
        /// </summary>
        public static void SetTouchDevice(bool touch) { isTouchDevice = touch; }

        void Awake()
        {
            useGUILayout = false;
            instance = this;
            // The device build has a touch screen, whatever the input settings say.
            isTouchDevice = true;
        }

        // The engine sends only message names, so the per-frame work is reached through Update.
        void Update()
        {
            HandleKeyboard();
        }

        void HandleKeyboard()
        {
            WatchScreen();
        }

        static void WatchScreen()
        {
            screenSizeChanged = false;
            int width = Screen.width;
            int height = Screen.height;
            if (screenWidth != (float)width)
            {
                screenWidth = width;
                screenHeight = height;
                screenSizeChanged = true;
            }
            if (screenHeight != (float)height)
            {
                screenHeight = height;
                screenWidth = width;
                screenSizeChanged = true;
            }
            ScreenChangedHandler handler = OnScreenChanged;
            if (screenSizeChanged && handler != null)
                handler();
        }
    }
}

using System.Collections;
using VaravEngine;

namespace qor.Varav
{
    /// <summary>
    /// The application's thin layer over the device: whether input comes from a touch screen, the
    /// screen size with a notice when it changes, the aspect ratio, the target frame rate, and text
    /// entry through the on-screen or the hardware keyboard. One object of the scene carries it;
    /// almost everything is static so that callers need no reference.
    /// </summary>
    public class qorSystem : MonoBehaviour
    {
        public delegate void ScreenChangedHandler();

        /// <summary>Why a keyboard handler is called; 0 is never raised.</summary>
        public enum EKeybordAction
        {
            Done = 1,
            Cancel = 2,
            Change = 3
        }

        public delegate void KeyboardHandler(EKeybordAction action, string text);

        const string RaiseRoutine = "RaiseForKeyboard";
        const string LowerRoutine = "LowerAfterKeyboard";
        const float KeyboardMotionDuration = 1.0f;
        // The share of the visible area's upper half that the lifted field's top ends below the top.
        const float KeyboardLiftShare = 0.8f;

        /// <summary>The open entry's handler; null while no entry is open.</summary>
        public static KeyboardHandler keyboardHandler;
        public static TouchScreenKeyboard keyboard;
        /// <summary>The entry's text as last reported. It may be a password: it is never logged.</summary>
        public static string keyboardText = "";

        /// <summary>Raised once in a frame in which the screen's width or height changed.</summary>
        public static ScreenChangedHandler OnScreenChanged;
        public static qorSystem instance;
        public static bool screenSizeChanged;
        public static bool isTouchDevice;
        public static float screenHeight;
        public static float screenWidth;
        /// <summary>What the keyboard lifts; the GUI sets it when it makes its camera.</summary>
        public static qorIKeyboardLift keyboardLift;

        public static int GetScreenWidth() { return Screen.width; }
        public static int GetScreenHeight() { return Screen.height; }
        public static float GetAspect() { return (float)Screen.width / (float)Screen.height; }
        public static int GetTargetFrameRate() { return Application.targetFrameRate; }
        public static void SetTargetFrameRate(int frameRate) { Application.targetFrameRate = frameRate; }

        public static ScreenChangedHandler GetOnScreenChanged() { return OnScreenChanged; }
        public static void SetOnScreenChanged(ScreenChangedHandler handler) { OnScreenChanged = handler; }
        public static qorSystem GetInstance() { return instance; }
        public static bool IsTouchDevice() { return isTouchDevice; }
        public static qorIKeyboardLift GetKeyboardLift() { return keyboardLift; }
        public static void SetKeyboardLift(qorIKeyboardLift lift) { keyboardLift = lift; }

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
            PollKeyboard();
        }

        /// <summary>
        /// Starts a text entry reported to the handler: on a touch screen the on-screen keyboard,
        /// lifting the GUI to keep the focused field above it; otherwise the hardware keyboard, read
        /// every frame. Opening while an entry is open replaces its handler without a call.
        /// </summary>
        public static void OpenKeyboard(KeyboardHandler handler, string text, string placeholder, int keyboardType, bool secure,
                                        bool alert, bool multiline, bool autocorrection)
        {
            keyboardHandler = handler;
            keyboardText = text ?? "";
            if (!isTouchDevice)
                return;
            // Autocorrection would let the system learn a secret entry's text.
            if (secure)
                autocorrection = false;
            keyboard = TouchScreenKeyboard.Open(text, (TouchScreenKeyboardType)keyboardType, autocorrection, multiline, secure, alert,
                                                placeholder);
            if (instance != null)
            {
                instance.StopCoroutine(LowerRoutine);
                instance.StartCoroutine(RaiseRoutine);
            }
        }

        /// <summary>Ends the entry as cancelled, with the text as last reported; hides the on-screen keyboard when asked.</summary>
        public static void CloseKeyboard(bool hide)
        {
            KeyboardHandler handler = keyboardHandler;
            if (handler != null)
            {
                string text = keyboardText;
                keyboardHandler = null;
                keyboardText = "";
                handler(EKeybordAction.Cancel, text);
            }
            if (hide && keyboard != null)
                keyboard.active = false;
            keyboard = null;
            if (isTouchDevice)
                LowerGui();
        }

        static void PollKeyboard()
        {
            if (keyboardHandler == null)
                return;
            if (isTouchDevice)
                PollScreenKeyboard();
            else
                PollHardwareKeyboard();
        }

        static void PollHardwareKeyboard()
        {
            if (Input.GetKey(KeyCode.Escape))
            {
                EndEntry(EKeybordAction.Cancel, keyboardText);
                return;
            }
            if (Input.GetKey(KeyCode.Return) || Input.GetKey(KeyCode.KeypadEnter))
            {
                EndEntry(EKeybordAction.Done, keyboardText);
                return;
            }
            string typed = Input.inputString;
            if (string.IsNullOrEmpty(typed))
                return;
            // Moving or tabbing between keys types no text of its own.
            if (Input.GetKey(KeyCode.UpArrow) || Input.GetKey(KeyCode.DownArrow) || Input.GetKey(KeyCode.RightArrow) ||
                Input.GetKey(KeyCode.LeftArrow) || Input.GetKey(KeyCode.Tab))
                return;
            if (!Input.GetKey(KeyCode.Delete) && !Input.GetKey(KeyCode.Backspace))
            {
                keyboardText = keyboardText + typed;
                keyboardHandler(EKeybordAction.Change, keyboardText);
            }
            else if (keyboardText.Length > 0)
            {
                keyboardText = keyboardText.Substring(0, keyboardText.Length - 1);
                keyboardHandler(EKeybordAction.Change, keyboardText);
            }
        }

        static void PollScreenKeyboard()
        {
            if (keyboard == null)
                return;
            if (keyboard.wasCanceled)
                FinishScreenEntry(EKeybordAction.Cancel);
            else if (keyboard.done)
                FinishScreenEntry(EKeybordAction.Done);
            else if (!keyboard.active)
                FinishScreenEntry(EKeybordAction.Cancel);
            else
            {
                string text = keyboard.text ?? "";
                if (text != keyboardText)
                    keyboardHandler(EKeybordAction.Change, text);
                keyboardText = text;
            }
        }

        static void FinishScreenEntry(EKeybordAction action)
        {
            string text = keyboard.text ?? "";
            keyboard = null;
            EndEntry(action, text);
            LowerGui();
        }

        // The handler goes before it is called, so that nothing reaches it after the entry's end,
        // and a handler that opens a new entry keeps it.
        static void EndEntry(EKeybordAction action, string text)
        {
            KeyboardHandler handler = keyboardHandler;
            keyboardHandler = null;
            keyboardText = "";
            handler(action, text);
        }

        static void LowerGui()
        {
            if (instance == null)
                return;
            instance.StopCoroutine(RaiseRoutine);
            instance.StartCoroutine(LowerRoutine);
        }

        // Lifts the GUI camera's rig so that the focused field's top ends a little below the top
        // of the visible area, above the keyboard covering the lower part of the screen. Without a
        // focused field there is nothing to bring into view.
        IEnumerator RaiseForKeyboard()
        {
            Transform anchor;
            float fieldTop;
            float visibleTop;
            if (keyboardLift == null || !keyboardLift.GetFocusedField(out anchor, out fieldTop, out visibleTop))
                yield break;
            Vector3 target = anchor.position;
            target.y = fieldTop - KeyboardLiftShare * visibleTop;
            Vector3 start = anchor.position;
            float fraction = 0f;
            // The test comes before the step, so the last step runs just past the end.
            while (fraction <= 1.0f)
            {
                fraction += Time.deltaTime / KeyboardMotionDuration;
                anchor.position = Vector3.Lerp(start, target, qorAnimatorUtility.EaseOutExpo(0f, 1f, fraction));
                yield return null;
            }
        }

        IEnumerator LowerAfterKeyboard()
        {
            Transform anchor = keyboardLift != null ? keyboardLift.GetLiftedTransform() : null;
            if (anchor == null)
                yield break;
            Vector3 start = anchor.position;
            Vector3 target = new Vector3(0f, 0f, start.z);
            float fraction = 0f;
            while (fraction <= 1.0f)
            {
                fraction += Time.deltaTime / KeyboardMotionDuration;
                anchor.position = Vector3.Lerp(start, target, qorAnimatorUtility.EaseOutExpo(0f, 1f, fraction));
                yield return null;
            }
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

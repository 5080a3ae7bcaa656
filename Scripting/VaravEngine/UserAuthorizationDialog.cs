namespace VaravEngine
{
    // The engine's own question to the user while a camera or microphone request is pending. The
    // authorization manager creates the object that carries this behaviour by its class name and
    // destroys it once the request has been answered.
    public class UserAuthorizationDialog : MonoBehaviour
    {
        const int kWidth = 385;
        const int kHeight = 155;
        const int kWindowId = 0;

        const string kIconName = "WarningSign.psd";
        const string kBoxName = "GameSkin/box.png";
        const string kButtonName = "GameSkin/button.png";
        const string kButtonHoverName = "GameSkin/button hover.png";
        const string kButtonActiveName = "GameSkin/button active.png";
        const string kWindowName = "GameSkin/window.png";

        const string kTitle = "Permission needed";
        const string kCameraAndMicrophoneMessage = "Allow the camera and microphone?";
        const string kCameraMessage = "Allow the camera?";
        const string kMicrophoneMessage = "Allow the microphone?";
        const string kDenyCaption = "Deny";
        const string kAlwaysCaption = "Always allow";
        const string kAllowCaption = "Allow";
        const string kScreenTooSmall = "The screen is too small to show the permission dialog: the request is refused.";

        Texture2D icon;
        Rect windowRect;
        // Built once for the dialog and destroyed with it: a skin holds native styles that nothing
        // else would free.
        GUISkin dialogSkin;

        void Start()
        {
            icon = Resources.GetBuiltinResource(typeof(Texture2D), kIconName) as Texture2D;
            int width = Screen.width;
            int height = Screen.height;
            if (width < kWidth || height < kHeight)
            {
                Debug.LogError(kScreenTooSmall);
                Application.ReplyToUserAuthorizationRequest(false, false);
            }
            windowRect = new Rect(width / 2 - 192, height / 2 - 77, kWidth, kHeight);
        }

        void OnDestroy()
        {
            if (dialogSkin != null)
                Object.DestroyImmediate(dialogSkin);
            dialogSkin = null;
        }

        static Texture2D BuiltinTexture(string name)
        {
            return (Texture2D)Resources.GetBuiltinResource(typeof(Texture2D), name);
        }

        static readonly Color kText = new Color(0.9f, 0.9f, 0.9f, 1f);

        static GUISkin BuildSkin()
        {
            GUISkin skin = (GUISkin)ScriptableObject.CreateInstance("GUISkin");

            GUIStyle box = skin.box;
            box.normal.background = BuiltinTexture(kBoxName);
            box.normal.textColor = kText;
            box.border = new RectOffset(6, 6, 6, 6);
            box.padding = new RectOffset(6, 6, 4, 4);
            box.margin = new RectOffset(4, 4, 4, 4);

            GUIStyle button = skin.button;
            button.normal.background = BuiltinTexture(kButtonName);
            button.hover.background = BuiltinTexture(kButtonHoverName);
            button.active.background = BuiltinTexture(kButtonActiveName);
            button.normal.textColor = kText;
            button.hover.textColor = new Color(1f, 1f, 1f, 1f);
            button.active.textColor = kText;
            button.border = new RectOffset(6, 6, 6, 6);
            button.padding = new RectOffset(8, 8, 4, 4);
            button.margin = new RectOffset(4, 4, 4, 4);

            GUIStyle label = skin.label;
            label.normal.textColor = kText;
            label.padding = new RectOffset(6, 6, 4, 4);
            label.margin = new RectOffset(4, 4, 4, 4);
            label.alignment = TextAnchor.UpperLeft;

            GUIStyle window = skin.window;
            window.normal.background = BuiltinTexture(kWindowName);
            window.normal.textColor = new Color(1f, 1f, 1f, 1f);
            window.border = new RectOffset(8, 8, 18, 8);
            window.padding = new RectOffset(8, 8, 20, 5);
            window.alignment = TextAnchor.UpperCenter;
            window.contentOffset = new Vector2(0f, -18f);
            return skin;
        }

        void OnGUI()
        {
            GUISkin previous = GUI.GetCurrentSkin();
            if (dialogSkin == null)
                dialogSkin = BuildSkin();
            GUI.SetCurrentSkin(dialogSkin);
            try
            {
                windowRect = GUI.Window(kWindowId, windowRect, WindowFunction, kTitle);
            }
            finally
            {
                GUI.SetCurrentSkin(previous);
            }
        }

        void WindowFunction(int id)
        {
            int mode = Application.GetUserAuthorizationRequestMode_Internal();
            GUIAutoLayout.FlexibleSpace();
            GUI.backgroundColor = new Color(0.9f, 0.9f, 0.9f, 0.7f);
            GUIAutoLayout.BeginHorizontal(GUI.skin.GetStyleByName("box"));
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.BeginVertical();
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.Label(icon);
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.EndVertical();
            GUIAutoLayout.FlexibleSpace();

            GUIAutoLayout.BeginVertical();
            GUIAutoLayout.FlexibleSpace();
            string message = MessageFor(mode);
            if (message == null)
            {
                // Answered earlier in this frame: no buttons, and the groups are closed so that the
                // next layout replay finds them balanced.
                GUIAutoLayout.EndVertical();
                GUIAutoLayout.EndHorizontal();
                return;
            }
            GUIAutoLayout.Label(message);
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.EndVertical();
            GUIAutoLayout.FlexibleSpace();
            GUIAutoLayout.EndHorizontal();
            GUIAutoLayout.FlexibleSpace();

            GUI.backgroundColor = new Color(1f, 1f, 1f, 1f);
            GUIAutoLayout.BeginHorizontal();
            if (GUIAutoLayout.Button(kDenyCaption))
                Application.ReplyToUserAuthorizationRequest(false, false);
            GUIAutoLayout.FlexibleSpace();
            if (GUIAutoLayout.Button(kAlwaysCaption))
                Application.ReplyToUserAuthorizationRequest(true, true);
            GUIAutoLayout.Space(5f);
            if (GUIAutoLayout.Button(kAllowCaption))
                Application.ReplyToUserAuthorizationRequest(true, false);
            GUIAutoLayout.EndHorizontal();
            GUIAutoLayout.FlexibleSpace();
        }

        static string MessageFor(int mode)
        {
            switch (mode)
            {
                case 3: return kCameraAndMicrophoneMessage;
                case 1: return kCameraMessage;
                case 2: return kMicrophoneMessage;
                default: return null;
            }
        }
    }
}

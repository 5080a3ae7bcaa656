using System;

namespace VaravEngine
{
    // Text fields, text areas and password fields, edited through the on-screen keyboard: a touch
    // opens it with the field's text, each repaint copies its text back, and the repaint after the
    // user is done drops it and reports the change.
    public partial class GUI
    {
        static GUIStyle SkinTextField { get { return SkinStyle(s => s.textField); } }
        static GUIStyle SkinTextArea { get { return SkinStyle(s => s.textArea); } }

        public static string TextField(Rect position, string text) { return DoTextForm(position, text, false, -1, SkinTextField); }
        public static string TextField(Rect position, string text, int maxLength) { return DoTextForm(position, text, false, maxLength, SkinTextField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return DoTextForm(position, text, false, -1, style); }
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style) { return DoTextForm(position, text, false, maxLength, style); }
        public static string TextArea(Rect position, string text) { return DoTextForm(position, text, true, -1, SkinTextArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return DoTextForm(position, text, true, maxLength, SkinTextArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return DoTextForm(position, text, true, -1, style); }
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style) { return DoTextForm(position, text, true, maxLength, style); }

        internal static string TextFieldWithContent(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent shared = GUIContent.Shared(content.text, content.image);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, shared, false, maxLength, style, null, '\0');
            return shared.text;
        }

        static string DoTextForm(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Shared(text);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, SkinTextField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, SkinTextField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        // Answers the caller's password until the keyboard is done, then the keyboard's text.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Shared(MaskedText(password, maskChar));
            bool wasChanged = changed;
            changed = false;
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard), content, false, maxLength, style, password, maskChar);
            string result = changed ? content.text : password;
            changed = changed || wasChanged;
            return result;
        }

        // Only what is drawn or touched is masked; the other events carry the password itself.
        internal static string MaskedText(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        static string Truncated(string text, int maxLength)
        {
            if (maxLength >= 0 && text != null && text.Length > maxLength)
                return text.Substring(0, maxLength);
            return text;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style, string secureText,
                                         char maskChar)
        {
            content.text = Truncated(content.text, maxLength);
            GUIUtility.EnsureInsideOnGUI();
            // The field keeps its text, cursor, selection and keyboard in the text editor under its id.
            TextEditor editor = (TextEditor)GUIUtility.GetOrCreateStateObject(typeof(TextEditor), id);
            bool secure = secureText != null;
            if (secure)
            {
                // The password stays with the caller and the keyboard: what the field keeps for the
                // rest of the run, and any backup of it, would otherwise hold it in the clear.
                editor.passwordMode = true;
                editor.content.text = new string(maskChar, secureText.Length);
                editor.backupText = null;
            }
            else
            {
                editor.passwordMode = false;
                editor.content.text = content.text;
                editor.SaveBackup();
            }
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampIndices();

            Event current = Event.current;
            switch (current.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(current.mousePosition))
                        return;
                    GUIUtility.hotControl = id;
                    if (hotTextField != -1 && hotTextField != id)
                    {
                        TextEditor previous = (TextEditor)GUIUtility.GetOrCreateStateObject(typeof(TextEditor), hotTextField);
                        previous.onScreenKeyboard = null;
                    }
                    hotTextField = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    // A secure keyboard learns nothing: predictive dictionaries would keep passwords.
                    editor.onScreenKeyboard = TouchScreenKeyboard.Open(secure ? secureText : content.text, TouchScreenKeyboardType.Default, !secure,
                                                                       multiline, secure);
                    current.Use();
                    return;
                case EventType.Repaint:
                    if (editor.onScreenKeyboard != null)
                    {
                        content.text = Truncated(editor.onScreenKeyboard.text, maxLength);
                        if (editor.onScreenKeyboard.done)
                        {
                            editor.onScreenKeyboard = null;
                            changed = true;
                        }
                    }
                    string shown = content.text;
                    if (secure)
                        content.text = MaskedText(shown, maskChar);
                    style.Draw(position, content, id, false);
                    content.text = shown;
                    return;
                default:
                    return;
            }
        }
    }
}

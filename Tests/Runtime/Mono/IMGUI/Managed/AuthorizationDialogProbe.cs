using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace IMGUIScripts
{
    // A second GUI behaviour beside the authorization dialog: it traces each repaint it is given.
    public class GUIDialogBystander : MonoBehaviour
    {
        void OnGUI()
        {
            if (Event.current.type == EventType.Repaint)
                Trace.Add("bystander");
        }
    }

    // What the native cases read of the dialog behaviour the engine made.
    public static class AuthorizationDialogProbe
    {
        const BindingFlags Fields = BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public;

        static UserAuthorizationDialog Dialog()
        {
            UserAuthorizationDialog[] dialogs = Resources.FindObjectsOfTypeAll<UserAuthorizationDialog>();
            return dialogs.Length == 1 ? dialogs[0] : null;
        }

        static string F(float value) { return value.ToString("0.##", CultureInfo.InvariantCulture); }

        static string Offset(RectOffset o) { return o.left + "," + o.right + "," + o.top + "," + o.bottom; }

        static string Colour(Color c) { return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a); }

        static string Background(GUIStyleState state) { return state.background != null ? state.background.name : "-"; }

        // "none", or the dialog's window rectangle.
        public static string WindowRect()
        {
            UserAuthorizationDialog dialog = Dialog();
            if (dialog == null)
                return "none";
            Rect r = (Rect)typeof(UserAuthorizationDialog).GetField("windowRect", Fields).GetValue(dialog);
            return F(r.X) + "," + F(r.Y) + "," + F(r.Width) + "," + F(r.Height);
        }

        public static string IconName()
        {
            UserAuthorizationDialog dialog = Dialog();
            Texture2D icon = dialog != null ? (Texture2D)typeof(UserAuthorizationDialog).GetField("icon", Fields).GetValue(dialog) : null;
            return icon != null ? icon.name : "none";
        }

        // Every skin object alive: the built-in one once loaded, and any made by scripts.
        public static int LiveSkins()
        {
            return Resources.FindObjectsOfTypeAll<GUISkin>().Length;
        }

        // The four styles the dialog sets, one line each: backgrounds (normal, hover, active), text
        // colours (normal, hover, active), border, padding, margin, alignment and content offset.
        public static string DialogSkin()
        {
            UserAuthorizationDialog dialog = Dialog();
            GUISkin skin = dialog != null ? (GUISkin)typeof(UserAuthorizationDialog).GetField("dialogSkin", Fields).GetValue(dialog) : null;
            if (skin == null)
                return "none";
            string text = "";
            foreach (GUIStyle style in new[] { skin.box, skin.button, skin.label, skin.window })
                text += style.name + " " + Background(style.normal) + "|" + Background(style.hover) + "|" + Background(style.active) + " " +
                        Colour(style.normal.textColor) + "|" + Colour(style.hover.textColor) + "|" + Colour(style.active.textColor) + " " +
                        Offset(style.border) + " " + Offset(style.padding) + " " + Offset(style.margin) + " " + (int)style.alignment + " " +
                        F(style.contentOffset.x) + "," + F(style.contentOffset.y) + "\n";
            return text;
        }

        // The message the dialog shows for a requested mode, "-" for none.
        public static string Message(int mode)
        {
            MethodInfo method = typeof(UserAuthorizationDialog).GetMethod("MessageFor", BindingFlags.Static | BindingFlags.NonPublic);
            string message = (string)method.Invoke(null, new object[] { mode });
            return message ?? "-";
        }
    }
    // Calls a dialog's OnGUI from inside its own, in every event, and reports on the current skin around the call:
    // "restored" when the skin after it is the one before, and whether the dialog's skin was made.
    public class GUIDialogSkinProbe : MonoBehaviour
    {
        public static string Seen = "";
        UserAuthorizationDialog m_Dialog;

        void Start()
        {
            m_Dialog = gameObject.AddComponent<UserAuthorizationDialog>();
            m_Dialog.enabled = false;
        }

        void OnGUI()
        {
            if (m_Dialog == null)
                return;
            const BindingFlags any = BindingFlags.Static | BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public;
            MethodInfo current = typeof(GUI).GetMethod("GetCurrentSkin", any);
            GUISkin before = (GUISkin)current.Invoke(null, null);
            typeof(UserAuthorizationDialog).GetMethod("OnGUI", any).Invoke(m_Dialog, null);
            GUISkin after = (GUISkin)current.Invoke(null, null);
            GUISkin made = (GUISkin)typeof(UserAuthorizationDialog).GetField("dialogSkin", any).GetValue(m_Dialog);
            Seen = (after == before ? "restored" : "left") + " " + (made != null && made != before ? "own skin" : "no skin");
        }
    }
}

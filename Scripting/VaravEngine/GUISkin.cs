namespace VaravEngine
{
    // A collection of styles and the text-editing settings that the GUI draws with. Only what the
    // styles need of it is here so far: the current skin, its settings and the error style.
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField]
        GUISettings m_Settings = new GUISettings();

        // The skin of the OnGUI call that runs now.
        internal static GUISkin current;
        static GUIStyle s_Error;

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        // What a style lookup answers for a name the skin does not have.
        internal static GUIStyle error
        {
            get
            {
                if (s_Error == null)
                {
                    s_Error = new GUIStyle();
                    s_Error.name = "StyleNotFoundError";
                    s_Error.stretchHeight = true;
                    s_Error.normal.textColor = new Color(1f, 0f, 0f, 1f);
                }
                return s_Error;
            }
        }

        // Every name answers the error style until the skin holds its styles.
        public GUIStyle GetStyleByName(string styleName)
        {
            return error;
        }
    }
}

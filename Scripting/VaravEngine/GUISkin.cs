using System;
using System.Collections;
using System.Collections.Generic;

namespace VaravEngine
{
    // A collection of styles and the text-editing settings that the GUI draws with: a default
    // font, twenty built-in styles with fixed roles, custom styles found by name, and a table
    // that finds any of them by name whatever the letter case.
    public sealed class GUISkin : ScriptableObject
    {
        // What the scrollbar controls append to a scrollbar style's name to find its parts.
        internal const string ThumbSuffix = " thumb";
        internal const string LeftArrowSuffix = " left arrow";
        internal const string RightArrowSuffix = " right arrow";
        internal const string UpArrowSuffix = " up arrow";
        internal const string DownArrowSuffix = " down arrow";

        // What a toolbar appends to its style's name for its first, inner and last cells; the outer
        // two are the key names of the left and right arrow keys.
        internal const string FirstCellSuffix = "left";
        internal const string MiddleCellSuffix = "mid";
        internal const string LastCellSuffix = "right";

        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_TextField;
        [SerializeField] GUIStyle m_TextArea;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbar;
        [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_VerticalScrollbar;
        [SerializeField] GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        // Rebuilt whole on every change, never patched.
        Dictionary<string, GUIStyle> m_Styles;

        // The skin of the OnGUI call that runs now.
        internal static GUISkin current;
        static GUIStyle s_Error;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        internal void OnEnable()
        {
            Apply();
            foreach (GUIStyle style in m_Styles.Values)
                style.RefreshObjectReferences();
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                Apply();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Apply(); } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb; } set { m_HorizontalSliderThumb = value; Apply(); } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Apply(); } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb; } set { m_VerticalSliderThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbar { get { return m_HorizontalScrollbar; } set { m_HorizontalScrollbar = value; Apply(); } }
        public GUIStyle horizontalScrollbarThumb { get { return m_HorizontalScrollbarThumb; } set { m_HorizontalScrollbarThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_HorizontalScrollbarLeftButton; } set { m_HorizontalScrollbarLeftButton = value; Apply(); } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_HorizontalScrollbarRightButton; } set { m_HorizontalScrollbarRightButton = value; Apply(); } }
        public GUIStyle verticalScrollbar { get { return m_VerticalScrollbar; } set { m_VerticalScrollbar = value; Apply(); } }
        public GUIStyle verticalScrollbarThumb { get { return m_VerticalScrollbarThumb; } set { m_VerticalScrollbarThumb = value; Apply(); } }
        public GUIStyle verticalScrollbarUpButton { get { return m_VerticalScrollbarUpButton; } set { m_VerticalScrollbarUpButton = value; Apply(); } }
        public GUIStyle verticalScrollbarDownButton { get { return m_VerticalScrollbarDownButton; } set { m_VerticalScrollbarDownButton = value; Apply(); } }
        public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Apply(); } }

        public GUIStyle[] customStyles
        {
            get { return m_CustomStyles; }
            set { m_CustomStyles = value; Apply(); }
        }

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        // What a style lookup answers for a name the skin does not have. Its stretched height and
        // red text make the miss visible where it is drawn.
        internal static GUIStyle error
        {
            get
            {
                if (s_Error == null)
                {
                    s_Error = new GUIStyle();
                    s_Error.stretchHeight = true;
                    s_Error.normal.textColor = new Color(1f, 0f, 0f, 1f);
                }
                return s_Error;
            }
        }

        internal void Apply()
        {
            if (m_CustomStyles == null)
                Debug.Log("The skin has no custom style array; only its built-in styles can be found");
            BuildStyleCache();
        }

        void BuildStyleCache()
        {
            // Window comes before the text styles here, whatever their serialized order.
            if (m_Box == null) m_Box = new GUIStyle();
            if (m_Button == null) m_Button = new GUIStyle();
            if (m_Toggle == null) m_Toggle = new GUIStyle();
            if (m_Label == null) m_Label = new GUIStyle();
            if (m_Window == null) m_Window = new GUIStyle();
            if (m_TextField == null) m_TextField = new GUIStyle();
            if (m_TextArea == null) m_TextArea = new GUIStyle();
            if (m_HorizontalSlider == null) m_HorizontalSlider = new GUIStyle();
            if (m_HorizontalSliderThumb == null) m_HorizontalSliderThumb = new GUIStyle();
            if (m_VerticalSlider == null) m_VerticalSlider = new GUIStyle();
            if (m_VerticalSliderThumb == null) m_VerticalSliderThumb = new GUIStyle();
            if (m_HorizontalScrollbar == null) m_HorizontalScrollbar = new GUIStyle();
            if (m_HorizontalScrollbarThumb == null) m_HorizontalScrollbarThumb = new GUIStyle();
            if (m_HorizontalScrollbarLeftButton == null) m_HorizontalScrollbarLeftButton = new GUIStyle();
            if (m_HorizontalScrollbarRightButton == null) m_HorizontalScrollbarRightButton = new GUIStyle();
            if (m_VerticalScrollbar == null) m_VerticalScrollbar = new GUIStyle();
            if (m_VerticalScrollbarThumb == null) m_VerticalScrollbarThumb = new GUIStyle();
            if (m_VerticalScrollbarUpButton == null) m_VerticalScrollbarUpButton = new GUIStyle();
            if (m_VerticalScrollbarDownButton == null) m_VerticalScrollbarDownButton = new GUIStyle();
            if (m_ScrollView == null) m_ScrollView = new GUIStyle();

            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            Register("box", m_Box);
            Register("button", m_Button);
            Register("toggle", m_Toggle);
            Register("label", m_Label);
            Register("window", m_Window);
            Register("text field", m_TextField);
            Register("text area", m_TextArea);
            Register("horizontal slider", m_HorizontalSlider);
            Register("horizontal slider thumb", m_HorizontalSliderThumb);
            Register("vertical slider", m_VerticalSlider);
            Register("vertical slider thumb", m_VerticalSliderThumb);
            Register("horizontal scrollbar", m_HorizontalScrollbar);
            Register("horizontal scrollbar" + ThumbSuffix, m_HorizontalScrollbarThumb);
            Register("horizontal scrollbar" + LeftArrowSuffix, m_HorizontalScrollbarLeftButton);
            Register("horizontal scrollbar" + RightArrowSuffix, m_HorizontalScrollbarRightButton);
            Register("vertical scrollbar", m_VerticalScrollbar);
            Register("vertical scrollbar" + ThumbSuffix, m_VerticalScrollbarThumb);
            Register("vertical scrollbar" + UpArrowSuffix, m_VerticalScrollbarUpButton);
            Register("vertical scrollbar" + DownArrowSuffix, m_VerticalScrollbarDownButton);
            Register("scroll view", m_ScrollView);

            if (m_CustomStyles != null)
            {
                foreach (GUIStyle style in m_CustomStyles)
                {
                    if (style == null)
                        continue;
                    // A later style of a name already taken wins; a skin with a duplicate still loads.
                    string styleName = style.name;
                    if (styleName == null)
                        styleName = string.Empty;
                    m_Styles[styleName] = style;
                }
            }

            error.stretchHeight = true;
            error.normal.textColor = new Color(1f, 0f, 0f, 1f);
        }

        void Register(string styleName, GUIStyle style)
        {
            m_Styles[styleName] = style;
            style.name = styleName;
        }

        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("The skin has been destroyed: no style can be looked up in it");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            if (styleName == null)
                return null;
            GUIStyle style;
            if (m_Styles.TryGetValue(styleName, out style))
                return style;
            return null;
        }

        public GUIStyle GetStyleByName(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Event currentEvent = Event.current;
            string eventType = currentEvent != null ? currentEvent.type.ToString() : "none";
            // A destroyed skin has no name left to read.
            string skinName = this != null ? name : "(destroyed)";
            Debug.LogWarning("No style named '" + styleName + "' in the skin '" + skinName + "' at event " + eventType);
            return error;
        }

        public void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }
    }
}

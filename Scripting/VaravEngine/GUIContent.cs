using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What an immediate-mode GUI control shows: a text, an image and a tooltip. The engine reads
    // the three fields in this order when a control is drawn or measured: keep them so.
    //
    // The text- and image-taking GUI calls put their argument into one of three shared instances
    // instead of making a content, pass it on within the same call and never keep it; the end of
    // every GUI pass clears them, so they keep no string or texture alive between frames.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        internal string m_Text = "";
        internal Texture m_Image;
        internal string m_Tooltip = "";

        // The empty content. Never replaced.
        public static readonly GUIContent none = new GUIContent("");

        static readonly GUIContent s_Text = new GUIContent();
        static readonly GUIContent s_Image = new GUIContent();
        static readonly GUIContent s_TextImage = new GUIContent();

        public GUIContent() {}

        // A null string is kept as null.
        public GUIContent(string text) { m_Text = text; }

        public GUIContent(Texture image) { m_Image = image; }

        public GUIContent(string text, Texture image)
        {
            m_Text = text;
            m_Image = image;
        }

        public GUIContent(string text, string tooltip)
        {
            m_Text = text;
            m_Tooltip = tooltip;
        }

        public GUIContent(Texture image, string tooltip)
        {
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContent(string text, Texture image, string tooltip)
        {
            m_Text = text;
            m_Image = image;
            m_Tooltip = tooltip;
        }

        // An independent copy.
        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text
        {
            get { return m_Text; }
            set { m_Text = value; }
        }

        public Texture image
        {
            get { return m_Image; }
            set { m_Image = value; }
        }

        public string tooltip
        {
            get { return m_Tooltip; }
            set { m_Tooltip = value; }
        }

        // The hint a content's control id is asked for with: contents of one text share it,
        // whatever their image and tooltip; 0 without text.
        public int hash
        {
            get
            {
                if (string.IsNullOrEmpty(m_Text))
                    return 0;
                return unchecked(m_Text.GetHashCode() * 37);
            }
        }

        // The shared instance for a text; only its text changes.
        public static GUIContent Shared(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        // The shared instance for an image; only its image changes.
        public static GUIContent Shared(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        public static GUIContent Shared(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        public static void ClearShared()
        {
            s_Text.m_Text = null;
            s_Image.m_Image = null;
            s_TextImage.m_Text = null;
            s_TextImage.m_Image = null;
        }

        public static GUIContent[] ToContents(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        public static GUIContent[] ToContents(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }
    }
}

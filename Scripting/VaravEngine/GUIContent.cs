using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What an immediate-mode GUI control shows: a text, an image and a tooltip. The engine reads
    // the three fields in this order when a control is drawn or measured: keep them so.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        internal string m_Text = "";
        internal Texture m_Image;
        internal string m_Tooltip = "";
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The base of the legacy screen-space GUI elements; the GUI API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIElement : Behaviour
    {
    }
}

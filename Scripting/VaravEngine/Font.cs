using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A font asset; the text API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Font : Object
    {
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A texture of one image; the rendering API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Texture2D : Texture
    {
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The base of textures; the rendering API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public class Texture : Object
    {
    }
}

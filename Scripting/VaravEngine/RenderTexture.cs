using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A texture a camera renders into; the rendering API owns its members.
    [StructLayout(LayoutKind.Sequential)]
    public class RenderTexture : Object
    {
    }
}

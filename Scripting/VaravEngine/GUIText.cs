using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A string drawn over the scene, placed by its transform as a GUI texture is.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIText : GUIElement
    {
        public GUIText()
        {
        }

        // The material drawn with, as this element's own copy: the first read copies the text's
        // material (else its font's, else the built-in font material) and the element keeps the
        // copy, so changing it leaves other texts alone.
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}

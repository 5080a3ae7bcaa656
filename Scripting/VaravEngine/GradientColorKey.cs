using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One colour key of a gradient; its alpha is not used by the gradient.
    [StructLayout(LayoutKind.Sequential)]
    public struct GradientColorKey
    {
        public Color color;
        public float time;

        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A flare asset, drawn by lens flares and lights. Flares come from loaded data: one made here
    // has no native flare behind it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Flare : Object
    {
        public Flare()
        {
        }
    }
}

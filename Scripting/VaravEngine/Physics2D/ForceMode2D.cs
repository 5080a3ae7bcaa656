using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // How a force reaches a 2D body: over the next step, or at once as an impulse.
    public enum ForceMode2D
    {
        Force = 0,
        Impulse = 1
    }
}

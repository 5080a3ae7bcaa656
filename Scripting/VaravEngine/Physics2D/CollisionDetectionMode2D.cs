using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Continuous detection treats the body as a fast one; anything else is discrete.
    public enum CollisionDetectionMode2D
    {
        None = 0,
        Continuous = 1
    }
}

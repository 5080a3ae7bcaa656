using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The collider of a terrain's height field. The terrain data has no class of its own here yet,
    // so it passes as an engine object.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TerrainCollider : Collider
    {
        public extern Object terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Sits beside a tree's mesh renderer and hands it the scene's wind before it is drawn. It keeps
    // no data: data always reads null.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Tree : Component
    {
        public extern ScriptableObject data
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

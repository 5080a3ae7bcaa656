using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // An animation event as scripts see it: while its function runs, the clip's own event record;
    // afterwards a detached object whose record pointer is zero.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        // Written by the engine: keep both first and in this order.
        internal IntPtr m_Ptr;
        // 1 when this object made its record and frees it, 0 when the record belongs to a clip.
        internal int m_Source;

        internal AnimationEvent()
        {
        }
    }
}

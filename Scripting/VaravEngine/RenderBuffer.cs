using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A colour or depth surface of a render texture: the owner's instance id and the device's
    // surface handle. A null handle stands for the screen's buffer.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderBuffer
    {
        internal int renderTextureInstanceId;
        internal IntPtr bufferHandle;
    }
}

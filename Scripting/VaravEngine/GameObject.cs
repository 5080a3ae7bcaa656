using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GameObject : Object
    {
    }
}

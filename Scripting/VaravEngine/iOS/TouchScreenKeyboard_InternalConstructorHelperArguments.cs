using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What the native constructor takes: five 32-bit fields, 1 for true.
    [StructLayout(LayoutKind.Sequential)]
    internal struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The older keyboard constructor's record, passed by value: the texts, then five 32-bit flags.
    [StructLayout(LayoutKind.Sequential)]
    internal struct iPhoneKeyboard_InternalConstructorHelperArguments
    {
        public string text;
        public string textPlaceholder;
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }
}

using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VaravEngine
{
    // Sends everything written to System.Console into the engine's console output.
    public sealed class VaravLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void WriteStringToVaravLog(string s);

        public static void Init()
        {
            Console.SetOut(new VaravLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToVaravLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToVaravLog(s);
        }
    }
}

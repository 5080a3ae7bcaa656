using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What a script learns of a network message besides its contents: the sender's time in
    // seconds, the sender and the view the message is for.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        internal double m_TimeStamp;
        internal NetworkPlayer m_Sender;
        internal NetworkViewID m_ViewID;
    }
}

using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // What a script learns of a network message besides its contents: the sender's time in
    // seconds, the sender and the view the message is for. The engine fills it by position.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        public double timestamp
        {
            get { return m_TimeStamp; }
        }

        public NetworkPlayer sender
        {
            get { return m_Sender; }
        }

        // A message that concerns no view answers the null view, with an error rather than an
        // exception.
        public NetworkView networkView
        {
            get
            {
                if (NetworkViewID.Internal_Compare(m_ViewID, NetworkViewID.unassigned))
                {
                    Debug.LogError("The network message concerns no network view, so it has none to answer.");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern NetworkView NullNetworkView();
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A player of the legacy networking, which this player does not support: a constructed one
    // says so and stands for player 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("NetworkPlayer is not supported on this platform.");
            index = 0;
        }
    }
}

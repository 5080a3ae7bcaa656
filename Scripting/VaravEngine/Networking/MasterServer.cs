using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The master server: a running server lists itself there under a game type, and any peer asks
    // it for the hosts of a game type.
    public sealed class MasterServer
    {
        public MasterServer()
        {
        }

        // The master server's address, without the port; a host name is resolved when it is set.
        public static extern string ipAddress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int port
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RequestHostList(string gameType);

        // The hosts of the last answer, as new objects each call.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern HostData[] PollHostList();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterHost(string gameType, string gameName, string comment);

        public static void RegisterHost(string gameType, string gameName)
        {
            RegisterHost(gameType, gameName, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterHost();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearHostList();

        // Seconds between the updates a registered host sends.
        public static extern int updateRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // A dedicated server does not count itself among its players.
        public static extern bool dedicatedServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

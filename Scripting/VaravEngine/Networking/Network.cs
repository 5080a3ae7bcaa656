using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // This player's side of a networked game: start a server or connect to one, instantiate and
    // destroy objects on every peer, drop buffered calls, and the settings of the outside services
    // (facilitator, proxy, connection tester).
    public sealed class Network
    {
        public Network()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_InitializeServerDeprecated(int connections, int listenPort);

        // A server without the facilitator.
        public static NetworkConnectionError InitializeServer(int connections, int listenPort)
        {
            return Internal_InitializeServerDeprecated(connections, listenPort);
        }

        // What clients must give to connect; empty for none.
        public static extern string incomingPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern NetworkLogLevel logLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeSecurity();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToSingleIP(string ip, int remotePort, int localPort, string password);

        static NetworkConnectionError Internal_ConnectToSingleIP(string ip, int remotePort, int localPort)
        {
            return Internal_ConnectToSingleIP(ip, remotePort, localPort, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToGuid(string guid, string password);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToIPs(string[] ips, int remotePort, int localPort, string password);

        static NetworkConnectionError Internal_ConnectToIPs(string[] ips, int remotePort, int localPort)
        {
            return Internal_ConnectToIPs(ips, remotePort, localPort, "");
        }

        public static NetworkConnectionError Connect(string ip, int remotePort)
        {
            return Connect(ip, remotePort, "");
        }

        public static NetworkConnectionError Connect(string ip, int remotePort, string password)
        {
            return Internal_ConnectToSingleIP(ip, remotePort, 0, password);
        }

        // The first of the addresses that answers.
        public static NetworkConnectionError Connect(string[] ips, int remotePort)
        {
            return Connect(ips, remotePort, "");
        }

        public static NetworkConnectionError Connect(string[] ips, int remotePort, string password)
        {
            return Internal_ConnectToIPs(ips, remotePort, 0, password);
        }

        // A server behind a NAT router, through the facilitator, by its GUID.
        public static NetworkConnectionError Connect(string guid)
        {
            return Connect(guid, "");
        }

        public static NetworkConnectionError Connect(string guid, string password)
        {
            return Internal_ConnectToGuid(guid, password);
        }

        public static NetworkConnectionError Connect(HostData host)
        {
            return Connect(host, "");
        }

        // A listed host that uses the facilitator and told its GUID is reached by the GUID, any
        // other by its addresses.
        public static NetworkConnectionError Connect(HostData host, string password)
        {
            if (host == null)
                throw new System.NullReferenceException();
            if (host.guid != null && host.guid.Length > 0 && host.useNat)
                return Connect(host.guid, password);
            return Connect(host.ip, host.port, password);
        }

        // Milliseconds the peers are given to hear of it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Disconnect(int timeout);

        public static void Disconnect()
        {
            Disconnect(200);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);

        public static extern NetworkPlayer[] connections
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPlayer();

        public static NetworkPlayer player
        {
            get
            {
                NetworkPlayer own = new NetworkPlayer();
                own.index = Internal_GetPlayer();
                return own;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_AllocateViewID(out NetworkViewID viewID);

        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID viewID = new NetworkViewID();
            Internal_AllocateViewID(out viewID);
            return viewID;
        }

        // The prefab made here and on every peer with the same view ids; the new object.
        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation, int group);

        // The object of the view destroyed here and on every peer.
        public static void Destroy(NetworkViewID viewID)
        {
            INTERNAL_CALL_Destroy(ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);

        // The object's view destroys it everywhere; a null or destroyed object is left alone.
        public static void Destroy(GameObject gameObject)
        {
            if (gameObject == null)
                return;
            NetworkView view = gameObject.networkView;
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogError("Couldn't destroy the game object across the network because it has no network view.", gameObject);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyPlayerObjects(NetworkPlayer playerID);

        static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask)
        {
            INTERNAL_CALL_Internal_RemoveRPCs(playerID, ref viewID, channelMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayer playerID, ref NetworkViewID viewID, uint channelMask);

        // Every buffered call the player sent.
        // The unassigned view id and player -1 stand for any view and any player.
        public static void RemoveRPCs(NetworkPlayer playerID)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 0xFFFFFFFF);
        }

        public static void RemoveRPCs(NetworkPlayer playerID, int group)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, GroupMask(group));
        }

        // Every buffered call of the view.
        public static void RemoveRPCs(NetworkViewID viewID)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, 0xFFFFFFFF);
        }

        public static void RemoveRPCsInGroup(int group)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, GroupMask(group));
        }

        static uint GroupMask(int group)
        {
            return 1u << (group & 31);
        }

        public static extern bool isClient
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern NetworkPeerRole peerType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The level prefix new scene view ids get.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLevelPrefix(int prefix);

        // Milliseconds of the last round trip to the player; -1 when it is not connected.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetLastPing(NetworkPlayer player);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAveragePing(NetworkPlayer player);

        // State updates a second.
        public static extern float sendRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether incoming messages are handled; off while a level loads.
        public static extern bool isMessageQueueRunning
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetSendingGlobal(int group, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled);

        public static void SetSendingEnabled(int group, bool enabled)
        {
            Internal_SetSendingGlobal(group, enabled);
        }

        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            Internal_SetSendingSpecific(player, group, enabled);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTime(out double time);

        // Network time in seconds.
        public static double time
        {
            get
            {
                double seconds = 0.0;
                Internal_GetTime(out seconds);
                return seconds;
            }
        }

        // How many view ids are kept ready to hand out.
        public static extern int minimumAllocatableViewIDs
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool useNat
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The facilitator's address; a host name given here is looked up when it is first needed.
        public static extern string natFacilitatorIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int natFacilitatorPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The last result, or a new test's when there is none or forceTest asks for one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTestStatus TestConnection(bool forceTest);

        public static ConnectionTestStatus TestConnection()
        {
            return TestConnection(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTestStatus TestConnectionNAT(bool forceTest);

        public static ConnectionTestStatus TestConnectionNAT()
        {
            return TestConnectionNAT(false);
        }

        public static extern string connectionTesterIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int connectionTesterPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether one of this device's addresses is reachable without a NAT router.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HavePublicAddress();

        // -1 stands for the players connected now.
        public static extern int maxConnections
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string proxyIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int proxyPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool useProxy
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string proxyPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

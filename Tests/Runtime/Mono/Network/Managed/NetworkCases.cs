using System;
using System.Reflection;
using VaravEngine;

namespace NetworkScripts
{
    // What a script does with Network, MasterServer and Ping, one call each, answering text the
    // case compares. Each runs against the network manager the case put in the manager slot.
    public static class NetworkCases
    {
        static Ping s_Ping;

        static int IndexOf(NetworkPlayer player)
        {
            return (int)typeof(NetworkPlayer).GetField("index", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(player);
        }

        static NetworkPlayer Player(int index)
        {
            object boxed = new NetworkPlayer();
            typeof(NetworkPlayer).GetField("index", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, index);
            return (NetworkPlayer)boxed;
        }

        public static string InstantiateNull()
        {
            try
            {
                Network.Instantiate(null, new Vector3(1, 2, 3), new Quaternion(0, 0, 0, 1), 0);
                return "nothing raised";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        public static string StartServer(string password)
        {
            Network.logLevel = NetworkLogLevel.Full;
            Network.incomingPassword = password;
            return Network.InitializeServer(4, 0).ToString();
        }

        public static string Connect(int port, string password)
        {
            Network.logLevel = NetworkLogLevel.Full;
            return Network.Connect("127.0.0.1", port, password).ToString();
        }

        public static string IncomingPassword() { return Network.incomingPassword; }

        // The peer's role as the three reads see it, its own index and its connected players.
        public static string Role()
        {
            string text = Network.peerType + " " + Network.isServer + " " + Network.isClient + " " + IndexOf(Network.player) + " [";
            NetworkPlayer[] players = Network.connections;
            for (int i = 0; i < players.Length; ++i)
                text += (i == 0 ? "" : " ") + IndexOf(players[i]);
            return text + "]";
        }

        public static void CloseConnection(int index) { Network.CloseConnection(Player(index), true); }

        public static string StartThroughProxy(int port, string password)
        {
            Network.logLevel = NetworkLogLevel.Full;
            Network.proxyIP = "127.0.0.1";
            Network.proxyPort = port;
            Network.proxyPassword = password;
            Network.useProxy = true;
            return Network.InitializeServer(4, 0).ToString() + " " + Network.proxyIP + ":" + Network.proxyPort + " " + Network.useProxy + " " +
                   (Network.proxyPassword == password);
        }

        // Each outside service's address and port as a script sets and reads them back.
        public static string ServiceSettings(string host)
        {
            Network.natFacilitatorIP = host;
            Network.natFacilitatorPort = 50100;
            Network.connectionTesterIP = host;
            Network.connectionTesterPort = 50101;
            Network.proxyIP = host;
            Network.proxyPort = 50102;
            return Network.natFacilitatorIP + " " + Network.natFacilitatorPort + " | " + Network.connectionTesterIP + ":" +
                   Network.connectionTesterPort + " | " + Network.proxyIP + ":" + Network.proxyPort;
        }

        public static void UseConnectionTester(int port)
        {
            Network.connectionTesterIP = "127.0.0.1";
            Network.connectionTesterPort = port;
        }

        public static string TestConnection(bool nat) { return (nat ? Network.TestConnectionNAT() : Network.TestConnection()).ToString(); }

        public static string StartPing(string address)
        {
            s_Ping = new Ping(address);
            return ReadPing();
        }

        public static string ReadPing() { return s_Ping.isDone + " " + s_Ping.time + " " + s_Ping.ip; }

        // A second release does nothing.
        public static string ReleasePing()
        {
            s_Ping.DestroyPing();
            s_Ping.DestroyPing();
            string text = ReadPing();
            s_Ping = null;
            return text;
        }

        public static void UseMasterServer(int port)
        {
            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = port;
        }

        public static string MasterServerSettings()
        {
            return MasterServer.ipAddress + ":" + MasterServer.port;
        }

        public static void RegisterHost() { MasterServer.RegisterHost("varav-test", "Kitchen"); }

        public static void RequestHosts() { MasterServer.RequestHostList("varav-test"); }

        static string Describe(HostData host)
        {
            return host.useNat + " " + host.gameType + " " + host.gameName + " " + host.connectedPlayers + "/" + host.playerLimit + " [" +
                   string.Join(" ", host.ip) + "]:" + host.port + " " + host.passwordProtected + " '" + host.comment + "' " + host.guid;
        }

        public static string Hosts()
        {
            HostData[] hosts = MasterServer.PollHostList();
            string text = "";
            foreach (HostData host in hosts)
                text += (text.Length == 0 ? "" : " | ") + Describe(host);
            return text;
        }

        // Each poll hands out new objects.
        public static string PollsAreSnapshots()
        {
            HostData[] first = MasterServer.PollHostList();
            HostData[] second = MasterServer.PollHostList();
            first[0].gameName = "changed";
            return (first[0] != second[0]) + " " + second[0].gameName;
        }

        public static string ClearHosts()
        {
            MasterServer.ClearHostList();
            return MasterServer.PollHostList().Length.ToString();
        }

        static GameObject s_Destroyed;

        // A null and a destroyed object are passed over without a word.
        public static void DestroyNothing()
        {
            Network.Destroy((GameObject)null);
            GameObject gone = new GameObject("gone");
            VaravEngine.Object.DestroyImmediate(gone);
            Network.Destroy(gone);
        }

        public static void DestroyWithoutView() { Network.Destroy(new GameObject("bare")); }

        public static void DestroyThroughView()
        {
            s_Destroyed = new GameObject("lamp");
            NetworkView view = (NetworkView)s_Destroyed.AddComponent(typeof(NetworkView));
            view.viewID = Network.AllocateViewID();
            Network.Destroy(s_Destroyed);
        }

        public static string Destroyed() { return s_Destroyed == null ? "destroyed" : "kept"; }

        public static string ConnectToFirstHostOnLoopback()
        {
            HostData host = MasterServer.PollHostList()[0];
            host.ip = new string[] {"127.0.0.1"};
            return Network.Connect(host).ToString();
        }
    }
}

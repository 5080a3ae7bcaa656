using System;
using System.Globalization;
using System.Threading;
using VaravEngine;

// The second player of the networking run: it finds the test's server through the master server
// named by the environment, connects to the host entry, calls the server's script, and prints
// what reaches its own scripts, each line starting with "peer: ". It quits once it has had the
// server's state and its instantiation, or when the frames run out.
public class NetworkPeer : MonoBehaviour
{
    public static bool Instantiated;
    bool connecting;
    bool stateRead;
    int frames;

    static void Print(string line) { Console.WriteLine("peer: " + line); }

    void Start()
    {
        MasterServer.ipAddress = "127.0.0.1";
        MasterServer.port = int.Parse(Environment.GetEnvironmentVariable("VARAV_NETWORK_MASTER_PORT"));
        MasterServer.RequestHostList("varav-network-run");
        Print("view " + networkView.viewID + " observes " + (networkView.observed == this));
    }

    void Update()
    {
        // The run is paced by the peers' traffic, not by the display.
        Thread.Sleep(5);
        ++frames;
        if (!connecting)
        {
            HostData[] hosts = MasterServer.PollHostList();
            if (hosts.Length > 0)
            {
                connecting = true;
                HostData host = hosts[0];
                Print("found " + host.gameName + " at port " + host.port + " nat " + host.useNat);
                // The entry lists the machine's own addresses; the run stays on loopback, where
                // the server answers from 127.0.0.1.
                host.ip = new string[] { "127.0.0.1" };
                Print("connect " + Network.Connect(host));
            }
            else if (frames % 100 == 0)
                MasterServer.RequestHostList("varav-network-run");
        }
        if (stateRead && Instantiated)
        {
            Print("done");
            Network.Disconnect();
            Application.Quit();
        }
    }

    void OnConnectedToServer()
    {
        Print("connected as " + Network.player);
        networkView.RPC("Greeting", RPCMode.OthersBuffered, "hello from the player", new Vector3(1.5f, 2.5f, 3.5f));
    }

    void OnFailedToConnect(NetworkConnectionError error) { Print("failed " + error); }

    [RPC]
    void Greeting(string text, Vector3 where, NetworkMessageInfo info)
    {
        Print("greeting " + text + " from " + info.sender);
    }

    bool flag;
    int number;
    float amount;
    Vector3 where;
    string text = "";
    NetworkPlayer player;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref flag);
        stream.Serialize(ref number);
        stream.Serialize(ref amount);
        stream.Serialize(ref where);
        stream.Serialize(ref text);
        stream.Serialize(ref player);
        if (stream.isReading && !stateRead)
        {
            stateRead = true;
            CultureInfo c = CultureInfo.InvariantCulture;
            Print("state " + flag + " " + number + " " + amount.ToString(c) + " " + where.x.ToString(c) + "/" + where.y.ToString(c) + "/" +
                  where.z.ToString(c) + " " + text + " " + player + " from " + info.sender);
        }
    }
}

// The network-instantiable prefab's script; the prefab itself stands in the level and says so.
public class NetworkLamp : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        Console.WriteLine("peer: instantiated " + gameObject.name + " view " + networkView.viewID + " mine " + networkView.isMine + " from " +
                          info.sender);
        NetworkPeer.Instantiated = true;
    }
}

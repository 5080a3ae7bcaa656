using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace NetworkScripts
{
    // Identities made with the fields scripts cannot set, and what their members answer.
    public static class Identities
    {
        const BindingFlags Inner = BindingFlags.NonPublic | BindingFlags.Instance;

        public static NetworkViewID Id(int levelPrefix, int id, int type)
        {
            object boxed = new NetworkViewID();
            typeof(NetworkViewID).GetField("levelPrefix", Inner).SetValue(boxed, levelPrefix);
            typeof(NetworkViewID).GetField("id", Inner).SetValue(boxed, id);
            typeof(NetworkViewID).GetField("type", Inner).SetValue(boxed, type);
            return (NetworkViewID)boxed;
        }

        public static NetworkPlayer Player(int index)
        {
            object boxed = new NetworkPlayer();
            typeof(NetworkPlayer).GetField("index", Inner).SetValue(boxed, index);
            return (NetworkPlayer)boxed;
        }

        public static string HashOfOneTwoThree() { return Id(1, 2, 3).GetHashCode().ToString(); }

        public static string OnlyTheTypeDiffers()
        {
            NetworkViewID allocated = Id(0, 5, 0);
            NetworkViewID scene = Id(0, 5, 1);
            return (allocated == scene) + " " + allocated.Equals(scene) + " " + (allocated != scene);
        }

        public static string EqualsABoxedPlayer() { return Id(0, 0, 0).Equals((object)Player(0)) + " " + Id(1, 2, 3).Equals((object)Id(1, 2, 3)); }

        public static string UnassignedIsAllZero() { return (NetworkViewID.unassigned == Id(0, 0, 0)) + " " + NetworkViewID.unassigned.GetHashCode(); }

        public static string SceneText() { return Id(2, 5, 1).ToString(); }

        public static string AllocatedText() { return Id(0, 7, 0).ToString(); }

        public static string UnassignedPlayer()
        {
            NetworkPlayer nobody = NetworkPlayer.unassigned;
            return nobody.ToString() + " " + nobody.GetHashCode() + " " + (nobody == Player(-1)) + " " + nobody.Equals((object)Id(0, 0, 0));
        }

        // Player 0 is the server: on the server it is this peer, on a client an entry of the table.
        public static string PlayerZero()
        {
            NetworkPlayer server = Player(0);
            return server.ipAddress + " " + server.port + " " + server.guid;
        }

        public static string PlayerOne()
        {
            NetworkPlayer client = Player(1);
            return client.ipAddress + " " + client.port + " " + client.guid;
        }

        public static string MessageWithoutView()
        {
            NetworkMessageInfo info = new NetworkMessageInfo();
            NetworkView view = info.networkView;
            return (view == null) + " " + ReferenceEquals(view, null);
        }

        public static string SceneIdOwner()
        {
            NetworkViewID id = Id(0, 1, 1);
            return id.isMine + " " + id.owner;
        }
    }

    // A script with a view on its object: sends and receives calls through the view's managed
    // members and describes the view it finds.
    public class Greeter : MonoBehaviour
    {
        static Dictionary<string, Greeter> byName = new Dictionary<string, Greeter>();

        void Awake() { byName[gameObject.name] = this; }

        public static void Greet(string objectName)
        {
            byName[objectName].networkView.RPC("Greeting", RPCMode.AllBuffered, "hi", new Vector3(1, 2, 3));
        }

        public static void GreetPlayer(string objectName, int player)
        {
            byName[objectName].networkView.RPC("Greeting", Identities.Player(player), "direct", new Vector3(4, 5, 6));
        }

        public static string Describe(string objectName)
        {
            Greeter greeter = byName[objectName];
            NetworkView view = greeter.gameObject.networkView;
            return view.GetType().Name + " " + (view == greeter.networkView) + " " + view.viewID + " " + view.isMine + " " + view.owner + " " +
                   (NetworkView.Find(view.viewID) == view);
        }

        public static string Settings(string objectName)
        {
            Greeter greeter = byName[objectName];
            NetworkView view = greeter.networkView;
            view.group = 3;
            view.group = 40;
            view.stateSynchronization = NetworkStateSynchronization.Unreliable;
            view.observed = greeter;
            view.viewID = Identities.Id(0, 9, 1);
            return view.group + " " + view.stateSynchronization + " " + (view.observed == greeter) + " " + view.viewID;
        }

        [RPC]
        void Greeting(string text, Vector3 where, NetworkMessageInfo info)
        {
            Trace.Add(gameObject.name + " greeting " + text + " " + where.z + " from " + info.sender + " view " + info.networkView.viewID);
        }
    }

    // Every kind of value a script synchronises, the same calls for both directions.
    public class Synced : MonoBehaviour
    {
        public static bool OutFlag;
        public static int OutNumber;
        public static float OutAmount;
        public static Vector3 OutWhere;
        public static string OutText = "";
        public static int OutPlayer;

        bool flag;
        int number;
        float amount;
        Vector3 where;
        string text = "";
        NetworkPlayer player;

        public static void Set(int number, float amount)
        {
            OutFlag = true;
            OutNumber = number;
            OutAmount = amount;
            OutWhere = new Vector3(1, 2, 3);
            OutText = "lamp";
            OutPlayer = 1;
        }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            if (stream.isWriting)
            {
                flag = OutFlag;
                number = OutNumber;
                amount = OutAmount;
                where = OutWhere;
                text = OutText;
                player = Identities.Player(OutPlayer);
            }
            stream.Serialize(ref flag);
            stream.Serialize(ref number);
            stream.Serialize(ref amount);
            stream.Serialize(ref where);
            stream.Serialize(ref text);
            stream.Serialize(ref player);
            if (stream.isReading)
            {
                CultureInfo c = CultureInfo.InvariantCulture;
                Trace.Add("read " + flag + " " + number + " " + amount.ToString(c) + " " + where.x.ToString(c) + "/" + where.y.ToString(c) + "/" +
                          where.z.ToString(c) + " " + text + " " + player + " from " + info.sender);
            }
        }
    }

    // Every member of a stream used outside its call: kept from one, or made by a script.
    public static class KeptStreams
    {
        public static string UseEveryMember(bool kept)
        {
            BitStream stream = kept ? Inspect.Kept : new BitStream();
            var uses = new List<KeyValuePair<string, Action>>();
            bool flag = true;
            char letter = 'a';
            short small = 1;
            int number = 1;
            float amount = 1;
            Vector3 where = new Vector3();
            Quaternion turn = new Quaternion();
            NetworkPlayer player = new NetworkPlayer();
            NetworkViewID id = new NetworkViewID();
            string text = "x";
            uses.Add(new KeyValuePair<string, Action>("bool", () => stream.Serialize(ref flag)));
            uses.Add(new KeyValuePair<string, Action>("char", () => stream.Serialize(ref letter)));
            uses.Add(new KeyValuePair<string, Action>("short", () => stream.Serialize(ref small)));
            uses.Add(new KeyValuePair<string, Action>("int", () => stream.Serialize(ref number)));
            uses.Add(new KeyValuePair<string, Action>("float", () => stream.Serialize(ref amount)));
            uses.Add(new KeyValuePair<string, Action>("vector", () => stream.Serialize(ref where)));
            uses.Add(new KeyValuePair<string, Action>("quaternion", () => stream.Serialize(ref turn)));
            uses.Add(new KeyValuePair<string, Action>("player", () => stream.Serialize(ref player)));
            uses.Add(new KeyValuePair<string, Action>("viewID", () => stream.Serialize(ref id)));
            uses.Add(new KeyValuePair<string, Action>("string", () => stream.Serialize(ref text)));
            uses.Add(new KeyValuePair<string, Action>("isReading", () => { bool b = stream.isReading; }));
            uses.Add(new KeyValuePair<string, Action>("isWriting", () => { bool b = stream.isWriting; }));
            string result = "";
            foreach (var use in uses)
            {
                string outcome;
                try
                {
                    use.Value();
                    outcome = "none";
                }
                catch (NullReferenceException e)
                {
                    outcome = e.Message;
                }
                result += (result.Length == 0 ? "" : " ") + use.Key + ":" + outcome;
            }
            return result;
        }

        public static string UseKept() { return UseEveryMember(true); }
        public static string UseMade() { return UseEveryMember(false); }
    }
}

namespace NetworkScripts
{
    // The server's side of the run with a second player: it takes the player's call and sends
    // one value of every kind the player reads back.
    public class RunServer : MonoBehaviour
    {
        [RPC]
        void Greeting(string text, Vector3 where, NetworkMessageInfo info)
        {
            CultureInfo c = CultureInfo.InvariantCulture;
            Trace.Add("server greeting " + text + " " + where.x.ToString(c) + "/" + where.y.ToString(c) + "/" + where.z.ToString(c) + " from " +
                      info.sender);
        }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            bool flag = true;
            int number = 42;
            float amount = 2.5f;
            Vector3 where = new Vector3(1, 2, 3);
            string text = "lamp";
            NetworkPlayer player = Identities.Player(0);
            stream.Serialize(ref flag);
            stream.Serialize(ref number);
            stream.Serialize(ref amount);
            stream.Serialize(ref where);
            stream.Serialize(ref text);
            stream.Serialize(ref player);
        }
    }
}

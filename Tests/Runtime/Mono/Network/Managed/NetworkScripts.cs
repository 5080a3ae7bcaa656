using System;
using System.Reflection;
using VaravEngine;

namespace NetworkScripts
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " | " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // What the engine hands a script, down to the fields scripts do not see.
    public static class Inspect
    {
        const BindingFlags Inner = BindingFlags.NonPublic | BindingFlags.Instance;
        public static BitStream Kept;

        public static string Info(NetworkMessageInfo info)
        {
            object boxed = info;
            double time = (double)typeof(NetworkMessageInfo).GetField("m_TimeStamp", Inner).GetValue(boxed);
            object sender = typeof(NetworkMessageInfo).GetField("m_Sender", Inner).GetValue(boxed);
            int index = (int)typeof(NetworkPlayer).GetField("index", Inner).GetValue(sender);
            object view = typeof(NetworkMessageInfo).GetField("m_ViewID", Inner).GetValue(boxed);
            int prefix = (int)typeof(NetworkViewID).GetField("levelPrefix", Inner).GetValue(view);
            int id = (int)typeof(NetworkViewID).GetField("id", Inner).GetValue(view);
            int type = (int)typeof(NetworkViewID).GetField("type", Inner).GetValue(view);
            return time.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " + index + " " + prefix + "/" + id + "/" + type;
        }

        public static bool HasPacker(BitStream stream)
        {
            return (IntPtr)typeof(BitStream).GetField("nativeStream", Inner).GetValue(stream) != IntPtr.Zero;
        }

        // Whether the stream a script kept after its call still points at a packer.
        public static string KeptHasPacker() { return Kept == null ? "none" : HasPacker(Kept) ? "yes" : "no"; }
    }

    public class TwoParameterState : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            Inspect.Kept = stream;
            Trace.Add("two " + Inspect.Info(info) + (Inspect.HasPacker(stream) ? " packer" : " none"));
        }
    }

    public class OneParameterState : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream) { Trace.Add("one" + (Inspect.HasPacker(stream) ? " packer" : " none")); }
    }

    public class ThrowingState : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream) { throw new InvalidOperationException("state refused"); }
    }
}

namespace NetworkScripts
{
    public class Caller : MonoBehaviour
    {
        [RPC]
        void Hello(string text, Vector3 where, NetworkMessageInfo info)
        {
            Trace.Add(gameObject.name + " hello " + text + " " + where.y + " from " + Inspect.Info(info).Split(' ')[1]);
        }

        [RPC]
        void Count(int n) { Trace.Add(gameObject.name + " count " + n); }

        [RPC]
        void Triple(int a, int b, int c) { Trace.Add(gameObject.name + " triple"); }

        [RPC]
        void Points(Vector3[] points) { Trace.Add(gameObject.name + " points " + points.Length + " " + points[points.Length - 1].z); }

        [RPC]
        void Mixed(bool flag, float amount, NetworkPlayer player, Quaternion turn)
        {
            Trace.Add(gameObject.name + " mixed " + flag + " " + amount + " " + turn.w);
        }

        [RPC]
        void Say(string text) { Trace.Add(gameObject.name + " say " + text.Length); }

        [RPC]
        void Names(string[] names) { Trace.Add(gameObject.name + " names"); }

        [RPC]
        void Flat(Vector2 where) { Trace.Add(gameObject.name + " flat"); }

        void Plain(int n) { Trace.Add(gameObject.name + " plain"); }
    }

    public class SecondCounter : MonoBehaviour
    {
        [RPC]
        void Count(int n) { Trace.Add(gameObject.name + " second " + n); }
    }

    public class ThrowingCounter : MonoBehaviour
    {
        [RPC]
        void Count(int n) { throw new InvalidOperationException("count refused"); }
    }

    // Argument arrays as scripts hand them to the engine.
    public static class Args
    {
        public static object[] One(int n) { return new object[] { n }; }
        public static object[] Two() { return new object[] { 1, 2 }; }
        public static object[] Hello() { return new object[] { "hi", new Vector3(1, 2, 3) }; }
        public static object[] Null() { return new object[] { null }; }
        public static object[] Text() { return new object[] { "seven" }; }
        public static object[] Long() { return new object[] { new string('x', 5000) }; }
        public static object[] Flat() { return new object[] { new Vector2(1, 2) }; }
        public static object[] Names() { return new object[] { new string[] { "a", "b" } }; }
        public static object[] Points() { return new object[] { new Vector3[] { new Vector3(1, 2, 3), new Vector3(4, 5, 6) } }; }
        public static object[] Mixed() { return new object[] { true, 2.5f, new NetworkPlayer(), new Quaternion(0, 0, 0, 1) }; }
    }
}

namespace NetworkScripts
{
    public class Spawned : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            string[] parts = Inspect.Info(info).Split(' ');
            Trace.Add("spawned " + parts[1] + " " + parts[2]);
        }
    }
}

namespace NetworkScripts
{
    // Values through the stream's own calls, below the overloads that would keep a bool a bool.
    public class Packing : MonoBehaviour
    {
        public static int Flag;
        public static int Number;
        public static float Amount;
        public static string Text;

        public static void Set(bool filled)
        {
            Flag = filled ? 5 : 0;
            Number = filled ? 42 : 0;
            Amount = filled ? 2.5f : 0.0f;
            Text = filled ? "lamp" : "";
        }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            Inspect.Kept = stream;
            object[] flag = { Flag };
            Call(stream, "Serializeb", flag);
            Flag = (int)flag[0];
            object[] number = { Number };
            Call(stream, "Serializei", number);
            Number = (int)number[0];
            object[] amount = { Amount, 0.0f };
            Call(stream, "Serializef", amount);
            Amount = (float)amount[0];
            stream.Serialize(ref Text);
            Trace.Add((stream.isWriting ? "wrote " : "read ") + Flag + " " + Number + " " + Amount + " " + Text);
        }

        public static void Call(BitStream stream, string name, object[] arguments)
        {
            typeof(BitStream).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance).Invoke(stream, arguments);
        }

        // What a stream kept from an earlier call does when used.
        public static string UseKept()
        {
            try
            {
                Call(Inspect.Kept, "Serializei", new object[] { 1 });
                return "no exception";
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().Name + " " + e.InnerException.Message;
            }
        }
    }
}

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

    // What the engine hands a script, read the way only the engine's own fields hold it for now.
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
            int prefix = (int)typeof(NetworkViewID).GetField("a", Inner).GetValue(view);
            int id = (int)typeof(NetworkViewID).GetField("b", Inner).GetValue(view);
            int type = (int)typeof(NetworkViewID).GetField("c", Inner).GetValue(view);
            return time.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " + index + " " + prefix + "/" + id + "/" + type;
        }

        public static bool HasPacker(BitStream stream)
        {
            return (IntPtr)typeof(BitStream).GetField("m_Ptr", Inner).GetValue(stream) != IntPtr.Zero;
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

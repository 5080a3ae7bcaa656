using System;
using VaravEngine;

namespace Scripts
{
#if !WITHOUT_MONOBEHAVIOUR
    public class PlayerScript : MonoBehaviour { }
#endif

    public class BaseThing
    {
        public void Inherited() { }
        public void InstanceOnly() { }
        public static void StaticOnly() { }
        public string WithParameter(int value) { return null; }
        public virtual string Name() { return "base"; }
    }

    public class DerivedThing : BaseThing
    {
        public void Own() { }
        public override string Name() { return "derived"; }
    }

    public enum Mode : long { First, Second }

    public class Holder
    {
        public BaseThing filled = new BaseThing();
        public BaseThing empty;
        [SerializeField] private int hidden;
        public int visible;
        public System.Collections.Generic.List<int> list;
        public Mode mode;
        public int Hidden { get { return hidden; } }
    }

    public struct HolderValue
    {
        public int number;
        public BaseThing empty;
    }

    public class WithoutDefaultConstructor
    {
        public static int Runs;
        public WithoutDefaultConstructor(int value) { Runs++; }
    }

    public class Counted
    {
        public static int Runs;
        public int seen = 1;
        public Counted() { Runs++; seen = 2; }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new InvalidOperationException("constructor failed"); }
    }

    // The managed counterpart of a plain native record: its first field holds the record's address.
    public class TrackedRecord
    {
        public IntPtr m_Record;
    }

    // Entry points the native tests call.
    public static class Callbacks
    {
        public static int Calls;

        public static void Throw() { Calls++; throw new InvalidOperationException("callback failed"); }
        public static void ThrowTraced(string trace) { throw new TracedException("traced failure", trace); }
        public static int Add(int a, int b) { Calls++; return a + b; }

        // Nothing catches the exception on the runtime thread it is thrown on.
        public static void ThrowOnThread()
        {
            var thread = new System.Threading.Thread(() => { throw new InvalidOperationException("thread failed"); });
            thread.Start();
            thread.Join();
        }

        // A runtime thread that allocates and ends, as a script's connection thread does when it
        // reconnects.
        public static int RunThreadToItsEnd()
        {
            int length = 0;
            var thread = new System.Threading.Thread(() => { length = new string('x', 16).Length + new object[4].Length; });
            thread.Start();
            thread.Join();
            return length;
        }

        public static string ReadText(TextAsset asset) { return asset.text; }
        public static bool TextIsNull(TextAsset asset) { return asset.text == null; }
        public static byte[] ReadBytes(TextAsset asset) { return asset.bytes; }

        public static string Repeat(char c, int count) { return new string(c, count); }

        // Native plugins linked into the program are reached under the library name "__Internal".
        [System.Runtime.InteropServices.DllImport("__Internal")]
        static extern int VaravBridgeTestPluginAdd(int a, int b);

        public static int CallPlugin(int a, int b) { return VaravBridgeTestPluginAdd(a, b); }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void RaiseFromNative(int raiser, string text);

        // Reports what a native raiser threw into managed code.
        public static string CallRaiser(int raiser, string text)
        {
            try { RaiseFromNative(raiser, text); return "no exception"; }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
    }
}

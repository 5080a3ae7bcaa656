using System;
using System.Collections;
using VaravEngine;

namespace BehaviourScripts
{
    // What the scripts did, in order, as "Class.Method" words separated by spaces.
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    public class Lifecycle : MonoBehaviour
    {
        void Awake() { Trace.Add("Awake"); }
        void OnEnable() { Trace.Add("OnEnable"); }
        void Start() { Trace.Add("Start"); }
        void FixedUpdate() { Trace.Add("FixedUpdate"); }
        void Update() { Trace.Add("Update"); }
        void LateUpdate() { Trace.Add("LateUpdate"); }
        void OnDisable() { Trace.Add("OnDisable"); }
        void OnDestroy() { Trace.Add("OnDestroy"); }
    }

    public class ThrowingAwake : MonoBehaviour
    {
        void Awake() { Trace.Add("Awake"); throw new InvalidOperationException("awake failed"); }
        void OnEnable() { Trace.Add("OnEnable"); }
        void Start() { Trace.Add("Start"); }
        void Update() { Trace.Add("Update"); }
        void OnDisable() { Trace.Add("OnDisable"); }
    }

    public class StartOnly : MonoBehaviour
    {
        void Start() { Trace.Add("Start"); }
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start()
        {
            Trace.Add("Start0");
            yield return null;
            Trace.Add("Start1");
        }
        void Update() { Trace.Add("Update"); }
    }

    // A coroutine Update is refused by the class cache; the behaviour then has no Update.
    public class CoroutineUpdate : MonoBehaviour
    {
        IEnumerator Update() { Trace.Add("Update"); yield return null; }
    }

    public class Messages : MonoBehaviour
    {
        void OnCollisionEnter() { Trace.Add("Collision"); }
        void OnWillRenderObject() { Trace.Add("WillRender"); }
    }

    public class Settings : ScriptableObject
    {
        void Awake() { Trace.Add("Awake"); }
        void OnEnable() { Trace.Add("OnEnable"); }
        void OnDisable() { Trace.Add("OnDisable"); }
        void OnDestroy() { Trace.Add("OnDestroy"); }
    }

    public class Stored : MonoBehaviour
    {
        public int count = 1;
        public string label = "made";
        public float ratio = 0.5f;
        [NonSerialized] public int built;
        public Stored() { built = 3; }
        void Awake() { Trace.Add("Awake:" + count + ":" + label); }
    }

    public class Routines : MonoBehaviour
    {
        public static Coroutine Shared;
        public static AsyncOperation Pending;

        void Update() { Trace.Add("Update"); }
        void LateUpdate() { Trace.Add("LateUpdate"); }
        void FixedUpdate() { Trace.Add("FixedUpdate"); }

        IEnumerator YieldNull() { Trace.Add("Null0"); yield return null; Trace.Add("Null1"); }
        IEnumerator EndsAtOnce() { Trace.Add("Once"); yield break; }
        IEnumerator Fixed() { Trace.Add("Fixed0"); yield return new WaitForFixedUpdate(); Trace.Add("Fixed1"); }
        IEnumerator EndOfFrame() { Trace.Add("End0"); yield return new WaitForEndOfFrame(); Trace.Add("End1"); }
        IEnumerator Seconds() { Trace.Add("Sec0"); yield return new WaitForSeconds(1.0f); Trace.Add("Sec1"); }
        IEnumerator Forever() { while (true) { Trace.Add("Tick"); yield return null; } }
        IEnumerator Long() { Trace.Add("Long0"); yield return null; yield return null; Trace.Add("Long1"); }
        IEnumerator Waiter(string name) { Trace.Add(name + "0"); yield return Shared; Trace.Add(name + "1"); }
        IEnumerator WaitOperation(string name) { Trace.Add(name + "0"); yield return Pending; Trace.Add(name + "1"); }
        IEnumerator Throws() { Trace.Add("Throw0"); yield return null; throw new InvalidOperationException("step failed"); }

        void TakeInt(int value) { Trace.Add("Int:" + value); }
        void TakeFloat(float value) { Trace.Add("Float:" + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakeDouble(double value) { Trace.Add("Double:" + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakeString(string value) { Trace.Add("String:" + value); }
        void TakeObject(object value) { Trace.Add("Object:" + value); }
        void TakeTwo(int a, int b) { Trace.Add("Two"); }
        void TakeNothing() { Trace.Add("Nothing"); }
        void OnCustomMessage(int value) { Trace.Add("Message:" + value); }
        void OnRenderingMessage() { Trace.Add("Rendering"); }
    }
}

namespace BehaviourScripts
{
    public class Invoked : MonoBehaviour
    {
        public int Tick;
        public int Other;
        public int Thrown;
        void Count() { Tick++; }
        void CountOther() { Other++; }
        void TakesArgument(int x) { Tick += 1000; }
        static void StaticCount() { }
        void Throws() { Thrown++; throw new InvalidOperationException("invoked and threw"); }
    }

    public static class Invoker
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Repeat(int instanceID, string name, float time, float rate);

        public static string TryRepeat(int instanceID, string name, float time, float rate)
        {
            try
            {
                Repeat(instanceID, name, time, rate);
                return "";
            }
            catch (VaravException e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }
    }
}

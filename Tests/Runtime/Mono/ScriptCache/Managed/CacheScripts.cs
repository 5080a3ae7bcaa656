using System;
using System.Collections;
using VaravEngine;

namespace CacheScripts
{
    public class PlainBehaviour : MonoBehaviour
    {
        public static int UpdateCalls;
        void Update() { UpdateCalls++; }
        void Start() { }
        void OnEnable() { }
    }

    public class DerivedBehaviour : PlainBehaviour
    {
        public static int DerivedUpdateCalls;
        void Update() { DerivedUpdateCalls++; }
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start() { yield break; }
        IEnumerator Main() { yield break; }
    }

    public class CoroutineUpdate : MonoBehaviour
    {
        IEnumerator Update() { yield break; }
        void LateUpdate() { }
    }

    public class UpdateWithParameter : MonoBehaviour
    {
        void FixedUpdate(int step) { }
    }

    public abstract class AbstractBehaviour : MonoBehaviour
    {
    }

    public class GenericBehaviour<T> : MonoBehaviour
    {
    }

    public class ClosedGeneric : GenericBehaviour<int>
    {
    }

    public class Asset : ScriptableObject
    {
        void OnEnable() { }
    }

    public class Unrelated
    {
        void Update() { }
    }

    public class RenderImageOneParameter : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source) { }
    }

    public class RenderImageWrongType : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source, int destination) { }
    }

    // A base class of the expected one is accepted.
    public class RenderImageBaseTypes : MonoBehaviour
    {
        void OnRenderImage(VaravEngine.Object source, RenderTexture destination) { }
    }

    public class AudioFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels) { }
    }

    public class Calls
    {
        public static int StaticCalls;
        public int InstanceCalls;

        public static void Static() { StaticCalls++; }
        public void Instance() { InstanceCalls++; }
        public static bool ReturnsTrue() { return true; }
        public static bool ThrowsInsteadOfTrue()
        {
            if (StaticCalls >= 0)
                throw new InvalidOperationException("thrown on purpose");
            return true;
        }
        public static string TakesBehaviour(MonoBehaviour behaviour) { return behaviour == null ? "null" : "behaviour"; }
        public static int Sum(int a, float b, bool c, string d) { return a + (int)b + (c ? 100 : 0) + d.Length * 1000; }
    }
}

public class GlobalScript : VaravEngine.MonoBehaviour
{
}

namespace CacheScripts
{
    public class Invoked : VaravEngine.MonoBehaviour
    {
        public int Tick;
        public int Other;
        public int Thrown;
        void Count() { Tick++; }
        void CountOther() { Other++; }
        void TakesArgument(int x) { Tick += 1000; }
        static void StaticCount() { }
        void Throws() { Thrown++; throw new System.InvalidOperationException("invoked and threw"); }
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
            catch (VaravEngine.VaravException e)
            {
                return e.Message;
            }
        }
    }
}

namespace CacheScripts
{
    public class MessageScript : VaravEngine.MonoBehaviour
    {
        void OnCacheTestNone() { }
        void OnCacheTestInt(int value) { }
        void OnCacheTestFloat(int value) { }
        void OnCacheTestAny(string value) { }
        void OnCacheTestTwo(int a, int b) { }
        void OnCacheTestNoParameter(int value) { }
        void OnCacheTestCollision(int value) { }
        void OnCacheTestObject(object value) { }
        void OnCacheTestTextAssetBase(VaravEngine.Object value) { }
        void OnCacheTestTextAssetWrong(VaravEngine.Camera value) { }
        void OnCacheTestHidden() { }
    }
}

namespace CacheScripts
{
    // An engine call that allocates while a collection runs, as every wrapper-making call may.
    public static class CollectingCall
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern string CollectThenAllocate();

        public static string Run() { return CollectThenAllocate(); }
    }
}

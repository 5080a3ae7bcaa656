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
        new void Update() { DerivedUpdateCalls++; }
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

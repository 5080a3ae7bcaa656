using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Stand-in for the engine's object handle: the engine reads and writes both fields.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        private int m_InstanceID;
        private IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }
        public IntPtr CachedPointer { get { return m_CachedPtr; } }
    }

    public class Component : Object { }
    public class Behaviour : Component { }
#if !WITHOUT_MONOBEHAVIOUR
    public class MonoBehaviour : Behaviour { }
#endif
    public class ScriptableObject : Object { }
    public class Camera : Behaviour { }
    public class RenderTexture : Object { }

    public class TextAsset : Object
    {
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    public class VaravException : Exception
    {
        public VaravException(string message) : base(message) { }
    }

    public sealed class Event { }
    public sealed class SerializeField : Attribute { }
    public sealed class HideInInspector : Attribute { }
    public sealed class SerializePrivateVariables : Attribute { }

    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }

    public struct Vector2 { public float x, y; }
    public struct Vector3 { public float x, y, z; }
    public struct Vector4 { public float x, y, z, w; }
    public struct Quaternion { public float x, y, z, w; }
    public struct Color { public float r, g, b, a; }
    public struct Color32 { public byte r, g, b, a; }
    public struct Rect { public float x, y, width, height; }
}

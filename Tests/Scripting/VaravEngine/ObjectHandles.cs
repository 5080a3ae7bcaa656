using System;
using System.Reflection;
using VaravEngine;

namespace VaravTests
{
    // Binds handles the way the engine does, by writing the two fields, so that the equality rule
    // can be tested without native objects: a non-zero native address counts as alive.
    static class ObjectHandles
    {
        static readonly FieldInfo InstanceID = typeof(VaravEngine.Object).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly FieldInfo CachedPtr = typeof(VaravEngine.Object).GetField("m_CachedPtr", BindingFlags.NonPublic | BindingFlags.Instance);

        public static VaravEngine.Object Make(int instanceID, bool hasNativeObject)
        {
            VaravEngine.Object o = new VaravEngine.Object();
            InstanceID.SetValue(o, instanceID);
            CachedPtr.SetValue(o, hasNativeObject ? new IntPtr(0x1000) : IntPtr.Zero);
            return o;
        }

        public static VaravEngine.Object Bind(int instanceID, IntPtr address)
        {
            VaravEngine.Object o = new VaravEngine.Object();
            InstanceID.SetValue(o, instanceID);
            CachedPtr.SetValue(o, address);
            return o;
        }

        // What the engine does when the native object dies.
        public static void Kill(VaravEngine.Object o)
        {
            CachedPtr.SetValue(o, IntPtr.Zero);
        }
    }
}

namespace VaravTests
{
    // Game objects made and destroyed by the native test host.
    static class NativeObjects
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern int CreateGameObject(string name);

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern System.IntPtr Address(int instanceID);

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Destroy(int instanceID);

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void RunDelayedCalls();
    }
}

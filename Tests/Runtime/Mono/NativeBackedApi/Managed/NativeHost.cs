using System.Runtime.CompilerServices;
using VaravEngine;

namespace VaravTests
{
    // Engine log entries recorded by the native host since the last Clear.
    static class Log
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Count();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Clear();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Message(int index);
    }

    // Real game objects with transforms, made and removed by the native host.
    static class Scene
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Transform CreateTransform(string name, Transform parent);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetActive(Transform transform, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyLeaf(Transform transform);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void MarkBeingDestroyed(Transform transform);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyAll();

        public static Transform Create(string name)
        {
            return CreateTransform(name, null);
        }

        public static Transform Create(string name, Transform parent)
        {
            return CreateTransform(name, parent);
        }
    }

    // The preferences store of this host lives in a temporary folder.
    static class Preferences
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Reload();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string FilePath();
    }
}

namespace VaravTests
{
    // The game-object services of the scripting runtime, called as the bindings call them.
    static class Queries
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ObjectToString(VaravEngine.Object o);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int TagNumber(string name);
    }
}

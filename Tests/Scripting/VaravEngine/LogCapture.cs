using System.Runtime.CompilerServices;

namespace VaravTests
{
    // The engine log entries recorded by the native test host since the last Clear.
    public static class LogCapture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Count();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Clear();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Message(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string File(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Line(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Mode(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Context(int index);
    }

    // Everything printed to the engine's console since the last Clear.
    public static class ConsoleCapture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Text();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Clear();
    }

    // What the engine's log callback received since the last Clear.
    public static class CallbackCapture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Count();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Clear();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Message(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string StackTrace(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Type(int index);
    }
}

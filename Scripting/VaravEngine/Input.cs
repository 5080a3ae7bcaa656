using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The mouse state the mouse-event dispatch reads; the platform input API owns the rest of the class.
    public static class Input
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);

        public static extern Vector3 mousePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

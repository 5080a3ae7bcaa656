using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    public enum CameraClearFlags
    {
        Skybox = 1,
        SolidColor = 2,
        Depth = 3,
        Nothing = 4
    }

    // The members the mouse-event dispatch reads; the rendering API owns the rest of the class.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Camera : Behaviour
    {
        public extern float farClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int cullingMask { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int eventMask { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern CameraClearFlags clearFlags { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern RenderTexture targetTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Rect pixelRect
        {
            get
            {
                Rect value;
                INTERNAL_get_pixelRect(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelRect(out Rect value);

        public Ray ScreenPointToRay(Vector3 position)
        {
            Ray ray;
            INTERNAL_CALL_ScreenPointToRay(this, ref position, out ray);
            return ray;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position, out Ray value);

        public static extern int allCamerasCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAllCameras(Camera[] cameras);
    }
}

using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The device's screens, main one first, as the shell hands them over; rebuilt whenever a
    // screen comes or goes, with one event in the next frame however many rebuilds came before.
    public sealed class Display
    {
        internal IntPtr m_DisplayHandle;

        public static Display[] displays;
        static Display s_MainDisplay;

        public delegate void DisplaysUpdatedHandler();
        public static event DisplaysUpdatedHandler displaysUpdated;

        // The queries of the placeholder (zero handle) are not answered: it names no screen.

        internal Display() { m_DisplayHandle = IntPtr.Zero; }
        internal Display(IntPtr nativeDisplay) { m_DisplayHandle = nativeDisplay; }

        static Display()
        {
            displays = new Display[] { new Display() };
            s_MainDisplay = displays[0];
            displaysUpdated = null;
        }

        public int renderingWidth { get { int w, h; GetRenderingExtImpl(m_DisplayHandle, out w, out h); return w; } }
        public int renderingHeight { get { int w, h; GetRenderingExtImpl(m_DisplayHandle, out w, out h); return h; } }
        public int systemWidth { get { int w, h; GetSystemExtImpl(m_DisplayHandle, out w, out h); return w; } }
        public int systemHeight { get { int w, h; GetSystemExtImpl(m_DisplayHandle, out w, out h); return h; } }

        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
                GetRenderingBuffersImpl(m_DisplayHandle, out color, out depth);
                return color;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
                GetRenderingBuffersImpl(m_DisplayHandle, out color, out depth);
                return depth;
            }
        }

        public void Activate() { ActivateDisplayImpl(m_DisplayHandle); }
        public void SetRenderingResolution(int w, int h) { SetRenderingResolutionImpl(m_DisplayHandle, w, h); }

        public static Display main { get { return s_MainDisplay; } }

        // The list always keeps a main display: an empty one is refused before anything changes,
        // since it would leave no display at index 0 for main to be.
        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
            if (nativeDisplay.Length == 0)
            {
                Debug.LogError("Display list not rebuilt: the platform reported no screens");
                return;
            }
            displays = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; ++i)
                displays[i] = new Display(nativeDisplay[i]);
            s_MainDisplay = displays[0];
        }

        static void FireDisplaysUpdated()
        {
            if (displaysUpdated != null)
                displaysUpdated();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ActivateDisplayImpl(IntPtr nativeDisplay);
    }
}

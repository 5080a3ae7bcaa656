using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // A system advertising banner over the game view. The shell latches its clicked and loaded
    // events and the engine raises each once in the next frame.
    public sealed class ADBannerView
    {
        int m_Layout;
        IntPtr m_BannerView;

        public delegate void BannerWasClickedDelegate();
        public delegate void BannerWasLoadedDelegate();
        public static event BannerWasClickedDelegate BannerWasClicked;
        public static event BannerWasLoadedDelegate BannerWasLoaded;

        public ADBannerView(int type, int layout)
        {
            m_BannerView = Native_CreateBanner(type, layout);
            m_Layout = layout;
        }

        ~ADBannerView() { Native_DestroyBanner(m_BannerView); }

        public static bool IsAvailable(int type) { return Native_BannerTypeAvailable(type); }

        public bool loaded { get { return Native_BannerAdLoaded(m_BannerView); } }
        public bool visible
        {
            get { return Native_BannerAdVisible(m_BannerView); }
            set { Native_ShowBanner(m_BannerView, value); }
        }
        public int layout
        {
            get { return m_Layout; }
            set { m_Layout = value; Native_LayoutBanner(m_BannerView, value); }
        }

        // The top-left corner in screen pixels; setting it centres the banner across and places
        // its top there (only the height counts), laid out by hand from then on.
        public Vector2 position
        {
            get
            {
                Vector2 pos;
                Native_BannerPosition(m_BannerView, out pos);
                pos.x *= Screen.width;
                pos.y *= Screen.height;
                return pos;
            }
            set
            {
                Vector2 pos = new Vector2(value.x / Screen.width, value.y / Screen.height);
                Native_MoveBanner(m_BannerView, pos);
            }
        }

        // Width and height in screen pixels.
        public Vector2 size
        {
            get
            {
                Vector2 banner;
                Native_BannerSize(m_BannerView, out banner);
                banner.x *= Screen.width;
                banner.y *= Screen.height;
                return banner;
            }
        }

        static void FireBannerWasClicked()
        {
            if (BannerWasClicked != null)
                BannerWasClicked();
        }

        static void FireBannerWasLoaded()
        {
            if (BannerWasLoaded != null)
                BannerWasLoaded();
        }

        static void Native_MoveBanner(IntPtr view, Vector2 pos) { INTERNAL_CALL_Native_MoveBanner(view, ref pos); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Native_CreateBanner(int type, int layout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_ShowBanner(IntPtr view, bool show);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Native_MoveBanner(IntPtr view, ref Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_LayoutBanner(IntPtr view, int layout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Native_BannerTypeAvailable(int type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_BannerPosition(IntPtr view, out Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_BannerSize(IntPtr view, out Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Native_BannerAdLoaded(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Native_BannerAdVisible(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_DestroyBanner(IntPtr view);
    }
}

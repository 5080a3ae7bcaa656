using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // A full-screen advertisement; only on the iPad, elsewhere the handle stays zero and every
    // call does nothing.
    public sealed class ADInterstitialAd
    {
        IntPtr interstitialView;

        public delegate void InterstitialWasLoadedDelegate();
        public static event InterstitialWasLoadedDelegate InterstitialWasLoaded;

        public ADInterstitialAd(bool autoReload) { Create(autoReload); }
        public ADInterstitialAd() { Create(false); }

        ~ADInterstitialAd() { Native_DestroyInterstitial(interstitialView); }

        public static bool isAvailable { get { return Native_InterstitialAvailable(); } }

        void Create(bool autoReload) { interstitialView = Native_CreateInterstitial(autoReload); }

        public void Show() { Native_ShowInterstitial(interstitialView); }
        public void ReloadAd() { Native_ReloadInterstitial(interstitialView); }
        public bool loaded { get { return Native_InterstitialAdLoaded(interstitialView); } }

        static void FireInterstitialWasLoaded()
        {
            if (InterstitialWasLoaded != null)
                InterstitialWasLoaded();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Native_InterstitialAvailable();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Native_CreateInterstitial(bool autoReload);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_ShowInterstitial(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_ReloadInterstitial(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Native_InterstitialAdLoaded(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Native_DestroyInterstitial(IntPtr view);
    }
}

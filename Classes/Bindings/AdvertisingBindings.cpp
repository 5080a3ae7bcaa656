// The internal calls of VaravEngine.Display, VaravEngine.ADBannerView and VaravEngine.ADInterstitialAd:
// a display is the platform screen's handle and is served by the display manager; a banner or an
// interstitial is the shell's own object. A null advertisement handle does nothing or answers false.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/object.h>

#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Classes/Varav/DisplayManager.h"
#include "Classes/Varav/VaravAds.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"

namespace
{
// A managed VaravEngine.RenderBuffer: the instance id, then the native buffer.
struct ManagedRenderBuffer
{
    int32_t instanceID;
    // The bindings write through a pointer to the caller's struct, so field order and types must
    // match the managed side. On a 64-bit build the compiler pads four bytes after the id, which
    // puts this pointer at offset 8.
    void* buffer;
};

// These casts check nothing: a handle must be the very pointer that was given out for that type,
// so a banner handle passed to an interstitial call would be misread. Null stays null, which is
// why callers can test the raw handle before casting.
HostScreen* Screen(void* display) { return static_cast<HostScreen*>(display); }
VaravADBanner* Banner(void* handle) { return static_cast<VaravADBanner*>(handle); }
VaravInterstitialAd* Interstitial(void* handle) { return static_cast<VaravInterstitialAd*>(handle); }
}

void Display_GetSystemExtImpl(void* display, int* width, int* height) { GetDisplaySystemSize(Screen(display), width, height); }

// The system size as well: the rendering size a script asked for is the surface's business.
void Display_GetRenderingExtImpl(void* display, int* width, int* height)
{
    GetDisplaySystemSize(Screen(display), width, height);
}

// Only the buffer pointers are filled in; each instanceID keeps the value the caller gave it. Both
// structs must exist, because the addresses of their fields are taken without a test.
void Display_GetRenderingBuffersImpl(void* display, ManagedRenderBuffer* color, ManagedRenderBuffer* depth)
{
    GetDisplayRenderBuffers(Screen(display), &color->buffer, &depth->buffer);
}

void Display_SetRenderingResolutionImpl(void* display, int width, int height)
{
    SetDisplayRenderingResolution(Screen(display), width, height);
}

// Activation does nothing here, but the function is still registered so that the managed method
// has a native target.
void Display_ActivateDisplayImpl(void*) {}

// Returns a new object that the managed side holds as a bare handle until it calls
// Native_DestroyBanner. Without a game view to attach to, the answer is null, which the other
// banner calls accept as "no banner".
void* ADBannerView_Native_CreateBanner(int type, int layout)
{
    UIView* gameView = GetVaravViewForShell();
    if (gameView == nullptr)
        return nullptr;
    // The constructor takes the layout before the type, the reverse of this function's parameters.
    // Both are ints, so the compiler would not notice a swap.
    return new VaravADBanner(gameView, layout, type);
}

void ADBannerView_Native_ShowBanner(void* banner, ManagedBool show)
{
    if (banner != nullptr)
        Banner(banner)->showBanner(BoolFromManaged(show));
}

// The position arrives as a pointer to at least two floats, and only the second is used: {0.25,
// 0.5} moves the banner to 0.5 and the 0.25 is ignored.
void ADBannerView_INTERNAL_CALL_Native_MoveBanner(void* banner, const float* position)
{
    if (banner != nullptr)
        Banner(banner)->moveBanner(position[1]);
}

void ADBannerView_Native_LayoutBanner(void* banner, int layout)
{
    if (banner != nullptr)
        Banner(banner)->layoutBanner(layout);
}

MonoBoolean ADBannerView_Native_BannerTypeAvailable(int type) { return IsBannerTypeAvailable(type); }

void ADBannerView_Native_BannerPosition(void* banner, float* position)
{
    // Zeroed before the null test so that the caller reads (0, 0), not leftover memory, when there
    // is no banner.
    position[0] = position[1] = 0.0f;
    if (banner != nullptr)
        Banner(banner)->positionFraction(position);
}

void ADBannerView_Native_BannerSize(void* banner, float* size)
{
    size[0] = size[1] = 0.0f;
    if (banner != nullptr)
        Banner(banner)->sizeFraction(size);
}

MonoBoolean ADBannerView_Native_BannerAdLoaded(void* banner)
{
    // The null test must come first: && stops there, so a null handle is never dereferenced.
    return banner != nullptr && Banner(banner)->view()->bannerLoaded();
}

MonoBoolean ADBannerView_Native_BannerAdVisible(void* banner) { return banner != nullptr && Banner(banner)->adVisible(); }

// The managed finalizers release advertisements on the runtime's finalizer thread; the shell's
// objects are main-thread objects, so the release goes to the main thread.
void ADBannerView_Native_DestroyBanner(void* banner)
{
    if (banner != nullptr)
        HostRunLoop::PerformOnMainThread([banner] { delete Banner(banner); });
}

MonoBoolean ADInterstitialAd_Native_InterstitialAvailable() { return IsInterstitialAvailable(); }

void* ADInterstitialAd_Native_CreateInterstitial(ManagedBool autoReload)
{
    // Availability is tested before anything is built, so an unavailable interstitial yields a
    // console message and a null handle, which the calls below treat as no advertisement.
    if (!IsInterstitialAvailable())
    {
        ConsolePrintf("ADInterstitialAd is not available.\n");
        return nullptr;
    }
    return new VaravInterstitialAd(GetRootViewControllerForShell(), BoolFromManaged(autoReload));
}

void ADInterstitialAd_Native_ShowInterstitial(void* ad)
{
    if (ad != nullptr)
        Interstitial(ad)->show();
}

void ADInterstitialAd_Native_ReloadInterstitial(void* ad)
{
    if (ad != nullptr)
        Interstitial(ad)->reloadAD();
}

// An interstitial can be asked before it has a view; that counts as not loaded. The order of the
// tests matters, since each one guards the dereference after it.
MonoBoolean ADInterstitialAd_Native_InterstitialAdLoaded(void* ad)
{
    return ad != nullptr && Interstitial(ad)->view() != nullptr && Interstitial(ad)->view()->loaded();
}

// Handed to the main thread for the same reason as a banner, and under the same rule: one destroy
// per handle, no use after it.
void ADInterstitialAd_Native_DestroyInterstitial(void* ad)
{
    if (ad != nullptr)
        HostRunLoop::PerformOnMainThread([ad] { delete Interstitial(ad); });
}

// Each string names the managed class and method that the function serves, so renaming either side
// means changing the string too. Parameters must keep the form managed code passes: booleans come
// in as ManagedBool and go back as MonoBoolean, while structs and vectors are passed by pointer.
void RegisterDisplayBindings()
{
    BindingHelpers::Register("VaravEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
    BindingHelpers::Register("VaravEngine.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl);
    BindingHelpers::Register("VaravEngine.Display::GetRenderingBuffersImpl", &Display_GetRenderingBuffersImpl);
    BindingHelpers::Register("VaravEngine.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolutionImpl);
    BindingHelpers::Register("VaravEngine.Display::ActivateDisplayImpl", &Display_ActivateDisplayImpl);
}

void RegisterADBannerViewBindings()
{
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_CreateBanner", &ADBannerView_Native_CreateBanner);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_ShowBanner", &ADBannerView_Native_ShowBanner);
    // The INTERNAL_CALL_ prefix is part of the registered method name, unlike in the neighbouring
    // entries, and must stay in the string.
    BindingHelpers::Register("VaravEngine.ADBannerView::INTERNAL_CALL_Native_MoveBanner", &ADBannerView_INTERNAL_CALL_Native_MoveBanner);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_LayoutBanner", &ADBannerView_Native_LayoutBanner);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_BannerTypeAvailable", &ADBannerView_Native_BannerTypeAvailable);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_BannerPosition", &ADBannerView_Native_BannerPosition);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_BannerSize", &ADBannerView_Native_BannerSize);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_BannerAdLoaded", &ADBannerView_Native_BannerAdLoaded);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_BannerAdVisible", &ADBannerView_Native_BannerAdVisible);
    BindingHelpers::Register("VaravEngine.ADBannerView::Native_DestroyBanner", &ADBannerView_Native_DestroyBanner);
}

// Create and destroy belong together: handles from Native_CreateInterstitial may go only to the
// functions registered here, as their void* parameters would accept a banner just as readily.
void RegisterADInterstitialAdBindings()
{
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_InterstitialAvailable", &ADInterstitialAd_Native_InterstitialAvailable);
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_CreateInterstitial", &ADInterstitialAd_Native_CreateInterstitial);
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_ShowInterstitial", &ADInterstitialAd_Native_ShowInterstitial);
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_ReloadInterstitial", &ADInterstitialAd_Native_ReloadInterstitial);
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_InterstitialAdLoaded", &ADInterstitialAd_Native_InterstitialAdLoaded);
    BindingHelpers::Register("VaravEngine.ADInterstitialAd::Native_DestroyInterstitial", &ADInterstitialAd_Native_DestroyInterstitial);
}

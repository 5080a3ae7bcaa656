/*
 * Keeps the loaded flags and the two offer settings, and passes each fired event straight to the
 * delegate within the same call. The flag changes before the delegate is told, so a callback that
 * asks sees the new state.
 */
#include "Platform/iAd/iAd.h"

namespace
{
bool gTypedBanners = true;
bool gInterstitials = true;
}

// The parent's height is ignored, and a type other than the medium rectangle sizes as a plain
// banner: a parent 320 wide gives 320 by 50.
void ADBannerView::sizeThatFits(float parentWidth, float, float& w, float& h) const
{
    if (m_AdType == kADAdTypeMediumRectangle)
    {
        w = 300.0f;
        h = 250.0f;
        return;
    }
    w = parentWidth;
    h = 50.0f;
}

void ADBannerView::FireLoad()
{
    m_Loaded = true;
    if (delegate != nullptr)
        delegate->bannerViewDidLoadAd(this);
}

void ADBannerView::FireFailure(const std::string& error)
{
    m_Loaded = false;
    if (delegate != nullptr)
        delegate->bannerViewDidFailToReceiveAd(this, error);
}

// Without a delegate the answer is false.
bool ADBannerView::FireActionBegin(bool willLeaveApplication)
{
    return delegate != nullptr && delegate->bannerViewActionShouldBegin(this, willLeaveApplication);
}

void ADBannerView::FireActionFinish()
{
    if (delegate != nullptr)
        delegate->bannerViewActionDidFinish(this);
}

// Only records the pointer: the loaded flag is not consulted and no delegate is called.
void ADInterstitialAd::presentFromViewController(const void* controller) { m_PresentedFrom = controller; }

void ADInterstitialAd::FireLoad()
{
    m_Loaded = true;
    if (delegate != nullptr)
        delegate->interstitialAdDidLoad(this);
}

// Unlike a banner's failure, this leaves the loaded flag as it was.
void ADInterstitialAd::FireFailure(const std::string& error)
{
    if (delegate != nullptr)
        delegate->interstitialAdDidFail(this, error);
}

void ADInterstitialAd::FireUnload()
{
    m_Loaded = false;
    if (delegate != nullptr)
        delegate->interstitialAdDidUnload(this);
}

void ADInterstitialAd::FireActionFinish()
{
    if (delegate != nullptr)
        delegate->interstitialAdActionDidFinish(this);
}

void SetADTypedBannersOffered(bool offered) { gTypedBanners = offered; }
bool AreADTypedBannersOffered() { return gTypedBanners; }
void SetADInterstitialsOffered(bool offered) { gInterstitials = offered; }
bool AreADInterstitialsOffered() { return gInterstitials; }

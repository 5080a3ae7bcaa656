/*
 * Places a banner over its parent view and runs a full-screen ad from loading to dismissal.
 * Changes of layout, manual centre, visibility or orientation end in layoutBannerImpl, which sets
 * size, centre and touch rectangle together. A banner that is not showing is parked below the
 * parent, while the view's hidden flag is raised only for a rotation. The delegate callbacks pause
 * and resume the player and latch events for the engine.
 */
#include "Classes/Varav/VaravAds.h"

#include "Classes/EngineInterface.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// UIKit's autoresizing bits for flexible width (2) and flexible height (16).
const int kFlexibleWidthAndHeight = 18;

void UpdateOrientationFromRootController()
{
    if (VaravAppController* controller = GetAppController())
        controller->updateOrientationFromController(controller->rootViewController());
}
}

bool IsBannerTypeAvailable(int type)
{
    if (type == kADAdTypeBanner)
        return true;
    if (type == kADAdTypeMediumRectangle)
        return AreADTypedBannersOffered() && CompareVersionTexts(GetHostSystemVersion(), "6.0") >= 0;
    return false;
}

bool IsInterstitialAvailable()
{
    return AreADInterstitialsOffered() && CompareVersionTexts(GetHostSystemVersion(), "4.3") >= 0 &&
           IsDeviceIPad();
}

// ---- VaravADBanner

VaravADBanner::VaravADBanner(UIView* parent, int layout, int type)
    : _view(AreADTypedBannersOffered() ? type : kADAdTypeBanner), _parent(parent)
{
    _view.contentScaleFactor = GetMainScreen()->scale;
    if (_parent != nullptr)
    {
        _view.width = _parent->BoundsWidth();
        _view.height = _parent->BoundsHeight();
    }
    _view.autoresizingMask = kFlexibleWidthAndHeight;
    _view.delegate = this;
    _bannerLayout = layout;
    _showingBanner = false;
    // _showingBanner is still false, so this first layout parks the banner below the parent until
    // showBanner(true).
    layoutBannerImpl();
    m_WillRotate = HostNotificationCenter::AddObserver("kVaravViewWillRotate",
                                                       [this](const HostNotification&) { orientationWillChange(); });
    m_DidRotate = HostNotificationCenter::AddObserver("kVaravViewDidRotate", [this](const HostNotification& n) {
        const VaravView* view = static_cast<const VaravView*>(n.PostingObject());
        orientationDidChange(view != nullptr ? view->contentOrientation() : 0);
    });
    // Registered by address, the same one the destructor hands back, and layoutBannerImpl later
    // updates the rectangle in place.
    RegisterViewForTouches(&m_TouchView, 1);
}

VaravADBanner::~VaravADBanner()
{
    // The observers captured this, and the touch registration and the delegate point into this
    // object, so all are withdrawn before the members go.
    HostNotificationCenter::RemoveObserver(m_WillRotate);
    HostNotificationCenter::RemoveObserver(m_DidRotate);
    UnregisterViewForTouches(&m_TouchView);
    _view.delegate = nullptr;
}

void VaravADBanner::layoutBanner(int layout)
{
    _bannerLayout = layout;
    layoutBannerImpl();
}

void VaravADBanner::positionForUserLayout(float x, float y)
{
    // Stored under any layout, but it takes effect only with the manual layout or, on a medium
    // rectangle, a direction code of 3.
    _userLayoutCenter[0] = x;
    _userLayoutCenter[1] = y;
    layoutBannerImpl();
}

void VaravADBanner::showBanner(bool show)
{
    // Cleared for both values of show, because a banner is put away by its position and not by
    // this flag.
    _view.hidden = false;
    _showingBanner = show;
    layoutBannerImpl();
}

void VaravADBanner::moveBanner(float yFraction)
{
    if (_parent == nullptr)
        return;
    // The view is placed by its centre, so half its height is added. With a parent 480 high, a
    // banner 50 high and a fraction of 0.5 the centre is 25 + 240 = 265 and the top edge 240.
    positionForUserLayout(_parent->BoundsWidth() / 2.0f, _view.height / 2.0f + yFraction * _parent->BoundsHeight());
    // Switched after the centre is stored, so the first manual layout already uses the new place.
    layoutBanner(kBannerLayoutManual);
    _parent->layoutSubviews();
}

void VaravADBanner::positionFraction(float out[2]) const
{
    out[0] = out[1] = 0.0f;
    if (_parent == nullptr)
        return;
    // The reverse of moveBanner: a centre of 265 less 25 is 240, and 240 / 480 gives 0.5. A parked
    // banner reports a y above 1.
    out[0] = (_view.centerX - _view.width / 2.0f) / _parent->BoundsWidth();
    out[1] = (_view.centerY - _view.height / 2.0f) / _parent->BoundsHeight();
}

void VaravADBanner::sizeFraction(float out[2]) const
{
    out[0] = out[1] = 0.0f;
    if (_parent == nullptr)
        return;
    out[0] = _view.width / _parent->BoundsWidth();
    out[1] = _view.height / _parent->BoundsHeight();
}

void VaravADBanner::orientationWillChange() { _view.hidden = true; }

void VaravADBanner::orientationDidChange(int)
{
    // A banner that was not showing keeps the flag until showBanner clears it.
    if (_showingBanner)
        _view.hidden = false;
    // The banner's own orientation needs nothing on this platform: its size follows the parent.
    layoutBannerImpl();
}

float VaravADBanner::layoutXImpl(float parentWidth) const
{
    // The view is asked for its type, since the constructor falls back to a plain banner where
    // typed ones are not offered.
    if (_view.adType() != kADAdTypeMediumRectangle)
        return parentWidth / 2.0f;
    if (_bannerLayout == kBannerLayoutManual)
        return _userLayoutCenter[0];
    // Code 9 is binary 1001: bits 2-3 give 2, centred, and bits 0-1 give 1, the bottom.
    switch ((_bannerLayout >> 2) & 3)
    {
    case 0: return _view.width / 2.0f;
    case 1: return parentWidth - _view.width / 2.0f;
    case 2: return parentWidth / 2.0f;
    default: return _userLayoutCenter[0];
    }
}

float VaravADBanner::layoutYImpl(float parentHeight) const
{
    // Parked with its centre one banner height below the parent's edge: 480 + 50 = 530 puts the
    // top at 505, fully out of sight.
    if (!_showingBanner)
        return parentHeight + _view.height;
    // Tested before the bits are split: on a plain banner -1 would be cut down to 1 and land at
    // the bottom.
    if (_bannerLayout == kBannerLayoutManual)
        return _userLayoutCenter[1];
    int vertical = _bannerLayout & 3;
    // Codes 2 and 3 become 0 and 1 here, top and bottom.
    if (_view.adType() != kADAdTypeMediumRectangle)
        vertical &= 1;
    switch (vertical)
    {
    case 0: return _view.height / 2.0f;
    case 1: return parentHeight - _view.height / 2.0f;
    case 2: return parentHeight / 2.0f;
    default: return _userLayoutCenter[1];
    }
}

void VaravADBanner::layoutBannerImpl()
{
    if (_parent == nullptr)
        return;
    const float parentWidth = _parent->BoundsWidth();
    const float parentHeight = _parent->BoundsHeight();
    // The size first: both places are measured with the banner's new size.
    _view.sizeThatFits(parentWidth, parentHeight, _view.width, _view.height);
    _view.centerX = layoutXImpl(parentWidth);
    _view.centerY = layoutYImpl(parentHeight);
    m_TouchView.x = _view.centerX - _view.width / 2.0f;
    m_TouchView.y = _view.centerY - _view.height / 2.0f;
    m_TouchView.width = _view.width;
    m_TouchView.height = _view.height;
}

bool VaravADBanner::bannerViewActionShouldBegin(ADBannerView*, bool willLeaveApplication)
{
    // Only an action shown inside the application pauses the player here. Returning true lets the
    // action go ahead in both cases.
    if (!willLeaveApplication)
        SetPlayerPausedFromShell(true);
    return true;
}

void VaravADBanner::bannerViewActionDidFinish(ADBannerView*)
{
    // The orientation is brought up to date while the player is still paused.
    UpdateOrientationFromRootController();
    SetPlayerPausedFromShell(false);
    LatchBannerWasClicked();
}

void VaravADBanner::bannerViewDidLoadAd(ADBannerView*) { LatchBannerWasLoaded(); }

void VaravADBanner::bannerViewDidFailToReceiveAd(ADBannerView*, const std::string& error)
{
    ConsolePrintf("ADBannerView error: %s\n", error.c_str());
    // Parks the banner. A rotation does not bring it back; it takes another showBanner(true).
    _showingBanner = false;
    layoutBannerImpl();
}

// ---- VaravInterstitialAd

VaravInterstitialAd::VaravInterstitialAd(const void* controller, bool autoReload)
    : _view(std::make_unique<ADInterstitialAd>()), _presentController(controller), _autoReload(autoReload)
{
    _view->delegate = this;
}

void VaravInterstitialAd::show()
{
    SetPlayerPausedFromShell(true);
    if (_view != nullptr)
        _view->presentFromViewController(_presentController);
}

void VaravInterstitialAd::unloadAD()
{
    // Cut before the ad is destroyed, so that it cannot call back into this object on its way out.
    if (_view != nullptr)
        _view->delegate = nullptr;
    _view.reset();
}

void VaravInterstitialAd::reloadAD()
{
    unloadAD();
    _view = std::make_unique<ADInterstitialAd>();
    _view->delegate = this;
}

void VaravInterstitialAd::interstitialAdDidLoad(ADInterstitialAd*) { LatchInterstitialWasLoaded(); }

void VaravInterstitialAd::interstitialAdDidFail(ADInterstitialAd*, const std::string& error)
{
    ConsolePrintf("ADInterstitialAd error: %s\n", error.c_str());
    reloadAD();
}

// The common end of an unloaded ad and a finished action. With _autoReload a fresh ad starts at
// once; without it view() is null until reloadAD.
void VaravInterstitialAd::finishFullScreen()
{
    UpdateOrientationFromRootController();
    SetPlayerPausedFromShell(false);
    if (_autoReload)
        reloadAD();
    else
        unloadAD();
}

void VaravInterstitialAd::interstitialAdDidUnload(ADInterstitialAd*) { finishFullScreen(); }
void VaravInterstitialAd::interstitialAdActionDidFinish(ADInterstitialAd*) { finishFullScreen(); }

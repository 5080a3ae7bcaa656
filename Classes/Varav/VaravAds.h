#pragma once
// Advertisements over the game: a banner laid out on its parent view by a layout code, and a
// full-screen interstitial presented from the root view controller. The service's answers pause
// and resume the player around full-screen actions and latch the events the engine raises in
// its next frame. Main thread.

#include <memory>

#include "Platform/HostKit/NotificationCenter.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Platform/iAd/iAd.h"

class UIView;

enum
{
    kBannerLayoutManual = -1
};

class VaravADBanner : public ADBannerViewDelegate
{
public:
    // The code's bits 0-1 place it vertically (0 top, 1 bottom, 2 centre, 3 the manual centre's),
    // bits 2-3 horizontally (0 left, 1 right, 2 centre, 3 manual); -1 is the manual centre. A
    // plain banner uses only bit 0 and is always centred horizontally.
    VaravADBanner(UIView* parent, int layout, int type = kADAdTypeBanner);
    ~VaravADBanner() override;
    VaravADBanner(const VaravADBanner&) = delete;
    VaravADBanner& operator=(const VaravADBanner&) = delete;

    ADBannerView* view() { return &_view; }
    UIView* parent() const { return _parent; }
    void layoutBanner(int layout);
    void positionForUserLayout(float x, float y);
    void showBanner(bool show);
    // A script's move: centred horizontally, the top at that fraction of the parent's height, and
    // the manual layout from then on. The x fraction is not used.
    void moveBanner(float yFraction);
    // The top-left corner and the size, in fractions of the parent's size.
    void positionFraction(float out[2]) const;
    void sizeFraction(float out[2]) const;
    bool adVisible() const { return _showingBanner; }
    int bannerLayout() const { return _bannerLayout; }
    const TouchView* touchView() const { return &m_TouchView; }

    void orientationWillChange();
    void orientationDidChange(int contentOrientation);

    bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(ADBannerView* banner) override;
    void bannerViewDidLoadAd(ADBannerView* banner) override;
    void bannerViewDidFailToReceiveAd(ADBannerView* banner, const std::string& error) override;

private:
    void layoutBannerImpl();
    float layoutXImpl(float parentWidth) const;
    float layoutYImpl(float parentHeight) const;

    ADBannerView _view;
    UIView* _parent;
    float _userLayoutCenter[2] = {0.0f, 0.0f};
    int _bannerLayout = 0;
    bool _showingBanner = false;
    TouchView m_TouchView;
    HostNotificationCenter::ObserverId m_WillRotate = 0;
    HostNotificationCenter::ObserverId m_DidRotate = 0;
};

class VaravInterstitialAd : public ADInterstitialAdDelegate
{
public:
    VaravInterstitialAd(const void* controller, bool autoReload);
    ~VaravInterstitialAd() override = default;

    ADInterstitialAd* view() { return _view.get(); }
    void show();
    void unloadAD();
    void reloadAD();

    void interstitialAdDidLoad(ADInterstitialAd* ad) override;
    void interstitialAdDidFail(ADInterstitialAd* ad, const std::string& error) override;
    void interstitialAdDidUnload(ADInterstitialAd* ad) override;
    void interstitialAdActionDidFinish(ADInterstitialAd* ad) override;

private:
    void finishFullScreen();

    std::unique_ptr<ADInterstitialAd> _view;
    const void* _presentController;
    bool _autoReload;
};

// Type 0 always, type 1 where the platform offers typed banners on system 6.0 or later.
bool IsBannerTypeAvailable(int type);
// On system 4.3 or later, on an iPad, where the platform offers them.
bool IsInterstitialAvailable();

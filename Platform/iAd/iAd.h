#pragma once
// Our layer in place of the platform's advertising service. Nothing is fetched: a banner or an
// interstitial loads, fails, begins and finishes its action when a test says so, and tells its
// delegate. A plain banner's preferred size is the parent's width by 50 points, a medium
// rectangle's 300 by 250. Whether the platform offers typed banners and interstitials are
// settings, both on by default. Main thread.

#include <string>

class ADBannerView;
class ADInterstitialAd;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(ADBannerView* banner) = 0;
    virtual void bannerViewDidLoadAd(ADBannerView* banner) = 0;
    virtual void bannerViewDidFailToReceiveAd(ADBannerView* banner, const std::string& error) = 0;
};

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void interstitialAdDidLoad(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdDidFail(ADInterstitialAd* ad, const std::string& error) = 0;
    virtual void interstitialAdDidUnload(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdActionDidFinish(ADInterstitialAd* ad) = 0;
};

enum ADAdType
{
    kADAdTypeBanner = 0,
    kADAdTypeMediumRectangle = 1
};

class ADBannerView
{
public:
    explicit ADBannerView(int adType = kADAdTypeBanner) : m_AdType(adType) {}

    int adType() const { return m_AdType; }
    bool bannerLoaded() const { return m_Loaded; }
    // The preferred size inside a parent of that size.
    void sizeThatFits(float parentWidth, float parentHeight, float& width, float& height) const;

    ADBannerViewDelegate* delegate = nullptr;
    float centerX = 0.0f, centerY = 0.0f;
    float width = 0.0f, height = 0.0f;
    float contentScaleFactor = 1.0f;
    int autoresizingMask = 0;
    bool hidden = false;

    // Tests: the service's answers, told to the delegate.
    void FireLoad();
    void FireFailure(const std::string& error);
    bool FireActionBegin(bool willLeaveApplication);
    void FireActionFinish();

private:
    int m_AdType;
    bool m_Loaded = false;
};

class ADInterstitialAd
{
public:
    bool loaded() const { return m_Loaded; }
    void presentFromViewController(const void* controller);
    // The controller it was last presented from; null when it was not.
    const void* presentedFrom() const { return m_PresentedFrom; }

    ADInterstitialAdDelegate* delegate = nullptr;

    // Tests: the service's answers, told to the delegate.
    void FireLoad();
    void FireFailure(const std::string& error);
    void FireUnload();
    void FireActionFinish();

private:
    bool m_Loaded = false;
    const void* m_PresentedFrom = nullptr;
};

// Typed banners (the medium rectangle) and interstitials offered by the platform.
void SetADTypedBannersOffered(bool offered);
bool AreADTypedBannersOffered();
void SetADInterstitialsOffered(bool offered);
bool AreADInterstitialsOffered();

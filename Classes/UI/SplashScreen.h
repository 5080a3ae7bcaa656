#pragma once
// The launch image that covers the screen from the window's first showing until the engine shows
// its first frame, chosen by device, screen size, system version and (on iPad) orientation; the
// activity indicator that may spin on it and later on the game view; and the orientation helpers
// the splash screen, the view controllers and the banners share. Views are a plain model: a
// rotation and bounds. Main thread.

#include <string>
#include <vector>

struct ShellRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct OrientedView
{
    float rotation = 0.0f;  // radians
    ShellRect bounds;
};

// The device the shell runs on, phone (the default) or iPad. The screen's size in points and its
// scale are the host's main screen (Platform/HostKit/Screen), which the game view covers too.
void SetDeviceIsIPad(bool iPad);
bool IsDeviceIPad();

// The bundle's property-list entries the splash screen reads: the "UISupportedInterfaceOrientations"
// list and "Varav_LoadingActivityIndicatorStyle" (none when absent, or with hasIndicatorStyle off).
struct SplashBundleSettings
{
    std::vector<std::string> supportedInterfaceOrientations{"UIInterfaceOrientationPortrait"};
    bool hasIndicatorStyle = false;
    int indicatorStyle = 0;
    // Where the images are looked up; empty for the application's bundle.
    std::string bundleFolder;
};
void SetSplashBundleSettings(const SplashBundleSettings& settings);

// Platform interface orientations 1-4 are the engine's 1-4; anything else is 1. The mask is 1, 2,
// 4, 8 for them (1 for anything else).
int ConvertToEngineOrientation(int interfaceOrientation, int* mask = nullptr);
float OrientationTransform(int orientation);
ShellRect OrientationBounds(int orientation);
void OrientView(OrientedView& view, int orientation);

// The launch image's resource name for the requested orientation, and its type ("png").
std::string LaunchImageName(int orientation);
extern const char* const kLaunchImageType;

class SplashScreen : public OrientedView
{
public:
    int splashImageOrient = 0;
    float contentScaleFactor = 1.0f;
    int autoresizingMask = 0;
    // The file of the loaded image; empty when none was found, which leaves the view empty.
    std::string imagePath;

    void updateOrientation(int orientation);
    void unloadImage() { imagePath.clear(); }
    static SplashScreen* Instance();
};

class SplashScreenController
{
public:
    void create(int interfaceOrientation);
    void willRotateToInterfaceOrientation(int interfaceOrientation);
    void didRotateFromInterfaceOrientation(int fromInterfaceOrientation);
    bool shouldAutorotate() const;
    int supportedInterfaceOrientations() const;
    static SplashScreenController* Instance();

    SplashScreen* view = nullptr;
};

// Once per process; then the splash covers the window in the given interface orientation.
void ShowSplashScreen(int interfaceOrientation = 1);
void HideSplashScreen();

class ActivityIndicator
{
public:
    int style = 0;
    float contentScaleFactor = 1.0f;
    const OrientedView* _parent = nullptr;
    bool animating = false;
    float centerX = 0.0f, centerY = 0.0f;

    void show(const OrientedView* parent);
    void layoutSubviews();
    static ActivityIndicator* Instance();
};

// Nothing while one is shown or for a negative style.
void ShowActivityIndicator(const OrientedView* parent, int style);
void HideActivityIndicator();
// The launch indicator on the splash, with the bundle's style.
void ShowActivityIndicatorOnSplash();
// On the game view with the player setting's style; the game view is the shell's.
void StartActivityIndicatorOnGameView(const OrientedView* gameView);
void StopActivityIndicatorOnGameView();
// Between tests: no splash, no indicator, the default device and bundle.
void ResetSplashScreenState();

/*
 * Chooses the launch image for the device, system version and orientation, models the splash view
 * that shows it, and keeps at most one activity indicator. ShowSplashScreen creates a controller,
 * which creates the view; HideSplashScreen deletes both. The indicator is a separate object that
 * only points to the view it is centred in. The device kind and bundle settings are file statics
 * read while the splash is built, so they have to be set before ShowSplashScreen.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Classes/EngineInterface.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

const char* const kLaunchImageType = "png";

namespace
{
bool gIPad = false;
SplashBundleSettings gBundle;
// Stays set after the splash is hidden, so a later ShowSplashScreen does nothing until
// ResetSplashScreenState clears it.
bool gSplashPrepared = false;
SplashScreenController* gController = nullptr;
ActivityIndicator* gIndicator = nullptr;

struct SupportedOrientations
{
    bool portrait = false, portraitUpsideDown = false, landscapeRight = false, landscapeLeft = false, autorotate = false;
};

SupportedOrientations ReadSupported()
{
    SupportedOrientations supported;
    for (const std::string& entry : gBundle.supportedInterfaceOrientations)
    {
        supported.portrait |= entry == "UIInterfaceOrientationPortrait";
        supported.portraitUpsideDown |= entry == "UIInterfaceOrientationPortraitUpsideDown";
        supported.landscapeRight |= entry == "UIInterfaceOrientationLandscapeRight";
        supported.landscapeLeft |= entry == "UIInterfaceOrientationLandscapeLeft";
    }
    // Counts the entries, not the recognised names: a single entry fixes the orientation, two or
    // more allow rotation.
    supported.autorotate = gBundle.supportedInterfaceOrientations.size() > 1;
    return supported;
}

struct ScreenFacts
{
    float width, height, scale;
};
ScreenFacts MainScreenFacts()
{
    const HostScreen* screen = GetMainScreen();
    return ScreenFacts{screen->boundsWidth, screen->boundsHeight, screen->scale};
}

bool AtLeastSystem(const char* version) { return CompareVersionTexts(GetHostSystemVersion(), version) >= 0; }
}

void SetDeviceIsIPad(bool iPad) { gIPad = iPad; }
bool IsDeviceIPad() { return gIPad; }
void SetSplashBundleSettings(const SplashBundleSettings& settings) { gBundle = settings; }

// Anything outside 1-4 is treated as 1, portrait. The optional mask has bit orientation - 1 set,
// so 3 gives 4 and 4 gives 8.
int ConvertToEngineOrientation(int interfaceOrientation, int* mask)
{
    const int orientation = interfaceOrientation >= 1 && interfaceOrientation <= 4 ? interfaceOrientation : 1;
    if (mask != nullptr)
        *mask = 1 << (orientation - 1);
    return orientation;
}

// The angle in radians; portrait and unknown values are not turned.
float OrientationTransform(int orientation)
{
    const float pi = 3.14159265358979f;
    switch (orientation)
    {
    case 2: return pi;
    case 3: return pi / 2.0f;
    case 4: return -pi / 2.0f;
    default: return 0.0f;
    }
}

ShellRect OrientationBounds(int orientation)
{
    const ScreenFacts screen = MainScreenFacts();
    ShellRect bounds{0.0f, 0.0f, screen.width, screen.height};
    // The screen's size is taken as the portrait one, so landscape swaps the sides: 320 x 568
    // becomes 568 x 320.
    if (orientation == 3 || orientation == 4)
    {
        std::swap(bounds.x, bounds.y);
        std::swap(bounds.width, bounds.height);
    }
    return bounds;
}

void OrientView(OrientedView& view, int orientation)
{
    view.rotation = OrientationTransform(orientation);
    view.bounds = OrientationBounds(orientation);
}

// Joins the parts in a fixed order that the file names in the bundle must match. An iPad with
// scale 2 on system 7.0 in landscape, with landscape supported, gives
// "LaunchImage-700-Landscape@2x~ipad"; a phone 568 points high with the same scale and system
// gives "LaunchImage-700-568h@2x".
std::string LaunchImageName(int orientation)
{
    const char* system = AtLeastSystem("7.0") ? "-700" : "";
    const char* shape = "";
    const ScreenFacts screen = MainScreenFacts();
    if (gIPad)
    {
        const SupportedOrientations supported = ReadSupported();
        const bool anyPortrait = supported.portrait || supported.portraitUpsideDown;
        const bool anyLandscape = supported.landscapeLeft || supported.landscapeRight;
        const bool landscapeRequest = orientation == 3 || orientation == 4;
        // The request counts only if the application supports it: a landscape request with only
        // portrait supported gives "-Portrait", a portrait request with only landscape gives
        // "-Landscape". With no supported entry the result is "-Landscape".
        shape = anyPortrait && (!landscapeRequest || !anyLandscape) ? "-Portrait" : "-Landscape";
    }
    else if (screen.height == 568.0f)
        shape = "-568h";
    const char* scale = screen.scale > 1.0f ? "@2x" : "";
    const char* idiom = gIPad ? "~ipad" : "";
    char name[128];
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", system, shape, scale, idiom);
    return name;
}

void SplashScreen::updateOrientation(int orientation)
{
    unloadImage();
    const std::string folder = gBundle.bundleFolder.empty() ? GetBundlePath() : gBundle.bundleFolder;
    const std::string path = JoinPath(folder, LaunchImageName(orientation) + "." + kLaunchImageType);
    // With an error code the check reports a missing file or folder as false instead of throwing,
    // and imagePath is then not assigned.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        imagePath = path;
    splashImageOrient = orientation;
}

// Null before the splash is shown and after it is hidden, so callers have to check.
SplashScreen* SplashScreen::Instance() { return gController != nullptr ? gController->view : nullptr; }
SplashScreenController* SplashScreenController::Instance() { return gController; }

void SplashScreenController::create(int interfaceOrientation)
{
    view = new SplashScreen();
    const ScreenFacts screen = MainScreenFacts();
    view->bounds = ShellRect{0.0f, 0.0f, screen.width, screen.height};
    view->contentScaleFactor = screen.scale;
    if (gIPad)
        view->autoresizingMask = 18;
    const int orientation = ConvertToEngineOrientation(interfaceOrientation);
    view->updateOrientation(orientation);
    // A phone's view is laid out as portrait whatever the interface's orientation; its image name
    // does not depend on the orientation either.
    OrientView(*view, gIPad ? orientation : 1);
}

void SplashScreenController::willRotateToInterfaceOrientation(int interfaceOrientation)
{
    // Only the iPad's image name varies with the orientation, so a phone has nothing to reload.
    if (gIPad && view != nullptr)
        view->updateOrientation(ConvertToEngineOrientation(interfaceOrientation));
}

void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    // On a phone the splash stays in portrait.
    if (!gIPad && view != nullptr)
        OrientView(*view, 1);
}

bool SplashScreenController::shouldAutorotate() const { return ReadSupported().autorotate; }

int SplashScreenController::supportedInterfaceOrientations() const
{
    const SupportedOrientations supported = ReadSupported();
    // These bits are 1 << orientation, one place higher than the mask of
    // ConvertToEngineOrientation, so the two must not be mixed. Portrait and landscape right
    // together give 2 + 8 = 10; no recognised entry gives 0.
    return (supported.portrait ? 2 : 0) | (supported.portraitUpsideDown ? 4 : 0) | (supported.landscapeRight ? 8 : 0) |
           (supported.landscapeLeft ? 16 : 0);
}

void ShowSplashScreen(int interfaceOrientation)
{
    if (gSplashPrepared)
        return;
    gSplashPrepared = true;
    gController = new SplashScreenController();
    gController->create(interfaceOrientation);
}

void HideSplashScreen()
{
    if (gController == nullptr)
        return;
    if (gController->view != nullptr)
        gController->view->unloadImage();
    delete gController->view;
    delete gController;
    // Makes both Instance functions return null and a second hide do nothing.
    gController = nullptr;
}

void ActivityIndicator::show(const OrientedView* parent)
{
    // Borrowed, not owned: the parent has to live for as long as layoutSubviews may be called.
    _parent = parent;
    animating = true;
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (_parent == nullptr)
        return;
    // The centre in the parent's own bounds: 568 x 320 gives 284, 160. It has to be worked out
    // again when the bounds change.
    centerX = _parent->bounds.width / 2.0f;
    centerY = _parent->bounds.height / 2.0f;
}

ActivityIndicator* ActivityIndicator::Instance() { return gIndicator; }

void ShowActivityIndicator(const OrientedView* parent, int style)
{
    // The first indicator wins: until it is hidden, further calls are ignored, even with another
    // parent or style. A negative style means no indicator.
    if (gIndicator != nullptr || style < 0)
        return;
    gIndicator = new ActivityIndicator();
    gIndicator->style = style;
    gIndicator->contentScaleFactor = MainScreenFacts().scale;
    gIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (gIndicator == nullptr)
        return;
    gIndicator->animating = false;
    delete gIndicator;
    gIndicator = nullptr;
}

void ShowActivityIndicatorOnSplash()
{
    if (gBundle.hasIndicatorStyle && SplashScreen::Instance() != nullptr)
        ShowActivityIndicator(SplashScreen::Instance(), gBundle.indicatorStyle);
}

void StartActivityIndicatorOnGameView(const OrientedView* gameView)
{
    ShowActivityIndicator(gameView, GetShowActivityIndicatorOnLoading());
}

void StopActivityIndicatorOnGameView() { HideActivityIndicator(); }

void ResetSplashScreenState()
{
    // The indicator goes first, as its parent may be the splash view that the next call deletes.
    HideActivityIndicator();
    HideSplashScreen();
    gSplashPrepared = false;
    gIPad = false;
    gBundle = SplashBundleSettings();
}

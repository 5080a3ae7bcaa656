#pragma once
// The project's player options (slot 0 of the manager table): names, default screen size and
// orientation, the orientations the device may rotate to, display buffer depths, the cursor,
// rendering path and colour space, and options of other platforms that are read and kept but not
// acted on here. Its presence in the table is the test whether the global managers are loaded.

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Vector2f.h"

// The texture classes belong to a later module; the cursor reference keeps their type name.
struct Texture2DReference
{
    static const char* GetPPtrTypeString() { return "PPtr<Texture2D>"; }
    static int GetClassIDStatic() { return 28; }
};

struct AspectRatios
{
    bool m_4_3 = true;
    bool m_5_4 = true;
    bool m_16_10 = true;
    bool m_16_9 = true;
    bool m_Others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129)
public:
    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;

    static void InitializeClass();

    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left.
    bool GetAutorotationAllowed(int orientation) const;
    int GetActiveColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }

    // Whether the graphics device renders in linear space; none does until a device says so.
    // While a PlayerSettings object exists, GetActiveColorSpace of the module interfaces answers
    // from the loaded player settings (-1 while none is in the manager table).
    typedef bool (*LinearRenderingQuery)();
    static void SetLinearRenderingQuery(LinearRenderingQuery query);
    // Sets the default cursor from the stored texture and hotspot; only with a graphics device.
    typedef void (*DefaultCursorSetter)(int32_t textureInstanceID, const Vector2f& hotspot);
    static void SetDefaultCursorSetter(DefaultCursorSetter setter);

    bool AndroidProfiler;
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    int32_t targetGlesGraphics;
    int32_t targetResolution;
    int32_t accelerometerFrequency;
    std::string companyName;
    std::string productName;
    PPtr<Texture2DReference> defaultCursor;
    Vector2f cursorHotspot;
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t m_RenderingPath;
    int32_t m_MobileRenderingPath;
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_UseDX11;
    bool m_Stereoscopic3D;
    int32_t iosShowActivityIndicatorOnLoading;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool prepareIOSForRecording;
    bool enableHWStatistics;
    bool usePlayerLog;
    bool stripPhysics;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    int32_t macFullscreenMode;
    uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    int32_t videoMemoryForVertexBuffers;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;

    // Nothing in this player fills them.
    std::string absoluteURL;
    std::string srcValue;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Older data names the stored resolution differently: 2 is now 0 and 1 is now 6.
int32_t ConvertStoredTargetResolution(int32_t stored);

PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsIfLoaded();

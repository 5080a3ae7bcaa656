// What the shell's start-up takes from the project's settings: the API levels the main display's
// context tries, the device each level gets, and the anti-aliasing it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EngineInterface.h"
#include "Classes/MainDisplayContext.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

namespace
{
// A manager of the slot made from code for the test, in place of whatever the slot held.
class ShellStartUpScopedManager
{
public:
    // The slot's present manager is remembered before the body replaces it. That may be null, and
    // the destructor then puts null back.
    explicit ShellStartUpScopedManager(int slot) : m_Slot(slot), m_Saved(GetManagerFromTable(slot))
    {
        // The class comes from the table's own entry for the slot, so the same helper serves
        // player settings and quality settings.
        m_Manager = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[slot]);
        EXPECT_NE(m_Manager, nullptr);
        SetManagerAtIndex(slot, m_Manager);
    }
    ~ShellStartUpScopedManager()
    {
        // The slot gets its old manager back before the test's one is deleted, so the table never
        // points at a deleted object.
        SetManagerAtIndex(m_Slot, m_Saved);
        DeleteObject(m_Manager);
    }
    template <class T>
    T& As()
    {
        // The cast is unchecked: T has to be the class that belongs to the slot, as PlayerSettings
        // does to kPlayerSettings.
        return *static_cast<T*>(m_Manager);
    }

private:
    int m_Slot;
    Object* m_Saved;
    Object* m_Manager = nullptr;
};

// An engine whose managers the cases make from code.
class ShellStartUp : public ::testing::Test
{
protected:
    void SetUp() override { StartTestEngine(); }
    // A scoped manager local to a test body is destroyed before this runs, so its slot is restored
    // while the engine is still up.
    void TearDown() override
    {
        CleanupTestEngine();
        ReleaseTestEngine();
    }
};

// TryContext is passed as a plain function pointer and can carry no state, so the attempts and the
// level to refuse are globals. A test sets both before each call.
std::vector<int> gTried;
int gRefused = 0;

bool TryContext(int apiLevel)
{
    gTried.push_back(apiLevel);
    // The level is recorded before the answer, so refused attempts are listed too. A gRefused of 0
    // refuses neither level 2 nor level 3.
    return apiLevel != gRefused;
}

TEST_F(ShellStartUp, TheContextTriesAPI3OnlyWhereTheProjectAndTheSystemAllowIt)
{
    const std::string savedVersion = GetHostSystemVersion();
    struct Case
    {
        const char* name;
        int targetGlesGraphics;
        const char* system;
        int refused;
        std::vector<int> tried;
        int made;
    };
    // With level 3 refused, 3 is tried first and then 2, so the list is {3, 2} and the result 2.
    // System 6.1 skips level 3 without trying it. When level 2 is refused as well, nothing is left
    // and the result is 0.
    const Case cases[] = {
        {"GLES 2 only", 1, "7.0", 0, {2}, 2},
        {"automatic", -1, "7.0", 0, {3}, 3},
        {"GLES 3 allowed", 2, "10.0", 0, {3}, 3},
        {"the driver refuses 3", -1, "7.0", 3, {3, 2}, 2},
        {"a system before 7.0", -1, "6.1", 0, {2}, 2},
        {"no context at all", 1, "7.0", 2, {2}, 0},
    };
    {
        // The inner block ends this manager's life before the check below looks at what the slot
        // held originally.
        ShellStartUpScopedManager settings(kPlayerSettings);
        for (const Case& c : cases)
        {
            settings.As<PlayerSettings>().targetGlesGraphics = c.targetGlesGraphics;
            SetHostSystemVersion(c.system);
            gTried.clear();
            gRefused = c.refused;
            EXPECT_EQ(CreateContextForAllowedApi(&TryContext), c.made) << c.name;
            EXPECT_EQ(gTried, c.tried) << c.name;
        }
    }
    SetHostSystemVersion(savedVersion);
    // Runs only if the slot was empty before the test; otherwise the case without settings cannot
    // be reached here.
    if (GetManagerFromTable(kPlayerSettings) == nullptr)
    {
        // Without player settings the project is taken as GLES 2 only.
        gTried.clear();
        gRefused = 0;
        EXPECT_EQ(CreateContextForAllowedApi(&TryContext), 2);
        EXPECT_EQ(gTried, std::vector<int>{2});
    }
}

// An address used as a recognisable non-null device. It is only compared and must never be
// dereferenced.
GfxDevice* gFakeES3Device = reinterpret_cast<GfxDevice*>(&gTried);

TEST(ShellDeviceChoice, OnlyLevels2And3GetADeviceAndLevel3TheES3OneOnceItIsInstalled)
{
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    // A copy, because hooks is a reference to the shared table that the next line changes.
    const GfxDeviceCreationHooks saved = hooks;
    hooks.createGfxDeviceGLES30 = [] { return gFakeES3Device; };
    EXPECT_EQ(CreateGfxDeviceForApiLevel(3), gFakeES3Device);
    for (int level : {0, 1, 4})
        EXPECT_EQ(CreateGfxDeviceForApiLevel(level), nullptr) << level;
    hooks = saved;
}

TEST_F(ShellStartUp, TheTargetResolutionSettingScalesTheMainDisplaysSizeByTheDevice)
{
    ShellStartUpScopedManager settings(kPlayerSettings);
    SetMainScreenBounds(320.0f, 480.0f);
    SetMainScreenScale(2.0f);
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createView(true, false);
    struct Case
    {
        const char* model;
        int setting;
        int width, height;
    };
    // The full size is 320 by 480 times the scale of 2, so 640 by 960, which setting 0 keeps.
    // Setting 3 takes 0.6 of it on "iPhone3,1" (384 by 576) but 0.75 on "iPad2,5" (480 by 720);
    // setting 4 takes 0.8 and setting 5 a half.
    const Case cases[] = {{"iPhone3,1", 3, 384, 576}, {"iPad2,5", 3, 480, 720}, {"iPhone3,1", 4, 512, 768},
                          {"iPhone3,1", 5, 320, 480}, {"iPhone3,1", 0, 640, 960}};
    for (const Case& c : cases)
    {
        SetDeviceModelString(c.model);
        settings.As<PlayerSettings>().targetResolution = c.setting;
        int width = 0, height = 0;
        GetTargetRenderingSize(&width, &height);
        EXPECT_EQ(width, c.width) << c.model << " " << c.setting;
        EXPECT_EQ(height, c.height) << c.model << " " << c.setting;
    }
    // The display manager, the model and the screen values are shared by the process and the
    // fixture resets none of them, so the test does it itself.
    DisplayManager::Destroy();
    SetDeviceModelString("");
    SetMainScreenBounds(640.0f, 480.0f);
    SetMainScreenScale(1.0f);
}

TEST_F(ShellStartUp, AntiAliasingAsksForAtMostFourSamples)
{
    ShellStartUpScopedManager quality(kQualitySettings);
    QualitySettings& settings = quality.As<QualitySettings>();
    // Stops here if there are no levels, because the loop indexes into them.
    ASSERT_FALSE(settings.GetLevels().empty());
    struct Case
    {
        int stored;
        int asked;
    };
    // Stored values above 4 are cut to 4 and negative ones raised to 0, so 8 asks for 4 and -1
    // asks for 0.
    for (const Case& c : {Case{8, 4}, Case{4, 4}, Case{2, 2}, Case{0, 0}, Case{-1, 0}})
    {
        settings.GetLevels()[settings.GetCurrentIndex()].antiAliasing = c.stored;
        EXPECT_EQ(GetAntiAliasingSamples(1), c.asked) << c.stored;
    }
}
} // namespace

/*
 * Gives lighting tests the managers their calls reach through global state: player, quality and
 * render settings, plus a screen that opens no window and only counts resolution changes. The
 * constructor points the preferences at a temporary folder before it creates the managers and puts
 * them in the manager table. The destructor empties those slots, resets the path and removes the
 * folder, so it must run while the engine is still up.
 */
#include "Tests/Runtime/Mono/RenderingBindings/LightingTestManagers.h"

#include <stdlib.h>

#include <filesystem>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

SurfaceCountingScreen::SurfaceCountingScreen()
{
    m_Width = 64;
    m_Height = 32;
}

bool SurfaceCountingScreen::SetResolution(int width, int height, bool, int)
{
    m_Width = width;
    m_Height = height;
    ++m_Surfaces;
    return true;
}

int SurfaceCountingScreen::TakeSurfaceCount()
{
    // Carries out pending requests first, so that their changes are in this count and not the
    // next.
    ApplyRequests();
    const int count = m_Surfaces;
    m_Surfaces = 0;
    return count;
}

LightingTestManagers::LightingTestManagers()
{
    std::string pattern = "/tmp/varav-lighting-prefs-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        m_Folder = pattern;
    SetUserDefaultsPath(m_Folder + "/PlayerPrefs");
    m_Screen = new SurfaceCountingScreen();
    SetScreenManager(m_Screen);
    m_Player = static_cast<PlayerSettings*>(CreateManagerFromCode(PlayerSettings::GetClassIDStatic()));
    SetManagerAtIndex(kPlayerSettings, m_Player);
    m_Quality = static_cast<QualitySettings*>(CreateManagerFromCode(QualitySettings::GetClassIDStatic()));
    SetManagerAtIndex(kQualitySettings, m_Quality);
    m_Render = static_cast<RenderSettings*>(CreateManagerFromCode(RenderSettings::kClassID));
    SetManagerAtIndex(kRenderSettings, m_Render);
}

LightingTestManagers::~LightingTestManagers()
{
    // The engine's clean-up destroys the managers themselves.
    SetManagerAtIndex(kRenderSettings, nullptr);
    SetManagerAtIndex(kQualitySettings, nullptr);
    SetManagerAtIndex(kPlayerSettings, nullptr);
    SetScreenManager(nullptr);
    SetUserDefaultsPath(std::string());
    if (!m_Folder.empty())
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
}

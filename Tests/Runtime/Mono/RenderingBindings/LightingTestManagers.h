#pragma once
// What the light and settings cases need beside the rendering world: the quality, render and
// player settings made from code, a screen that counts how often the rendering surface is set up
// again, and player preferences in a folder of their own, removed afterwards.

#include <string>

#include "Runtime/Player/Screen/ScreenManager.h"

class PlayerSettings;
class QualitySettings;
class RenderSettings;

// Each SetResolution is the surface made again with the requested settings.
class SurfaceCountingScreen : public ScreenManager
{
public:
    SurfaceCountingScreen();
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override;
    // The requests applied, as a frame would, and the surfaces made since the last call.
    int TakeSurfaceCount();

private:
    int m_Surfaces = 0;
};

class LightingTestManagers
{
public:
    // Preferences first: the quality settings read the remembered level when they are made.
    LightingTestManagers();
    ~LightingTestManagers();
    LightingTestManagers(const LightingTestManagers&) = delete;
    LightingTestManagers& operator=(const LightingTestManagers&) = delete;

    QualitySettings& Quality() const { return *m_Quality; }
    RenderSettings& Render() const { return *m_Render; }
    SurfaceCountingScreen& Screen() const { return *m_Screen; }

private:
    std::string m_Folder;
    QualitySettings* m_Quality = nullptr;
    RenderSettings* m_Render = nullptr;
    PlayerSettings* m_Player = nullptr;
    SurfaceCountingScreen* m_Screen = nullptr;
};

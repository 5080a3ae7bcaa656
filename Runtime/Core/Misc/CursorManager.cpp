/*
 * Keeps cursor state in a single instance made by the first Get, and again, with zeroed records,
 * by the first Get after a Destroy.
 */
#include "Runtime/Core/Misc/CursorManager.h"

#include <cmath>

namespace
{
CursorManager* gCursorManager = nullptr;
const float kHotspotEpsilon = 1e-6f;
}

CursorManager& CursorManager::Get()
{
    if (gCursorManager == nullptr)
        gCursorManager = new CursorManager();
    return *gCursorManager;
}

void CursorManager::Cleanup()
{
    Get();
    Destroy();
}

void CursorManager::Destroy()
{
    delete gCursorManager;
    gCursorManager = nullptr;
}

void CursorManager::SetCursor(const CursorTexture* texture, float hotspotX, float hotspotY, int)
{
    if (texture == nullptr)
    {
        m_CurrentCursor = m_DefaultCursor;
        return;
    }
    std::map<int32_t, CursorRecord>::iterator found = m_Textures.find(texture->textureID);
    if (found != m_Textures.end())
    {
        // Above 16 neighbouring floats lie more than 1e-6 apart, so there only an equal hotspot
        // reuses the record; a different one erases and replaces it.
        if (std::fabs(hotspotX - found->second.hotspotX) < kHotspotEpsilon &&
            std::fabs(hotspotY - found->second.hotspotY) < kHotspotEpsilon)
        {
            m_CurrentCursor = found->second;
            return;
        }
        m_Textures.erase(found);
    }
    const CursorRecord record = {0, texture->instanceID, hotspotX, hotspotY};
    m_Textures[texture->textureID] = record;
    m_CurrentCursor = record;
}

void CursorManager::SetDefaultCursor(const CursorTexture* texture, float hotspotX, float hotspotY)
{
    if (texture == nullptr)
        return;
    const CursorRecord record = {0, texture->instanceID, hotspotX, hotspotY};
    m_DefaultCursor = record;
    // A new default also replaces a cursor a script has set, yet gets no record in m_Textures.
    m_CurrentCursor = record;
    m_DefaultChanged = true;
}

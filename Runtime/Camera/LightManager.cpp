#include "Runtime/Camera/LightManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
LightManager* gLightManager = nullptr;
}

LightManager::LightManager()
{
    m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
}

LightManager::~LightManager()
{
    while (m_Sentinel.next != &m_Sentinel)
    {
        LightListElement* e = m_Sentinel.next;
        m_Sentinel.next = e->next;
        e->prev = e->next = nullptr;
    }
}

void LightManager::Unlink(Light& light)
{
    LightListElement& e = light.GetListElement();
    if (!e.IsLinked())
        return;
    e.prev->next = e.next;
    e.next->prev = e.prev;
    e.prev = e.next = nullptr;
}

void LightManager::AddLight(Light& light)
{
    Unlink(light);
    LightListElement& e = light.GetListElement();
    e.prev = m_Sentinel.prev;
    e.next = &m_Sentinel;
    m_Sentinel.prev->next = &e;
    m_Sentinel.prev = &e;
}

void LightManager::CollectLightsForObject(std::vector<Light*>& out, int type, int layer) const
{
    if (layer < 0 || layer >= 32)
        return;
    const uint32_t bit = 1u << layer;
    ForEach([&](Light& light) {
        if (light.GetType() == type && (light.GetCullingMask() & bit) != 0)
            out.push_back(&light);
    });
}

int LightManager::CountLights() const
{
    int count = 0;
    ForEach([&](Light&) { ++count; });
    return count;
}

void CreateLightManager()
{
    if (gLightManager == nullptr)
        gLightManager = VARAV_NEW(LightManager, kMemRenderer)();
}

void DestroyLightManager()
{
    VARAV_DELETE(gLightManager, kMemRenderer);
    gLightManager = nullptr;
}

LightManager& GetLightManager()
{
    CreateLightManager();
    return *gLightManager;
}

LightManager* GetLightManagerPtr()
{
    return gLightManager;
}

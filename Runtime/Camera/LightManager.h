#pragma once
// The process-wide list of registered lights, and the per-object choice of how each light that
// touches an object is applied: as the main directional light of the forward base pass, as an
// additional per-pixel light (one forward-add pass each), as one of at most four per-vertex lights,
// or folded into the object's spherical-harmonics lighting with the ambient colour and the probes.
// Also the operations that put a light's values into the device's built-in shader values before a
// pass, the fixed-function light set-up and the light scissor rectangle. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"

class GfxDevice;
struct ActiveLight;
struct ActiveLights;
struct VisibleNode;

// A circular list with a sentinel; lights appear in the order they were last added.
class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Unlinks the light from any list first, then appends it.
    void AddLight(Light& light);
    void RemoveLight(Light& light) { Unlink(light); }
    static void Unlink(Light& light);

    // The lights of exactly that type whose culling mask has the layer's bit (none for layers of 32
    // and above), in list order.
    void CollectLightsForObject(std::vector<Light*>& out, int type, int layer) const;

    const LightListElement& GetSentinel() const { return m_Sentinel; }
    int CountLights() const;

    // Iteration from the head.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const LightListElement* e = m_Sentinel.next; e != &m_Sentinel; e = e->next)
            f(*e->owner);
    }

private:
    LightListElement m_Sentinel;
};

// Made by the render settings' class start-up, destroyed by its clean-up (which unlinks every light).
void CreateLightManager();
void DestroyLightManager();
LightManager& GetLightManager();
LightManager* GetLightManagerPtr();

#pragma once
// The process-wide list of flare entries (lens-flare components and lights with a flare) and,
// per camera with a flare layer, how far each entry has faded in. A camera shows flares while its
// game object has an enabled flare layer; each of its renders moves every fade one step towards
// the entry's visibility, which is whether the point lies strictly inside the viewport, before
// the far plane, with no collider of the entry's ray-cast layers in between. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
namespace Varav
{
class Material;
}

struct FlareEntry
{
    ColorRGBAf color;
    // The world position, or for a directional entry the direction the light shines from.
    Vector3f position;
    int32_t flare;
    uint32_t layerMask;
    uint32_t ignoreLayers;
    float brightness;
    float fadeSpeed;
    bool directional;
    bool used;
};

class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int index, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                     float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void DeleteFlare(int index);

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // For the camera list's current camera.
    void RenderFlares();
    void UpdateVisibility(Camera& camera);

    // Forgets every entry, fade list and the material.
    void Reset();

    // The flare material, made once the shader "Hidden/Internal-Flare" can be found.
    Varav::Material* GetMaterial();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // -1 when the camera has no fade list or the index is outside it.
    float GetFade(const Camera& camera, int index) const;

private:
    std::vector<FlareEntry> m_Entries;
    // By the camera's instance ID.
    std::map<int32_t, std::vector<float>> m_Fades;
    PPtr<Varav::Material> m_Material;
};

FlareManager& GetFlareManager();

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
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"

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

// One object's forward lights, appended to a byte buffer of the loop: this header, then
// (addLightCount + vertexLightCount) pointers, the additional (pixel) lights first.
struct ForwardLightsBlock
{
    // Coefficient k of channel c (r, g, b) at 3k + c.
    float sh[27];
    const ActiveLight* mainLight;
    int addLightCount;
    int vertexLightCount;
    // 1 is no fade.
    float lastAddLightBlend;
    float lastVertexLightBlend;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    size_t GetSize() const { return sizeof(ForwardLightsBlock) + sizeof(ActiveLight*) * size_t(addLightCount + vertexLightCount); }
};

struct LightImportance
{
    int index;
    float importance;
};

// The importance of a light for an object at the position.
float CalculateLightImportance(const ActiveLight& light, const Vector3f& position);
// Highest importance first; the order of equal ones is not fixed.
void SortLightsByImportance(dynamic_array<LightImportance>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                            const Vector3f& position);
// Appends the count and the most important lights (at most the device's light count, and 8).
void ComputeVertexLights(dynamic_array<uint8_t>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                         const VisibleNode& node);
// Appends one block; its offset in the buffer is the buffer's size before the call.
void ComputeForwardLights(dynamic_array<uint8_t>& out, const int32_t* indices, int count, const ActiveLights& activeLights,
                          const VisibleNode& node, bool hasLightmap, bool dualLightmaps, bool vertexLitOnly, int pixelLightCount, bool noAddPass,
                          const ColorRGBAf& ambient);
void AddLightToSH(const VisibleNode& node, const ActiveLight& light, float sh[27], float weight);
void SetSHShaderConstants(const float sh[27]);
void SetupForwardBaseLights(const ForwardLightsBlock& block);
void SetupForwardAddLight(const ActiveLight& light, float multiplier);
void SetupFixedFunctionLights(int count, const ActiveLight* const* lights);
// The vertex lights a script sets up: ambient halved in r, g and b, then the lights in order.
void SetupVertexLights(const std::vector<Light*>& lights);
// rect in viewport units, viewRect in pixels; relative leaves out the view's origin.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewRect, bool relative, GfxDevice& device);
void SetOrDisableScissor(int enable, const int rect[4], GfxDevice& device);
